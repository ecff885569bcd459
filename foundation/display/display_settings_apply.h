#pragma once
// Setting the displays as a list of monitor descriptions says: first as one display
// configuration (Windows 7 and later), else device by device through device modes.
#include "foundation/display/multi_monitor_center.h"

namespace cadrelle {

class DisplaySystem;

// True when the system took the settings. The center's build does not process an entry again
// once it was added as another entry's clone target.
bool ApplyDisplaySettingsThrough(DisplaySystem& system, const TMMCInfo& infos, bool centerBuild);

// The position two clones share, per axis: 0 when either is 0, the one nearer 0 when both lie
// on the same side, else the positive one.
LONG SharedClonePosition(LONG a, LONG b) noexcept;

}  // namespace cadrelle

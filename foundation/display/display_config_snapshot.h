#pragma once
// A snapshot of the display configuration (Windows 7 and later): every path from a source to
// a target and every mode the system reports, and the list of paths the monitor model uses,
// one per usable target, in a stable order. The position in that list is the model's device
// index.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace cadrelle {

using TDisplayConfigPaths = std::vector<DISPLAYCONFIG_PATH_INFO>;
using TDisplayConfigModes = std::vector<DISPLAYCONFIG_MODE_INFO>;
static_assert(sizeof(DISPLAYCONFIG_PATH_INFO) == 72 && sizeof(DISPLAYCONFIG_MODE_INFO) == 64);

struct TDisplayConfigInfo {
  TDisplayConfigPaths paths;
  TDisplayConfigModes modes;
  std::vector<int> pathList;  // positions in paths

  int ListedCount() const noexcept { return static_cast<int>(pathList.size()); }
  const DISPLAYCONFIG_PATH_INFO& Listed(int i) const {
    return paths[static_cast<std::size_t>(pathList[static_cast<std::size_t>(i)])];
  }
};

// A source of an adapter; found is false for "none".
struct TDisplayConfigSource {
  LUID adapter{};
  UINT32 id = 0;
  bool found = false;
};

// Where the snapshot's error lines go; by default the event log, whatever its switch says.
using DisplayConfigErrorLog = std::function<void(const std::string& line)>;

// Queries all paths and modes and builds the snapshot. 0, the system's error, or
// ERROR_INVALID_DATA (13) when it reports no path or no mode; the snapshot is then not to be
// used.
LONG QueryDisplayConfigInfo(TDisplayConfigInfo& info, const DisplayConfigErrorLog& log = {});
// The same over arrays already queried.
LONG MakeDisplayConfigInfo(TDisplayConfigPaths paths, TDisplayConfigModes modes,
                           TDisplayConfigInfo& info, const DisplayConfigErrorLog& log = {});

bool IsPathActive(const DISPLAYCONFIG_PATH_INFO& path) noexcept;
bool IsZeroAdapter(const LUID& adapter) noexcept;
bool SameAdapter(const LUID& a, const LUID& b) noexcept;
// The source mode of the path; null when its index names no source mode.
const DISPLAYCONFIG_SOURCE_MODE* SourceModeOf(const DISPLAYCONFIG_PATH_INFO& path,
                                              const TDisplayConfigModes& modes) noexcept;

// The first other listed path with the same active state, the same source and a source mode
// at the same position: its position in the path list, or -1.
int FindClonePartner(int index, const TDisplayConfigInfo& info);
// The path's source mode lies at (0, 0).
bool IsSourceAtOrigin(const DISPLAYCONFIG_PATH_INFO& path, const TDisplayConfigModes& modes) noexcept;
// The first source of the adapter that no active listed path uses.
TDisplayConfigSource FindSpareSourceInfo(const TDisplayConfigInfo& info, const LUID& adapter);
// Position in paths of the first path from the source's adapter with that source and target
// id; -1 when none or the adapter is zero.
int FindPathForAdapterSourceTarget(const TDisplayConfigPaths& paths,
                                   const TDisplayConfigSource& source, UINT32 sourceId,
                                   UINT32 targetId);

}  // namespace cadrelle

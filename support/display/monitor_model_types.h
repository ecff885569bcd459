#pragma once
// What the programs' monitor model and the hook library's monitor client have in common:
// the listener interface both notify, and the value types of their answers.
#include <windows.h>

#include <string_view>
#include <vector>

#include "support/objects/ref_ptr.h"

namespace cadrelle {

enum TMMCenterUpdateType { mmcutAllInfo = 0, mmcutMonitorsOnly = 1 };
// How a list of all devices' rectangles shows a clone slave when clones are filtered.
enum TCloneFilteringMode { cfmMakeEmpty = 0, cfmSkip = 1 };
using TMonitors = std::vector<HMONITOR>;

class IMMCenterSubscriber : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{493928F9-F1D4-4587-A4E0-6D36BD6EC45F}";
  // mmcutAllInfo after the model was built anew, mmcutMonitorsOnly after a refresh of the
  // monitor rectangles.
  virtual void OnMMCenterUpdate(TMMCenterUpdateType reason) = 0;
};

}  // namespace cadrelle

#pragma once
// The rule logger: the rule dispatcher hands it every rule a hook library applied to a window.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/objects/ref_ptr.h"

namespace cadrelle::center {

class ICCRuleLogger : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{576A90DE-ADAA-40AF-A206-3979345A1263}";
  // Called on the messenger's threads. Texts are ANSI; with class and file name both empty
  // they are read from the window itself.
  virtual void LogRuleEvent(HWND window, bool recheck, std::int32_t ruleKind, const std::string& ruleName,
                            const std::string& windowClass, const std::string& caption,
                            const std::string& fileName) = 0;
};

}  // namespace cadrelle::center

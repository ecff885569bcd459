#include "extension/actions/run_mode_action.h"

#include <windows.h>

#include "hookengine/framework/operation.h"
#include "hookengine/framework/param_values.h"
#include "support/text/brace_lists.h"

namespace cadrelle::hook {

void TEARunModeAction::Initialize() {
  TEAAction::Initialize();
  firstCall_ = true;
}

void TEARunModeAction::AddOperations() {
  AddOperation(NewOperation(kRunModeOperation, "", "", ""));
  SetCurrentAndNextOperation(kRunModeOperation, kRunModeOperation);
}

bool TEARunModeAction::ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context) {
  if (!firstCall_) return false;
  const std::string mode = ParamText(GetAgentParamValue(context, "run_mode", Value("normal")));
  const WPARAM command = SameTextAscii(mode, "minimize")   ? SC_MINIMIZE
                         : SameTextAscii(mode, "maximize") ? SC_MAXIMIZE
                                                           : SC_RESTORE;
  if (operationName != kRunModeOperation) return false;
  firstCall_ = false;
  const HWND window = Window();
  if (!window) return false;
  if (!::IsWindowVisible(window)) {
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    if (std::wstring_view(className) != L"XLMAIN") return false;
  }
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  const bool possible = command == SC_RESTORE || (command == SC_MINIMIZE && (style & WS_MINIMIZEBOX)) ||
                        (command == SC_MAXIMIZE && (style & WS_MAXIMIZEBOX));
  if (!possible) return false;
  ::SendMessageW(window, WM_SYSCOMMAND, command, 0);
  return true;
}

}  // namespace cadrelle::hook

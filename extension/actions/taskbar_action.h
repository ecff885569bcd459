#pragma once
// The taskbar action ("REMOVEFROMTASKBARACTION", operation "REMOVEFROMTASKBAR"): takes the
// window's button off the taskbar and keeps it off until the window leaves the rule, when the
// button comes back (logged as "ADDTOTASKBAR"). A window owned by a hidden "TApplication" window
// has its owner's button removed too, and at the end only the owner's button is added again
// (the owner carries the button of such programs). The taskbar adds a removed button again on
// its own: from Windows 8 on a program outside this system tells the window with ServiceMessage
// 59, before Windows 7 the taskbar asks for the icon (WM_GETICON); either removes it once more.
// On Windows 7 nothing does.
#include <windows.h>

#include "hookengine/framework/action.h"

namespace cadrelle::hook {

inline constexpr char kRemoveFromTaskbarActionType[] = "REMOVEFROMTASKBARACTION";
inline constexpr char kRemoveFromTaskbarOperation[] = "REMOVEFROMTASKBAR";

// The taskbar calls the action makes; a test build may wrap them (to record them).
struct TaskbarTabCalls {
  bool (*deleteTab)(HWND window) noexcept;
  bool (*addTab)(HWND window) noexcept;
};
// The real TaskbarDeleteTab / TaskbarAddTab.
TaskbarTabCalls DefaultTaskbarTabCalls() noexcept;
// Set once at load, before any window is extended.
void SetTaskbarTabCalls(TaskbarTabCalls calls) noexcept;

class TEARemoveFromTaskbarAction : public TMessageHandlerAction {
 public:
  std::string ClassName() const override { return "TEARemoveFromTaskbarAction"; }
  void AttachWindow() override;
  void DetachWindow() override;
  void AfterMessage(TMessage& message, bool beforeHandled) override;

 protected:
  void AddOperations() override;
  // The result is that of removing the window's own button.
  bool ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context) override;

 private:
  void RemoveButtons();

  bool keepWindowRemoving_ = false;
  bool isVclApplication_ = false;
  HWND ownerWnd_ = nullptr;
};

}  // namespace cadrelle::hook

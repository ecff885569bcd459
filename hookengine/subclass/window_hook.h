#pragma once
// TWHook: subclasses one window so that its messages reach a window method first.
//
// Unhooking never puts the previous window procedure back (another subclasser may have chained
// behind the thunk): the thunk stays in the window as a forwarder to the previous procedure,
// and the window's thunk property names it, so the next hook on that window rebinds the same
// thunk instead of adding another link.
#include <windows.h>

#include "support/windows/window_method.h"

namespace cadrelle::hook {

class TWHook {
 public:
  // Hooks the window at once. Property atoms 0 take the defaults (subclass_atoms.h).
  // Throws std::runtime_error when no thunk can be made.
  TWHook(HWND window, WindowMethod method, ATOM objectInstancePropId = 0, ATOM rehookedPropId = 0);
  TWHook(const TWHook&) = delete;
  TWHook& operator=(const TWHook&) = delete;
  // Unhooks: the thunk is left forwarding.
  ~TWHook();

  void HookWindow();
  void UnhookWindow();
  // Connect: hook and mark the window as re-hooked (nothing when it carries the mark already).
  // Not Connect: let the thunk forward straight to the class window procedure.
  void RehookWindow(bool connect);
  // For a window whose procedure chain no longer reaches the thunk: gives the thunk up without
  // touching the window and hooks again on top of the current procedure.
  void RehookWindowFromScratch();
  // Passes the message to the procedure that was in place before the hook.
  void CallOldProc(HWND window, WindowMessage& message);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool UnicodeWindow() const { return unicodeWindow_; }
  HWND Handle() const { return handle_; }
  void* NewWndProc() const { return newWndProc_; }
  WNDPROC OldWndProc() const { return oldWndProc_; }
  void SetOldWndProc(WNDPROC procedure) { oldWndProc_ = procedure; }

 private:
  LONG_PTR SetWindowProc(void* procedure);

  HWND handle_;
  WNDPROC oldWndProc_ = nullptr;
  void* newWndProc_ = nullptr;
  WindowMethod wndProc_;
  bool enabled_ = false;
  bool unicodeWindow_;
  ATOM objectInstancePropId_;
  ATOM rehookedPropId_;
};

}  // namespace cadrelle::hook

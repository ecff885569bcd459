#include "hookengine/subclass/window_hook.h"

#include <stdexcept>

#include "hookengine/subclass/subclass_atoms.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/window_procs.h"

namespace cadrelle::hook {

TWHook::TWHook(HWND window, WindowMethod method, ATOM objectInstancePropId, ATOM rehookedPropId)
    : handle_(window),
      wndProc_(method),
      unicodeWindow_(::IsWindowUnicode(window) != FALSE),
      objectInstancePropId_(objectInstancePropId ? objectInstancePropId : AddSubclassingAtoms().ObjectInstance),
      rehookedPropId_(rehookedPropId ? rehookedPropId : AddSubclassingAtoms().Rehooked) {
  HookWindow();
  if (!newWndProc_) throw std::runtime_error("TWHook: no window-procedure thunk");
}

TWHook::~TWHook() { UnhookWindow(); }

LONG_PTR TWHook::SetWindowProc(void* procedure) {
  const auto value = reinterpret_cast<LONG_PTR>(procedure);
  return unicodeWindow_ ? ::SetWindowLongPtrW(handle_, GWLP_WNDPROC, value)
                        : ::SetWindowLongPtrA(handle_, GWLP_WNDPROC, value);
}

void TWHook::HookWindow() {
  if (enabled_) return;
  // A thunk left by an earlier hook is still in the window's chain: bind it again.
  void* left = ::GetPropW(handle_, MAKEINTATOM(objectInstancePropId_));
  if (left) {
    if (void* previous = ProcessThunkPool().Rebind(left, wndProc_)) {
      newWndProc_ = left;
      oldWndProc_ = reinterpret_cast<WNDPROC>(previous);
      enabled_ = true;
      return;
    }
    // Not a forwarding thunk of this pool (stale, foreign, or bound elsewhere): forget it.
    ::RemovePropW(handle_, MAKEINTATOM(objectInstancePropId_));
  }
  void* thunk = MakeObjectInstance(wndProc_);
  if (!thunk) return;
  ::SetLastError(0);
  const LONG_PTR previous = SetWindowProc(thunk);
  if (previous == 0 && ::GetLastError() != 0) {
    FreeObjectInstance(thunk);  // not our window, or gone: nothing was installed
    return;
  }
  newWndProc_ = thunk;
  oldWndProc_ = reinterpret_cast<WNDPROC>(previous);
  enabled_ = true;
}

void TWHook::UnhookWindow() {
  const bool exists = ::IsWindow(handle_) != FALSE;
  if (enabled_ && newWndProc_) {
    if (exists) {
      ::SetPropW(handle_, MAKEINTATOM(objectInstancePropId_), newWndProc_);
      ValidateWndProc(unicodeWindow_, oldWndProc_);
      MakeForwarder(newWndProc_, oldWndProc_, unicodeWindow_);
    } else {
      FreeObjectInstance(newWndProc_);
      newWndProc_ = nullptr;
    }
  }
  enabled_ = false;
  if (exists) ::RemovePropW(handle_, MAKEINTATOM(rehookedPropId_));
}

void TWHook::RehookWindow(bool connect) {
  if (::GetPropW(handle_, MAKEINTATOM(rehookedPropId_))) return;
  if (connect) {
    HookWindow();
    ::SetPropW(handle_, MAKEINTATOM(rehookedPropId_), reinterpret_cast<HANDLE>(1));
  } else if (enabled_) {
    ::RemovePropW(handle_, MAKEINTATOM(objectInstancePropId_));
    auto classProc = reinterpret_cast<WNDPROC>(unicodeWindow_ ? ::GetClassLongPtrW(handle_, GCLP_WNDPROC)
                                                              : ::GetClassLongPtrA(handle_, GCLP_WNDPROC));
    if (!classProc) classProc = DefaultWindowProc(unicodeWindow_);
    MakeForwarder(newWndProc_, classProc, unicodeWindow_);
    enabled_ = false;
  }
}

void TWHook::RehookWindowFromScratch() {
  if (newWndProc_) {
    // Something outside the window's chain may have kept the old thunk and may call it later:
    // it stays a forwarder to what it passed on to, and is never handed to another window.
    WNDPROC target = oldWndProc_;
    ValidateWndProc(unicodeWindow_, target);
    ProcessThunkPool().Retire(newWndProc_, reinterpret_cast<void*>(target), unicodeWindow_);
    newWndProc_ = nullptr;
  }
  enabled_ = false;
  ::RemovePropW(handle_, MAKEINTATOM(objectInstancePropId_));
  HookWindow();
}

void TWHook::CallOldProc(HWND window, WindowMessage& message) {
  ValidateWndProc(unicodeWindow_, oldWndProc_);
  message.Result = unicodeWindow_
                       ? ::CallWindowProcW(oldWndProc_, window, message.Msg, message.WParam, message.LParam)
                       : ::CallWindowProcA(oldWndProc_, window, message.Msg, message.WParam, message.LParam);
}

void TWHook::SetEnabled(bool value) {
  if (value == enabled_) return;
  if (value)
    HookWindow();
  else
    UnhookWindow();
}

}  // namespace cadrelle::hook

#include "hookengine/subclass/utility_window.h"

#include <utility>

#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/window_procs.h"
#include "support/os/library_module.h"

namespace cadrelle::hook {
namespace {

bool EnsureClass(HMODULE module, const char* className, bool defaultClass) {
  const WNDPROC defProc = DefaultWindowProc(false);
  WNDCLASSA found{};
  if (::GetClassInfoA(module, className, &found) && found.lpfnWndProc == defProc) return true;
  ::UnregisterClassA(className, module);
  WNDCLASSA wc{};
  wc.lpfnWndProc = defProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = module;
  wc.lpszClassName = className;
  if (defaultClass) wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A class still in use by other windows cannot be unregistered; it serves as it is.
  return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HWND CreateUtilityWindow(WindowMethod method, HWND parent, const char* className, DWORD style, DWORD exStyle) {
  const HMODULE module = cadrelle::LibraryModule();
  const bool defaultClass = className == nullptr;
  const char* name = defaultClass ? kUtilityWindowClass : className;
  EnsureClass(module, name, defaultClass);
  HWND window = ::CreateWindowExA(exStyle, name, nullptr, style, 0, 0, 0, 0, parent, nullptr, module, nullptr);
  if (!window || !method.code) return window;
  void* thunk = MakeObjectInstance(method);
  if (!thunk) {
    ::DestroyWindow(window);
    return nullptr;
  }
  ::SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(thunk));
  ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunk));
  return window;
}

void DestroyUtilityWindow(HWND& window) {
  const HWND w = std::exchange(window, nullptr);
  if (!w || !::IsWindow(w)) return;
  void* thunk = reinterpret_cast<void*>(::SetWindowLongPtrA(w, 0, 0));
  if (!::DestroyWindow(w) && ::IsWindow(w)) {
    ::SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultWindowProc(false)));
    ::SendNotifyMessageA(w, WM_CLOSE, 0, 0);
  }
  // Never free a thunk that the window still runs on (its procedure could not be reset).
  if (::IsWindow(w) && reinterpret_cast<void*>(::GetWindowLongPtrA(w, GWLP_WNDPROC)) == thunk) return;
  FreeObjectInstance(thunk);
}

}  // namespace cadrelle::hook

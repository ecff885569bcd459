#include "foundation/app/handler_window.h"

#include <utility>

#include "support/os/busy_counter.h"
#include "support/os/library_module.h"

namespace cadrelle::hook {
namespace {

// The window's first extra pointer holds its method; without one (before Create set it, after
// the window was handed back) the default procedure answers.
LRESULT CALLBACK HandlerWindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto* method = reinterpret_cast<const WindowMethod*>(::GetWindowLongPtrA(window, 0));
  if (!method || !method->code) return ::DefWindowProcA(window, msg, wParam, lParam);
  BusyScope busy;
  WindowMessage message{msg, wParam, lParam, 0};
  method->code(method->object, window, &message);
  return message.Result;
}

bool EnsureHandlerWindowClass(HMODULE module, const char* className) {
  WNDCLASSA found{};
  if (::GetClassInfoA(module, className, &found) && found.lpfnWndProc == &HandlerWindowProcedure) return true;
  ::UnregisterClassA(className, module);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &HandlerWindowProcedure;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = module;
  wc.lpszClassName = className;
  // A class still in use by other windows cannot be unregistered; it serves as it is.
  return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

HandlerWindow::~HandlerWindow() {
  if (window_ && ::IsWindow(window_)) ::SetWindowLongPtrA(window_, 0, 0);
  Destroy();
}

bool HandlerWindow::Create(WindowMethod method, const std::string& className, const std::string& title) {
  if (window_) return true;
  const HMODULE module = cadrelle::LibraryModule();
  EnsureHandlerWindowClass(module, className.c_str());
  method_ = method;
  window_ = ::CreateWindowExA(0, className.c_str(), nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
  if (!window_) return false;
  ::SetWindowLongPtrA(window_, 0, reinterpret_cast<LONG_PTR>(&method_));
  ::SetWindowTextA(window_, title.c_str());
  ::ShowWindow(window_, SW_HIDE);
  return true;
}

void HandlerWindow::Destroy() {
  const HWND window = std::exchange(window_, nullptr);
  if (!window || !::IsWindow(window)) return;
  // A window of another thread refuses DestroyWindow: it goes back to the default procedure
  // and closes itself there.
  if (!::DestroyWindow(window) && ::IsWindow(window)) {
    ::SetWindowLongPtrA(window, 0, 0);
    ::SendNotifyMessageA(window, WM_CLOSE, 0, 0);
  }
}

void HandlerWindow::CallDefaultHandler(HWND window, WindowMessage& message) {
  message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
}

}  // namespace cadrelle::hook

#include "hookengine/subclass/handler_window.h"

#include "hookengine/subclass/utility_window.h"
#include "hookengine/subclass/window_procs.h"

namespace cadrelle::hook {

HandlerWindow::~HandlerWindow() {
  if (window_ && ::IsWindow(window_))
    ::SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultWindowProc(false)));
  Destroy();
}

bool HandlerWindow::Create(WindowMethod method, const std::string& className, const std::string& title) {
  if (window_) return true;
  window_ = CreateUtilityWindow(method, nullptr, className.c_str(), 0, 0);
  if (!window_) return false;
  ::SetWindowTextA(window_, title.c_str());
  ::ShowWindow(window_, SW_HIDE);
  return true;
}

void HandlerWindow::Destroy() {
  if (window_) DestroyUtilityWindow(window_);
}

void HandlerWindow::CallDefaultHandler(HWND window, WindowMessage& message) {
  message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
}

}  // namespace cadrelle::hook

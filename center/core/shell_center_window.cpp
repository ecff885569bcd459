#include "center/core/shell_center_window.h"

namespace cadrelle::center {

HWND ShellCenterWindow::Get() noexcept {
  if (!window_ || !::IsWindow(window_)) window_ = ::FindWindowA(kShellCenterWindowClass, kShellCenterWindowTitle);
  return window_;
}

}  // namespace cadrelle::center

#pragma once
// The handler window of the shell center, when one runs: found by class and title, and looked
// up again whenever the remembered handle is no longer a window.
#include <windows.h>

namespace cadrelle::center {

inline constexpr char kShellCenterWindowClass[] = "Tarnwell_ShellControlCenterHandlerWindow";
inline constexpr char kShellCenterWindowTitle[] = "Cadrelle";

class ShellCenterWindow {
 public:
  // Null when the shell center does not run.
  HWND Get() noexcept;
  // The handle found last, without a new look-up (it may be gone).
  HWND Cached() const noexcept { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace cadrelle::center

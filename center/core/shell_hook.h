#pragma once
// The center's registration with the shell hook, counted: the first Register registers, the
// last Unregister deregisters. Registered are the handler window, the shell center's window and
// the taskbar's task-switch window, so that all of them get the shell's window notices as the
// registered message "SHELLHOOK". Before Windows 8 the shell's process is watched as well: when
// it ends, the handler window gets kShellHookAgainMessage.
#include <windows.h>

#include "center/core/process_end_watch.h"
#include "center/core/shell_center_window.h"

namespace cadrelle::center {

class ShellHookRegistration {
 public:
  ShellHookRegistration(HWND window, ShellCenterWindow& shellCenter) noexcept
      : window_(window), shellCenter_(shellCenter) {}
  ShellHookRegistration(const ShellHookRegistration&) = delete;
  ShellHookRegistration& operator=(const ShellHookRegistration&) = delete;
  ~ShellHookRegistration() { Release(); }

  void Register();
  void Unregister();
  // Teardown: deregisters whatever the count is.
  void Release();
  // The taskbar was created anew: when registered, deregister and register once more (the
  // count stays).
  void Renew();
  // kShellHookAgainMessage: the handler window and the shell center's window once more.
  void RegisterAgain();

  int Count() const noexcept { return count_; }
  // The registered message "SHELLHOOK"; 0 until the first registration.
  UINT ShellHookMessage() const noexcept { return message_; }

 private:
  void RegisterAll();
  void UnregisterAll();
  void WatchShellProcess();
  void StopWatching() noexcept;

  HWND window_;
  ShellCenterWindow& shellCenter_;
  int count_ = 0;
  UINT message_ = 0;
  ProcessEndWatch shellWatch_;
};

// The taskbar's task-switch window, or null.
HWND FindTaskSwitchWindow() noexcept;

}  // namespace cadrelle::center

#include "center/core/shell_hook.h"

#include "center/core/center_shell_api.h"
#include "center/core/handler_window_ids.h"
#include "support/os/version_flags.h"

namespace cadrelle::center {

HWND FindTaskSwitchWindow() noexcept {
  const HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  const HWND rebar = tray ? ::FindWindowExW(tray, nullptr, L"ReBarWindow32", nullptr) : nullptr;
  return rebar ? ::FindWindowExW(rebar, nullptr, L"MSTaskSwWClass", nullptr) : nullptr;
}

void ShellHookRegistration::Register() {
  if (count_++ == 0) RegisterAll();
}

void ShellHookRegistration::Unregister() {
  if (count_ <= 0) return;
  if (--count_ == 0) UnregisterAll();
}

void ShellHookRegistration::Release() {
  if (count_ <= 0) return;
  count_ = 1;
  Unregister();
}

void ShellHookRegistration::Renew() {
  if (count_ <= 0) return;
  UnregisterAll();
  RegisterAll();
}

void ShellHookRegistration::RegisterAgain() {
  RegisterShellHookDyn(window_, kShellHookRegister);
  if (const HWND shellCenter = shellCenter_.Get()) RegisterShellHookDyn(shellCenter, kShellHookRegister);
}

void ShellHookRegistration::RegisterAll() {
  if (!message_) message_ = ::RegisterWindowMessageW(L"SHELLHOOK");
  RegisterShellHookDyn(nullptr, kShellHookTaskman);
  RegisterShellHookDyn(window_, kShellHookRegister);
  if (const HWND shellCenter = shellCenter_.Get()) RegisterShellHookDyn(shellCenter, kShellHookRegister);
  if (const HWND taskSwitch = FindTaskSwitchWindow()) RegisterShellHookDyn(taskSwitch, kShellHookRegister);
  if (!OSFlags().IsWin8OrGreater) WatchShellProcess();
}

void ShellHookRegistration::UnregisterAll() {
  RegisterShellHookDyn(window_, kShellHookUnregister);
  const HWND shellCenter = shellCenter_.Cached();
  if (shellCenter && ::IsWindow(shellCenter)) RegisterShellHookDyn(shellCenter, kShellHookUnregister);
  StopWatching();
}

void ShellHookRegistration::WatchShellProcess() {
  StopWatching();
  const HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  DWORD pid = 0;
  if (!tray || !::GetWindowThreadProcessId(tray, &pid) || !pid) return;
  shellWatch_.Watch(pid, window_, kShellHookAgainMessage);
}

void ShellHookRegistration::StopWatching() noexcept { shellWatch_.Stop(); }

}  // namespace cadrelle::center

#include "center/core/shell_affinity.h"

#include "support/win/unique_handle.h"

namespace cadrelle::center {

bool SetShellProcessAffinity(DWORD_PTR mask) noexcept {
  if (!mask) return false;
  const HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  DWORD pid = 0;
  if (!tray || !::GetWindowThreadProcessId(tray, &pid) || !pid) return false;
  win::Handle process(::OpenProcess(PROCESS_SET_INFORMATION, FALSE, pid));
  return process && ::SetProcessAffinityMask(process.get(), mask);
}

}  // namespace cadrelle::center

#include "support/windows/win_funcs.h"

#include <atomic>

#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/windows/mouse_sonar.h"
#include "support/windows/window_services.h"

namespace cadrelle {
namespace {

std::atomic<bool> g_desktopRtl{false};
std::atomic<HINSTANCE> g_instance{nullptr};

}  // namespace

void InitWinFuncs(const WinFuncsSetup& setup) noexcept {
  InitWindowsVersionFlags();
  SetWindowClassAtoms(setup.atoms);
  HWND progman = ::FindWindowW(L"Progman", nullptr);
  g_desktopRtl = progman && (::GetWindowLongW(progman, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
  BindSystemFunctions();
  g_instance = setup.instance;
  RegisterMouseSonarClass(setup.instance);
  // A sender of lower integrity (the shell, the center) must still reach the hooked windows.
  if (setup.serviceMessage) ChangeWindowMessageFilterDyn(setup.serviceMessage, MSGFLT_ADD);
  ChangeWindowMessageFilterDyn(::RegisterWindowMessageW(L"TaskbarCreated"), MSGFLT_ADD);
}

void FinalizeWinFuncs() noexcept {
  UnbindSystemFunctions();
  UnregisterMouseSonarClass(g_instance.exchange(nullptr));
  ReleaseComInitialization();
}

bool IsDesktopRightToLeft() noexcept { return g_desktopRtl.load(); }

}  // namespace cadrelle

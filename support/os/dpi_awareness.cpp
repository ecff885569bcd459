#include "support/os/dpi_awareness.h"

#include <atomic>
#include <mutex>

#include "support/os/dynamic_export.h"
#include "support/os/host_switches.h"
#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

std::once_flag g_bindOnce;
std::atomic<HMODULE> g_shcore{nullptr};
std::atomic<FARPROC> g_getProcessDpiAwareness{nullptr};
std::atomic<FARPROC> g_setThreadContext{nullptr};
std::atomic<FARPROC> g_getAwarenessFromContext{nullptr};
// -1 undecided, 0 no, 1 yes.
std::atomic<int> g_decision{-1};

}  // namespace

void InitDpiAwareness() noexcept {
  std::call_once(g_bindOnce, [] {
    InitWindowsVersionFlags();
    InitAppCompatibility();
    const OSFlagsRecord& flags = OSFlags();
    if (flags.IsWin81OrGreater) {
      HMODULE shcore = ::LoadLibraryW(L"shcore.dll");
      g_shcore = shcore;
      g_getProcessDpiAwareness = FindExportByName(shcore, "GetProcessDpiAwareness");
    }
    if (flags.IsWin10OrGreater) {
      HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
      g_setThreadContext = FindExportByName(user32, "SetThreadDpiAwarenessContext");
      g_getAwarenessFromContext = FindExportByName(user32, "GetAwarenessFromDpiAwarenessContext");
    }
  });
}

void FinalizeDpiAwareness() noexcept {
  g_getProcessDpiAwareness = nullptr;
  if (HMODULE shcore = g_shcore.exchange(nullptr)) ::FreeLibrary(shcore);
}

HRESULT GetProcessDpiAwarenessDyn(HANDLE process, int* awareness) noexcept {
  InitDpiAwareness();
  auto f = As<HRESULT(WINAPI*)(HANDLE, int*)>(g_getProcessDpiAwareness.load());
  return f ? f(process, awareness) : E_NOTIMPL;
}

DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContextDyn(DPI_AWARENESS_CONTEXT context) noexcept {
  InitDpiAwareness();
  auto f = As<DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT)>(g_setThreadContext.load());
  return f ? f(context) : nullptr;
}

int GetAwarenessFromDpiAwarenessContextDyn(DPI_AWARENESS_CONTEXT context) noexcept {
  InitDpiAwareness();
  auto f = As<int(WINAPI*)(DPI_AWARENESS_CONTEXT)>(g_getAwarenessFromContext.load());
  return f ? f(context) : -1;
}

bool DecideThreadDpiSwitch(bool eligible, unsigned hostMajor, unsigned hostRelease,
                           std::wstring_view hostName, bool perMonitorProcess) noexcept {
  if (!eligible) return false;
  if (hostMajor >= 16 && perMonitorProcess) return true;
  return hostName == L"outlook.exe" && (hostMajor > 16 || (hostMajor == 16 && hostRelease >= 6500));
}

bool NeedThreadDpiSwitch() noexcept {
  int decision = g_decision.load(std::memory_order_acquire);
  if (decision >= 0) return decision == 1;
  InitDpiAwareness();
  const OSFlagsRecord& flags = OSFlags();
  const bool eligible = flags.IsWin10OrGreater && GetWindowsBuildNumber() >= 14393 && Host().HostHasMso;
  bool perMonitor = false;
  if (eligible && GetHostVersionMajor() >= 16) {
    int awareness = 0;
    perMonitor = GetProcessDpiAwarenessDyn(::GetCurrentProcess(), &awareness) == S_OK && awareness == 2;
  }
  bool yes = false;
  try {
    yes = DecideThreadDpiSwitch(eligible, GetHostVersionMajor(), GetHostVersionRelease(), GetHostExeName(),
                                perMonitor);
  } catch (...) {
    yes = false;
  }
  g_decision.store(yes ? 1 : 0, std::memory_order_release);
  return yes;
}

void EnterPerMonitorV2Dpi(DPI_AWARENESS_CONTEXT* previous) noexcept {
  if (previous) *previous = nullptr;
  if (!NeedThreadDpiSwitch()) return;
  DPI_AWARENESS_CONTEXT old = SetThreadDpiAwarenessContextDyn(reinterpret_cast<DPI_AWARENESS_CONTEXT>(-4));
  if (previous) *previous = old;
}

void RestoreThreadDpiContext(DPI_AWARENESS_CONTEXT previous) noexcept {
  if (NeedThreadDpiSwitch() && previous) SetThreadDpiAwarenessContextDyn(previous);
}

}  // namespace cadrelle

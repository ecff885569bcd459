#pragma once
// Per-thread DPI awareness. Office hosts of Windows 10 1607 and later run threads of mixed
// awareness, so the library's own windows and measurements there need the per-monitor (v2)
// context on the thread that does the work.
#include <windows.h>

#include <string_view>

namespace cadrelle {

// Binds GetProcessDpiAwareness (shcore, Windows 8.1 on), SetThreadDpiAwarenessContext and
// GetAwarenessFromDpiAwarenessContext (user32, Windows 10 on), once.
void InitDpiAwareness() noexcept;
// Frees shcore.dll when it was loaded here.
void FinalizeDpiAwareness() noexcept;

HRESULT GetProcessDpiAwarenessDyn(HANDLE process, int* awareness) noexcept;
DPI_AWARENESS_CONTEXT SetThreadDpiAwarenessContextDyn(DPI_AWARENESS_CONTEXT context) noexcept;
int GetAwarenessFromDpiAwarenessContextDyn(DPI_AWARENESS_CONTEXT context) noexcept;  // -1 when missing

// The decision from its inputs: eligible = Windows 10 build 14393 or later and mso.dll loaded;
// perMonitorProcess = the process reports per-monitor awareness.
bool DecideThreadDpiSwitch(bool eligible, unsigned hostMajor, unsigned hostRelease,
                           std::wstring_view hostName, bool perMonitorProcess) noexcept;
// Decided once per process.
bool NeedThreadDpiSwitch() noexcept;
// When the switch is needed: the thread goes per-monitor v2 and *previous gets the old
// context; otherwise nothing changes and *previous is nil.
void EnterPerMonitorV2Dpi(DPI_AWARENESS_CONTEXT* previous = nullptr) noexcept;
void RestoreThreadDpiContext(DPI_AWARENESS_CONTEXT previous) noexcept;

}  // namespace cadrelle

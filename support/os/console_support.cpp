#include "support/os/console_support.h"

#include <atomic>

#include "support/os/dynamic_export.h"
#include "support/os/version_flags.h"
#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

std::atomic<UINT> g_patchMessage{0};
std::atomic<ATOM> g_observerAtom{0};
std::atomic<FARPROC> g_processIdToSessionId{nullptr};
std::atomic<FARPROC> g_getConsoleWindow{nullptr};
std::atomic<bool> g_getConsoleWindowLooked{false};

bool IsSystemConsole(HWND window) noexcept { return IsCsrssConsoleWindow(window); }

}  // namespace

void InitConsoleSupport() noexcept {
  g_patchMessage = ::RegisterWindowMessageW(L"Tarnwell_ConsolePatch_Message");
  g_processIdToSessionId = FindExportByName(::GetModuleHandleW(L"kernel32.dll"), "ProcessIdToSessionId");
  if (!OSFlags().IsWin7OrGreater && !g_observerAtom.load()) {
    g_observerAtom = ::GlobalAddAtomW(L"Tarnwell_ConsolePatch_Observer");
  }
}

void FinalizeConsoleSupport() noexcept {
  if (ATOM atom = g_observerAtom.exchange(0)) ::GlobalDeleteAtom(atom);
}

UINT ConsolePatchMessage() noexcept { return g_patchMessage.load(); }
ATOM ConsoleObserverAtom() noexcept { return g_observerAtom.load(); }
FARPROC ProcessIdToSessionIdFunction() noexcept { return g_processIdToSessionId.load(); }

HWND GetConsoleWindowDyn() noexcept {
  if (!g_getConsoleWindowLooked.load(std::memory_order_acquire)) {
    g_getConsoleWindow = FindExportByName(::GetModuleHandleW(L"kernel32.dll"), "GetConsoleWindow");
    g_getConsoleWindowLooked.store(true, std::memory_order_release);
  }
  auto f = As<HWND(WINAPI*)()>(g_getConsoleWindow.load());
  return f ? f() : nullptr;
}

HWND GetConsoleObserverWindow(HWND console) noexcept {
  const ATOM atom = g_observerAtom.load();
  if (!atom) return nullptr;
  return static_cast<HWND>(::GetPropW(console, MAKEINTATOM(atom)));
}

BOOL SetObserverProp(HWND console, const wchar_t* name, HANDLE value) noexcept {
  HWND observer = GetConsoleObserverWindow(console);
  if (!observer || !::IsWindow(observer)) return FALSE;
  return ::SetPropW(observer, name, value);
}

HANDLE GetObserverProp(HWND console, const wchar_t* name) noexcept {
  HWND observer = GetConsoleObserverWindow(console);
  if (!observer || !::IsWindow(observer)) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return ::GetPropW(observer, name);
}

HANDLE RemoveObserverProp(HWND console, const wchar_t* name) noexcept {
  HWND observer = GetConsoleObserverWindow(console);
  if (!observer || !::IsWindow(observer)) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return ::RemovePropW(observer, name);
}

BOOL SetWindowPropEx(HWND window, const wchar_t* name, HANDLE value) noexcept {
  return IsSystemConsole(window) ? SetObserverProp(window, name, value) : ::SetPropW(window, name, value);
}

HANDLE GetWindowPropEx(HWND window, const wchar_t* name) noexcept {
  return IsSystemConsole(window) ? GetObserverProp(window, name) : ::GetPropW(window, name);
}

HANDLE RemoveWindowPropEx(HWND window, const wchar_t* name) noexcept {
  return IsSystemConsole(window) ? RemoveObserverProp(window, name) : ::RemovePropW(window, name);
}

}  // namespace cadrelle

#include "support/os/system_bindings.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

enum class Dll { Kernel32, User32, Shcore };

enum class When {
  Always,
  Win7OrGreater,
  Win8OrGreater,
  Win81OrGreater,
  Win10OrGreater,
  Win10Below21277,
  Win10Above14392,
};

struct Descriptor {
  SysFn fn;
  Dll dll;
  const char* name;  // nil for an export that has no name
  WORD ordinal;      // unnamed ordinal, or fallback when the name is missing
  When when;
};

// In binding order.
constexpr Descriptor kTable[] = {
    {SysFn::QueryFullProcessImageNameW, Dll::Kernel32, "QueryFullProcessImageNameW", 0, When::Always},
    {SysFn::GetModuleHandleExA, Dll::Kernel32, "GetModuleHandleExA", 0, When::Always},
    {SysFn::GetLayeredWindowAttributes, Dll::User32, "GetLayeredWindowAttributes", 0, When::Always},
    {SysFn::ChangeWindowMessageFilter, Dll::User32, "ChangeWindowMessageFilter", 0, When::Always},
    {SysFn::ChangeWindowMessageFilterEx, Dll::User32, "ChangeWindowMessageFilterEx", 0, When::Always},
    {SysFn::PrintWindow, Dll::User32, "PrintWindow", 0, When::Always},
    {SysFn::IsProcessDPIAware, Dll::User32, "IsProcessDPIAware", 0, When::Always},
    {SysFn::HungWindowFromGhostWindow, Dll::User32, "HungWindowFromGhostWindow", 0, When::Always},
    {SysFn::SetWindowBand, Dll::User32, "SetWindowBand", 0, When::Always},
    {SysFn::GetWindowBand, Dll::User32, "GetWindowBand", 0, When::Always},
    {SysFn::GetRawInputData, Dll::User32, "GetRawInputData", 0, When::Always},
    {SysFn::LogicalToPhysicalPoint, Dll::User32, "LogicalToPhysicalPoint", 0, When::Always},
    {SysFn::PhysicalToLogicalPoint, Dll::User32, "PhysicalToLogicalPoint", 0, When::Always},
    {SysFn::LogicalToPhysicalPointForPerMonitorDPI, Dll::User32, "LogicalToPhysicalPointForPerMonitorDPI", 0, When::Always},
    {SysFn::PhysicalToLogicalPointForPerMonitorDPI, Dll::User32, "PhysicalToLogicalPointForPerMonitorDPI", 0, When::Always},
    {SysFn::User32Ordinal2577, Dll::User32, nullptr, 2577, When::Win10Below21277},
    {SysFn::User32Ordinal2702, Dll::User32, nullptr, 2702, When::Win10Below21277},
    {SysFn::IsNonClientDpiScalingEnabled, Dll::User32, "IsNonClientDpiScalingEnabled", 2703, When::Win10OrGreater},
    {SysFn::EnableChildWindowDpiMessage, Dll::User32, "EnableChildWindowDpiMessage", 2704, When::Win10OrGreater},
    {SysFn::IsWindowBroadcastingDpiToChildren, Dll::User32, "IsWindowBroadcastingDpiToChildren", 2706, When::Win10OrGreater},
    {SysFn::GetDpiForWindow, Dll::User32, "GetDpiForWindow", 0, When::Win10OrGreater},
    {SysFn::GetSystemMetricsForDpi, Dll::User32, "GetSystemMetricsForDpi", 0, When::Win10Above14392},
    {SysFn::AdjustWindowRectExForDpi, Dll::User32, "AdjustWindowRectExForDpi", 0, When::Win10Above14392},
    {SysFn::EnableNonClientDpiScaling, Dll::User32, "EnableNonClientDpiScaling", 0, When::Win10OrGreater},
    {SysFn::User32Ordinal2005, Dll::User32, nullptr, 2005, When::Win7OrGreater},
    {SysFn::GetScaleFactorForDevice, Dll::Shcore, "GetScaleFactorForDevice", 0, When::Win8OrGreater},
    {SysFn::GetDpiForMonitor, Dll::Shcore, "GetDpiForMonitor", 0, When::Win81OrGreater},
};
static_assert(std::size(kTable) == static_cast<size_t>(SysFn::Count));
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < std::size(kTable); ++i) {
    if (static_cast<size_t>(kTable[i].fn) != i) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "the table is indexed by SysFn");

std::array<std::atomic<FARPROC>, static_cast<size_t>(SysFn::Count)> g_fn{};
std::array<bool, static_cast<size_t>(SysFn::Count)> g_attempted{};
win::Module g_shcore;
std::atomic<FARPROC> g_getAppUserModelId{nullptr};
std::atomic<bool> g_getAppUserModelIdLooked{false};

bool ConditionHolds(When when) noexcept {
  const OSFlagsRecord& f = OSFlags();
  const unsigned build = GetWindowsBuildNumber();
  switch (when) {
    case When::Always: return true;
    case When::Win7OrGreater: return f.IsWin7OrGreater;
    case When::Win8OrGreater: return f.IsWin8OrGreater;
    case When::Win81OrGreater: return f.IsWin81OrGreater;
    case When::Win10OrGreater: return f.IsWin10OrGreater;
    case When::Win10Below21277: return f.IsWin10OrGreater && build < 21277;
    case When::Win10Above14392: return f.IsWin10OrGreater && build > 14392;
  }
  return false;
}

HMODULE ModuleOf(Dll dll) noexcept {
  switch (dll) {
    case Dll::Kernel32: return ::GetModuleHandleW(L"kernel32.dll");
    case Dll::User32: return ::GetModuleHandleW(L"user32.dll");
    case Dll::Shcore: return g_shcore.get();
  }
  return nullptr;
}

const char* DllName(Dll dll) noexcept {
  switch (dll) {
    case Dll::Kernel32: return "kernel32";
    case Dll::User32: return "user32";
    case Dll::Shcore: return "shcore";
  }
  return "";
}

template <typename F>
F Get(SysFn fn) noexcept {
  return As<F>(g_fn[static_cast<size_t>(fn)].load(std::memory_order_acquire));
}

}  // namespace

void BindSystemFunctions() noexcept {
  UnbindSystemFunctions();
  if (OSFlags().IsWin8OrGreater) g_shcore.reset(::LoadLibraryW(L"shcore.dll"));
  for (const Descriptor& d : kTable) {
    const size_t i = static_cast<size_t>(d.fn);
    g_attempted[i] = ConditionHolds(d.when);
    if (!g_attempted[i]) continue;
    g_fn[i].store(FindExport(ModuleOf(d.dll), d.name, d.ordinal), std::memory_order_release);
  }
}

void UnbindSystemFunctions() noexcept {
  for (auto& p : g_fn) p.store(nullptr, std::memory_order_release);
  g_attempted.fill(false);
  g_shcore.reset();
}

FARPROC SystemFunction(SysFn fn) noexcept { return g_fn[static_cast<size_t>(fn)].load(std::memory_order_acquire); }

BindingReport SystemBindingReport() {
  BindingReport report;
  for (const Descriptor& d : kTable) {
    const size_t i = static_cast<size_t>(d.fn);
    char label[48];
    if (d.name) {
      std::snprintf(label, sizeof(label), "%s", d.name);
    } else {
      std::snprintf(label, sizeof(label), "#%u", static_cast<unsigned>(d.ordinal));
    }
    BindingStatus s{DllName(d.dll), label, g_attempted[i], g_fn[i].load() != nullptr};
    report.push_back(std::move(s));
  }
  return report;
}

ScopedSystemFunction::ScopedSystemFunction(SysFn fn, FARPROC replacement) noexcept
    : fn_(fn), saved_(g_fn[static_cast<size_t>(fn)].exchange(replacement)) {}

ScopedSystemFunction::~ScopedSystemFunction() { g_fn[static_cast<size_t>(fn_)].store(saved_); }

BOOL GetModuleHandleExDyn(DWORD flags, LPCSTR name, HMODULE* module) noexcept {
  auto f = Get<BOOL(WINAPI*)(DWORD, LPCSTR, HMODULE*)>(SysFn::GetModuleHandleExA);
  return f ? f(flags, name, module) : FALSE;
}

BOOL GetLayeredWindowAttributesDyn(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) noexcept {
  auto f = Get<BOOL(WINAPI*)(HWND, COLORREF*, BYTE*, DWORD*)>(SysFn::GetLayeredWindowAttributes);
  return f ? f(window, key, alpha, flags) : FALSE;
}

BOOL ChangeWindowMessageFilterDyn(UINT message, DWORD action) noexcept {
  auto f = Get<BOOL(WINAPI*)(UINT, DWORD)>(SysFn::ChangeWindowMessageFilter);
  return f ? f(message, action) : FALSE;
}

BOOL ChangeWindowMessageFilterExDyn(HWND window, UINT message, DWORD action,
                                    CHANGEFILTERSTRUCT* status) noexcept {
  auto f = Get<BOOL(WINAPI*)(HWND, UINT, DWORD, CHANGEFILTERSTRUCT*)>(SysFn::ChangeWindowMessageFilterEx);
  return f ? f(window, message, action, status) : FALSE;
}

int GetWindowBandDyn(HWND window) noexcept {
  constexpr int kDesktopBand = 1;
  if (!OSFlags().IsWin8OrGreater) return kDesktopBand;
  auto f = Get<BOOL(WINAPI*)(HWND, DWORD*)>(SysFn::GetWindowBand);
  if (!f) return kDesktopBand;
  DWORD band = 0;
  if (!f(window, &band)) return -1;
  return static_cast<int>(band);
}

UINT GetRawInputDataDyn(HRAWINPUT input, UINT command, void* data, UINT* size, UINT header) noexcept {
  auto f = Get<UINT(WINAPI*)(HRAWINPUT, UINT, void*, UINT*, UINT)>(SysFn::GetRawInputData);
  return f ? f(input, command, data, size, header) : 0;
}

bool IsNonClientDpiScalingEnabledDyn(HWND window, bool& value) noexcept {
  auto f = Get<BOOL(WINAPI*)(HWND)>(SysFn::IsNonClientDpiScalingEnabled);
  if (!f) return false;
  value = f(window) != FALSE;
  return true;
}

bool IsWindowBroadcastingDpiToChildrenDyn(HWND window, bool& value) noexcept {
  auto f = Get<BOOL(WINAPI*)(HWND)>(SysFn::IsWindowBroadcastingDpiToChildren);
  if (!f) return false;
  value = f(window) != FALSE;
  return true;
}

UINT GetDpiForWindowDyn(HWND window) noexcept {
  auto f = Get<UINT(WINAPI*)(HWND)>(SysFn::GetDpiForWindow);
  return f ? f(window) : 0;
}

HRESULT GetDpiForMonitorDyn(HMONITOR monitor, int type, UINT* dpiX, UINT* dpiY) noexcept {
  auto f = Get<HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*)>(SysFn::GetDpiForMonitor);
  return f ? f(monitor, type, dpiX, dpiY) : E_NOTIMPL;
}

bool QueryFullProcessImageNameDyn(HANDLE process, std::wstring& path) noexcept {
  auto f = Get<BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD)>(SysFn::QueryFullProcessImageNameW);
  if (!f) return false;
  wchar_t buffer[1025];
  DWORD size = static_cast<DWORD>(std::size(buffer));
  if (!f(process, 0, buffer, &size)) return false;
  try {
    path.assign(buffer, size);
  } catch (...) {
    return false;
  }
  return true;
}

LONG GetApplicationUserModelIdDyn(HANDLE process, UINT32* length, wchar_t* id) noexcept {
  if (!g_getAppUserModelIdLooked.load(std::memory_order_acquire)) {
    g_getAppUserModelId.store(FindExportByName(::GetModuleHandleW(L"kernel32.dll"), "GetApplicationUserModelId"));
    g_getAppUserModelIdLooked.store(true, std::memory_order_release);
  }
  auto f = As<LONG(WINAPI*)(HANDLE, UINT32*, PWSTR)>(g_getAppUserModelId.load());
  return f ? f(process, length, id) : ERROR_INVALID_FUNCTION;
}

}  // namespace cadrelle

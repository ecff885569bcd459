#include "support/windows/window_services.h"

#include <commctrl.h>
#include <shobjidl.h>

#include <atomic>
#include <mutex>

#include "support/os/taskbar_list.h"
#include "support/os/theme_bindings.h"
#include "support/win/com_ptr.h"

namespace cadrelle {
namespace {

std::once_flag g_comOnce;
std::atomic<int> g_comState{0};  // 0 not tried, 1 initialised here, 2 failed or released

bool Down(int key) noexcept { return (::GetKeyState(key) & 0x8000) != 0; }

bool WithTaskbarList(HWND window, bool add) noexcept {
  if (!EnsureComInitialized()) return false;
  win::ComPtr<ITaskbarList> list = CreateTaskbarList();
  if (!list || FAILED(list->HrInit())) return false;
  return SUCCEEDED(add ? list->AddTab(window) : list->DeleteTab(window));
}

}  // namespace

void MouseMessageToKeyState(UINT message, UINT& keys, bool& doubleClick) noexcept {
  keys = 0;
  doubleClick = false;
  const auto in = [message](UINT first, UINT last) { return message >= first && message <= last; };
  if (in(WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK) || in(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK)) keys = 1;
  if (in(WM_NCRBUTTONDOWN, WM_NCRBUTTONDBLCLK) || in(WM_RBUTTONDOWN, WM_RBUTTONDBLCLK)) keys = 2;
  if (in(WM_NCMBUTTONDOWN, WM_NCMBUTTONDBLCLK) || in(WM_MBUTTONDOWN, WM_MBUTTONDBLCLK)) keys = 16;
  switch (message) {
    case WM_NCLBUTTONDBLCLK: case WM_LBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
      doubleClick = true;
      break;
    default:
      break;
  }
  if (Down(VK_SHIFT)) keys |= 4;
  if (Down(VK_CONTROL)) keys |= 8;
  if (Down(VK_MENU)) keys |= 0x80;
  if (Down(VK_LWIN) || Down(VK_RWIN)) keys |= 0x100;
}

bool GetVisualStyleName(std::wstring& name, std::wstring& colorScheme) {
  name.clear();
  colorScheme.clear();
  const ThemeFunctions& theme = ThemeApi();
  if (!ThemesAvailable() || !theme.GetCurrentThemeName) return false;
  wchar_t file[MAX_PATH] = {}, color[MAX_PATH] = {};
  if (FAILED(theme.GetCurrentThemeName(file, MAX_PATH, color, MAX_PATH, nullptr, 0))) return false;
  std::wstring path(file);
  const size_t slash = path.find_last_of(L"\\/");
  name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  std::wstring upper = name;
  if (!upper.empty()) ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
  const size_t ext = upper.find(L".MSSTYLES");
  if (ext != std::wstring::npos) name.erase(ext, 9);
  colorScheme = color;
  return true;
}

bool EnsureComInitialized() noexcept {
  std::call_once(g_comOnce, [] {
    // S_FALSE (already initialised on this thread) also takes a count that must be returned.
    g_comState = SUCCEEDED(::CoInitialize(nullptr)) ? 1 : 2;
  });
  return g_comState.load() == 1;
}

void ReleaseComInitialization() noexcept {
  if (g_comState.exchange(2) == 1) ::CoUninitialize();
}

bool TaskbarDeleteTab(HWND window) noexcept { return WithTaskbarList(window, false); }
bool TaskbarAddTab(HWND window) noexcept { return WithTaskbarList(window, true); }

void InitCommonControlsAll() noexcept {
  INITCOMMONCONTROLSEX icc{sizeof(icc), 0xFF};
  ::InitCommonControlsEx(&icc);
}

bool WaitTimedOut(HANDLE handle, DWORD ms) noexcept { return ::WaitForSingleObject(handle, ms) == WAIT_TIMEOUT; }

}  // namespace cadrelle

#include "foundation/base/window_routines.h"

#include <vector>

#include "support/geometry/rects.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

FARPROC User32Export(LPCSTR name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? GetProcAddress(user32, name) : nullptr;
}

}  // namespace

int GetFontHeight(HFONT font, HWND window) {
  win::WindowDc dc(window);
  if (!dc) return 0;
  win::SelectObjectScope select(dc.get(), font);
  TEXTMETRICW metrics{};
  return GetTextMetricsW(dc.get(), &metrics) ? metrics.tmHeight : 0;
}

int GetTextWidthWithMargin(std::wstring_view text, HFONT font) {
  win::WindowDc dc(nullptr);
  if (!dc) return 0;
  win::SelectObjectScope select(dc.get(), font);
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
  return size.cx + MulDiv(25, GetDeviceCaps(dc.get(), LOGPIXELSY), 96);
}

void MoveWindowsByDelta(HWND parent, const std::vector<HWND>& windows, const RECT& delta,
                        bool repaint) {
  for (HWND window : windows) {
    RECT r{};
    if (!GetWindowRect(window, &r)) continue;
    if (window != parent) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    r.left += delta.left;
    r.top += delta.top;
    r.right += delta.right;
    r.bottom += delta.bottom;
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
  }
}

std::wstring GetFileVersionInfoString(const std::wstring& fileName, std::wstring_view name) {
  if (GetFileAttributesW(fileName.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &handle);
  if (size == 0) return {};
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(fileName.c_str(), 0, size, data.data())) return {};
  struct Translation { WORD language, codePage; };
  Translation* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation)) {
    return {};
  }
  wchar_t prefix[40];
  swprintf(prefix, 40, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
  const std::wstring query = prefix + std::wstring(name);
  wchar_t* value = nullptr;
  if (!VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
      !value) {
    return {};
  }
  std::wstring text(value, wcsnlen(value, length));
  const auto first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring LoadStringFromModule(const std::wstring& moduleName, UINT id, int maxLength) {
  if (maxLength <= 0) return {};
  HMODULE module = GetModuleHandleW(moduleName.c_str());
  win::UniqueHandle<win::ModuleTraits> loaded;
  if (!module) {
    loaded.reset(LoadLibraryExW(moduleName.c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    module = loaded.get();
  }
  if (!module) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(maxLength) + 1);
  const int n = LoadStringW(module, id, buffer.data(), maxLength + 1);
  return std::wstring(buffer.data(), n > 0 ? n : 0);
}

void CenterWindow(HWND window, int width, HWND reference) {
  if (!reference) reference = GetParent(window);
  if (!reference) reference = GetDesktopWindow();
  RECT own{}, over{};
  if (!GetWindowRect(window, &own) || !GetWindowRect(reference, &over)) return;
  const int w = width != 0 ? width : own.right - own.left;
  const int h = own.bottom - own.top;
  const int left = over.left + ((over.right - over.left) - w) / 2;
  const int top = over.top + ((over.bottom - over.top) - h) / 2;
  RECT placed{left, top, left + w, top + h};
  HWND monitorOf = reference == GetDesktopWindow() ? window : reference;
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(MonitorFromWindow(monitorOf, MONITOR_DEFAULTTONEAREST), &info)) {
    MoveRectInside(info.rcWork, placed);
  }
  // A child is placed in its parent's client coordinates.
  if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) {
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&placed), 2);
  }
  SetWindowPos(window, nullptr, placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL EnableNonClientDpiScalingDyn(HWND window) {
  using Fn = BOOL(WINAPI*)(HWND);
  static const auto fn = reinterpret_cast<Fn>(User32Export("EnableNonClientDpiScaling"));
  return fn ? fn(window) : FALSE;
}

void User32Ordinal2577Dyn() {
  using Fn = void(WINAPI*)();
  static const auto fn = reinterpret_cast<Fn>(User32Export(MAKEINTRESOURCEA(2577)));
  if (fn) fn();
}

void User32Ordinal2702Dyn() {
  using Fn = void(WINAPI*)();
  static const auto fn = reinterpret_cast<Fn>(User32Export(MAKEINTRESOURCEA(2702)));
  if (fn) fn();
}

}  // namespace cadrelle

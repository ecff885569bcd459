#include "extension/tests/tray/shell_desktop_host.h"

#include <commctrl.h>

namespace cadrelle::hook::traytest {

int Taskbar::Pixels(DWORD colour) const {
  RECT area{};
  if (!window_ || !::GetWindowRect(window_, &area)) return 0;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return 0;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int count = 0;
  if (memory && bitmap && bits) {
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < width * height; ++i)
      if ((pixels[i] & 0x00FFFFFF) == colour) ++count;
    ::SelectObject(memory, old);
  }
  if (bitmap) ::DeleteObject(bitmap);
  if (memory) ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return count;
}

std::vector<HWND> Taskbar::Buttons() const {
  std::vector<HWND> buttons;
  HWND child = nullptr;
  while ((child = ::FindWindowExW(window_, child, WC_BUTTONW, nullptr)))
    if (::IsWindowVisible(child)) buttons.push_back(child);
  return buttons;
}

HWND Taskbar::ButtonOf(HWND window) const {
  for (HWND button : Buttons())
    if (::GetWindowLongPtrW(button, GWLP_ID) == reinterpret_cast<LONG_PTR>(window)) return button;
  return nullptr;
}

std::vector<HWND> SettledTaskbarButtons(const Taskbar& taskbar, Target& program) {
  const HWND fence = program.Window("CadrelleTaskbarFence", "Fence");
  // The fence's own button: a count that grows may be a late button of a window shown before
  // the fence, after which the fence's button coming and going leaves the count as it was.
  const bool listed = Eventually([&] { return taskbar.ButtonOf(fence) != nullptr; });
  program.Do("destroy", fence, "destroyed");
  const bool gone = Eventually([&] { return taskbar.ButtonOf(fence) == nullptr; });
  return listed && gone ? taskbar.Buttons() : std::vector<HWND>{};
}

}  // namespace cadrelle::hook::traytest

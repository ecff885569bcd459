// An ordinary top-level window of an ordinary program: what the hooks and rules act on when
// the system runs under `make run`, and the demo program of the end-to-end test.
//   testwindow.exe [caption]
// Class "CadrelleTestWindow", the caption from the argument, a minimize box, and an icon of
// one colour (testwindow_icon.h). Once the window is shown it writes "window <handle>" (hex)
// to its standard output, for the program that started it, and it answers the fence message
// (testwindow_fence.h) with "fence <lParam>", at once or on a timer. As its window menu opens
// it writes "system menu " and the menu's items as they show ("|" between them, "-" for a
// separator): the hook library adds a rule's items before the window sees the message.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/testwindow/testwindow_fence.h"
#include "tools/testwindow/testwindow_icon.h"

namespace {

using cadrelle::testwindow::kIconFill;
using cadrelle::testwindow::kIconFrame;

UINT g_fence = 0;  // registered before the window is made
constexpr UINT_PTR kFenceTimer = 0xFE9C;
LPARAM g_timedFence = 0;  // the id a timed fence answers with

// A square icon of the fill colour inside a one-pixel frame; nullptr when GDI refuses.
HICON MakeIcon(int size) {
  std::vector<DWORD> pixels(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool frame = x == 0 || y == 0 || x == size - 1 || y == size - 1;
      pixels[static_cast<std::size_t>(y) * size + x] = 0xFF000000 | (frame ? kIconFrame : kIconFill);
    }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP colour = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!colour || !bits) return nullptr;
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof(DWORD));
  // Opaque everywhere: an all-zero mask.
  std::vector<BYTE> maskBits(static_cast<std::size_t>((size + 15) / 16 * 2) * size, 0);
  HBITMAP mask = ::CreateBitmap(size, size, 1, 1, maskBits.data());
  ICONINFO icon{};
  icon.fIcon = TRUE;
  icon.hbmColor = colour;
  icon.hbmMask = mask;
  HICON result = mask ? ::CreateIconIndirect(&icon) : nullptr;
  ::DeleteObject(colour);
  if (mask) ::DeleteObject(mask);
  return result;
}

// The window menu's items, in the order the menu shows them.
void ReportSystemMenu(HMENU menu) {
  std::string line = "system menu ";
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += '|';
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    if (::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) && (info.fType & MFT_SEPARATOR)) {
      line += '-';
      continue;
    }
    wchar_t text[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    for (wchar_t& c : text)
      if (c == L'\t' || c == L'|') c = L' ';
    char bytes[768] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
    line += bytes;
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_fence && g_fence != 0) {
    if (wParam > 0 && wParam <= 60000) {
      g_timedFence = lParam;
      ::SetTimer(window, kFenceTimer, static_cast<UINT>(wParam), nullptr);
      return 0;
    }
    std::printf("fence %lld\n", static_cast<long long>(lParam));
    std::fflush(stdout);
    return 0;
  }
  switch (message) {
    case WM_TIMER:
      if (wParam != kFenceTimer) return ::DefWindowProcW(window, message, wParam, lParam);
      ::KillTimer(window, kFenceTimer);
      std::printf("fence %lld\n", static_cast<long long>(g_timedFence));
      std::fflush(stdout);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(window, &ps);
      wchar_t text[256];
      std::swprintf(text, 256, L"Cadrelle test window\nclass CadrelleTestWindow, process %lu",
                    ::GetCurrentProcessId());
      RECT r;
      ::GetClientRect(window, &r);
      ::DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
      ::EndPaint(window, &ps);
      return 0;
    }
    case WM_INITMENUPOPUP:
      if (HIWORD(lParam)) ReportSystemMenu(reinterpret_cast<HMENU>(wParam));
      return ::DefWindowProcW(window, message, wParam, lParam);
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring caption = argc > 1 ? argv[1] : L"Cadrelle test window";
  g_fence = ::RegisterWindowMessageW(cadrelle::testwindow::kFenceMessageName);
  HICON large = MakeIcon(::GetSystemMetrics(SM_CXICON));
  HICON small = MakeIcon(::GetSystemMetrics(SM_CXSMICON));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = large ? large : ::LoadIconW(nullptr, IDI_APPLICATION);
  wc.hIconSm = small;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"CadrelleTestWindow";
  ::RegisterClassExW(&wc);
  HWND window = ::CreateWindowExW(0, wc.lpszClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, 120, 120, 480,
                                  300, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::UpdateWindow(window);
  std::printf("window %llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  std::fflush(stdout);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  ::UnregisterClassW(wc.lpszClassName, wc.hInstance);
  if (large) ::DestroyIcon(large);
  if (small) ::DestroyIcon(small);
  return 0;
}

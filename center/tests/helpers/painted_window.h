#pragma once
// A window painted in known colours for tests of captures and previews.
#include <windows.h>

#include <cstdlib>

#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle::testing {

inline constexpr COLORREF kRed = RGB(220, 20, 30);
inline constexpr COLORREF kBlue = RGB(10, 40, 200);

// A window whose client area is red on the left half and blue on the right; it counts the
// WM_PRINT messages that captures send it.
class PaintedWindow {
 public:
  PaintedWindow(const wchar_t* className, int clientWidth, int clientHeight, bool visible = true) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassW(&wc);
    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, 0);
    window_.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, className, L"Preview source", WS_POPUP | WS_BORDER, 300, 300,
                                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance,
                                    nullptr));
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (visible) ::ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
  }
  HWND get() const { return window_.get(); }
  int prints = 0;
  void Destroy() { window_.reset(); }

 private:
  static void PaintColours(HWND window, HDC dc) {
    RECT client{};
    ::GetClientRect(window, &client);
    RECT left = client, right = client;
    left.right = right.left = client.right / 2;
    win::Brush red(::CreateSolidBrush(kRed)), blue(::CreateSolidBrush(kBlue));
    ::FillRect(dc, &left, red.get());
    ::FillRect(dc, &right, blue.get());
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PaintedWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
      case WM_PRINT:
        if (self) ++self->prints;
        break;
      case WM_PRINTCLIENT:
        PaintColours(window, reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_PAINT: {
        win::PaintDc paint(window);
        PaintColours(window, paint.get());
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  win::Window window_;
};


// A plain top-level window that previews are painted into.
inline win::Window PreviewWindow(int width, int height) {
  RECT frame{0, 0, width, height};
  ::AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, 0);
  win::Window window(::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_BORDER | WS_VISIBLE, 20, 20,
                                       frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr,
                                       nullptr));
  return window;
}

inline COLORREF PixelAt(HWND window, int x, int y) {
  win::WindowDc dc(window);
  return ::GetPixel(dc.get(), x, y);
}

inline bool Near(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) < 24 && std::abs(GetGValue(a) - GetGValue(b)) < 24 &&
         std::abs(GetBValue(a) - GetBValue(b)) < 24;
}

inline bool IsMarginGrey(COLORREF c) {
  return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) >= 170;
}

}  // namespace cadrelle::testing

#include "ui/widgets/placed_hint.h"

#include <algorithm>

namespace cadrelle::widgets {

namespace {

constexpr wchar_t kClassName[] = L"CadrellePlacedHint";
constexpr int kMargin = 3;

const wchar_t* RegisterHintClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProcW;  // replaced per window once it knows its object
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return ::RegisterClassExW(&wc);
  }();
  return atom ? kClassName : nullptr;
}

RECT TextBounds(HDC dc, const std::wstring& text, int limit) {
  RECT bounds{0, 0, limit, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
  return bounds;
}

}  // namespace

HFONT PlacedHint::Font() {
  if (!font_) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
      font_.reset(::CreateFontIndirectW(&metrics.lfStatusFont));
  }
  return font_ ? font_.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void PlacedHint::Show(const std::wstring& text, POINT topLeft) {
  text_ = text;
  if (text_.empty()) {
    if (window_) ::ShowWindow(window_.get(), SW_HIDE);
    return;
  }
  if (!window_) {
    const wchar_t* name = RegisterHintClass();
    if (!name) return;
    window_.reset(::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, name, nullptr,
                                    WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                    nullptr));
    if (!window_) return;
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlacedHint::WindowProc));
  }
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  RECT bounds{};
  if (HDC dc = ::GetDC(window_.get())) {
    const HGDIOBJ old = ::SelectObject(dc, Font());
    bounds = TextBounds(dc, text_, std::max(screenWidth - 4 * kMargin, 16));
    ::SelectObject(dc, old);
    ::ReleaseDC(window_.get(), dc);
  }
  const int width = bounds.right - bounds.left + 2 * kMargin + 2;
  const int height = bounds.bottom - bounds.top + 2 * kMargin + 2;
  // Kept on the screen: a hint below the cursor near the bottom edge goes above the edge.
  const int x = std::max(0, std::min<int>(topLeft.x, screenWidth - width));
  const int y = std::max(0, std::min<int>(topLeft.y, screenHeight - height));
  ::SetWindowPos(window_.get(), HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(window_.get(), nullptr, TRUE);
  ::UpdateWindow(window_.get());
}

LRESULT CALLBACK PlacedHint::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PlacedHint*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // the hint never takes the mouse from what lies below
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(window, &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_INFOBK));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(window, &paint);
      RECT client{};
      ::GetClientRect(window, &client);
      ::InflateRect(&client, -kMargin, -kMargin);
      const HGDIOBJ old = ::SelectObject(dc, self->Font());
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
      ::DrawTextW(dc, self->text_.c_str(), static_cast<int>(self->text_.size()), &client,
                  DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
      ::SelectObject(dc, old);
      ::EndPaint(window, &paint);
      return 0;
    }
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace cadrelle::widgets

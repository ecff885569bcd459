#pragma once
// A stand-in for the center's preview service in the test program: the message-only window
// "kzr_PreviewServiceWindow" answering the preview client's messages. It reports a size per
// source window (a default for the others), notes what it was asked, and paints a plain
// colour where the client wants the picture: into the preview window, or for a preview
// window that is a child (drawn into its parent), into the parent at the child's place.
#include <windows.h>

#include <map>
#include <vector>

namespace cadrelle::testing {

class PreviewServiceStandIn {
 public:
  static constexpr wchar_t kClass[] = L"kzr_PreviewServiceWindow";

  explicit PreviewServiceStandIn(COLORREF colour, SIZE defaultSize = {1600, 900}) : colour_(colour), size_(defaultSize) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~PreviewServiceStandIn() {
    if (window_) ::DestroyWindow(window_);
  }
  PreviewServiceStandIn(const PreviewServiceStandIn&) = delete;
  PreviewServiceStandIn& operator=(const PreviewServiceStandIn&) = delete;

  HWND Window() const { return window_; }
  void SetSize(HWND source, SIZE size) { sizes_[source] = size; }
  // Sources asked to prepare, in order.
  const std::vector<HWND>& Prepared() const { return prepared_; }
  int Paints() const { return paints_; }
  int SizeQueries() const { return sizeQueries_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PreviewServiceStandIn*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    const HWND source = reinterpret_cast<HWND>(wParam);
    switch (message) {
      case 0x8585:
        self->prepared_.push_back(source);
        return 0;
      case 0x8586:
        self->Paint(reinterpret_cast<HWND>(lParam));
        return 1;
      case 0x8587: {
        ++self->sizeQueries_;
        const auto found = self->sizes_.find(source);
        const SIZE size = found == self->sizes_.end() ? self->size_ : found->second;
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))));
      }
      case 0x8588:
        return 1;
      default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
  }
  void Paint(HWND preview) {
    ++paints_;
    RECT rect{};
    ::GetClientRect(preview, &rect);
    HWND target = preview;
    if (const HWND parent = ::GetParent(preview)) {
      ::MapWindowPoints(preview, parent, reinterpret_cast<POINT*>(&rect), 2);
      target = parent;
    }
    HDC dc = ::GetDC(target);
    if (!dc) return;
    HBRUSH brush = ::CreateSolidBrush(colour_);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(target, dc);
  }

  COLORREF colour_;
  SIZE size_;
  HWND window_ = nullptr;
  std::map<HWND, SIZE> sizes_;
  std::vector<HWND> prepared_;
  int paints_ = 0;
  int sizeQueries_ = 0;
};

}  // namespace cadrelle::testing

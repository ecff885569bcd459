#pragma once
// A stand-in for the center's preview service in the test program: the message-only window
// "kzr_PreviewServiceWindow" answering the preview client's messages. It reports a size per
// source window (a default for the others), notes what it was asked, and paints a plain
// colour where the client wants the picture: into the preview window, or for a preview
// window that is a child (drawn into its parent), into the parent at the child's place.
// The window has a message thread of its own, as the center's service has the center's loop: a
// client gives up at once on a service whose thread has not taken a message for five seconds,
// and a test's thread waits that long on its child programs without pumping.
#include <windows.h>

#include <map>
#include <mutex>
#include <vector>

#include "support/tests/helpers/message_window_thread.h"

namespace cadrelle::testing {

class PreviewServiceStandIn {
 public:
  static constexpr wchar_t kClass[] = L"kzr_PreviewServiceWindow";

  explicit PreviewServiceStandIn(COLORREF colour, SIZE defaultSize = {1600, 900})
      : colour_(colour), size_(defaultSize), thread_([this] { return MakeWindow(); }) {}
  PreviewServiceStandIn(const PreviewServiceStandIn&) = delete;
  PreviewServiceStandIn& operator=(const PreviewServiceStandIn&) = delete;

  HWND Window() const { return thread_.Window(); }
  void SetSize(HWND source, SIZE size) {
    const std::lock_guard lock(mutex_);
    sizes_[source] = size;
  }
  // Sources asked to prepare, in order.
  std::vector<HWND> Prepared() const {
    const std::lock_guard lock(mutex_);
    return prepared_;
  }
  int Paints() const {
    const std::lock_guard lock(mutex_);
    return paints_;
  }
  int SizeQueries() const {
    const std::lock_guard lock(mutex_);
    return sizeQueries_;
  }

 private:
  HWND MakeWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    ::RegisterClassW(&wc);
    const HWND window = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (window) ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window;
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PreviewServiceStandIn*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    const HWND source = reinterpret_cast<HWND>(wParam);
    switch (message) {
      case 0x8585: {
        const std::lock_guard lock(self->mutex_);
        self->prepared_.push_back(source);
        return 0;
      }
      case 0x8586:
        self->Paint(reinterpret_cast<HWND>(lParam));
        return 1;
      case 0x8587: {
        const std::lock_guard lock(self->mutex_);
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
    {
      const std::lock_guard lock(mutex_);
      ++paints_;
    }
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

  const COLORREF colour_;
  const SIZE size_;
  mutable std::mutex mutex_;
  std::map<HWND, SIZE> sizes_;
  std::vector<HWND> prepared_;
  int paints_ = 0;
  int sizeQueries_ = 0;
  // Last: its thread ends before the state its window procedure uses goes.
  MessageWindowThread thread_;
};

}  // namespace cadrelle::testing

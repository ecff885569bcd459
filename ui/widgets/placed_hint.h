#pragma once
// A hint the program places itself: a topmost popup in the system's hint colours showing a
// text (lines broken at "\r\n" and, beyond the screen's width, at words) with its top-left
// corner at a screen point. The pickers show what they are pointing at with it while the mouse
// is captured, where the application's tracking hint (hint_window.h) never shows.
#include <windows.h>

#include <string>

#include "support/win/unique_handle.h"

namespace cadrelle::widgets {

class PlacedHint {
 public:
  PlacedHint() = default;
  PlacedHint(const PlacedHint&) = delete;
  PlacedHint& operator=(const PlacedHint&) = delete;

  // Shows the text at the point (kept on the screen), making the window on first need; an
  // empty text hides it.
  void Show(const std::wstring& text, POINT topLeft);
  // Destroys the window.
  void Destroy() noexcept { window_.reset(); }
  HWND Handle() const noexcept { return window_.get(); }
  const std::wstring& Text() const noexcept { return text_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HFONT Font();

  win::Font font_;  // before the window, which paints with it
  win::Window window_;
  std::wstring text_;
};

}  // namespace cadrelle::widgets

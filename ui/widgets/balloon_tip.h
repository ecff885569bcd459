#pragma once
// A balloon tip pointing at a control: why an entry typed there was refused, shown while the
// user goes on typing. A tracking tool tip of the balloon style, owned by the control's
// top-level window: it never takes the focus or the keys, and it goes with that window. Its
// text is the tip's window text too (WM_GETTEXT), as for every tool tip.
#include <windows.h>

#include <string>

#include "support/win/unique_handle.h"

namespace cadrelle::widgets {

class BalloonTip {
 public:
  BalloonTip() = default;
  BalloonTip(const BalloonTip&) = delete;
  BalloonTip& operator=(const BalloonTip&) = delete;

  // Shows the title and text with the stem at the control's lower edge, making the tip on
  // first need; a tip shown for another control moves there.
  void Show(HWND control, const std::wstring& title, const std::wstring& text);
  void Hide() noexcept;
  bool Shown() const noexcept { return shown_; }
  HWND Handle() const noexcept { return tip_.get(); }

 private:
  void Make(HWND control);

  win::Window tip_;
  HWND control_ = nullptr;
  std::wstring title_;
  std::wstring text_;
  bool shown_ = false;
};

}  // namespace cadrelle::widgets

#include "ui/widgets/nav_button_bar.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/widgets/text_metrics.h"

namespace cadrelle::widgets {

namespace nav_button_bar {

// Button command ids start above the dialog ids; the index is the id less this.
constexpr int kFirstId = 100;

}  // namespace nav_button_bar

using nav_button_bar::kFirstId;

NavButtonBar::NavButtonBar() { SetBounds(0, 0, 23, 22); }

void NavButtonBar::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_BAR_CLASSES);
  params.className = TOOLBARCLASSNAMEW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  if (flat_) params.style |= TBSTYLE_FLAT;
  if (list_) params.style |= TBSTYLE_LIST;
  if (transparent_) params.style |= TBSTYLE_TRANSPARENT;
  if (vertical_) params.style |= TBSTYLE_WRAPABLE;
}

void NavButtonBar::HandleCreated() {
  HWND window = HandleIfExists();
  ::SendMessageW(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  Rebuild();
}

void NavButtonBar::SetVertical(bool value) {
  vertical_ = value;
  RecreateHandle();
}

void NavButtonBar::SetFlat(bool value) {
  flat_ = value;
  RecreateHandle();
}

void NavButtonBar::SetList(bool value) {
  list_ = value;
  RecreateHandle();
}

void NavButtonBar::SetTransparent(bool value) {
  transparent_ = value;
  RecreateHandle();
}

void NavButtonBar::SetShowCaptions(bool value) {
  showCaptions_ = value;
  Rebuild();
}

void NavButtonBar::SetImages(TCustomImageList* images) {
  images_ = images;
  Rebuild();
}

void NavButtonBar::ClearButtons() {
  buttons_.clear();
  Rebuild();
}

void NavButtonBar::InsertFirst(const NavButton& button) {
  buttons_.insert(buttons_.begin(), button);
  Rebuild();
}

void NavButtonBar::SetButtons(std::vector<NavButton> buttons) {
  buttons_ = std::move(buttons);
  Rebuild();
}

void NavButtonBar::SetDown(int index, bool down) {
  if (index < 0 || index >= ButtonCount()) return;
  buttons_[static_cast<size_t>(index)].down = down;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, TB_CHECKBUTTON, kFirstId + index, MAKELONG(down, 0));
}

TBBUTTON NavButtonBar::Native(int index) const {
  const NavButton& b = buttons_[static_cast<size_t>(index)];
  TBBUTTON native{};
  native.iBitmap = b.image >= 0 ? b.image : I_IMAGENONE;
  native.idCommand = kFirstId + index;
  native.fsState = static_cast<BYTE>((b.enabled ? TBSTATE_ENABLED : 0) | (b.down ? TBSTATE_CHECKED : 0) |
                                     (vertical_ ? TBSTATE_WRAP : 0));
  native.fsStyle = static_cast<BYTE>(BTNS_CHECK | BTNS_NOPREFIX);
  native.iString = showCaptions_ || list_ ? reinterpret_cast<INT_PTR>(b.caption.c_str()) : -1;
  return native;
}

// The system bar's buttons made again from ours (a handful of buttons: cheaper than keeping
// two lists in step).
void NavButtonBar::Rebuild() {
  HWND window = HandleIfExists();
  if (!window) return;
  ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  while (::SendMessageW(window, TB_BUTTONCOUNT, 0, 0) > 0) ::SendMessageW(window, TB_DELETEBUTTON, 0, 0);
  ::SendMessageW(window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
  if (images_) ::SendMessageW(window, TB_SETBITMAPSIZE, 0, MAKELONG(images_->Width(), images_->Height()));
  ::SendMessageW(window, TB_SETMAXTEXTROWS, showCaptions_ || list_ ? 1 : 0, 0);
  std::vector<TBBUTTON> natives;
  for (int i = 0; i < ButtonCount(); ++i) natives.push_back(Native(i));
  if (!natives.empty())
    ::SendMessageW(window, TB_ADDBUTTONSW, natives.size(), reinterpret_cast<LPARAM>(natives.data()));
  ApplyButtonSize();
  ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(window, nullptr, TRUE);
}

void NavButtonBar::SetButtonSize(int width, int height) {
  buttonWidth_ = std::max(0, width);
  buttonHeight_ = std::max(0, height);
  ApplyButtonSize();
}

void NavButtonBar::ApplyButtonSize() {
  HWND window = HandleIfExists();
  if (!window || buttonWidth_ <= 0 || buttonHeight_ <= 0) return;
  ::SendMessageW(window, TB_SETBUTTONWIDTH, 0, MAKELONG(buttonWidth_, buttonWidth_));
  ::SendMessageW(window, TB_SETBUTTONSIZE, 0, MAKELONG(buttonWidth_, buttonHeight_));
}

SIZE NavButtonBar::NaturalButtonSize() {
  // Images and captions decide, with the tool bar's own margins: 7 by 6 pixels around an
  // image, 8 beside a caption.
  const int imageWidth = images_ ? images_->Width() : 16, imageHeight = images_ ? images_->Height() : 15;
  int width = imageWidth + 7, height = imageHeight + 6;
  if (showCaptions_ || list_) {
    for (const NavButton& b : buttons_) {
      const SIZE text = MeasureText(Font(), PixelsPerInch(), b.caption, DT_SINGLELINE);
      if (list_) {
        width = std::max(width, static_cast<int>(imageWidth + text.cx + 11));
        height = std::max(height, static_cast<int>(std::max(static_cast<LONG>(imageHeight), text.cy) + 6));
      } else {
        width = std::max(width, static_cast<int>(text.cx + 8));
        height = std::max(height, static_cast<int>(imageHeight + text.cy + 8));
      }
    }
  }
  return {width, height};
}

SIZE NavButtonBar::FullSize() const {
  const int w = std::max(buttonWidth_, 1), h = std::max(buttonHeight_, 1), n = ButtonCount();
  return vertical_ ? SIZE{w, h * n} : SIZE{w * n, h};
}

RECT NavButtonBar::ButtonRect(int index) const {
  RECT r{};
  if (HWND window = HandleIfExists()) ::SendMessageW(window, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  return r;
}

int NavButtonBar::ButtonAt(POINT point) const {
  for (int i = 0; i < ButtonCount(); ++i) {
    const RECT r = ButtonRect(i);
    if (::PtInRect(&r, point)) return i;
  }
  return -1;
}

bool NavButtonBar::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND) {
    const int index = static_cast<int>(LOWORD(wParam)) - kFirstId;
    if (index >= 0 && index < ButtonCount()) {
      clicked_ = index;
      struct Reset {
        int& clicked;
        ~Reset() { clicked = -1; }
      } reset{clicked_};
      OnButtonClick(*this, index);
    }
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets

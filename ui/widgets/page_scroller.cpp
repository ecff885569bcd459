#include "ui/widgets/page_scroller.h"

#include <commctrl.h>

namespace cadrelle::widgets {

PageScroller::PageScroller() { SetBounds(0, 0, 150, 30); }

void PageScroller::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_PAGESCROLLER_CLASS);
  params.className = WC_PAGESCROLLERW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (vertical_ ? PGS_VERT : PGS_HORZ);
}

void PageScroller::HandleCreated() {
  ::SendMessageW(HandleIfExists(), PGM_SETBUTTONSIZE, 0, buttonSize_);
  AttachControl();
}

void PageScroller::SetVertical(bool value) {
  if (value == vertical_) return;
  vertical_ = value;
  RecreateHandle();
}

void PageScroller::SetControl(Widget* control) {
  control_ = control;
  AttachControl();
}

void PageScroller::AttachControl() {
  HWND window = HandleIfExists();
  if (!window) return;
  auto* child = dynamic_cast<WinWidget*>(control_);
  ::SendMessageW(window, PGM_SETCHILD, 0, reinterpret_cast<LPARAM>(child ? child->Handle() : nullptr));
}

void PageScroller::SetButtonSize(int value) {
  buttonSize_ = value;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, PGM_SETBUTTONSIZE, 0, value);
}

int PageScroller::Position() const {
  HWND window = HandleIfExists();
  return window ? static_cast<int>(::SendMessageW(window, PGM_GETPOS, 0, 0)) : 0;
}

void PageScroller::SetPosition(int value) {
  if (HWND window = HandleIfExists()) ::SendMessageW(window, PGM_SETPOS, 0, value);
}

void PageScroller::Recalc() {
  if (HWND window = HandleIfExists()) ::SendMessageW(window, PGM_RECALCSIZE, 0, 0);
}

bool PageScroller::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == static_cast<UINT>(PGN_CALCSIZE)) {
      auto* size = reinterpret_cast<NMPGCALCSIZE*>(lParam);
      // The child's whole size: what is larger than the scroller is scrolled.
      if (control_) {
        if (size->dwFlag == PGF_CALCWIDTH) size->iWidth = control_->Width();
        else size->iHeight = control_->Height();
      }
      result = 0;
      return true;
    }
    if (header->code == static_cast<UINT>(PGN_SCROLL)) {
      auto* scroll = reinterpret_cast<NMPGSCROLL*>(lParam);
      int step = scroll->iScroll;
      // A step back (up or left) arrives as a negative proposal.
      const bool back = scroll->iDir == PGF_SCROLLLEFT || scroll->iDir == PGF_SCROLLUP;
      if (back) step = -step;
      OnScroll(*this, scroll->iXpos, scroll->iYpos, step);
      scroll->iScroll = back ? -step : step;
      result = 0;
      return true;
    }
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets

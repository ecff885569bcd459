#include "ui/widgets/frame.h"

namespace cadrelle::widgets {

void Frame::CreateParams(WindowParams& params) {
  WinWidget::CreateParams(params);
  if (autoScroll_) params.style |= WS_VSCROLL;
}

void Frame::SetAutoScroll(bool value) {
  if (value == autoScroll_) return;
  autoScroll_ = value;
  if (HWND window = HandleIfExists()) ::ShowScrollBar(window, SB_VERT, value);
}

}  // namespace cadrelle::widgets

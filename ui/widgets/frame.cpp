#include "ui/widgets/frame.h"

#include <algorithm>

namespace cadrelle::widgets {

namespace frame {

constexpr int kLine = 16;  // pixels a line step scrolls

}  // namespace frame

void Frame::SetAutoScroll(bool value) {
  if (value == autoScroll_) return;
  autoScroll_ = value;
  scrollPos_ = 0;
  if (HWND window = HandleIfExists(); window && !value) ::ShowScrollBar(window, SB_VERT, FALSE);
  Realign();
}

RECT Frame::ClientRect() const {
  RECT client = WinWidget::ClientRect();
  if (autoScroll_) ::OffsetRect(&client, 0, -scrollPos_);
  return client;
}

void Frame::AlignControls() {
  WinWidget::AlignControls();
  if (autoScroll_) UpdateScrollBar();
}

void Frame::UpdateScrollBar() {
  const HWND window = HandleIfExists();
  if (!window) return;
  int content = 0;
  for (const Widget* child : Children())
    if (child->Visible()) content = std::max(content, child->Top() + child->Height() + scrollPos_);
  RECT client{};
  ::GetClientRect(window, &client);
  const int page = client.bottom - client.top;
  const int last = std::max(0, content - page);
  if (scrollPos_ > last) {
    ScrollTo(last);  // aligns again, and comes back here
    return;
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = content > page ? content - 1 : 0;
  info.nPage = static_cast<UINT>(std::max(page, 0));
  info.nPos = scrollPos_;
  ::SetScrollInfo(window, SB_VERT, &info, TRUE);
  ::ShowScrollBar(window, SB_VERT, content > page);
}

void Frame::ScrollTo(int position) {
  position = std::max(position, 0);
  if (position == scrollPos_) return;
  scrollPos_ = position;
  Realign();
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

LRESULT Frame::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL && autoScroll_) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(HandleIfExists(), SB_VERT, &info);
    const int page = static_cast<int>(info.nPage);
    const int last = std::max(0, info.nMax + 1 - page);
    int position = scrollPos_;
    switch (LOWORD(wParam)) {
      case SB_LINEUP: position -= frame::kLine; break;
      case SB_LINEDOWN: position += frame::kLine; break;
      case SB_PAGEUP: position -= page; break;
      case SB_PAGEDOWN: position += page; break;
      case SB_TOP: position = 0; break;
      case SB_BOTTOM: position = last; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: position = info.nTrackPos; break;
      default: return 0;
    }
    ScrollTo(std::clamp(position, 0, last));
    return 0;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets

#include "ui/widgets/bars.h"

#include <commctrl.h>

#include <algorithm>

#include "support/win/scoped_dc.h"
#include "ui/widgets/hint_window.h"

namespace cadrelle::widgets {

// ----------------------------------------------------------------------------- status bar

StatusBar::StatusBar() {
  SetBounds(0, 0, 200, 19);
  SetAlign(Align::Bottom);
}

StatusBar::~StatusBar() { RemoveHintListener(this); }

void StatusBar::SetAutoHint(bool value) {
  if (value) SetHintListener(this, [this](const std::wstring& hint) { SetText(hint); });
  else RemoveHintListener(this);
}

void StatusBar::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_BAR_CLASSES);
  params.className = STATUSCLASSNAMEW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
}

void StatusBar::HandleCreated() {
  int right = -1;
  ::SendMessageW(HandleIfExists(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&right));
  ::SendMessageW(HandleIfExists(), SB_SETTEXTW, SBT_OWNERDRAW | SBT_NOBORDERS, 0);
}

std::wstring StatusBar::OneLine(std::wstring_view text) {
  std::wstring line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      ++i;
      continue;
    }
    line += text[i];
  }
  return line;
}

void StatusBar::SetText(std::wstring text) {
  if (text == text_) return;
  text_ = std::move(text);
  if (HWND window = HandleIfExists()) ::InvalidateRect(window, nullptr, TRUE);
}

bool StatusBar::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    RECT area = item->rcItem;
    const HBRUSH brush = ::CreateSolidBrush(ColorToRGB(EffectiveColor()));
    ::FillRect(item->hDC, &area, brush);
    ::DeleteObject(brush);
    const std::wstring line = OneLine(text_);
    win::SelectObjectScope selected(item->hDC, FontHandle());
    ::SetBkMode(item->hDC, TRANSPARENT);
    ::SetTextColor(item->hDC, ColorToRGB(Font().color));
    area.left += 2;
    ::DrawTextW(item->hDC, line.c_str(), static_cast<int>(line.size()), &area,
                DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS | DT_NOPREFIX);
    result = TRUE;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------- control bar

ControlBar::ControlBar() { SetBounds(0, 0, 100, 50); }

void ControlBar::CreateParams(WindowParams& params) {
  Frame::CreateParams(params);
  params.exStyle |= WS_EX_CLIENTEDGE;
}

void ControlBar::SetRowSize(int value) {
  rowSize_ = std::max(1, value);
  Realign();
}

void ControlBar::SetAutoSize(bool value) {
  autoSize_ = value;
  Realign();
}

int ControlBar::RowsHeight() const {
  int bottom = 0;
  for (Widget* band : Children())
    if (band->Visible()) bottom = std::max(bottom, (band->Top() / rowSize_ + 1) * rowSize_);
  return bottom;
}

void ControlBar::AlignControls() {
  // Bands keep their places snapped to the rows; the bar's own alignment comes first.
  Frame::AlignControls();
  if (autoSize_) {
    const int frame = Height() - ClientHeight();
    const int wanted = RowsHeight() + frame;
    if (wanted > frame && wanted != Height()) SetHeight(wanted);
  }
}

LRESULT ControlBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONUP: {
      const LRESULT result = Frame::WndProc(message, wParam, lParam);
      OnMouseUp(*this);
      return result;
    }
    case WM_CONTEXTMENU: {
      POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (lParam == -1) ::GetCursorPos(&point);
      bool handled = false;
      OnContextPopup(*this, point, handled);
      if (handled) return 0;
      break;
    }
    default:
      break;
  }
  return Frame::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets

#include "ui/widgets/value_controls.h"

#include <commctrl.h>

#include <algorithm>

namespace cadrelle::widgets {

// ------------------------------------------------------------------------------ track bar

TrackBar::TrackBar() {
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
}

void TrackBar::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_BAR_CLASSES);
  params.className = TRACKBAR_CLASSW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | TBS_AUTOTICKS | TBS_FIXEDLENGTH;
}

void TrackBar::HandleCreated() {
  HWND window = HandleIfExists();
  ::SendMessageW(window, TBM_SETRANGEMIN, FALSE, min_);
  ::SendMessageW(window, TBM_SETRANGEMAX, FALSE, max_);
  ::SendMessageW(window, TBM_SETTICFREQ, frequency_, 0);
  ::SendMessageW(window, TBM_SETTHUMBLENGTH, thumbLength_, 0);
  ::SendMessageW(window, TBM_SETPOS, TRUE, position_);
}

void TrackBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, TBM_SETRANGEMIN, FALSE, min_);
    ::SendMessageW(window, TBM_SETRANGEMAX, TRUE, max_);
  }
}

int TrackBar::Position() const {
  HWND window = HandleIfExists();
  return window ? static_cast<int>(::SendMessageW(window, TBM_GETPOS, 0, 0)) : position_;
}

void TrackBar::SetPosition(int value) {
  position_ = std::clamp(value, min_, max_);
  if (HWND window = HandleIfExists()) ::SendMessageW(window, TBM_SETPOS, TRUE, position_);
}

void TrackBar::SetFrequency(int value) {
  frequency_ = value;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, TBM_SETTICFREQ, value, 0);
}

void TrackBar::SetThumbLength(int value) {
  thumbLength_ = value;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, TBM_SETTHUMBLENGTH, value, 0);
}

bool TrackBar::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    const int now = Position();
    if (now != position_) {
      position_ = now;
      OnChange(*this);
    }
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

// -------------------------------------------------------------------------------- up-down

UpDown::UpDown() { SetBounds(0, 0, 17, 25); }

void UpDown::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_UPDOWN_CLASS);
  params.className = UPDOWN_CLASSW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
  if (horizontal_) params.style |= UDS_HORZ;
  if (wrap_) params.style |= UDS_WRAP;
}

void UpDown::HandleCreated() {
  HWND window = HandleIfExists();
  ::SendMessageW(window, UDM_SETRANGE32, min_, max_);
  UDACCEL accel{0, static_cast<UINT>(increment_)};
  ::SendMessageW(window, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  if (associate_) ::SendMessageW(window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
  ::SendMessageW(window, UDM_SETPOS32, 0, position_);
}

void UpDown::Recreate() {
  position_ = Position();
  RecreateHandle();
}

void UpDown::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, UDM_SETRANGE32, min_, max_);
}

int UpDown::Position() const {
  HWND window = HandleIfExists();
  return window ? static_cast<int>(::SendMessageW(window, UDM_GETPOS32, 0, 0)) : position_;
}

void UpDown::SetPosition(int value) {
  position_ = value;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, UDM_SETPOS32, 0, value);
}

void UpDown::SetHorizontal(bool value) {
  if (horizontal_ == value) return;
  horizontal_ = value;
  Recreate();
}

void UpDown::SetWrap(bool value) {
  if (wrap_ == value) return;
  wrap_ = value;
  Recreate();
}

void UpDown::SetIncrement(int value) {
  increment_ = value;
  if (HWND window = HandleIfExists()) {
    UDACCEL accel{0, static_cast<UINT>(value)};
    ::SendMessageW(window, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
  }
}

void UpDown::SetAssociate(WinWidget* buddy) {
  associate_ = buddy;
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, UDM_SETBUDDY, buddy ? reinterpret_cast<WPARAM>(buddy->Handle()) : 0, 0);
    ::SendMessageW(window, UDM_SETPOS32, 0, position_);
  }
}

bool UpDown::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_HSCROLL || message == WM_VSCROLL) {
    if (LOWORD(wParam) == SB_THUMBPOSITION) {
      position_ = Position();
      OnClick(*this);
    }
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

// ------------------------------------------------------------------------------ combo box

ComboBox::ComboBox() {
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
}

void ComboBox::CreateParams(WindowParams& params) {
  params.className = WC_COMBOBOXW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | (dropDownList_ ? CBS_DROPDOWNLIST : CBS_DROPDOWN) |
                 CBS_AUTOHSCROLL;
  if (sorted_) params.style |= CBS_SORT;
}

void ComboBox::HandleCreated() {
  HWND window = HandleIfExists();
  for (const std::wstring& item : items_)
    ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  if (dropDownList_ || itemIndex_ >= 0) ::SendMessageW(window, CB_SETCURSEL, itemIndex_, 0);
  else ::SetWindowTextW(window, Caption().c_str());
}

void ComboBox::Recreate() {
  itemIndex_ = ItemIndex();
  if (!dropDownList_) SetCaption(Text());
  RecreateHandle();
}

void ComboBox::SetDropDownList(bool value) {
  if (dropDownList_ == value) return;
  dropDownList_ = value;
  Recreate();
}

void ComboBox::SetSorted(bool value) {
  if (sorted_ == value) return;
  sorted_ = value;
  if (sorted_) std::stable_sort(items_.begin(), items_.end());
  Recreate();
}

void ComboBox::ClearItems() {
  items_.clear();
  itemIndex_ = -1;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, CB_RESETCONTENT, 0, 0);
}

void ComboBox::AddItem(const std::wstring& text) {
  items_.push_back(text);
  if (sorted_) std::stable_sort(items_.begin(), items_.end());
  if (HWND window = HandleIfExists()) ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

int ComboBox::IndexOf(const std::wstring& text) const {
  const auto found = std::find(items_.begin(), items_.end(), text);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

int ComboBox::ItemIndex() const {
  HWND window = HandleIfExists();
  return window ? static_cast<int>(::SendMessageW(window, CB_GETCURSEL, 0, 0)) : itemIndex_;
}

void ComboBox::SetItemIndex(int index) {
  itemIndex_ = index;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, CB_SETCURSEL, index, 0);
}

std::wstring ComboBox::Text() const {
  HWND window = HandleIfExists();
  if (!window) return itemIndex_ >= 0 && itemIndex_ < ItemCount() ? items_[itemIndex_] : Caption();
  return WindowText();
}

void ComboBox::SetText(const std::wstring& text) {
  SetCaption(text);
  if (HWND window = HandleIfExists()) ::SetWindowTextW(window, text.c_str());
}

bool ComboBox::Info(COMBOBOXINFO& info) {
  info = {};
  info.cbSize = sizeof info;
  return HandleAllocated() && ::GetComboBoxInfo(Handle(), &info);
}

void ComboBox::SizeDropDown() {
  // The system's list of an unthemed combo box is as tall as the window was made; the rows
  // it shows are set when it opens.
  HWND window = HandleIfExists();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!window || !::GetComboBoxInfo(window, &info) || !info.hwndList) return;
  const int rows = std::max(1, std::min(dropDownCount_, ItemCount()));
  const int rowHeight = static_cast<int>(::SendMessageW(window, CB_GETITEMHEIGHT, 0, 0));
  RECT list{};
  ::GetWindowRect(info.hwndList, &list);
  const int borders = 2 * ::GetSystemMetrics(SM_CYBORDER);
  ::SetWindowPos(info.hwndList, nullptr, 0, 0, list.right - list.left, rows * rowHeight + borders,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ComboBox::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case CBN_DROPDOWN:
        SizeDropDown();
        break;
      case CBN_SELCHANGE:
        itemIndex_ = ItemIndex();
        OnChange(*this);
        break;
      case CBN_EDITCHANGE:
        OnChange(*this);
        break;
      case CBN_KILLFOCUS:
        OnExit(*this);
        break;
      default:
        break;
    }
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets

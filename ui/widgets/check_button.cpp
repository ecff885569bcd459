#include "ui/widgets/check_button.h"

namespace cadrelle::widgets {

CheckButton::CheckButton(bool radio) : radio_(radio) {
  SetTabStop(true);
  SetBounds(0, 0, 113, 17);
}

DWORD CheckButton::ButtonStyle() const noexcept {
  // Not the automatic styles: the widget turns the state over itself, so the program's and
  // the user's changes take one road.
  DWORD style = radio_ ? BS_RADIOBUTTON : (allowGrayed_ ? BS_3STATE : BS_CHECKBOX);
  if (alignment_ == TextAlign::Left) style |= BS_LEFTTEXT;
  return style;
}

void CheckButton::CreateParams(WindowParams& params) {
  params.className = L"BUTTON";
  params.style = WS_CHILD | WS_CLIPSIBLINGS | ButtonStyle();
}

void CheckButton::HandleCreated() {
  ::SendMessageW(HandleIfExists(), BM_SETCHECK, static_cast<WPARAM>(state_), 0);
}

void CheckButton::SetState(CheckState state) {
  if (state == CheckState::Grayed && (radio_ || !allowGrayed_)) state = CheckState::Checked;
  if (state == state_) return;
  state_ = state;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, BM_SETCHECK, static_cast<WPARAM>(state_), 0);
  if (radio_ && state_ == CheckState::Checked) {
    TurnSiblingsOff();
    if (ClicksEnabled()) OnClick(*this);
  }
}

void CheckButton::TurnSiblingsOff() {
  if (!Parent()) return;
  for (Widget* sibling : Parent()->Children())
    if (auto* radio = dynamic_cast<CheckButton*>(sibling); radio && radio != this && radio->radio_ && radio->Checked())
      radio->SetState(CheckState::Unchecked);
}

void CheckButton::SetAllowGrayed(bool value) {
  allowGrayed_ = value;
  if (!value && state_ == CheckState::Grayed) SetState(CheckState::Unchecked);
  if (HWND window = HandleIfExists()) ::SendMessageW(window, BM_SETSTYLE, ButtonStyle(), TRUE);
}

void CheckButton::SetAlignment(TextAlign value) {
  alignment_ = value;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, BM_SETSTYLE, ButtonStyle(), TRUE);
}

void CheckButton::Click() {
  if (radio_) {
    SetState(CheckState::Checked);  // runs OnClick when it came on
    return;
  }
  switch (state_) {
    case CheckState::Unchecked: state_ = allowGrayed_ ? CheckState::Grayed : CheckState::Checked; break;
    case CheckState::Checked: state_ = CheckState::Unchecked; break;
    case CheckState::Grayed: state_ = CheckState::Checked; break;
  }
  if (HWND window = HandleIfExists()) ::SendMessageW(window, BM_SETCHECK, static_cast<WPARAM>(state_), 0);
  if (ClicksEnabled()) OnClick(*this);
}

bool CheckButton::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Click();
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets

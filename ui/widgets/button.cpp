#include "ui/widgets/button.h"

#include "ui/widgets/form.h"

namespace cadrelle::widgets {

// A new button has the size most dialogs give theirs.
Button::Button() {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

Button::~Button() {
  if (Form* form = ParentForm()) {
    if (form->DefaultButton() == this) form->SetDefaultButton(nullptr);
    if (form->CancelButton() == this) form->SetCancelButton(nullptr);
  }
}

void Button::CreateParams(WindowParams& params) {
  params.className = L"BUTTON";
  params.style = WS_CHILD | WS_CLIPSIBLINGS | ButtonStyle(default_);
}

void Button::SetDefault(bool value) {
  default_ = value;
  if (Form* form = ParentForm()) {
    if (value) form->SetDefaultButton(this);
    else if (form->DefaultButton() == this) form->SetDefaultButton(nullptr);
  }
  if (HWND window = HandleIfExists())
    ::SendMessageW(window, BM_SETSTYLE, ButtonStyle(value), TRUE);
}

void Button::SetCancel(bool value) {
  cancel_ = value;
  if (Form* form = ParentForm()) {
    if (value) form->SetCancelButton(this);
    else if (form->CancelButton() == this) form->SetCancelButton(nullptr);
  }
}

void Button::Click() {
  if (modalResult_ != mrNone)
    if (Form* form = ParentForm()) form->SetModalResult(modalResult_);
  Widget::Click();
}

LRESULT Button::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
  if (message == WM_LBUTTONDOWN) OnMouseDown(*this);
  else if (message == WM_LBUTTONUP) OnMouseUp(*this);
  return result;
}

bool Button::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Click();
    result = 0;
    return true;
  }
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

}  // namespace cadrelle::widgets

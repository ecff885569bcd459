#pragma once
// A push button (the system's BUTTON class). Default and Cancel make it the form's Enter and
// Esc button; a modal result other than mrNone ends a modal form when clicked.
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class Button : public WinWidget {
 public:
  Button();
  ~Button() override;
  bool Default() const noexcept { return default_; }
  void SetDefault(bool value);
  bool Cancel() const noexcept { return cancel_; }
  void SetCancel(bool value);
  int ModalResult() const noexcept { return modalResult_; }
  void SetModalResult(int value) noexcept { modalResult_ = value; }
  void Click() override;
  // The left mouse button pressed and released on the button.
  EventSlot<Button&> OnMouseDown;
  EventSlot<Button&> OnMouseUp;

 protected:
  void CreateParams(WindowParams& params) override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The BS_* type of the button, default or not.
  virtual DWORD ButtonStyle(bool isDefault) const { return isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = mrNone;
};

}  // namespace cadrelle::widgets

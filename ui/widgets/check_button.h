#pragma once
// A check box or radio button (the system's BUTTON class, drawn by the system, its state kept
// here): a click turns the state over as the user expects (a check box through grayed when
// grayed states are allowed; a radio button on, its radio siblings off) and then runs OnClick,
// unless clicks are disabled (state set by the program).
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

enum class CheckState { Unchecked, Checked, Grayed };

class CheckButton : public WinWidget {
 public:
  explicit CheckButton(bool radio);
  bool IsRadio() const noexcept { return radio_; }
  CheckState State() const noexcept { return state_; }
  // Sets the state; OnClick runs only when clicks are enabled and a radio button came on.
  void SetState(CheckState state);
  bool Checked() const noexcept { return state_ == CheckState::Checked; }
  void SetChecked(bool value) { SetState(value ? CheckState::Checked : CheckState::Unchecked); }
  bool AllowGrayed() const noexcept { return allowGrayed_; }
  void SetAllowGrayed(bool value);
  // Left: the text stands left of the box.
  TextAlign Alignment() const noexcept { return alignment_; }
  void SetAlignment(TextAlign value);
  // While disabled, state changes run no OnClick (a scope: ClicksDisabled).
  bool ClicksEnabled() const noexcept { return clicksDisabled_ == 0; }
  void Click() override;

  class ClicksDisabled {
   public:
    explicit ClicksDisabled(CheckButton& button) : button_(button) { ++button_.clicksDisabled_; }
    ClicksDisabled(const ClicksDisabled&) = delete;
    ClicksDisabled& operator=(const ClicksDisabled&) = delete;
    ~ClicksDisabled() { --button_.clicksDisabled_; }

   private:
    CheckButton& button_;
  };

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  DWORD ButtonStyle() const noexcept;
  void TurnSiblingsOff();

  bool radio_;
  CheckState state_ = CheckState::Unchecked;
  bool allowGrayed_ = false;
  TextAlign alignment_ = TextAlign::Right;
  int clicksDisabled_ = 0;
};

}  // namespace cadrelle::widgets

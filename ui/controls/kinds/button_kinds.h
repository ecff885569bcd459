#pragma once
// Check boxes and radio buttons ("checkbox", "radiobutton") over their shared button base
// ("button", not registered): the caption sizes the control, "Checked" is the value.
#include "ui/controls/ui_control.h"
#include "ui/widgets/check_button.h"

namespace cadrelle {

class TUIButtonControl : public TUIControl {
 protected:
  void Initialize() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void StoreBoundsToParams() override;
  widgets::CheckButton* Button() const noexcept { return dynamic_cast<widgets::CheckButton*>(ExistingControl()); }

 private:
  void MeasureCaption();
};

class TUICheckBoxControl : public TUIButtonControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void MultiSourceChanged() override;

 private:
  void Clicked();
};

class TUIRadioButtonControl : public TUIButtonControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
};

}  // namespace cadrelle

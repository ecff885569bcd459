#pragma once
// Kinds that show rather than edit: label, panel, bevel, group box, splitter and icon.
#include "ui/controls/ui_control.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/text_label.h"

namespace cadrelle {

class TUILabelControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void StoreBoundsToParams() override;

 private:
  widgets::Label* Label() const noexcept { return dynamic_cast<widgets::Label*>(ExistingControl()); }
  void MeasureCaption();
  void MeasureWrappedHeight(int width);
};

class TUIPanelControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
};

class TUIBevelControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
};

class TUIGroupBoxControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;

 private:
  // The caption as shown and the least size it needs (text + 15, text + 5).
  SIZE CaptionBounds();
};

class TUISplitterControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;

 private:
  void Moved();
};

class TUIIconControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void ResetDisplayedValue() override;
  void RefreshDisplayedValue() override { PushParam("IconValue"); }
  void StoreBoundsToParams() override;
  void ScaleControl(int numerator, int denominator) override;

 private:
  widgets::ImageBox* Image() const noexcept { return dynamic_cast<widgets::ImageBox*>(ExistingControl()); }
};

}  // namespace cadrelle

#pragma once
// Kinds of longer texts: the memo ("Lines", written back as the user types; an add-text
// command inserts at the caret) and the read-only rich text display, as tall as its text when
// auto-sized.
#include "ui/controls/ui_control.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/rich_edit.h"

namespace cadrelle {

class TUIMemoControl : public TUIControl {
 public:
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void ResetDisplayedValue() override;
  void RefreshDisplayedValue() override { PushParam("Lines"); }

 private:
  widgets::EditBox* Memo() const noexcept { return dynamic_cast<widgets::EditBox*>(ExistingControl()); }
  void Changed();
  bool writingBack_ = false;
};

class TUIRichEditControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void ApplyBounds() override;
  void ResetDisplayedValue() override;
  void RefreshDisplayedValue() override { PushParam("Caption"); }

 private:
  widgets::RichEditBox* Rich() const noexcept { return dynamic_cast<widgets::RichEditBox*>(ExistingControl()); }
  void HookResizeRequest();
  void ResizeRequested(const RECT& wanted);
};

}  // namespace cadrelle

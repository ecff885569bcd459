#pragma once
// Controls that run a command found by path: the command button, the bit button (with a glyph
// from an icon description), the drop-down button (a menu of values, each run through the
// command's "ParamValue"), the two-state button (the command on press and on release) and the
// hyperlink (a link text that disappears while its command is disabled). They listen to their
// command and follow its caption, hint, short cut, icon and enabled state.
#include <string>
#include <vector>

#include "support/components/component.h"
#include "support/menus/popup_menu.h"
#include "ui/controls/ui_control.h"
#include "ui/widgets/bit_button.h"
#include "ui/widgets/text_label.h"

namespace cadrelle {

namespace command_kinds {
// The command at the path the param names, relative to the control; null for none or
// "-undefined-".
RefPtr<IUICommand> CommandAt(IBOMObject* control, std::string_view pathParam);
// A ";" list outside braces, empty parts dropped.
std::vector<std::wstring> SplitValues(const Value& value);
// The command's param, made when the command does not declare it.
void SetCommandParam(IUICommand& command, std::string_view name, const Value& value);
}  // namespace command_kinds

class TUICommandButtonControl : public TUIControl, public virtual IUIElementSession {
 public:
  bool GetEnabled() override;
  void SessionParamChanged(std::string_view name, const Value& value) override;
  RefPtr<IUICommand> Command() const { return command_; }

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void StoreBoundsToParams() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  void ScaleControl(int numerator, int denominator) override;
  virtual SIZE MeasureButton();

  widgets::Button* ButtonWidget() const noexcept { return dynamic_cast<widgets::Button*>(ExistingControl()); }
  // The command's hint, with its short cut in brackets when it has one.
  std::wstring CommandHint();
  void RunCommand();
  void Remeasure();

 private:
  void FindCommand();
  void DropCommand();

  RefPtr<IUICommand> command_;
  bool commandChanging_ = false;
};

class TUICommandBitButtonControl : public TUICommandButtonControl {
 public:
  void SessionParamChanged(std::string_view name, const Value& value) override;

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  SIZE MeasureButton() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  void ScaleControl(int numerator, int denominator) override;

  widgets::BitButton* BitButtonWidget() const noexcept { return dynamic_cast<widgets::BitButton*>(ExistingControl()); }
  void GlyphFromIcon(const std::string& description);
};

class TUIDropdownButtonControl : public TUICommandBitButtonControl {
 public:
  bool GetEnabled() override;
  // The menu's entries: display texts and the values they run with.
  const std::vector<std::wstring>& DisplayValues() const noexcept { return displayValues_; }
  int SelectedIndex() const noexcept { return selectedIndex_; }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  void SetupControl() override;
  void DestroyControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  virtual void DropDownItemClicked(int index);

 private:
  void DropDownClicked();

  RefPtr<IUICommand> updateCommand_;
  std::vector<std::wstring> displayValues_;
  std::vector<std::wstring> values_;
  int selectedIndex_ = -1;
  ComponentPtr<TPopupMenu> menu_;
};

class TUITwoStateButtonControl : public TUICommandButtonControl {
 protected:
  void Initialize() override;
  void SetupControl() override;

 private:
  void RunWith(std::string_view valueParam);
};

class TUIHyperlinkControl : public TUIControl, public virtual IUIElementSession {
 public:
  bool GetEnabled() override;
  void SessionParamChanged(std::string_view name, const Value& value) override;

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void DestroyControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void StoreBoundsToParams() override;

 private:
  widgets::Label* Link() const noexcept { return dynamic_cast<widgets::Label*>(ExistingControl()); }
  void ShowCaption();
  void ShowHint();
  void UpdateVisibility();
  RefPtr<IUICommand> command_;
};

}  // namespace cadrelle

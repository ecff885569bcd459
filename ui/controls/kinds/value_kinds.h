#pragma once
// Kinds that edit a number or a choice: track bar, up-down, combo box and hot key. The track
// bar, and the combo box and hot key when auto-sized, pin their size: an accepted Width or
// Height goes into their constraint params too (state flag 0x10), which tells layout
// containers that the size is fixed.
#include <string>
#include <utility>
#include <vector>

#include "ui/controls/ui_control.h"
#include "ui/widgets/balloon_tip.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/hotkey_box.h"
#include "ui/widgets/value_controls.h"

namespace cadrelle {

// The part that pins sizes: which constraint params an accepted Width and Height go to.
class TUISizePinningControl : public TUIControl {
 protected:
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void ApplyConstraints() override { SetStateFlag(kControlConstraintsPending, false); }
  virtual bool PinsSize() { return ParamBool(this, "AutoSize", false); }
  // Width goes to MinWidth and, unless only a minimum is pinned, MaxWidth; Height likewise.
  virtual bool PinsMaxWidth() { return true; }
};

class TUITrackBarControl : public TUISizePinningControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  bool PinsSize() override { return true; }
  bool PinsMaxWidth() override { return false; }
};

class TUIUpDownControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void CreateControlHandle() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void ScaleControl(int, int) override {}
};

class TUIComboBoxControl : public TUISizePinningControl {
 public:
  // The value mapping: (value, display text) pairs.
  const std::vector<std::pair<std::wstring, std::wstring>>& Mapping() const noexcept { return mapping_; }

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void DestroyControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void ResetDisplayedValue() override;
  void RefreshDisplayedValue() override;

 private:
  widgets::ComboBox* Combo() const noexcept { return dynamic_cast<widgets::ComboBox*>(ExistingControl()); }
  void ReadMapping();
  void ReloadItems();
  void ShowPosition(const Value& position);
  void ShowPair(int index);
  void Changed();

  std::vector<std::pair<std::wstring, std::wstring>> mapping_;
  // Why the model refused the last choice, at the box.
  widgets::BalloonTip refusalTip_;
};

class TUIHotkeyControl : public TUISizePinningControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void CreateControlHandle() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;
  void DestroyControl() override;

 private:
  widgets::HotKeyBox* HotKey() const noexcept { return dynamic_cast<widgets::HotKeyBox*>(ExistingControl()); }
  void Changed(widgets::HotKeyBox& box);
  bool widgetAutoSize_ = false;
  // Why the model refused the last key (one another rule or program holds), at the box.
  widgets::BalloonTip refusalTip_;
};

}  // namespace cadrelle

#pragma once
// A button with a menu of values ("toolitemdynamicdropdown"): the entries are the display
// texts, the chosen entry's value goes into the command's "ParamValue" and the command runs.
// One value runs at once, without a menu.
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/tools/tool_item.h"

namespace cadrelle {

class TUIToolItemDynamicDropDown : public TUIToolItem, public virtual IUIElementSession {
 public:
  void SessionParamChanged(std::string_view name, const Value& value) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override;
  int ChosenIndex() const noexcept { return chosen_; }
  widgets::ToolButton* Button() const noexcept { return button_; }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  void SetupToolButton(widgets::ToolButton& button) override;
  virtual void MenuItemClicked(TMenuItem& entry);

 private:
  TPopupMenu* Menu() const;
  void DropDownClicked();
  void RebuildEntries();
  void LoadEntryIcons();
  void RefreshIcon();
  void ButtonGone(TComponent& component);

  std::vector<std::wstring> displayValues_;
  std::vector<std::wstring> values_;
  int chosen_ = -1;
  widgets::ToolButton* button_ = nullptr;  // held by the holder; forgotten when it goes
  TCustomImageList* entryImages_ = nullptr;  // owned by the button
};

}  // namespace cadrelle

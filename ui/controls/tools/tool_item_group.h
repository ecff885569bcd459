#pragma once
// Tool items that open menus: a group ("toolitemgroup") is a button whose drop-down, or an
// entry whose sub-menu, holds the entries of its "toolitems" child; a drop-down
// ("toolitemdropdown") is a button whose menu its own "popupmenu" child builds, or an entry
// that takes that menu's entries as its sub-menu.
#include <string_view>

#include "ui/controls/tools/tool_item.h"

namespace cadrelle {

class TUIToolItemGroup : public TUIToolItem {
 public:
  RefPtr<IBOMObject> Items() const;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void SetupToolButton(widgets::ToolButton& button) override;
  void SetupMenuItem(TMenuItem& item) override;

 private:
  std::string Icon() { return ParamText(this, "Icon", ""); }
  void AddSubEntries(TMenuItem& entry);
};

class TUIToolItemDropDown : public TUIToolItem {
 protected:
  void Initialize() override;
  void AttachChildren() override;
  void DetachChildren() override;
  void SetupToolButton(widgets::ToolButton& button) override;
  void SetupMenuItem(TMenuItem& item) override;

 private:
  RefPtr<IUIPopupMenu> popupMenu_;
};

}  // namespace cadrelle

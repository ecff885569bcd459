#include "ui/controls/tools/tool_item_group.h"

#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle {

// ---------------------------------------------------------------------------------- group

void TUIToolItemGroup::Initialize() {
  TUIToolItem::Initialize();
  typeName_ = "toolitemgroup";
  AddParam("Caption", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("Icon", Value::Wide(std::wstring()), kParamPersistable);
  AddNewChild("toolitems", "toolitems");
}

RefPtr<IBOMObject> TUIToolItemGroup::Items() const {
  RefPtr<IBOMCollection> children = const_cast<TUIToolItemGroup*>(this)->GetChildren();
  return children ? children->GetItemByName("toolitems") : nullptr;
}

void TUIToolItemGroup::AddSubEntries(TMenuItem& entry) {
  for (const RefPtr<IUIToolItem>& item : ContentToolItems(Items().get())) entry.Add(item->CreateMenuItem(entry));
}

void TUIToolItemGroup::SetupToolButton(widgets::ToolButton& button) {
  TUIToolItem::SetupToolButton(button);
  button.SetStyle(widgets::ToolButtonStyle::Button);
  button.SetAutoSize(true);
  ShowBarIcon(button, Icon());
  // The button drops down the sub-menu of an entry that a popup of its own holds.
  TCustomImageList* images = button.Bar() ? button.Bar()->Images() : nullptr;
  auto* popup = MakeOwnedComponent<TPopupMenu>(button);
  popup->SetImages(images);
  auto* entry = MakeOwnedComponent<TMenuItem>(button);
  entry->SetVisible(button.Visible());
  entry->SetEnabled(button.Enabled());
  entry->SetCaption(ParamWide(this, "Caption", L""));
  entry->SetSubMenuImages(images);
  entry->SetImageIndex(button.ImageIndex());
  popup->Items()->Add(entry);
  button.SetMenuItem(entry);
  AddSubEntries(*entry);
}

void TUIToolItemGroup::SetupMenuItem(TMenuItem& item) {
  TUIToolItem::SetupMenuItem(item);
  item.SetCaption(ParamWide(this, "Caption", L""));
  ShowEntryIcon(item, Icon());
  AddSubEntries(item);
}

void TUIToolItemGroup::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIToolItem::ParamChanged(name, oldValue, newValue);
  if (name == "Caption") {
    const std::wstring caption = ParamWide(this, "Caption", L"");
    Holder().ForEachButton([&](widgets::ToolButton& button) {
      button.SetCaption(caption);
      if (TMenuItem* entry = button.MenuItem()) entry->SetCaption(caption);
    });
    Holder().ForEachEntry([&](TMenuItem& entry) { entry.SetCaption(caption); });
  } else if (name == "Icon") {
    Holder().ForEachButton([&](widgets::ToolButton& button) {
      ShowBarIcon(button, Icon());
      if (TMenuItem* entry = button.MenuItem()) entry->SetImageIndex(button.ImageIndex());
    });
    Holder().ForEachEntry([&](TMenuItem& entry) { ShowEntryIcon(entry, Icon()); });
  }
}

// ------------------------------------------------------------------------------ drop-down

void TUIToolItemDropDown::Initialize() {
  TUIToolItem::Initialize();
  typeName_ = "toolitemdropdown";
  popupMenu_.reset();
}

void TUIToolItemDropDown::AttachChildren() {
  TUIToolItem::AttachChildren();
  RefPtr<IBOMCollection> children = IsChildrenEmpty() ? nullptr : GetChildren();
  popupMenu_ = children ? children->GetItemByName("popupmenu").Query<IUIPopupMenu>() : nullptr;
}

void TUIToolItemDropDown::DetachChildren() {
  popupMenu_.reset();
  TUIToolItem::DetachChildren();
}

void TUIToolItemDropDown::SetupToolButton(widgets::ToolButton& button) {
  TUIToolItem::SetupToolButton(button);
  // Built at 96 ppi and owned by the button: it goes with it.
  if (popupMenu_) button.SetDropdownMenu(popupMenu_->BuildPopupMenu(button, 96));
}

void TUIToolItemDropDown::SetupMenuItem(TMenuItem& item) {
  TUIToolItem::SetupMenuItem(item);
  if (!popupMenu_) return;
  // The built menu's entries move under the entry. Their images are in the list built with
  // the menu: the entry owns it, so it lives as long as they do, and shows it as its
  // sub-menu images. The menu itself is not needed any more.
  TPopupMenu* built = popupMenu_->BuildPopupMenu(item, 96);
  TMenuItem* root = built->Items();
  while (root->Count() > 0) item.Add(root->Delete(0));
  item.SetSubMenuImages(built->Images());
  FreeComponent(built);
}

}  // namespace cadrelle

#include "ui/controls/tools/tool_item_dynamic.h"

#include "foundation/icons/image_list_icons.h"
#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/command_kinds.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/controls/ui_control.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle {

void TUIToolItemDynamicDropDown::Initialize() {
  TUIToolItem::Initialize();
  typeName_ = "toolitemdynamicdropdown";
  AddParam("ValuesMapping", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("DisplayValues", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("UIElement", Value(), kParamPersistable);
  AddParam("Command", Value::Wide(std::wstring(kUndefinedName.begin(), kUndefinedName.end())), kParamPersistable);
  displayValues_.clear();
  values_.clear();
  chosen_ = -1;
  button_ = nullptr;
  entryImages_ = nullptr;
  Holder().OnRemoved = [this](TComponent& component) { ButtonGone(component); };
}

void TUIToolItemDynamicDropDown::ButtonGone(TComponent& component) {
  if (&component == button_) {
    button_ = nullptr;
    entryImages_ = nullptr;
  }
}

void TUIToolItemDynamicDropDown::SetOwner(IBOMObjectOwner* owner) {
  TUIToolItem::SetOwner(owner);
  if (IsAttached()) BindCommand();
}

void TUIToolItemDynamicDropDown::ClearOwner() {
  UnbindCommand();
  Holder().ForgetIndices();
  TUIToolItem::ClearOwner();
}

TPopupMenu* TUIToolItemDynamicDropDown::Menu() const { return button_ ? button_->DropdownMenu() : nullptr; }

void TUIToolItemDynamicDropDown::SetupToolButton(widgets::ToolButton& button) {
  TUIToolItem::SetupToolButton(button);
  button_ = &button;
  if (TPopupMenu* old = button.DropdownMenu(); old && old->Owner() == &button) FreeComponent(old);
  auto* menu = MakeOwnedComponent<TPopupMenu>(button);
  menu->SetAutoPopup(false);
  menu->SetOwnerDraw(true);
  button.SetDropdownMenu(menu);
  PushParam("ValuesMapping");
  PushParam("DisplayValues");
  if (HasParam("IconValues")) PushParam("IconValues");
  button.OnClick = [this](widgets::ToolButton&) { DropDownClicked(); };
  SessionParamChanged("", Value());
}

void TUIToolItemDynamicDropDown::RebuildEntries() {
  TPopupMenu* menu = Menu();
  if (!menu) return;
  menu->Items()->Clear();
  for (std::size_t i = 0; i < displayValues_.size(); ++i) {
    TMenuItem* entry = menu->Items()->Add(MakeComponent<TMenuItem>(nullptr));
    entry->SetCaption(displayValues_[i]);
    entry->SetImageIndex(static_cast<int>(i));
    entry->SetOnClick([this, entry](TComponent&) { MenuItemClicked(*entry); });
  }
}

void TUIToolItemDynamicDropDown::LoadEntryIcons() {
  TPopupMenu* menu = Menu();
  if (!menu || !button_) return;
  const std::vector<std::wstring> icons = command_kinds::SplitValues(GetParamDef("IconValues", Value()));
  if (icons.empty()) return;
  // The entries' list follows the bar's form: 16 pixels at 96 ppi.
  const int size = ::MulDiv(16, GetElementPixelsPerInch(this), 96);
  menu->SetImages(nullptr);
  if (entryImages_) FreeComponent(entryImages_);
  entryImages_ = MakeOwnedComponent<TCustomImageList>(*button_, size, size);
  for (const std::wstring& icon : icons)
    if (AddNamedIconToImageList(*entryImages_, std::string(icon.begin(), icon.end()), "", true) < 0)
      entryImages_->Add(nullptr, nullptr);  // entry i keeps image i
  menu->SetImages(entryImages_);
}

void TUIToolItemDynamicDropDown::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIToolItem::ParamChanged(name, oldValue, newValue);
  if (name == "UIElement") {
    uiElement_ = newValue.IsInterface() ? newValue.Query<IUIElement>() : nullptr;
  } else if (name == "ValuesMapping") {
    values_ = command_kinds::SplitValues(newValue);
    // New values alone leave the entries standing: emptied, the menu would drop nothing
    // until the display texts changed as well.
    if (button_) RebuildEntries();
  } else if (name == "DisplayValues") {
    displayValues_ = command_kinds::SplitValues(newValue);
    if (button_) RebuildEntries();
  } else if (name == "SubIconName") {
    RefreshIcon();
  } else if (name == "IconValues") {
    if (button_) LoadEntryIcons();
  }
}

void TUIToolItemDynamicDropDown::RefreshIcon() {
  if (button_ && command_) ShowBarIcon(*button_, CommandIcon());
}

void TUIToolItemDynamicDropDown::DropDownClicked() {
  TPopupMenu* menu = Menu();
  if (!menu || menu->Items()->Count() == 0) return;
  chosen_ = -1;
  if (menu->Items()->Count() == 1) {
    MenuItemClicked(*menu->Items()->Items(0));
    return;
  }
  if (widgets::ToolBar* bar = button_->Bar()) bar->DropDown(*button_);
}

void TUIToolItemDynamicDropDown::MenuItemClicked(TMenuItem& entry) {
  const int index = entry.MenuIndex();
  chosen_ = index;
  RefPtr<IUICommand> command = LiveCommand();
  // An entry without a value (fewer values than display texts) runs nothing.
  if (index < 0 || index >= static_cast<int>(values_.size()) || !command) return;
  RefPtr<IBOMObject> self(this);
  kinds::UndoGroup group(ClickUndoEngine(*command));
  command_kinds::SetCommandParam(*command, "ParamValue", Value::Wide(values_[static_cast<std::size_t>(index)]));
  command->Execute();
}

void TUIToolItemDynamicDropDown::SessionParamChanged(std::string_view name, const Value&) {
  if (!command_ || !button_) return;
  if (name.empty()) {
    RefreshIcon();
    button_->SetCaption(command_->GetCaption());
    button_->SetHint(HintWithShortcut());
  } else if (name == "Caption") {
    button_->SetCaption(command_->GetCaption());
  } else if (name == "Hint") {
    button_->SetHint(HintWithShortcut());
  } else if (name == "Icon") {
    RefreshIcon();
  }
}

void TUIToolItemDynamicDropDown::BroadcastEvent(int32_t kind, intptr_t argument, void* data) {
  TUIToolItem::BroadcastEvent(kind, argument, data);
  if (kind == kEventDpiChanged && HasParam("IconValues") && button_) LoadEntryIcons();
}

void TUIToolItemDynamicDropDown::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TUIToolItem::ExecuteCommand(command, sender);
  if (RefPtr<IUIElement> element = uiElement_) element->ExecuteCommand(command, sender);
  if (command && button_ && command->GetTypeName() == "uicontrolclickcommand") {
    DropDownClicked();
    command->SetHandled(-1);
  }
}

}  // namespace cadrelle

#include "ui/controls/tools/tool_item_command.h"

#include "support/keys/shortcut_text.h"
#include "support/menus/menu_item.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle {

void TUIToolItemCommand::Initialize() {
  TUIToolItem::Initialize();
  typeName_ = "toolitemcommand";
  AddParam("Command", Value::Wide(std::wstring()), kParamPersistable);
  AddParam("Checked", Value::Bool(false), kParamPersistable);
  AddParam("UIElement", Value(), kParamPersistable);
}

void TUIToolItemCommand::SetOwner(IBOMObjectOwner* owner) {
  TUIToolItem::SetOwner(owner);
  if (IsAttached()) BindCommand();
}

bool TUIToolItemCommand::IsEnabled() {
  RefPtr<IUICommand> command = LiveCommand();
  return TUIToolItem::IsEnabled() && command && command->GetEnabled();
}

void TUIToolItemCommand::SetupToolButton(widgets::ToolButton& button) {
  TUIToolItem::SetupToolButton(button);
  button.SetStyle(widgets::ToolButtonStyle::Button);
  button.SetAutoSize(true);
  if (command_) button.OnClick = [this](widgets::ToolButton& sender) { Clicked(&sender); };
  button.SetDown(ParamBool(this, "KeepDown", false));
  Refresh();
}

void TUIToolItemCommand::SetupMenuItem(TMenuItem& item) {
  TUIToolItem::SetupMenuItem(item);
  if (command_) {
    item.SetOnClick([this](TComponent&) { Clicked(nullptr); });
    item.SetChecked(ParamBool(this, "Checked", false));
  }
  Refresh();
}

void TUIToolItemCommand::RefreshIcons() {
  const std::string icon = CommandIcon();
  Holder().ForEachButton([&](widgets::ToolButton& button) {
    ShowBarIcon(button, icon);
    if (widgets::ToolBar* bar = button.Bar(); bar && bar->HandleAllocated())
      ::InvalidateRect(bar->HandleIfExists(), nullptr, TRUE);
  });
  Holder().ForEachEntry([&](TMenuItem& entry) { ShowEntryIcon(entry, icon); });
}

void TUIToolItemCommand::Refresh() {
  if (!command_) return;
  const bool enabled = IsEnabled();
  const std::wstring caption = command_->GetCaption();
  Holder().ForEachButton([&](widgets::ToolButton& button) {
    button.SetEnabled(enabled);
    button.SetCaption(caption);
    button.SetHint(HintWithShortcut());
  });
  const TShortCut shortcut = TextToShortCut(command_->GetMainShortcutText());
  Holder().ForEachEntry([&](TMenuItem& entry) {
    entry.SetEnabled(enabled);
    entry.SetCaption(caption);
    entry.SetHint(command_->GetHint());
    entry.SetShortCut(shortcut);
  });
  RefreshIcons();
}

void TUIToolItemCommand::SessionParamChanged(std::string_view name, const Value&) {
  if (!command_) return;
  if (name.empty()) {
    Refresh();
  } else if (name == "Enabled") {
    ApplyEnabled();
  } else if (name == "Caption") {
    const std::wstring caption = command_->GetCaption();
    Holder().ForEachButton([&](widgets::ToolButton& button) { button.SetCaption(caption); });
    Holder().ForEachEntry([&](TMenuItem& entry) { entry.SetCaption(caption); });
  } else if (name == "Hint") {
    // The hint alone: the short cut is added only when the whole state is shown.
    const std::wstring hint = command_->GetHint();
    Holder().ForEachButton([&](widgets::ToolButton& button) { button.SetHint(hint); });
    Holder().ForEachEntry([&](TMenuItem& entry) { entry.SetHint(hint); });
  } else if (name == "Shortcut") {
    const TShortCut shortcut = TextToShortCut(command_->GetMainShortcutText());
    Holder().ForEachEntry([&](TMenuItem& entry) { entry.SetShortCut(shortcut); });
  } else if (name == "Icon") {
    RefreshIcons();
  }
}

void TUIToolItemCommand::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIToolItem::ParamChanged(name, oldValue, newValue);
  if (name == "UIElement") {
    uiElement_ = newValue.IsInterface() ? newValue.Query<IUIElement>() : nullptr;
  } else if (name == "KeepDown") {
    const bool down = ParamBool(this, "KeepDown", false);
    Holder().ForEachButton([&](widgets::ToolButton& button) { button.SetDown(down); });
  } else if (command_ && name == "SubIconName") {
    RefreshIcons();
  } else if (command_ && name == "Checked") {
    const bool checked = ParamBool(this, "Checked", false);
    Holder().ForEachEntry([&](TMenuItem& entry) { entry.SetChecked(checked); });
  }
}

void TUIToolItemCommand::Clicked(widgets::ToolButton* button) {
  // Held through the run: the command may take the item, its bar or itself away.
  RefPtr<IUICommand> command = LiveCommand();
  if (!command || !command->GetEnabled()) return;
  RefPtr<IBOMObject> self(this);
  if (button) button->SetDown(ParamBool(this, "KeepDown", false));
  kinds::UndoGroup group(ClickUndoEngine(*command));
  command->Execute();
}

void TUIToolItemCommand::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TUIToolItem::ExecuteCommand(command, sender);
  if (RefPtr<IUIElement> element = uiElement_) element->ExecuteCommand(command, sender);
}

}  // namespace cadrelle

#include "ui/controls/commands/window_open_commands.h"

#include "ui/controls/commands/command_window.h"
#include "ui/controls/ui_context.h"
#include "ui/core/element/param_access.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

namespace {

bool NamesSomething(const std::string& name) { return !name.empty() && name != kUndefinedName; }

}  // namespace

void TUIRunUIWindowCommand::Initialize() {
  TUIElementCommand::Initialize();
  typeName_ = "uirunuiwindowcommand";
  SetParam("ControlName", Value(std::string(kUndefinedName)));
}

RefPtr<IUIElement> TUIRunUIWindowCommand::TargetElement(bool& missing) {
  const std::string elementName = ParamText(this, "UIElementName", kUndefinedName);
  RefPtr<IUIElement> element = NamesSomething(elementName) ? FindElement(elementName) : nullptr;
  missing = NamesSomething(elementName) && !element;
  return element;
}

bool TUIRunUIWindowCommand::CanAct() {
  bool missing = false;
  TargetElement(missing);
  return !missing;
}

void TUIRunUIWindowCommand::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Execute();
  RefPtr<IUI> ui = FindByPath("/UI").Query<IUI>();
  const std::string windowName = ParamText(this, "ControlName", kUndefinedName);
  if (!ui || !NamesSomething(windowName)) return;
  bool missing = false;
  RefPtr<IUIElement> element = TargetElement(missing);
  if (missing) return;
  ui->OpenWindow(windowName, element.get(), this, ParamText(this, "Context", ""), CommandWindowHandle(this));
}

void TUISetVisualContextCommand::Initialize() {
  TUICommand::Initialize();
  typeName_ = "uisetvisualcontextcommand";
}

bool TUISetVisualContextCommand::NamesAWindow() {
  return HasParam("WindowName") && ParamText(this, "WindowName", kUndefinedName) != kUndefinedName;
}

RefPtr<IUIWindow> TUISetVisualContextCommand::OwnWindow() {
  RefPtr<IBOMObject> node(this);
  while (auto slave = node.Query<IBOMObjectSlave>()) {
    node = slave->GetOwner();
    if (!node) return nullptr;
    if (auto control = node.Query<IUIControl>()) return control->GetWindow();
  }
  return nullptr;
}

RefPtr<IUIWindow> TUISetVisualContextCommand::TargetWindow() {
  if (!HasParam("WindowName")) return OwnWindow();
  const std::string name = ParamText(this, "WindowName", kUndefinedName);
  if (name == kUndefinedName) return OwnWindow();
  RefPtr<IUI> ui = FindByPath("/UI").Query<IUI>();
  if (!ui) return nullptr;
  if (RefPtr<IUIWindow> open = ui->FindWindow(name)) return open;
  ui->OpenWindow(name, FindElement("/").get(), nullptr, std::string(), nullptr);
  return ui->FindWindow(name);
}

void TUISetVisualContextCommand::SetOwner(IBOMObjectOwner* owner) {
  TUICommand::SetOwner(owner);
  if (HasParam("WindowName")) {
    SetEnabled(true);
    return;
  }
  // Offered only where the context names controls and params that exist.
  RefPtr<IUIWindow> window = OwnWindow();
  SetEnabled(window && MatchesUIContext(window.get(), ParamText(this, "Context", "")));
}

void TUISetVisualContextCommand::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Execute();
  RefPtr<IUIWindow> target = TargetWindow();
  if (!target) return;
  if (target != OwnWindow()) target->BringToFront();
  RefPtr<IUINavigationHistory> history = target->GetWindowNavigationHistory();
  if (history) history->BeginGroup();
  ApplyUIContext(target.get(), ParamText(this, "Context", ""));
  if (history) history->EndGroup();
}

}  // namespace cadrelle

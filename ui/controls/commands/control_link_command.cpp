#include "ui/controls/commands/control_link_command.h"

#include "ui/core/element/param_access.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

namespace {

// Sent down the UI tree when a language switch has completed (argument 0) or starts (1).
constexpr int32_t kLanguageSwitchEvent = 1;

}  // namespace

void TUIControlLinkCommand::Initialize() {
  TUIElementCommand::Initialize();
  typeName_ = "uicontrollinkcommand";
  control_.Reset();
  SetParam("ControlName", Value(std::string(kUndefinedName)));
  AddParam("UIControl", Value(), 0);
}

void TUIControlLinkCommand::SetOwner(IBOMObjectOwner* owner) {
  TUIElementCommand::SetOwner(owner);
  RefPtr<IUIControl> found;
  const std::string name = ParamText(this, "ControlName", kUndefinedName);
  if (RefPtr<IUIElement> element = BoundElement(); element && !name.empty() && name != kUndefinedName)
    found = element->FindByPath(name).Query<IUIControl>();
  control_.Set(found.get());
  SetLinkParam("UIControl", found.get());
  if (found) CopyAppearance();
}

void TUIControlLinkCommand::ClearOwner() {
  SetLinkParam("UIControl", nullptr);
  control_.Reset();
  TUIElementCommand::ClearOwner();
}

void TUIControlLinkCommand::CopyAppearance() {
  RefPtr<IUIControl> control = LinkedControl();
  if (!control) return;
  const std::wstring caption = control->GetCaption();
  if (!caption.empty() && caption != GetCaption()) SetCaption(caption);
  const std::wstring hint = ParamWide(control.get(), "Hint", L"");
  if (!hint.empty()) SetHint(hint);
  const std::wstring icon = ParamWide(control.get(), "Icon", L"");
  if (!icon.empty()) SetParam("Icon", Value(icon));
}

void TUIControlLinkCommand::BroadcastEvent(int32_t kind, intptr_t argument, void* data) {
  TUIElementCommand::BroadcastEvent(kind, argument, data);
  if (kind == kLanguageSwitchEvent && argument == 0) CopyAppearance();
}

void TUIControlLinkCommand::Update() { SetEnabled(LinkedControl() != nullptr); }

void TUIControlLinkCommand::Execute() {
  const RefPtr<IBOMObject> keep(this);
  TUICommand::Execute();
  RefPtr<IUIControl> control = LinkedControl();
  if (!control) return;
  RefPtr<IUINavigationHistory> history = control->GetWindowNavigationHistory();
  if (history) history->BeginGroup();
  control->Focus();
  if (history) history->EndGroup();
}

void TUIWindowCloseCommand::Initialize() {
  TUIElementCommand::Initialize();
  typeName_ = "uiwindowclosecommand";
}

void TUIWindowApplyCommand::Initialize() {
  TUIElementCommand::Initialize();
  typeName_ = "uiwindowapplycommand";
}

}  // namespace cadrelle

#include "ui/controls/navigation/nav_style_manager_control.h"

#include "ui/core/element/param_access.h"
#include "ui/widgets/nav_style.h"

namespace cadrelle {

void TUINavPanelStyleManagerControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "navpanelstylemanager";
}

std::unique_ptr<widgets::Widget> TUINavPanelStyleManagerControl::CreateControl() {
  return std::make_unique<widgets::NavStyleManager>();
}

void TUINavPanelStyleManagerControl::SetupControl() {
  TUIControl::SetupControl();
  SelectTheme();
}

void TUINavPanelStyleManagerControl::SelectTheme() {
  if (auto* manager = dynamic_cast<widgets::NavStyleManager*>(ExistingControl()))
    manager->SetTheme(widgets::CurrentNavTheme());
}

void TUINavPanelStyleManagerControl::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (command && command->GetName() == "ThemeChanged") {
    GetControl();
    SelectTheme();
    command->SetHandled(-1);
    return;
  }
  TUIControl::ExecuteCommand(command, sender);
}

void TUINavPanelStyleManagerControl::StoreBoundsToParams() {
  TUIControl::StoreBoundsToParams();
  if (auto* manager = dynamic_cast<widgets::NavStyleManager*>(ExistingControl())) manager->RefreshFonts();
}

widgets::NavStyleManager* FindNavStyleManager(IUIControl* from, const std::string& path) {
  if (!from || path.empty() || path == kUndefinedName) return nullptr;
  RefPtr<IUIControl> control = from->FindControl(path);
  return control ? dynamic_cast<widgets::NavStyleManager*>(control->GetControl()) : nullptr;
}

}  // namespace cadrelle

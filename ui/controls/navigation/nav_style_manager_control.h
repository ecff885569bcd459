#pragma once
// "navpanelstylemanager": the colour scheme that navigation panes and header strips name by
// path ("StyleManager"). It follows the Windows visual style at setup and whenever the
// command "ThemeChanged" is executed on it; it is never shown.
#include "ui/controls/ui_control.h"

namespace cadrelle {

namespace widgets {
class NavStyleManager;
}

class TUINavPanelStyleManagerControl : public TUIControl {
 public:
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ShowControl() override {}
  void StoreBoundsToParams() override;

 private:
  void SelectTheme();
};

// The scheme of the control at the path from the control (none: no control there, or not a
// style manager).
widgets::NavStyleManager* FindNavStyleManager(IUIControl* from, const std::string& path);

}  // namespace cadrelle

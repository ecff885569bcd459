#pragma once
// "uicontrollinkcommand": a navigation entry standing for a control elsewhere in the window
// (a panel of a detail area, a wizard page, the search box), named by "ControlName" relative
// to the bound element. It shows the control's caption, hint and icon (again after a language
// switch), is enabled while the control was found, and brings the control into view as one
// Back step of the window's navigation history.
#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/commands/element_command.h"

namespace cadrelle {

class TUIControlLinkCommand : public TUIElementCommand {
 public:
  // The handled value is left as it is.
  void Update() override;
  void Execute() override;
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override;
  RefPtr<IUIControl> LinkedControl() const { return control_.Get().Query<IUIControl>(); }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  void CopyAppearance();

  NodeLink control_;
};

// "uiwindowclosecommand" and "uiwindowapplycommand": element commands that the window
// answers (it closes, or applies its transactions); their kinds are what it recognises.
class TUIWindowCloseCommand : public TUIElementCommand {
 protected:
  void Initialize() override;
};

class TUIWindowApplyCommand : public TUIElementCommand {
 protected:
  void Initialize() override;
};

}  // namespace cadrelle

#pragma once
// The commands that bring up windows of the UI description: "uirunuiwindowcommand" opens the
// window definition "ControlName" on an element, with itself as the caller whose params the
// window may read (its result reaches a waiting selector when the window closes);
// "uisetvisualcontextcommand" brings a window, opened first when it is not, into a stored UI
// context as one Back step of its navigation history.
#include "ui/controls/ui_control_interfaces.h"
#include "ui/core/commands/element_command.h"

namespace cadrelle {

class TUIRunUIWindowCommand : public TUIElementCommand {
 public:
  // The handled value stays 0: the window's result comes when it closes. Nothing opens while
  // "UIElementName" names an element that is not there.
  void Execute() override;

 protected:
  void Initialize() override;
  // A window for an element that is not there (the details of a list's selection while
  // nothing is selected) would show nothing: the command is off until the element is.
  bool CanAct() override;

 private:
  // The element the window opens on; null when "UIElementName" names none (the window then
  // opens on nothing) and when the element it names is missing.
  RefPtr<IUIElement> TargetElement(bool& missing);
};

class TUISetVisualContextCommand : public TUICommand {
 public:
  void Execute() override;
  // The window the context goes to: the one named by "WindowName" (opened on "/" when it is
  // not open), else the window that holds the command; null when there is none.
  RefPtr<IUIWindow> TargetWindow();

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;

 private:
  bool NamesAWindow();
  RefPtr<IUIWindow> OwnWindow();
};

}  // namespace cadrelle

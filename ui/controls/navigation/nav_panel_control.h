#pragma once
// "navpanel": a navigation pane whose content items are "navpage" pages, each standing for a
// control of the window ("ControlName"). Clicking a page's button focuses (and so reveals)
// that control; "LeadControlChild", which a reader keeps equal to the control shown, makes
// its page active without moving the focus. "MaximizedCount" pages have wide buttons;
// the commands "ShowMoreButtons" and "ShowFewerButtons" change it by one. The menu of its
// "popupmenu" child drops from a chevron under the buttons instead of being a context menu.
#include "ui/controls/ui_control.h"

namespace cadrelle {

namespace widgets {
class NavPane;
class NavPage;
}  // namespace widgets

class TUINavPanelControl : public TUIControl {
 public:
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void ClearOwner() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ShowControl() override;
  void HideControl() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;

 private:
  widgets::NavPane* Pane() const;
  void TakePopupMenu();
  void SelectPageOf(IUIControl* control);
  void PageChanged();

  bool movingFocus_ = false;
};

class TUINavPageControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ShowControl() override;
};

}  // namespace cadrelle

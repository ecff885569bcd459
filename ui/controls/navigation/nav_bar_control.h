#pragma once
// "navbar": a row (or, with the param "Vertical" present, a column) of page buttons, each
// running a link command of the bar that shows one page; the button of the control shown
// ("LeadControlChild", kept by a reader equal to the one-of container's current child) stays
// pressed. The "fixedbuttons" group stays in place; the "scrolledbuttons" group sits in a page
// scroller that moves button by button and brings the pressed button into view. All buttons
// take one size, the largest any needs. The buttons follow their commands' captions, hints,
// icons and enabled states; a command no longer in the tree is never run.
#include <vector>

#include "support/components/component.h"
#include "ui/controls/ui_control.h"

namespace cadrelle {

class TCustomImageList;
class IUICommand;

namespace widgets {
class NavButtonBar;
class PageScroller;
}  // namespace widgets

class TUINavigationBarControl : public TUIControl, public virtual IUIElementSession {
 public:
  ~TUINavigationBarControl() override;
  // A param of one of the buttons' commands changed (the bar listens to all of them).
  void SessionParamChanged(std::string_view name, const Value& value) override;
  widgets::NavButtonBar* FixedBar() const noexcept { return fixedBar_.get(); }
  widgets::NavButtonBar* ScrolledBar() const noexcept { return scrolledBar_.get(); }
  widgets::PageScroller* Scroller() const noexcept { return scroller_.get(); }

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void AttachChildren() override;
  void DetachChildren() override;
  void ClearOwner() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void CreateControlHandle() override;
  void DestroyControl() override;
  void SetupControl() override;
  void ShowControl() override;
  void ScaleControl(int numerator, int denominator) override {}
  void EndLayoutUpdate() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  void StoreBoundsToParams() override;

 private:
  struct Group {
    RefPtr<IBOMObject> items;
    std::vector<RefPtr<IUICommand>> commands;  // one per button, in button order
  };
  bool Vertical() { return HasParam("Vertical"); }
  void SetupBar(widgets::NavButtonBar& bar);
  void LoadButtons();
  void StopListening();
  // The buttons' captions, hints and enabled states from their commands, with the icons too.
  void RefreshButtons(bool icons);
  void ButtonClicked(Group& group, int index);
  void SelectButtonOf(IUIControl* control);
  void EqualizeButtons();
  void Scroll(int x, int y, int& step);

  Group fixed_, scrolled_;
  std::unique_ptr<widgets::NavButtonBar> fixedBar_, scrolledBar_;
  std::unique_ptr<widgets::PageScroller> scroller_;
  ComponentPtr<TCustomImageList> images_;
  bool listening_ = false;  // set once every button's command has the bar as its listener
};

}  // namespace cadrelle

#pragma once
// "navbar": a row (or, with the param "Vertical" present, a column) of page buttons, made by
// the tool items of its "fixedbuttons" and "scrolledbuttons" groups, each running a link
// command that shows one page; the button of the control shown ("LeadControlChild", kept by a
// reader equal to the one-of container's current child) stays pressed. The fixed buttons stay
// in place; the scrolled ones sit in a page scroller that moves button by button and brings
// the pressed button into view. All buttons take one size, the largest any needs.
#include <utility>
#include <vector>

#include "ui/controls/ui_control.h"

namespace cadrelle {

class IUICommand;

namespace widgets {
class PageScroller;
class ToolBar;
class ToolButton;
}  // namespace widgets

class TUINavigationBarControl : public TUIControl {
 public:
  // Out of line: the bars and the scroller are known complete only there.
  TUINavigationBarControl();
  ~TUINavigationBarControl() override;
  widgets::ToolBar* FixedBar() const noexcept { return fixedBar_.get(); }
  widgets::ToolBar* ScrolledBar() const noexcept { return scrolledBar_.get(); }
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
    // The buttons the items made, each with the command it runs (owned by the items).
    std::vector<std::pair<widgets::ToolButton*, RefPtr<IUICommand>>> buttons;
  };
  bool Vertical() { return HasParam("Vertical"); }
  void SetupBar(widgets::ToolBar& bar, Group& group);
  void ForEachItem(const Group& group, const std::function<void(IBOMObject&)>& visit) const;
  // Forgets the buttons that left their bar (an item taken away frees its button).
  void ForgetGoneButtons();
  void SelectButtonOf(IUIControl* control);
  void EqualizeButtons();
  void Scroll(int x, int y, int& step);
  void SetImageSize();

  Group fixed_, scrolled_;
  std::unique_ptr<widgets::ToolBar> fixedBar_, scrolledBar_;
  std::unique_ptr<widgets::PageScroller> scroller_;
  widgets::ToolButton* clicking_ = nullptr;  // the button whose click runs now
};

}  // namespace cadrelle

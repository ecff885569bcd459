#pragma once
// Bars: the status bar (one line showing the hint of the control under the mouse) and the
// control bar, whose children are bands the user drags and hides from the bar's menu.
#include "support/components/component.h"
#include "support/menus/popup_menu.h"
#include "ui/controls/ui_control.h"
#include "ui/widgets/bars.h"

namespace cadrelle {

class TUIStatusBarControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
};

// One entry of a control bar's band menu.
struct BandMenuEntry {
  std::wstring caption;
  std::string name;
  bool checked = false;
  bool enabled = true;
};

class TUIControlBar : public TUIControl {
 public:
  // The band menu as it would show now: one entry per child control, in child order.
  std::vector<BandMenuEntry> BandMenu();
  // Toggles the visibility of the band of that name (a choice of the band menu).
  void ToggleBand(const std::string& name);

 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void DestroyControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void RealizeChildren() override;
  void UnrealizeChildren() override;
  void ScaleControl(int numerator, int denominator) override;

 private:
  widgets::ControlBar* Bar() const noexcept { return dynamic_cast<widgets::ControlBar*>(ExistingControl()); }
  std::vector<RefPtr<IUIControl>> Bands();
  void BandsMoved();
  void ShowBandMenu(POINT point);
  template <typename Step>
  void WithoutAutoSize(Step step);

  ComponentPtr<TPopupMenu> menu_;
};

}  // namespace cadrelle

#pragma once
// "navpanelheader": the coloured strip that names the current page ("Caption") and shows its
// icon ("IconValue", an icon description), in the scheme of the style manager at the path
// "StyleManager" (its own standard scheme without one). Its height follows the caption's
// font: the font's height and the spacing above and below.
#include "ui/controls/ui_control.h"

namespace cadrelle {

class TUINavPanelHeaderControl : public TUIControl {
 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;

 private:
  // The image list and the spacing at the form's pixels per inch.
  void PrepareImages();
  void ShowIcon();
  void LinkStyleManager();
};

}  // namespace cadrelle

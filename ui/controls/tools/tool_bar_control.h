#pragma once
// "toolbar": a tool bar whose buttons are its tool items (content tag "toolitem"), with an
// image list and a disabled image list sized to the window's DPI. A DPI change makes the
// bar's window anew once, its buttons' states kept, and reloads every icon at the new size.
#include <string_view>

#include "ui/controls/ui_control.h"

namespace cadrelle {

namespace widgets {
class ToolBar;
}

class TUIToolBar : public TUIControl {
 public:
  widgets::ToolBar* Bar() const noexcept;
  bool VerifyParamChange(std::string_view name, const Value& oldValue, const Value& newValue,
                         IBOMObject* sender) override;

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void CreateControlHandle() override;
  void DestroyControl() override;
  void SetupControl() override;
  void ShowControl() override;
  void ScaleControl(int numerator, int denominator) override;
  void SuspendResizeTracking() override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  void StoreBoundsToParams() override;

 private:
  void ApplyEdges();
  void ApplyShowCaptions();
  void ApplyImageSize();
  void PinHeight();
  void UnpinHeight();

  bool recreating_ = false;  // the window was destroyed for a DPI change
};

// Registers "toolbar", "popupmenu", "toolitems" and the tool item kinds. Call once at start,
// after the control classes.
void RegisterToolBarClasses();

}  // namespace cadrelle

#pragma once
// "unlimited_splitter": the border between two top- or side-aligned panels, dragged by the
// user with no upper limit on the panel it resizes. After a drag the panel after the splitter
// writes its moved bounds back into its params.
#include "ui/controls/ui_control.h"

namespace cadrelle {

class TUIUnlimitedSplitterControl : public TUIControl {
 protected:
  void Initialize() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;

 private:
  void Moved();
};

// Registers "unlimited_splitter". Call once at start, after the control classes.
void RegisterUnlimitedSplitterControl();

}  // namespace cadrelle

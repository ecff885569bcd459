#pragma once
// "image": a bitmap resource of the program as a picture that stands for a command: a click
// runs the command (one undo group), and the picture takes the command's enabled state and
// hint as they change.
#include <string_view>

#include "ui/controls/ui_control.h"

namespace cadrelle {

class TUIImageControl : public TUIControl, public virtual IUIElementSession {
 public:
  bool GetEnabled() override;
  // The command's param changes (the control listens to the command).
  void SessionParamChanged(std::string_view name, const Value& value) override { UpdateImage(name, value); }

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void SetupControl() override;
  // name empty: everything (the bitmap and the hint); "Enabled", "Hint": that one.
  virtual void UpdateImage(std::string_view name, const Value& value);

 private:
  void RunCommand();
  RefPtr<IUICommand> command_;
};

// Registers "image". Call once at start, after the control classes.
void RegisterImageControl();

}  // namespace cadrelle

#pragma once
// "uishowframerectcommand": shows on the screen where a stored position lies. The command's
// "left_top" and "right_bottom" name the target's params that hold the corners (size texts);
// the target's "FilledFrame" (default true) picks a half-transparent green window over the
// rectangle, which a second run removes, or a dotted frame drawn on the screen itself, which a
// second run erases. The command's own "FilledFrame" and "FrameAction" are kept for the UI
// description but decide nothing.
#include "support/win/unique_handle.h"
#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

class TUIShowFrameRectCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;
  // The shown frame window, null while none shows.
  HWND FrameWindow() const noexcept { return frame_.get(); }

 protected:
  void Initialize() override;

 private:
  // The window the size texts are measured for: the form of the owner control's window.
  HWND ReferenceWindow();
  void ShowFilledFrame(RECT rect);

  win::Window frame_;
};

}  // namespace cadrelle

#pragma once
// The commands beside a rule's size, alignment, centre and position settings: they turn the
// window a picker reports in their "WindowHandle" (picked_window_param.h) into the target's
// params, in the rule's size-text form and units. Each runs only while the report lasts; with
// no window picked, or with a window already gone, it writes nothing.
#include "ui/core/commands/element_active_command.h"

namespace cadrelle {

class TUIWindowGeometryCommand : public TUIElementActiveCommand {
 public:
  void ExecuteOn(IUIElement* target) override;

 protected:
  void Initialize() override;
  // The picked window and its outer rectangle on the screen.
  virtual void Store(IUIElement* target, HWND window, const RECT& rect) = 0;
  void ShowHint(const std::string& text);
};

// "window_size": the window's outer size in each side's unit; both sides switched on when both
// were off.
class TUIUpdateSizeParamsCommand : public TUIWindowGeometryCommand {
 protected:
  void Initialize() override;
  void Store(IUIElement* target, HWND window, const RECT& rect) override;
};

// "align_x_shift_value", "align_y_shift_value": the window's offset from where
// "window_alignment" would put it, counted leftwards in the right column and upwards in the
// bottom row.
class TUIUpdateAlignParamsCommand : public TUIWindowGeometryCommand {
 protected:
  void Initialize() override;
  void Store(IUIElement* target, HWND window, const RECT& rect) override;
};

// "x_value", "y_value": the window's centre.
class TUIUpdateCenterParamsCommand : public TUIWindowGeometryCommand {
 protected:
  void Initialize() override;
  void Store(IUIElement* target, HWND window, const RECT& rect) override;
};

// "left_top" and "right_bottom": the window's top-left corner and its distances from the
// right and bottom edges of its area, in pixels.
class TUIUpdatePositionParamsCommand : public TUIWindowGeometryCommand {
 protected:
  void Initialize() override;
  void Store(IUIElement* target, HWND window, const RECT& rect) override;
};

}  // namespace cadrelle

#pragma once
// A page scroller (WC_PAGESCROLLER) around one child window that is larger than the scroller:
// arrow buttons at both ends scroll it. The child's full size is what the scroller asks for
// (PGN_CALCSIZE: the child widget's size); each scroll step is offered to OnScroll, which may
// change it (the navigation bar scrolls button by button).
#include "ui/widgets/event_slot.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class PageScroller : public WinWidget {
 public:
  PageScroller();

  bool Vertical() const noexcept { return vertical_; }
  // A new window when the orientation changes.
  void SetVertical(bool value);
  // The scrolled child (one of the scroller's children); null lets go of it.
  Widget* Control() const noexcept { return control_; }
  void SetControl(Widget* control);
  int ButtonSize() const noexcept { return buttonSize_; }
  void SetButtonSize(int value);
  int BorderWidth() const noexcept { return 0; }
  // The child's scroll offset.
  int Position() const;
  void SetPosition(int value);
  // The scroller measures its child again.
  void Recalc();

  // (sender, horizontal position, vertical position, proposed step in and out).
  EventSlot<PageScroller&, int, int, int&> OnScroll;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void AttachControl();

  bool vertical_ = false;
  Widget* control_ = nullptr;
  int buttonSize_ = 12;
};

}  // namespace cadrelle::widgets

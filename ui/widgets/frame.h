#pragma once
// A container window of the widget layer's own class: it paints its colour and its windowless
// children, takes part in dialog navigation (WS_EX_CONTROLPARENT) and aligns its children.
// With AutoScroll its vertical scroll bar shows while its children reach below its client area,
// and scrolls them: the children are aligned in a client area moved up by the scroll position.
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class Frame : public WinWidget {
 public:
  bool AutoScroll() const noexcept { return autoScroll_; }
  void SetAutoScroll(bool value);
  int ScrollPosition() const noexcept { return scrollPos_; }
  RECT ClientRect() const override;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void AlignControls() override;

 private:
  // The scroll bar's range and page from the children's extent; shown only when they need it.
  void UpdateScrollBar();
  void ScrollTo(int position);

  bool autoScroll_ = false;
  int scrollPos_ = 0;
};

}  // namespace cadrelle::widgets

#pragma once
// A container window of the widget layer's own class: it paints its colour and its windowless
// children, takes part in dialog navigation (WS_EX_CONTROLPARENT) and aligns its children.
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class Frame : public WinWidget {
 public:
  bool AutoScroll() const noexcept { return autoScroll_; }
  void SetAutoScroll(bool value);

 protected:
  void CreateParams(WindowParams& params) override;

 private:
  bool autoScroll_ = false;
};

}  // namespace cadrelle::widgets

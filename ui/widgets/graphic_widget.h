#pragma once
// A widget without a window: its parent paints it (its colour, then OnPaint) in the parent's
// WM_PAINT and hands it the clicks that land on it. Cheap for labels and pictures that need
// no focus.
#include "ui/widgets/widget.h"

namespace cadrelle::widgets {

class GraphicWidget : public Widget {
 public:
  void Paint(TCanvas& canvas) override;
};

}  // namespace cadrelle::widgets

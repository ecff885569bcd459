#include "ui/widgets/graphic_widget.h"

namespace cadrelle::widgets {

void GraphicWidget::Paint(TCanvas& canvas) {
  const TColor color = EffectiveColor();
  if (color != clNone && Color() != clDefault) {
    canvas.Brush().SetColor(color);
    canvas.FillRect({0, 0, Width(), Height()});
  }
  OnPaint(*this, canvas);
}

}  // namespace cadrelle::widgets

#pragma once
// A windowless picture: a bitmap drawn at the widget's top-left corner over its colour.
#include <windows.h>

#include "support/win/unique_handle.h"
#include "ui/widgets/graphic_widget.h"

namespace cadrelle::widgets {

class Picture : public GraphicWidget {
 public:
  // Takes the bitmap (null: none) and repaints.
  void SetBitmap(win::Bitmap bitmap);
  HBITMAP Bitmap() const noexcept { return bitmap_.get(); }
  void Paint(TCanvas& canvas) override;

 private:
  win::Bitmap bitmap_;
};

}  // namespace cadrelle::widgets

#pragma once
// A canvas on a DC that belongs to someone else (the DC of a paint or measure request): the
// DC's state is saved when the canvas takes it and restored once the canvas has let it go, so
// nothing the drawing selected or set stays behind in the owner's DC.
#include <windows.h>

#include "support/graphics/canvas.h"

namespace cadrelle {

class BorrowedCanvas : public TCanvas {
 public:
  explicit BorrowedCanvas(HDC dc) : dc_(dc), saved_(::SaveDC(dc)) { SetHandle(dc); }
  ~BorrowedCanvas() override {
    SetHandle(nullptr);
    if (saved_) ::RestoreDC(dc_, saved_);
  }

 private:
  HDC dc_;
  int saved_;
};

}  // namespace cadrelle

#include "ui/widgets/picture.h"

#include "support/win/scoped_dc.h"
#include "support/graphics/canvas.h"
#include "support/graphics/colors.h"

namespace cadrelle::widgets {

void Picture::SetBitmap(win::Bitmap bitmap) {
  bitmap_ = std::move(bitmap);
  Invalidate();
}

void Picture::Paint(TCanvas& canvas) {
  const HDC dc = canvas.Handle();
  if (EffectiveColor() != clNone) {
    const RECT area{0, 0, Width(), Height()};
    win::Brush brush(::CreateSolidBrush(ColorToRGB(EffectiveColor())));
    ::FillRect(dc, &area, brush.get());
  }
  if (!bitmap_) return;
  BITMAP info{};
  if (!::GetObjectW(bitmap_.get(), sizeof info, &info)) return;
  win::MemoryDc memory(::CreateCompatibleDC(dc));
  if (!memory) return;
  win::SelectObjectScope selected(memory.get(), bitmap_.get());
  ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace cadrelle::widgets

#include "support/gdiplus/gdiplus.h"

namespace cadrelle::gdiplus {
namespace {

template <typename I, typename T, typename... Args>
RefPtr<I> MadeOrNone(Args&&... args) noexcept {
  RefPtr<T> made = NewWrapper<T>(std::forward<Args>(args)...);
  if (!made || !made->GetNativeHandle()) return nullptr;
  return made;
}

}  // namespace

RefPtr<IGraphics> NewGraphicsFromDC(HDC dc) noexcept { return MadeOrNone<IGraphics, TGraphics>(dc); }

RefPtr<IGraphics> NewGraphicsFromImage(IImage* image) noexcept {
  return MadeOrNone<IGraphics, TGraphics>(image);
}

RefPtr<IBitmap> NewBitmap(INT width, INT height, PixelFormat format) noexcept {
  return MadeOrNone<IBitmap, TBitmap>(width, height, format);
}

RefPtr<IImageAttributes> NewImageAttributes() noexcept { return MadeOrNone<IImageAttributes, TImageAttributes>(); }

RefPtr<ISolidBrush> NewSolidBrush(TGpColor color) noexcept { return MadeOrNone<ISolidBrush, TSolidBrush>(color); }

RefPtr<IImage> NewImageFromFile(const wchar_t* fileName) noexcept { return TImage::FromFile(fileName, false); }

}  // namespace cadrelle::gdiplus

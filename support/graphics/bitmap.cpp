#include "support/graphics/bitmap.h"

#include <cstdlib>

#include "support/win/scoped_dc.h"

namespace cadrelle {

// The canvas of a bitmap: its own memory DC, into which the bitmap is selected on demand and
// out of which it is taken whenever the bitmap's handle is handed out or replaced.
class TBitmap::BitmapCanvas : public TCanvas {
 public:
  explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}
  ~BitmapCanvas() override {
    Unselect();
    ReleaseHandle();
  }

  void Unselect() noexcept {
    if (selected_) ::SelectObject(dc_.get(), oldBitmap_);
    selected_ = false;
  }

 protected:
  void RequireHandle() override {
    if (!dc_) {
      dc_.reset(::CreateCompatibleDC(nullptr));
      if (!dc_) return;
      AttachOwnDc(dc_.get());
    }
    if (!selected_ && owner_.bitmap_) {
      oldBitmap_ = ::SelectObject(dc_.get(), owner_.bitmap_.get());
      selected_ = oldBitmap_ != nullptr && oldBitmap_ != HGDI_ERROR;
    }
  }

 private:
  TBitmap& owner_;
  win::MemoryDc dc_;
  HGDIOBJ oldBitmap_ = nullptr;
  bool selected_ = false;
};

HBITMAP CreateBitmapOfKind(int width, int height, bool monochrome, TBitmapHandleType type) {
  if (width <= 0 || height <= 0) return nullptr;
  if (monochrome) return ::CreateBitmap(width, height, 1, 1, nullptr);
  if (type == TBitmapHandleType::bmDIB) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  win::WindowDc screen(nullptr);
  return ::CreateCompatibleBitmap(screen.get(), width, height);
}

TBitmap::TBitmap() : canvas_(std::make_unique<BitmapCanvas>(*this)) {}

TBitmap::~TBitmap() { canvas_->Unselect(); }

void TBitmap::Replace(HBITMAP bitmap, int width, int height, bool monochrome, TBitmapHandleType type) {
  canvas_->Unselect();
  bitmap_.reset(bitmap);
  width_ = bitmap ? width : 0;
  height_ = bitmap ? height : 0;
  monochrome_ = monochrome;
  handleType_ = type;
}

void TBitmap::Recreate(int width, int height) {
  const bool monochrome = monochrome_;
  const TBitmapHandleType type = handleType_;
  Replace(CreateBitmapOfKind(width, height, monochrome, type), width, height, monochrome, type);
  if (!bitmap_) return;
  TBrush& brush = canvas_->Brush();
  const TBrush saved = brush;
  brush.SetColor(clWhite);
  canvas_->FillRect(RECT{0, 0, width_, height_});
  brush = saved;
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_ && (bitmap_ || width <= 0 || height <= 0)) return;
  Recreate(width, height);
}

void TBitmap::SetMonochrome(bool on) {
  if (on == monochrome_) return;
  monochrome_ = on;
  if (bitmap_) Recreate(width_, height_);
}

void TBitmap::SetHandleType(TBitmapHandleType type) {
  if (type == handleType_) return;
  handleType_ = type;
  if (bitmap_ && !monochrome_) Recreate(width_, height_);
}

HBITMAP TBitmap::Handle() {
  canvas_->Unselect();
  return bitmap_.get();
}

bool TBitmap::SetHandle(HBITMAP bitmap) {
  if (!bitmap) {
    Replace(nullptr, 0, 0, monochrome_, handleType_);
    return true;
  }
  DIBSECTION dib{};
  if (::GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib)) {
    Replace(bitmap, dib.dsBm.bmWidth, std::abs(dib.dsBm.bmHeight), dib.dsBm.bmBitsPixel == 1,
            TBitmapHandleType::bmDIB);
    return true;
  }
  BITMAP bm{};
  if (::GetObjectW(bitmap, sizeof(bm), &bm) == sizeof(bm)) {
    Replace(bitmap, bm.bmWidth, bm.bmHeight, bm.bmBitsPixel == 1 && bm.bmPlanes == 1, TBitmapHandleType::bmDDB);
    return true;
  }
  Replace(nullptr, 0, 0, monochrome_, handleType_);
  return false;
}

HBITMAP TBitmap::ReleaseHandle() {
  canvas_->Unselect();
  width_ = height_ = 0;
  return bitmap_.release();
}

TCanvas& TBitmap::Canvas() { return *canvas_; }

void TBitmap::Assign(TBitmap& source) {
  if (&source == this) return;
  transparent_ = source.transparent_;
  transparentColor_ = source.transparentColor_;
  monochrome_ = source.monochrome_;
  handleType_ = source.handleType_;
  if (source.Empty()) {
    Replace(nullptr, 0, 0, monochrome_, handleType_);
    return;
  }
  const int w = source.width_;
  const int h = source.height_;
  Replace(CreateBitmapOfKind(w, h, monochrome_, handleType_), w, h, monochrome_, handleType_);
  if (!bitmap_) return;
  HDC target = canvas_->Handle();
  win::MemoryDc sourceDc(::CreateCompatibleDC(nullptr));
  win::SelectObjectScope select(sourceDc.get(), source.Handle());
  // A plain copy, whatever colours the canvas holds for one-bit pixels.
  ::SetTextColor(target, RGB(0, 0, 0));
  ::SetBkColor(target, RGB(255, 255, 255));
  ::BitBlt(target, 0, 0, w, h, sourceDc.get(), 0, 0, SRCCOPY);
}

COLORREF TBitmap::TransparentRgb() {
  if (transparentColor_ != clDefault) return ColorToRGB(transparentColor_);
  if (Empty()) return RGB(255, 255, 255);
  return canvas_->Pixel(0, height_ - 1) & 0xFFFFFF;
}

}  // namespace cadrelle

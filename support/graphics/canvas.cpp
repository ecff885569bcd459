#include "support/graphics/canvas.h"

#include <climits>

#include "support/graphics/bitmap.h"
#include "support/graphics/icon.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {
namespace {

int TextLength(std::wstring_view text) noexcept {
  return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
}

// A memory DC with a bitmap selected for a scope.
class SelectedBitmap {
 public:
  SelectedBitmap(HBITMAP bitmap) noexcept : dc_(::CreateCompatibleDC(nullptr)), select_(dc_.get(), bitmap) {}
  HDC get() const noexcept { return dc_.get(); }

 private:
  win::MemoryDc dc_;
  win::SelectObjectScope select_;
};

// Draws the bitmap into the rectangle, leaving the target where the bitmap has the
// transparent colour: the target is cleared under the opaque pixels (mask, SRCAND), then the
// image with its transparent pixels made black is added (SRCPAINT).
void DrawTransparent(HDC target, const RECT& rect, TBitmap& bitmap) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  const COLORREF transparent = bitmap.TransparentRgb();
  const bool monochrome = bitmap.Monochrome();
  const COLORREF textColor = ::GetTextColor(target);
  const COLORREF backColor = ::GetBkColor(target);
  SelectedBitmap source(bitmap.Handle());

  win::Bitmap mask(::CreateBitmap(w, h, 1, 1, nullptr));
  SelectedBitmap maskDc(mask.get());
  if (monochrome) {
    // A one-bit source is its own mask when white is transparent, its inverse otherwise.
    ::BitBlt(maskDc.get(), 0, 0, w, h, source.get(), 0, 0, transparent == RGB(255, 255, 255) ? SRCCOPY : NOTSRCCOPY);
  } else {
    ::SetBkColor(source.get(), transparent);
    ::BitBlt(maskDc.get(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
  }

  win::Bitmap image(::CreateCompatibleBitmap(target, w, h));
  SelectedBitmap imageDc(image.get());
  ::SetTextColor(imageDc.get(), textColor);
  ::SetBkColor(imageDc.get(), backColor);
  ::BitBlt(imageDc.get(), 0, 0, w, h, source.get(), 0, 0, SRCCOPY);
  ::SetTextColor(imageDc.get(), RGB(255, 255, 255));
  ::SetBkColor(imageDc.get(), RGB(0, 0, 0));
  ::BitBlt(imageDc.get(), 0, 0, w, h, maskDc.get(), 0, 0, SRCAND);

  const int rw = rect.right - rect.left;
  const int rh = rect.bottom - rect.top;
  ::SetTextColor(target, RGB(0, 0, 0));
  ::SetBkColor(target, RGB(255, 255, 255));
  ::StretchBlt(target, rect.left, rect.top, rw, rh, maskDc.get(), 0, 0, w, h, SRCAND);
  ::StretchBlt(target, rect.left, rect.top, rw, rh, imageDc.get(), 0, 0, w, h, SRCPAINT);
  ::SetTextColor(target, textColor);
  ::SetBkColor(target, backColor);
}

}  // namespace

TCanvas::~TCanvas() { DeselectObjects(); }

HDC TCanvas::Handle() {
  RequireHandle();
  if (!dc_) return nullptr;
  Realize();
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  ReleaseHandle();
  dc_ = dc;
}

void TCanvas::ReleaseHandle() noexcept {
  DeselectObjects();
  dc_ = nullptr;
}

void TCanvas::Realize() {
  if (!realizedFont_ || !realizedFontDescription_.SameDescription(font_)) {
    win::Font font(::CreateFontIndirectW(&font_.LogFont()));
    if (font) {
      HGDIOBJ previous = ::SelectObject(dc_, font.get());
      if (!oldFont_) oldFont_ = previous;
      realizedFont_ = std::move(font);  // the one it replaces is out of the DC now
      realizedFontDescription_ = font_;
    }
  }

  const COLORREF brushColor = ColorToRGB(brush_.Color());
  if (!brushRealized_ || realizedBrushStyle_ != brush_.Style() || realizedBrushColor_ != brushColor ||
      realizedBrushPattern_ != brush_.Pattern()) {
    win::Brush brush;
    HGDIOBJ object = ::GetStockObject(NULL_BRUSH);
    if (brush_.Style() == TBrushStyle::bsSolid) {
      brush.reset(brush_.Pattern() ? ::CreatePatternBrush(brush_.Pattern()) : ::CreateSolidBrush(brushColor));
      object = brush.get();
    }
    if (object) {
      HGDIOBJ previous = ::SelectObject(dc_, object);
      if (!oldBrush_) oldBrush_ = previous;
      realizedBrush_ = std::move(brush);
      brushRealized_ = true;
      realizedBrushStyle_ = brush_.Style();
      realizedBrushColor_ = brushColor;
      realizedBrushPattern_ = brush_.Pattern();
    }
  }

  ::SetTextColor(dc_, ColorToRGB(font_.Color()));
  ::SetBkColor(dc_, brushColor);
  ::SetBkMode(dc_, brush_.Style() == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
}

void TCanvas::DeselectObjects() noexcept {
  if (dc_) {
    if (oldFont_) ::SelectObject(dc_, oldFont_);
    if (oldBrush_) ::SelectObject(dc_, oldBrush_);
  }
  oldFont_ = nullptr;
  oldBrush_ = nullptr;
  realizedFont_.reset();
  realizedBrush_.reset();
  brushRealized_ = false;
}

void TCanvas::FillRect(const RECT& rect) {
  HDC dc = Handle();
  if (!dc || brush_.Style() == TBrushStyle::bsClear) return;
  ::FillRect(dc, &rect, realizedBrush_.get());
}

void TCanvas::TextOut(int x, int y, std::wstring_view text) {
  if (HDC dc = Handle()) ::TextOutW(dc, x, y, text.data(), TextLength(text));
}

SIZE TCanvas::TextExtent(std::wstring_view text) {
  SIZE size{};
  if (HDC dc = Handle()) ::GetTextExtentPoint32W(dc, text.data(), TextLength(text), &size);
  return size;
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
  StretchDraw(RECT{x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap);
}

void TCanvas::StretchDraw(const RECT& rect, TBitmap& bitmap) {
  HDC dc = Handle();
  if (!dc || bitmap.Empty()) return;
  ::SetStretchBltMode(dc, COLORONCOLOR);
  if (bitmap.Transparent()) {
    DrawTransparent(dc, rect, bitmap);
    return;
  }
  SelectedBitmap source(bitmap.Handle());
  ::StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source.get(), 0, 0,
               bitmap.Width(), bitmap.Height(), SRCCOPY);
}

void TCanvas::Draw(int x, int y, const TIcon& icon) {
  HDC dc = Handle();
  if (!dc || icon.Empty()) return;
  ::DrawIconEx(dc, x, y, icon.Handle(), icon.Width(), icon.Height(), 0, nullptr, DI_NORMAL);
}

COLORREF TCanvas::Pixel(int x, int y) {
  HDC dc = Handle();
  return dc ? ::GetPixel(dc, x, y) : CLR_INVALID;
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (HDC dc = Handle()) ::SetPixelV(dc, x, y, ColorToRGB(color));
}

}  // namespace cadrelle

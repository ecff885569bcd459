#pragma once
// A drawing surface over a DC: a font and a brush kept as descriptions (font_brush.h) that the
// canvas turns into GDI objects, selects and applies (text colour from the font, background
// colour and mode from the brush) each time it hands out its DC, so raw GDI calls on Handle()
// always see the canvas' state. The objects it selected are taken out again and freed when
// the DC is detached or the canvas goes. A canvas is used on one thread.
#include <windows.h>

#include <string_view>

#include "support/graphics/colors.h"
#include "support/graphics/font_brush.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

class TBitmap;
class TIcon;

class TCanvas {
 public:
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas();

  // The DC with font, brush and colours applied; nullptr when the canvas has none.
  HDC Handle();
  // Draws on a DC of the caller (not owned; it must outlive its use here). nullptr detaches.
  void SetHandle(HDC dc);
  bool HandleAllocated() const noexcept { return dc_ != nullptr; }

  TFont& Font() noexcept { return font_; }
  TBrush& Brush() noexcept { return brush_; }

  void FillRect(const RECT& rect);
  void TextOut(int x, int y, std::wstring_view text);
  SIZE TextExtent(std::wstring_view text);
  // Bitmaps are drawn at their own size (Draw) or stretched (StretchDraw), keeping the target
  // where a transparent bitmap has its transparent colour. A monochrome bitmap draws its dark
  // pixels in the font colour and its light ones in the brush colour.
  void Draw(int x, int y, TBitmap& bitmap);
  void StretchDraw(const RECT& rect, TBitmap& bitmap);
  void Draw(int x, int y, const TIcon& icon);
  COLORREF Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);

 protected:
  // Called before the DC is handed out: a canvas that makes its own DC makes it here.
  virtual void RequireHandle() {}
  // Takes the canvas' objects out of the DC and forgets the DC (not freed: see subclasses).
  void ReleaseHandle() noexcept;
  void AttachOwnDc(HDC dc) noexcept { dc_ = dc; }

 private:
  void Realize();
  void DeselectObjects() noexcept;

  HDC dc_ = nullptr;
  TFont font_;
  TBrush brush_;

  // What is selected into dc_ now, and what was there before.
  win::Font realizedFont_;
  TFont realizedFontDescription_;
  win::Brush realizedBrush_;  // empty for the stock null brush
  bool brushRealized_ = false;
  TBrushStyle realizedBrushStyle_ = TBrushStyle::bsSolid;
  COLORREF realizedBrushColor_ = 0;
  HBITMAP realizedBrushPattern_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  HGDIOBJ oldBrush_ = nullptr;
};

}  // namespace cadrelle

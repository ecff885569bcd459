#include <windows.h>

#include <gtest/gtest.h>

#include "support/graphics/bitmap.h"
#include "support/graphics/canvas.h"
#include "support/tests/graphics_test_support.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using namespace test;

TEST(Canvas, TransparentAndOneBitBitmaps) {
  // A one-bit glyph (the system check mark is one): dark pixels in the font colour, the
  // white ones transparent.
  TBitmap glyph;
  glyph.SetMonochrome(true);
  glyph.SetSize(8, 8);
  glyph.Canvas().SetPixel(2, 3, clBlack);
  glyph.Canvas().SetPixel(5, 5, clBlack);
  glyph.SetTransparent(true);
  auto target = FilledBitmap(24, 24, kNavy);
  TCanvas& canvas = target->Canvas();
  canvas.Font().SetColor(static_cast<TColor>(kRed));
  canvas.Draw(4, 4, glyph);
  EXPECT_EQ(PixelOf(*target, 6, 7), kRed);
  EXPECT_EQ(PixelOf(*target, 9, 9), kRed);
  EXPECT_EQ(PixelOf(*target, 4, 4), kNavy);
  EXPECT_EQ(PixelOf(*target, 6, 6), kNavy);
  // Opaque, its light pixels take the brush colour.
  glyph.SetTransparent(false);
  canvas.Brush().SetColor(static_cast<TColor>(kYellow));
  canvas.Draw(14, 14, glyph);
  EXPECT_EQ(PixelOf(*target, 14, 14), kYellow);
  EXPECT_EQ(PixelOf(*target, 16, 17), kRed);
  EXPECT_EQ(PixelOf(*target, 13, 13), kNavy);

  // A colour bitmap stretched to twice its size; the bottom-left pixel gives the transparent
  // colour unless one is set.
  auto framed = FramedBitmap(kBlue, kMagenta);
  framed->SetTransparent(true);
  auto big = FilledBitmap(40, 40, kWhite);
  big->Canvas().StretchDraw(RECT{0, 0, 32, 32}, *framed);
  struct Expect {
    int x, y;
    COLORREF color;
  };
  for (const Expect& e : {Expect{1, 1, kWhite}, Expect{3, 3, kWhite}, Expect{4, 4, kBlue}, Expect{27, 27, kBlue},
                          Expect{28, 28, kWhite}, Expect{35, 35, kWhite}})
    EXPECT_EQ(PixelOf(*big, e.x, e.y), e.color) << e.x << "," << e.y;
  framed->SetTransparentColor(static_cast<TColor>(kBlue));
  auto navy = FilledBitmap(16, 16, kNavy);
  navy->Canvas().Draw(0, 0, *framed);
  EXPECT_EQ(PixelOf(*navy, 0, 0), kMagenta);
  EXPECT_EQ(PixelOf(*navy, 8, 8), kNavy);
}

TEST(Canvas, BitmapHandles) {
  // Drawn on through its canvas, a bitmap's handle can still be selected elsewhere, and the
  // canvas takes it back on its next use.
  auto bitmap = FilledBitmap(8, 8, kRed, TBitmapHandleType::bmDDB);
  EXPECT_EQ(bitmap->HandleType(), TBitmapHandleType::bmDDB);
  {
    win::MemoryDc dc(::CreateCompatibleDC(nullptr));
    HGDIOBJ old = ::SelectObject(dc.get(), bitmap->Handle());
    ASSERT_TRUE(old && old != HGDI_ERROR);
    EXPECT_EQ(::GetPixel(dc.get(), 3, 3), kRed);
    ::SelectObject(dc.get(), old);
  }
  bitmap->Canvas().SetPixel(3, 3, static_cast<TColor>(kBlue));
  EXPECT_EQ(PixelOf(*bitmap, 3, 3), kBlue);

  TBitmap copy;
  copy.Assign(*bitmap);
  EXPECT_EQ(PixelOf(copy, 3, 3), kBlue);
  EXPECT_EQ(PixelOf(copy, 0, 0), kRed);
  copy.SetSize(4, 2);
  EXPECT_EQ(PixelOf(copy, 0, 0), kWhite) << "a new size starts white";
  win::Bitmap released(copy.ReleaseHandle());
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(copy.Width(), 0);

  TBitmap taken;
  EXPECT_TRUE(taken.SetHandle(::CreateBitmap(5, 4, 1, 1, nullptr)));
  EXPECT_TRUE(taken.Monochrome());
  EXPECT_EQ(taken.Width(), 5);
  EXPECT_EQ(taken.Height(), 4);
  EXPECT_TRUE(taken.SetHandle(released.release()));
  EXPECT_FALSE(taken.Monochrome());
  EXPECT_EQ(taken.Width(), 4);
  win::Brush notABitmap(::CreateSolidBrush(kRed));
  EXPECT_FALSE(taken.SetHandle(reinterpret_cast<HBITMAP>(notABitmap.get())));
  EXPECT_TRUE(taken.Empty());
}

int CountPixels(TBitmap& bitmap, COLORREF color) {
  int n = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) n += PixelOf(bitmap, x, y) == color;
  return n;
}

TEST(Canvas, FontAndBrushReachTheDc) {
  auto target = FilledBitmap(60, 24, kNavy);
  TCanvas& canvas = target->Canvas();
  canvas.Font().SetColor(static_cast<TColor>(kYellow));
  canvas.Font().SetHeight(-16);
  canvas.Font().SetStyle(fsBold);
  canvas.Brush().SetStyle(TBrushStyle::bsClear);
  canvas.TextOut(2, 2, L"WM");
  EXPECT_GT(CountPixels(*target, kYellow), 10);
  EXPECT_EQ(CountPixels(*target, kWhite), 0) << "a clear brush paints no background";
  LOGFONTW selected{};
  ::GetObjectW(::GetCurrentObject(canvas.Handle(), OBJ_FONT), sizeof(selected), &selected);
  EXPECT_EQ(selected.lfWeight, FW_BOLD);
  EXPECT_EQ(selected.lfHeight, -16);
  const SIZE bold = canvas.TextExtent(L"WM");
  canvas.Font().SetStyle(0);
  EXPECT_GT(bold.cx, 0);
  EXPECT_LE(canvas.TextExtent(L"WM").cx, bold.cx);

  canvas.Brush().SetColor(clWhite);  // solid again: the text gets its background
  canvas.TextOut(30, 2, L"WM");
  EXPECT_GT(CountPixels(*target, kWhite), 10);

  // A canvas on someone else's DC takes its objects out again when it lets the DC go.
  win::MemoryDc dc(::CreateCompatibleDC(nullptr));
  const HGDIOBJ originalFont = ::GetCurrentObject(dc.get(), OBJ_FONT);
  const HGDIOBJ originalBrush = ::GetCurrentObject(dc.get(), OBJ_BRUSH);
  {
    TCanvas borrowed;
    borrowed.SetHandle(dc.get());
    borrowed.Font().SetStyle(fsItalic);
    borrowed.Brush().SetColor(static_cast<TColor>(kGreen));
    ASSERT_EQ(borrowed.Handle(), dc.get());
    EXPECT_NE(::GetCurrentObject(dc.get(), OBJ_FONT), originalFont);
    EXPECT_NE(::GetCurrentObject(dc.get(), OBJ_BRUSH), originalBrush);
  }
  EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_FONT), originalFont);
  EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), originalBrush);
}

}  // namespace
}  // namespace cadrelle

#include "foundation/icons/window_caption_icon.h"

#include <random>

#include "foundation/icons/icon_images.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr UINT kAnswerTimeoutMs = 100;

COLORREF PixelAt(HDC dc, int x, int y) { return ::GetPixel(dc, x, y) & 0x00FFFFFF; }

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  win::Brush brush(::CreateSolidBrush(colour));
  ::FillRect(dc, &rect, brush.get());
}

}  // namespace

HICON GetWindowCaptionIcon(HWND window, int width, int height) {
  if (!window || !::IsWindow(window)) return nullptr;
  // The caption drawing asks the window for its icon without a time limit: a window that does
  // not answer at once would hold the caller with it.
  DWORD_PTR answer = 0;
  if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &answer)) return nullptr;
  if (width <= 0) width = ::GetSystemMetrics(SM_CXSMICON);
  if (height <= 0) height = ::GetSystemMetrics(SM_CYSMICON);
  if (width <= 0 || height <= 0 || width > 256 || height > 256) return nullptr;
  win::WindowDc screen(nullptr);
  win::MemoryDc dc(::CreateCompatibleDC(screen.get()));
  // One column more than the icon: the caption is drawn from column 1 on, so column 0 tells
  // whether the drawing stays inside its rectangle.
  win::Bitmap drawing(::CreateCompatibleBitmap(screen.get(), width + 1, height));
  if (!dc || !drawing) return nullptr;
  win::SelectObjectScope select(dc.get(), drawing.get());
  const RECT all{0, 0, width + 1, height};
  const RECT rect{1, 0, width + 1, height};
  Fill(dc.get(), all, kGreen);
  ::DrawCaption(window, dc.get(), &rect, DC_TEXT | DC_INBUTTON);
  const COLORREF background = PixelAt(dc.get(), width, 0);
  if (PixelAt(dc.get(), 0, 0) != kGreen) {
    // The drawing reached past its rectangle: once more over a colour that cannot be taken
    // for anything it draws, and give up when it is overdrawn again.
    std::minstd_rand random(::GetTickCount());
    COLORREF probe;
    do probe = static_cast<COLORREF>(random() & 0x00FFFFFF);
    while (probe == background || probe == kGreen);
    ::SetPixel(dc.get(), 0, 0, probe);
    probe = PixelAt(dc.get(), 0, 0);
    ::DrawCaption(window, dc.get(), &rect, DC_TEXT | DC_INBUTTON);
    if (PixelAt(dc.get(), 0, 0) != probe) return nullptr;
  }
  Fill(dc.get(), all, background);
  ::DrawCaption(window, dc.get(), &rect, DC_ICON | DC_INBUTTON);
  bool drawn = false;
  for (int y = 0; y < height && !drawn; ++y)
    for (int x = 0; x <= width && !drawn; ++x) drawn = PixelAt(dc.get(), x, y) != background;
  if (!drawn) return nullptr;

  Pixels32 cut;
  cut.width = width;
  cut.height = height;
  cut.argb.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = PixelAt(dc.get(), x + 1, y);
      cut.argb[static_cast<std::size_t>(y) * width + x] =
          (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
          GetBValue(c);
    }
  return IconFromColourKey(cut, background);
}

}  // namespace cadrelle

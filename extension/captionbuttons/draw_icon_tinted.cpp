#include "extension/captionbuttons/draw_icon_tinted.h"

#include <algorithm>
#include <vector>

#include "foundation/icons/icon_images.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

// Premultiplied 0xAARRGGBB pixels of one size.
struct Premultiplied {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return argb[static_cast<std::size_t>(y) * width + x];
  }
};

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// x * y / 255, rounded.
std::uint32_t Scale(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// The icon at its own size, placed in a source of sourceSize, its colours scaled by the tint.
// Drawn once over black and once over white: the difference gives each pixel's coverage, the
// black drawing its premultiplied colour, whatever kind of transparency the icon has.
bool TintedSource(HICON icon, SIZE sourceSize, std::uint32_t tintColor, Premultiplied& source) {
  Pixels32 onBlack, onWhite;
  if (!DrawIconPixels(icon, RGB(0, 0, 0), onBlack) || !DrawIconPixels(icon, RGB(255, 255, 255), onWhite) ||
      onBlack.width != onWhite.width || onBlack.height != onWhite.height)
    return false;
  source.width = sourceSize.cx;
  source.height = sourceSize.cy;
  source.argb.assign(static_cast<std::size_t>(source.width) * source.height, 0);
  const int width = std::min(source.width, onBlack.width);
  const int height = std::min(source.height, onBlack.height);
  const std::uint32_t tint[3] = {Channel(tintColor, 16), Channel(tintColor, 8), Channel(tintColor, 0)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t black = onBlack.At(x, y), white = onWhite.At(x, y);
      // Over black a pixel shows c * a, over white c * a + 255 - a.
      std::uint32_t alpha = 0;
      for (int shift : {16, 8, 0}) {
        const std::uint32_t shown = Channel(white, shift) - std::min(Channel(white, shift), Channel(black, shift));
        alpha = std::max(alpha, 255 - std::min<std::uint32_t>(255, shown));
      }
      std::uint32_t pixel = alpha << 24;
      for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        pixel |= std::min(alpha, Scale(Channel(black, shift), tint[i])) << shift;
      }
      source.argb[static_cast<std::size_t>(y) * source.width + x] = pixel;
    }
  }
  return true;
}

// Bilinear resampling of premultiplied pixels, sample centres mapped onto each other.
Premultiplied Resized(const Premultiplied& source, SIZE size) {
  if (size.cx == source.width && size.cy == source.height) return source;
  Premultiplied result;
  result.width = size.cx;
  result.height = size.cy;
  result.argb.assign(static_cast<std::size_t>(size.cx) * size.cy, 0);
  for (int y = 0; y < size.cy; ++y) {
    const double sy = (y + 0.5) * source.height / size.cy - 0.5;
    const int y0 = static_cast<int>(sy < 0 ? sy - 1 : sy);
    const double fy = sy - y0;
    for (int x = 0; x < size.cx; ++x) {
      const double sx = (x + 0.5) * source.width / size.cx - 0.5;
      const int x0 = static_cast<int>(sx < 0 ? sx - 1 : sx);
      const double fx = sx - x0;
      const std::uint32_t p[4] = {source.At(x0, y0), source.At(x0 + 1, y0), source.At(x0, y0 + 1),
                                  source.At(x0 + 1, y0 + 1)};
      const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      std::uint32_t pixel = 0;
      for (int shift : {24, 16, 8, 0}) {
        double v = 0;
        for (int i = 0; i < 4; ++i) v += w[i] * Channel(p[i], shift);
        pixel |= std::min<std::uint32_t>(255, static_cast<std::uint32_t>(v + 0.5)) << shift;
      }
      result.argb[static_cast<std::size_t>(y) * size.cx + x] = pixel;
    }
  }
  return result;
}

// "Source over" of one premultiplied pixel: the colour is the same whether the target keeps
// alpha (a layered window's bitmap) or not (a window's frame).
std::uint32_t Over(std::uint32_t source, std::uint32_t target) {
  const std::uint32_t rest = 255 - Channel(source, 24);
  std::uint32_t pixel = 0;
  for (int shift : {24, 16, 8, 0})
    pixel |= std::min<std::uint32_t>(255, Channel(source, shift) + Scale(Channel(target, shift), rest)) << shift;
  return pixel;
}

// Neither fully transparent nor fully opaque, premultiplied.
std::uint32_t BackgroundPixel(std::uint32_t color) {
  const std::uint32_t alpha = std::clamp<std::uint32_t>(color >> 24, 1, 254);
  return (alpha << 24) | (Scale(Channel(color, 16), alpha) << 16) | (Scale(Channel(color, 8), alpha) << 8) |
         Scale(Channel(color, 0), alpha);
}

}  // namespace

bool DrawIconTinted(HDC dc, const RECT& rect, HICON icon, SIZE sourceSize, SIZE destSize, std::uint32_t backgroundColor,
                    std::uint32_t tintColor) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (!dc || !icon || width <= 0 || height <= 0 || sourceSize.cx <= 0 || sourceSize.cy <= 0 || destSize.cx <= 0 ||
      destSize.cy <= 0)
    return false;
  Premultiplied source;
  if (!TintedSource(icon, sourceSize, tintColor, source)) return false;
  const Premultiplied glyph = Resized(source, destSize);

  // The rectangle's pixels are read, composed and written back in one 32-bit bitmap.
  BITMAPINFO info = TopDown32(width, height);
  void* bits = nullptr;
  const win::Bitmap canvas(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const win::MemoryDc canvasDc(::CreateCompatibleDC(dc));
  if (!canvas || !bits || !canvasDc) return false;
  const win::SelectObjectScope select(canvasDc.get(), canvas.get());
  if (!::BitBlt(canvasDc.get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY)) return false;
  ::GdiFlush();
  auto* pixels = static_cast<std::uint32_t*>(bits);
  const std::uint32_t background = BackgroundPixel(backgroundColor);
  for (int i = 0; i < width * height; ++i) pixels[i] = Over(background, pixels[i]);
  const int left = width > destSize.cx ? (width - destSize.cx) / 2 : 0;
  const int top = height > destSize.cy ? (height - destSize.cy) / 2 : 0;
  for (int y = 0; y < glyph.height && top + y < height; ++y)
    for (int x = 0; x < glyph.width && left + x < width; ++x) {
      std::uint32_t& target = pixels[(top + y) * width + left + x];
      target = Over(glyph.At(x, y), target);
    }
  return ::BitBlt(dc, rect.left, rect.top, width, height, canvasDc.get(), 0, 0, SRCCOPY) != FALSE;
}

}  // namespace cadrelle::hook

#include "foundation/icons/icon_images.h"

#include <cmath>

#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

// Image sizes beyond any icon or caption-button image: a damaged bitmap cannot make GDI
// allocate without bound.
constexpr int kMaxImageSide = 4096;

std::uint32_t ToArgb(COLORREF colour, std::uint32_t alpha) {
  return (alpha << 24) | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

struct IconParts {
  win::Bitmap colour;
  win::Bitmap mask;
};

bool GetIconParts(HICON icon, IconParts& parts) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return false;
  parts.colour.reset(info.hbmColor);
  parts.mask.reset(info.hbmMask);
  return parts.mask.valid();
}

template <typename Rule>
HICON ConvertIcon(HICON icon, Rule rule) {
  IconParts parts;
  if (!GetIconParts(icon, parts)) return nullptr;
  Pixels32 mask;
  if (!ReadPixels32(parts.mask.get(), mask)) return nullptr;
  Pixels32 colour;
  if (parts.colour) {
    if (!ReadPixels32(parts.colour.get(), colour)) return nullptr;
  } else {
    // A monochrome icon: the lower half of its mask is the image.
    colour.width = mask.width;
    colour.height = mask.height / 2;
    colour.argb.assign(mask.argb.begin() + static_cast<std::ptrdiff_t>(colour.width) * colour.height,
                       mask.argb.end());
    mask.height = colour.height;
    mask.argb.resize(static_cast<std::size_t>(mask.width) * mask.height);
  }
  if (colour.width != mask.width || colour.height > mask.height) return nullptr;
  BITMAP colourInfo{};
  const bool colour32 = parts.colour && ::GetObjectW(parts.colour.get(), sizeof(colourInfo), &colourInfo) &&
                        colourInfo.bmBitsPixel == 32;
  auto opaque = [&](std::size_t i) { return (mask.argb[i] & 0x00FFFFFF) == 0; };
  bool hasAlpha = false;
  if (colour32)
    for (std::size_t i = 0; i < colour.argb.size() && !hasAlpha; ++i)
      hasAlpha = opaque(i) && (colour.argb[i] >> 24) != 0;
  Pixels32 result = colour;
  for (std::size_t i = 0; i < result.argb.size(); ++i) {
    if (!opaque(i)) {
      result.argb[i] = 0;
      continue;
    }
    const std::uint32_t alpha = hasAlpha ? colour.argb[i] >> 24 : 0xFF;
    result.argb[i] = (alpha << 24) | rule(colour.argb[i] & 0x00FFFFFF);
  }
  win::Bitmap bitmap(CreateDib32(result));
  if (!bitmap) return nullptr;
  win::Bitmap ownMask(::CreateBitmap(result.width, result.height, 1, 1, nullptr));
  if (!ownMask) return nullptr;
  {
    win::MemoryDc from(::CreateCompatibleDC(nullptr));
    win::MemoryDc to(::CreateCompatibleDC(nullptr));
    win::SelectObjectScope selectFrom(from.get(), parts.mask.get());
    win::SelectObjectScope selectTo(to.get(), ownMask.get());
    ::BitBlt(to.get(), 0, 0, result.width, result.height, from.get(), 0, 0, SRCCOPY);
  }
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = bitmap.get();
  info.hbmMask = ownMask.get();
  return ::CreateIconIndirect(&info);
}

std::uint8_t Channel(std::uint32_t rgb, int shift) { return static_cast<std::uint8_t>((rgb >> shift) & 0xFF); }

}  // namespace

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

bool ReadPixels32(HBITMAP bitmap, Pixels32& pixels) {
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return false;
  if (info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > kMaxImageSide || info.bmHeight > kMaxImageSide)
    return false;
  pixels.width = info.bmWidth;
  pixels.height = info.bmHeight;
  pixels.argb.assign(static_cast<std::size_t>(pixels.width) * pixels.height, 0);
  BITMAPINFO header = TopDown32(pixels.width, pixels.height);
  win::WindowDc screen(nullptr);
  return ::GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(pixels.height), pixels.argb.data(), &header,
                     DIB_RGB_COLORS) == pixels.height;
}

HBITMAP CreateDib32(const Pixels32& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > kMaxImageSide || pixels.height > kMaxImageSide ||
      pixels.argb.size() != static_cast<std::size_t>(pixels.width) * pixels.height)
    return nullptr;
  BITMAPINFO header = TopDown32(pixels.width, pixels.height);
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    return nullptr;
  }
  std::copy(pixels.argb.begin(), pixels.argb.end(), static_cast<std::uint32_t*>(bits));
  ::GdiFlush();
  return bitmap;
}

SIZE IconSize(HICON icon) {
  IconParts parts;
  if (!GetIconParts(icon, parts)) return {0, 0};
  BITMAP info{};
  if (!::GetObjectW(parts.mask.get(), sizeof(info), &info)) return {0, 0};
  return {info.bmWidth, parts.colour ? info.bmHeight : info.bmHeight / 2};
}

bool DrawIconPixels(HICON icon, COLORREF background, Pixels32& pixels, int width, int height) {
  const SIZE size = IconSize(icon);
  if (width <= 0) width = size.cx;
  if (height <= 0) height = size.cy;
  if (width <= 0 || height <= 0) return false;
  Pixels32 canvas;
  canvas.width = width;
  canvas.height = height;
  canvas.argb.assign(static_cast<std::size_t>(width) * height, ToArgb(background, 0xFF));
  win::Bitmap bitmap(CreateDib32(canvas));
  if (!bitmap) return false;
  {
    win::MemoryDc dc(::CreateCompatibleDC(nullptr));
    win::SelectObjectScope select(dc.get(), bitmap.get());
    if (!::DrawIconEx(dc.get(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL)) return false;
  }
  return ReadPixels32(bitmap.get(), pixels);
}

HIMAGELIST CreateScreenImageList(int width, int height, int count, bool mirror, bool mask) {
  win::WindowDc screen(nullptr);
  const int depth = ::GetDeviceCaps(screen.get(), PLANES) * ::GetDeviceCaps(screen.get(), BITSPIXEL);
  UINT flags = depth > 8 ? ILC_COLOR32 : ILC_COLORDDB;
  if (mask) flags |= ILC_MASK;
  if (mirror) flags |= ILC_MIRROR;
  return ::ImageList_Create(width, height, flags, count, count);
}

HICON IconFromBitmapHandle(HBITMAP colour, HBITMAP mask, int& width, int index, int& height) {
  BITMAP info{};
  if (!colour || !::GetObjectW(colour, sizeof(info), &info)) return nullptr;
  if (width <= 0) width = info.bmWidth;
  if (height <= 0) height = info.bmHeight;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
  HIMAGELIST list = CreateScreenImageList(width, height, 1, false, mask != nullptr);
  if (!list) return nullptr;
  const int first = ::ImageList_Add(list, colour, mask);
  HICON icon = nullptr;
  if (first >= 0) icon = ::ImageList_GetIcon(list, index < 0 ? first : index, ILD_NORMAL);
  ::ImageList_Destroy(list);
  return icon;
}

HICON CreateIconFromBitmap(HBITMAP bitmap, int& width, int& height, int index, COLORREF transparent) {
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return nullptr;
  Pixels32 pixels;
  if (!ReadPixels32(bitmap, pixels)) return nullptr;
  const std::uint32_t key = transparent == kBottomLeftTransparent
                                ? pixels.At(0, pixels.height - 1) & 0x00FFFFFF
                                : ToArgb(transparent, 0);
  if (info.bmBitsPixel == 1) {
    // Set pixels draw in the button-text colour; the mask is made from the key.
    Pixels32 colour = pixels;
    Pixels32 maskPixels = pixels;
    const std::uint32_t text = ToArgb(::GetSysColor(COLOR_BTNTEXT), 0);
    for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
      const bool clear = (pixels.argb[i] & 0x00FFFFFF) == key;
      colour.argb[i] = clear ? 0 : ((pixels.argb[i] & 0x00FFFFFF) == 0 ? text : pixels.argb[i] & 0x00FFFFFF);
      maskPixels.argb[i] = clear ? 0x00FFFFFF : 0;
    }
    win::Bitmap colourBitmap(CreateDib32(colour));
    win::Bitmap maskBitmap(::CreateBitmap(pixels.width, pixels.height, 1, 1, nullptr));
    if (!colourBitmap || !maskBitmap) return nullptr;
    BITMAPINFO header = TopDown32(pixels.width, pixels.height);
    win::WindowDc screen(nullptr);
    ::SetDIBits(screen.get(), maskBitmap.get(), 0, static_cast<UINT>(pixels.height), maskPixels.argb.data(),
                &header, DIB_RGB_COLORS);
    // The colour bitmap has no alpha: give it a plain one through a masked image list.
    HIMAGELIST list = ::ImageList_Create(width > 0 ? width : pixels.width, height > 0 ? height : pixels.height,
                                         ILC_COLOR24 | ILC_MASK, 1, 1);
    if (!list) return nullptr;
    if (width <= 0) width = pixels.width;
    if (height <= 0) height = pixels.height;
    const int first = ::ImageList_Add(list, colourBitmap.get(), maskBitmap.get());
    HICON icon = first >= 0 ? ::ImageList_GetIcon(list, index < 0 ? first : index, ILD_NORMAL) : nullptr;
    ::ImageList_Destroy(list);
    return icon;
  }
  if (info.bmBitsPixel == 32) return IconFromBitmapHandle(bitmap, nullptr, width, index, height);
  for (std::uint32_t& pixel : pixels.argb)
    pixel = (pixel & 0x00FFFFFF) == key ? 0 : (pixel | 0xFF000000);
  win::Bitmap converted(CreateDib32(pixels));
  if (!converted) return nullptr;
  return IconFromBitmapHandle(converted.get(), nullptr, width, index, height);
}

HICON IconFromColourKey(const Pixels32& pixels, COLORREF transparent) {
  Pixels32 keyed = pixels;
  const std::uint32_t key = ToArgb(transparent, 0);
  for (std::uint32_t& pixel : keyed.argb)
    pixel = (pixel & 0x00FFFFFF) == key ? 0 : (pixel | 0xFF000000);
  win::Bitmap bitmap(CreateDib32(keyed));
  if (!bitmap) return nullptr;
  int width = keyed.width;
  int height = keyed.height;
  return IconFromBitmapHandle(bitmap.get(), nullptr, width, -1, height);
}

HICON InvertIconColors(HICON icon) {
  return ConvertIcon(icon, [](std::uint32_t rgb) { return ~rgb & 0x00FFFFFF; });
}

HICON GrayscaleIcon(HICON icon) {
  return ConvertIcon(icon, [](std::uint32_t rgb) {
    const double grey = 0.2126 * Channel(rgb, 16) + 0.7152 * Channel(rgb, 8) + 0.0722 * Channel(rgb, 0);
    const auto g = static_cast<std::uint32_t>(std::nearbyint(grey));  // the default mode rounds halves to even
    return (g << 16) | (g << 8) | g;
  });
}

}  // namespace cadrelle

#pragma once
// Reading pixels back for the drawing tests: the bits of an icon and of a 32-bit surface.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle::test {

// Top-down 0xAARRGGBB pixels of a 32-bit surface.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

inline Pixels ReadBitmapPixels(HBITMAP bitmap) {
  Pixels p;
  BITMAP bm{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(bm), &bm)) return p;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  p.argb.resize(static_cast<std::size_t>(bm.bmWidth) * bm.bmHeight);
  win::WindowDc screen(nullptr);
  if (::GetDIBits(screen.get(), bitmap, 0, bm.bmHeight, p.argb.data(), &info, DIB_RGB_COLORS) != bm.bmHeight) {
    p.argb.clear();
    return p;
  }
  p.width = bm.bmWidth;
  p.height = bm.bmHeight;
  return p;
}

// The colour bits of an icon (alpha included).
inline Pixels ReadIconPixels(HICON icon) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return {};
  win::Bitmap color(info.hbmColor), mask(info.hbmMask);
  return ReadBitmapPixels(color.get());
}

// A 32-bit top-down DIB section selected into a memory DC, filled with one colour.
class Surface {
 public:
  Surface(int width, int height, std::uint32_t fill) : dc_(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
    old_ = ::SelectObject(dc_.get(), bitmap_.get());
    width_ = width;
    height_ = height;
    for (int i = 0; i < width * height; ++i) bits_[i] = fill;
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() { ::SelectObject(dc_.get(), old_); }

  HDC dc() const { return dc_.get(); }
  std::uint32_t At(int x, int y) const {
    ::GdiFlush();
    return bits_[y * width_ + x];
  }

 private:
  win::MemoryDc dc_;
  win::Bitmap bitmap_;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace cadrelle::test

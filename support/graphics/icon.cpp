#include "support/graphics/icon.h"

namespace cadrelle {

bool TIcon::SetHandle(HICON icon) noexcept {
  icon_.reset(icon);
  width_ = height_ = 0;
  if (!icon) return true;
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) {
    icon_.reset();
    return false;
  }
  win::Bitmap color(info.hbmColor);
  win::Bitmap mask(info.hbmMask);
  BITMAP bm{};
  if (color && ::GetObjectW(color.get(), sizeof(bm), &bm)) {
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;
  } else if (mask && ::GetObjectW(mask.get(), sizeof(bm), &bm)) {
    // A monochrome icon stacks its AND and XOR masks in one bitmap of double height.
    width_ = bm.bmWidth;
    height_ = bm.bmHeight / 2;
  }
  return true;
}

HICON TIcon::ReleaseHandle() noexcept {
  width_ = height_ = 0;
  return icon_.release();
}

}  // namespace cadrelle

#pragma once
// An icon that owns its HICON; its size is read from the icon's bitmaps when it is taken over.
#include <windows.h>

#include "support/win/unique_handle.h"

namespace cadrelle {

class TIcon {
 public:
  TIcon() = default;
  TIcon(TIcon&&) noexcept = default;
  TIcon& operator=(TIcon&&) noexcept = default;

  HICON Handle() const noexcept { return icon_.get(); }
  // Takes the icon over; false and empty when it is no icon.
  bool SetHandle(HICON icon) noexcept;
  HICON ReleaseHandle() noexcept;
  bool Empty() const noexcept { return !icon_; }
  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }

 private:
  win::Icon icon_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace cadrelle

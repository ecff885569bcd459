#pragma once
// The scratch bitmap of the buttons' buffered painting into a window's frame (a button copies
// the frame's pixels under it into the bitmap, draws itself there and copies the result back).
// One memory DC and the bitmaps of the last two sizes asked for (the buttons share one size,
// the toggle button has another) are made on first use and kept until the trigger leaves the
// window or the display changes, so that a frame paint creates no GDI object.
#include <windows.h>

#include "support/win/unique_handle.h"

namespace cadrelle::hook {

class CaptionPaintBuffer {
 public:
  CaptionPaintBuffer() = default;
  ~CaptionPaintBuffer() { Reset(); }
  CaptionPaintBuffer(const CaptionPaintBuffer&) = delete;
  CaptionPaintBuffer& operator=(const CaptionPaintBuffer&) = delete;

  // A memory DC with a bitmap of exactly this size selected (compatible with the screen, with a
  // right-to-left layout when asked): valid until the next call or Reset. Null when GDI
  // refuses.
  HDC Select(int width, int height, bool rtl) noexcept;
  // Frees the DC and the bitmaps (the display's format may have changed).
  void Reset() noexcept;
  // How many bitmaps were made so far (the benchmark checks that a paint makes none).
  static int BitmapsMade() noexcept;

 private:
  struct Slot {
    win::Bitmap bitmap;
    SIZE size{};
    unsigned lastUse = 0;
  };
  win::MemoryDc dc_;
  HGDIOBJ original_ = nullptr;
  Slot slots_[2];
  int selected_ = -1;
  unsigned clock_ = 0;
  DWORD layout_ = 0;  // a new DC's
};

}  // namespace cadrelle::hook

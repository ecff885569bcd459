#include "extension/captionbuttons/caption_paint_buffer.h"

#include <algorithm>
#include <atomic>

#include "support/win/scoped_dc.h"

namespace cadrelle::hook {
namespace {

std::atomic<int> g_bitmapsMade{0};

}  // namespace

int CaptionPaintBuffer::BitmapsMade() noexcept { return g_bitmapsMade.load(); }

HDC CaptionPaintBuffer::Select(int width, int height, bool rtl) noexcept {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!dc_) {
    win::WindowDc screen(nullptr);
    dc_.reset(::CreateCompatibleDC(screen.get()));
    if (!dc_) return nullptr;
    original_ = ::GetCurrentObject(dc_.get(), OBJ_BITMAP);
  }
  int slot = -1;
  for (int i = 0; i < 2; ++i)
    if (slots_[i].bitmap && slots_[i].size.cx == width && slots_[i].size.cy == height) slot = i;
  if (slot < 0) {
    // The slot used least recently gives way.
    slot = slots_[0].lastUse <= slots_[1].lastUse ? 0 : 1;
    if (selected_ == slot) {
      ::SelectObject(dc_.get(), original_);
      selected_ = -1;
    }
    win::WindowDc screen(nullptr);
    slots_[slot].bitmap.reset(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!slots_[slot].bitmap) return nullptr;
    slots_[slot].size = SIZE{width, height};
    ++g_bitmapsMade;
  }
  slots_[slot].lastUse = ++clock_;
  if (selected_ != slot) {
    ::SelectObject(dc_.get(), slots_[slot].bitmap.get());
    selected_ = slot;
  }
  // What a paint leaves in the DC keeps its layout (the button's own drawing changes no state,
  // the system's drawing is undone after it), so the layout set here stays until asked otherwise.
  const DWORD layout = rtl ? LAYOUT_RTL : 0;
  if (layout != layout_) {
    ::SetLayout(dc_.get(), layout);
    layout_ = layout;
  }
  return dc_.get();
}

void CaptionPaintBuffer::Reset() noexcept {
  if (dc_ && selected_ >= 0) ::SelectObject(dc_.get(), original_);
  selected_ = -1;
  dc_.reset();
  for (Slot& slot : slots_) {
    slot.bitmap.reset();
    slot.size = SIZE{};
    slot.lastUse = 0;
  }
  original_ = nullptr;
  layout_ = 0;
}

}  // namespace cadrelle::hook

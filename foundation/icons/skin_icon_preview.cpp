#include "foundation/icons/skin_icon_preview.h"

#include "foundation/icons/icon_images.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

bool PaintSkinIconPreview(HICON button, HICON background, HBITMAP bitmap, COLORREF colour) {
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return false;
  win::MemoryDc dc(::CreateCompatibleDC(nullptr));
  if (!dc) return false;
  const win::SelectObjectScope select(dc.get(), bitmap);
  RECT all{0, 0, info.bmWidth, info.bmHeight};
  win::Brush fill(::CreateSolidBrush(colour));
  ::FillRect(dc.get(), &all, fill.get());
  if (background)
    ::DrawIconEx(dc.get(), 0, 0, background, info.bmWidth, info.bmHeight, 0, nullptr, DI_NORMAL);
  else
    ::DrawFrameControl(dc.get(), &all, DFC_BUTTON, DFCS_BUTTONPUSH);
  if (button) {
    const SIZE size = IconSize(button);
    // Integer division rounds toward zero, also for an icon larger than the bitmap.
    ::DrawIconEx(dc.get(), (info.bmWidth - size.cx) / 2, (info.bmHeight - size.cy) / 2, button, size.cx, size.cy, 0,
                 nullptr, DI_NORMAL);
  }
  ::GdiFlush();
  return true;
}

}  // namespace cadrelle

#include "foundation/skins/skin_preview_icons.h"

#include "foundation/icons/icon_images.h"
#include "foundation/icons/icon_to_description.h"
#include "foundation/icons/skin_icon_preview.h"
#include "foundation/skins/skin_manager.h"

namespace cadrelle {

win::Bitmap PaintSkinButtonPreview(TSkinManager& skins, std::string_view name, int width, int height,
                                   int bitsPerPixel) {
  const TSkinIcon* image = skins.GetIcon(name);
  if (!image || !image->Handle() || width <= 0 || height <= 0) return win::Bitmap();
  const TSkinIcon* background = skins.GetIcon("CAPTIONBUTTONBACKGROUND");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win::Bitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return win::Bitmap();
  if (!PaintSkinIconPreview(image->Handle(), background ? background->Handle() : nullptr, bitmap.get(),
                            kSkinPreviewBackdrop))
    return win::Bitmap();
  return bitmap;
}

std::string SkinButtonPreviewDescription(TSkinManager& skins, std::string_view name, int width, int height) {
  const win::Bitmap preview = PaintSkinButtonPreview(skins, name, width, height, 24);
  Pixels32 pixels;
  if (!preview || !ReadPixels32(preview.get(), pixels)) return {};
  const win::Icon icon(IconFromColourKey(pixels, kSkinPreviewBackdrop));
  return IconToDescription(icon.get(), "", "", -1);
}

}  // namespace cadrelle

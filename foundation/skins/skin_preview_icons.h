#pragma once
// Previews of a skin's caption buttons: a button image over the skin's normal background
// ("CAPTIONBUTTONBACKGROUND") on a lime backdrop, which the lists show as transparent.
#include <windows.h>

#include <string>
#include <string_view>

#include "support/win/unique_handle.h"

namespace cadrelle {

class TSkinManager;

inline constexpr COLORREF kSkinPreviewBackdrop = RGB(0, 255, 0);

// A DIB section of the size and bit depth with the image's preview; null when the manager has
// no image of the name (or it has no picture).
win::Bitmap PaintSkinButtonPreview(TSkinManager& skins, std::string_view name, int width, int height,
                                   int bitsPerPixel);
// The icon of that preview at the size (lime clear) as an inline icon description; empty
// when there is no preview.
std::string SkinButtonPreviewDescription(TSkinManager& skins, std::string_view name, int width, int height);

}  // namespace cadrelle

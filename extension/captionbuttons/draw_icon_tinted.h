#pragma once
// Desaturated caption-button icons drawn in the title bar's colours: the rectangle is covered
// with the background colour, then the icon's colours, scaled by the tint (red, green and blue
// each by the tint's channel / 255, alpha kept), are drawn over it at destSize, centred where
// the rectangle is larger (resampled bilinearly when destSize is not the icon's size). Plain
// GDI and the library's own arithmetic: no drawing library is loaded into the hooked program.
#include <windows.h>

#include <cstdint>

namespace cadrelle::hook {

// Colours are 0xAARRGGBB. The background's alpha is kept within 1 .. 254. The target's
// pixels are composed as premultiplied colour ("source over"), so a layered window's bitmap
// gets the coverage in its alpha and an opaque frame the same colours. False when nothing
// was drawn (no icon, an empty rectangle or size, no bitmap).
bool DrawIconTinted(HDC dc, const RECT& rect, HICON icon, SIZE sourceSize, SIZE destSize, std::uint32_t backgroundColor,
                    std::uint32_t tintColor);

}  // namespace cadrelle::hook

#pragma once
// Desaturated caption-button icons drawn in the title bar's colours: the icon is drawn into a
// 32-bit ARGB bitmap at its own size, and that bitmap is drawn through a colour matrix that
// scales red, green and blue by the tint over the rectangle filled with the background colour.
#include <windows.h>

#include <cstdint>

namespace cadrelle::hook {

class TIconManagerPool;

// Colours are 0xAARRGGBB. The background's alpha is kept within 1 .. 254. The bitmap is drawn
// at destSize, centred where the rectangle is larger. Nothing is drawn unless the pool has
// GDI+ running (counted as one drawing while it runs); false then.
bool DrawIconTinted(TIconManagerPool& pool, HDC dc, const RECT& rect, HICON icon, SIZE sourceSize, SIZE destSize,
                    std::uint32_t backgroundColor, std::uint32_t tintColor);

}  // namespace cadrelle::hook

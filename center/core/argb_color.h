#pragma once
// Colours for GDI+ drawing of the center's skin images.
#include <cstdint>

#include "support/graphics/colors.h"

namespace cadrelle::center {

// An opaque GDI+ colour (0xAARRGGBB) of the colour: a system colour (negative value) is read
// for its low byte first.
std::uint32_t ColorToARGB(TColor color) noexcept;

}  // namespace cadrelle::center

#pragma once
// A caption-button skin that a test makes in its own process (Wine draws no icon handle of
// another process): names to icon records as the icon pool reads a published skin, each icon
// of one colour, the icons kept alive by the skin. Screen colours are 0x00RRGGBB.
#include <windows.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "foundation/icons/icon_images.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook::captionskin {

// The backgrounds' colours by state (Backgrounds()).
inline constexpr DWORD kMain = 0x40C040, kDown = 0xC04040, kHot = 0x4040C0, kInactive = 0x808000,
                       kInactiveHot = 0x008080;
// The colour that stands for transparent pixels.
inline constexpr DWORD kTransparentKey = 0x010203;

inline COLORREF Ref(DWORD rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// An icon of one colour with a transparent border of `margin` pixels.
inline HICON SolidIcon(DWORD colour, int width, int height, int margin = 0) {
  Pixels32 pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.argb.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= margin && y >= margin && x < width - margin && y < height - margin;
      pixels.argb[static_cast<std::size_t>(y) * width + x] = 0xFF000000 | (inside ? colour : kTransparentKey);
    }
  return IconFromColourKey(pixels, Ref(kTransparentKey));
}

class Skin {
 public:
  Skin& Icon(const std::string& name, DWORD colour, int width, int height, int margins = 2, DWORD inverted = 0,
             int transparentMargin = 0) {
    HICON main = Keep(SolidIcon(colour, width, height, transparentMargin));
    HICON second = inverted ? Keep(SolidIcon(inverted, width, height, transparentMargin)) : nullptr;
    AppendPackedValue(list_, name);
    AppendPackedValue(list_, PackValues({PackedHandle(main), width, height, margins, PackedHandle(second)}));
    return *this;
  }
  Skin& Desaturated() {
    AppendPackedValue(list_, std::string("skin_options"));
    AppendPackedValue(list_, std::string("desaturated_icons"));
    return *this;
  }
  // The usual backgrounds of every state, in the colours above.
  Skin& Backgrounds(int transparentMargin = 0) {
    const std::pair<const char*, DWORD> states[] = {{"", kMain}, {"_DOWN", kDown}, {"_HOT", kHot},
                                                    {"_INACTIVE", kInactive}, {"_INACTIVE_HOT", kInactiveHot}};
    for (const auto& [suffix, colour] : states)
      Icon(std::string("CAPTIONBUTTONBACKGROUND") + suffix, colour, 24, 18, 2, 0, transparentMargin);
    return *this;
  }
  // What the pool reads: the skin's name and its list.
  std::string Text(const std::string& skinName) const {
    std::string text;
    AppendPackedValue(text, skinName);
    AppendPackedValue(text, list_);
    return text;
  }

 private:
  HICON Keep(HICON icon) {
    icons_.emplace_back(icon);
    return icon;
  }
  std::string list_;
  std::vector<win::Icon> icons_;
};

}  // namespace cadrelle::hook::captionskin

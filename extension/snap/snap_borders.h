#pragma once
// The four borders of a rectangle as the snapping code names them: a rectangle is four
// integers in the order left, top, right, bottom, and a border's number is its place there.
// The horizontal borders are left and right (they move along x), the vertical ones top and
// bottom; a border's opposite is the other one of its pair.
#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

namespace cadrelle::hook {

enum TSnapBorder : int { sbLeft = 0, sbTop = 1, sbRight = 2, sbBottom = 3 };
inline constexpr std::array<TSnapBorder, 4> kSnapBorders{sbLeft, sbTop, sbRight, sbBottom};

// Bit n stands for border n.
using TSnapBorderSet = unsigned;
constexpr TSnapBorderSet BorderBit(TSnapBorder border) noexcept { return 1u << border; }
inline constexpr TSnapBorderSet kHorizontalBorders = (1u << sbLeft) | (1u << sbRight);
inline constexpr TSnapBorderSet kVerticalBorders = (1u << sbTop) | (1u << sbBottom);

// One 32-bit value per border.
using TRectBorders = std::array<std::int32_t, 4>;

constexpr TSnapBorder Opposite(TSnapBorder border) noexcept {
  return static_cast<TSnapBorder>((border + 2) % 4);
}
constexpr bool IsHorizontalBorder(TSnapBorder border) noexcept { return border == sbLeft || border == sbRight; }
// Left and top lie at the low end of their axis: moving them outwards makes them smaller.
constexpr bool IsLowBorder(TSnapBorder border) noexcept { return border == sbLeft || border == sbTop; }

inline LONG& BorderOf(RECT& rect, TSnapBorder border) noexcept {
  switch (border) {
    case sbLeft:
      return rect.left;
    case sbTop:
      return rect.top;
    case sbRight:
      return rect.right;
    default:
      return rect.bottom;
  }
}
inline LONG BorderOf(const RECT& rect, TSnapBorder border) noexcept {
  return BorderOf(const_cast<RECT&>(rect), border);
}

// "left", "top", "right", "bottom".
const char* BorderName(TSnapBorder border) noexcept;

// A piece of another window's visible border (or, for an MDI child, its whole rectangle), the
// side of that window it belongs to, the window, and whether it still counts.
struct TEdge {
  RECT Edge{};
  TSnapBorder Side = sbLeft;
  HWND Wnd = nullptr;
  bool Active = true;
};
using TEdges = std::vector<TEdge>;

}  // namespace cadrelle::hook

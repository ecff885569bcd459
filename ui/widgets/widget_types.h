#pragma once
// The small value types of the widget layer: alignment, anchors, size constraints, modal
// results, and the base of the objects a widget points back to.
#include <cstdint>

namespace cadrelle::widgets {

// Order of the engine: top, bottom, left, right, client; None places by bounds and anchors.
enum class Align : std::uint8_t { None, Top, Bottom, Left, Right, Client, Custom };

// Text alignment in the order of its names "taLeftJustify", "taRightJustify", "taCenter".
enum class TextAlign : std::uint8_t { Left, Right, Center };

using Anchors = std::uint8_t;
inline constexpr Anchors akLeft = 0x1;
inline constexpr Anchors akTop = 0x2;
inline constexpr Anchors akRight = 0x4;
inline constexpr Anchors akBottom = 0x8;
inline constexpr Anchors kDefaultAnchors = akLeft | akTop;

// 0 means "none" for every bound.
struct SizeConstraints {
  int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
  bool operator==(const SizeConstraints&) const = default;
};

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;

// What owns a widget and is found from it (the model control). The widget holds it as a plain
// pointer: the owner outlives its widget and clears the pointer before it lets the widget go.
class WidgetOwner {
 public:
  virtual ~WidgetOwner() = default;
};

}  // namespace cadrelle::widgets

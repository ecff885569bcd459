#pragma once
// Where the children of a container go: the aligned ones take the edges of the client area in
// the order top, bottom, left, right, then client takes what is left (each group in child
// order); the others keep their distances to the edges they are anchored to. Pure arithmetic,
// so the container applies all results in one batch.
#include <windows.h>

#include <span>

#include "ui/widgets/widget_types.h"

namespace cadrelle::widgets {

struct AlignSlot {
  Align align = Align::None;
  Anchors anchors = kDefaultAnchors;
  bool visible = true;
  RECT bounds{};           // in: the current bounds; out: where the child goes
  RECT anchorOrigin{};     // the bounds when the anchor reference was taken
  SIZE anchorReference{};  // the container's client size then; 0 x 0: not taken yet
  SizeConstraints constraints;
};

// A size within the constraints (0 = no bound) and never negative.
int ConstrainSize(int size, int minimum, int maximum) noexcept;

// Arranges the slots inside the client rectangle. An anchored slot whose reference is not
// taken keeps its bounds.
void ArrangeSlots(const RECT& client, std::span<AlignSlot> slots) noexcept;

}  // namespace cadrelle::widgets

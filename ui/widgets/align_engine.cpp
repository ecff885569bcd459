#include "ui/widgets/align_engine.h"

namespace cadrelle::widgets {

int ConstrainSize(int size, int minimum, int maximum) noexcept {
  if (maximum > 0 && size > maximum) size = maximum;
  if (minimum > 0 && size < minimum) size = minimum;
  return size < 0 ? 0 : size;
}

namespace align_engine {

int Width(const RECT& r) noexcept { return r.right - r.left; }
int Height(const RECT& r) noexcept { return r.bottom - r.top; }

void PlaceAligned(RECT& rest, AlignSlot& slot) noexcept {
  const SizeConstraints& c = slot.constraints;
  int w = ConstrainSize(Width(slot.bounds), c.minWidth, c.maxWidth);
  int h = ConstrainSize(Height(slot.bounds), c.minHeight, c.maxHeight);
  const int restW = Width(rest) > 0 ? Width(rest) : 0, restH = Height(rest) > 0 ? Height(rest) : 0;
  switch (slot.align) {
    case Align::Top:
      w = ConstrainSize(restW, c.minWidth, c.maxWidth);
      slot.bounds = {rest.left, rest.top, rest.left + w, rest.top + h};
      rest.top += h;
      break;
    case Align::Bottom:
      w = ConstrainSize(restW, c.minWidth, c.maxWidth);
      slot.bounds = {rest.left, rest.bottom - h, rest.left + w, rest.bottom};
      rest.bottom -= h;
      break;
    case Align::Left:
      h = ConstrainSize(restH, c.minHeight, c.maxHeight);
      slot.bounds = {rest.left, rest.top, rest.left + w, rest.top + h};
      rest.left += w;
      break;
    case Align::Right:
      h = ConstrainSize(restH, c.minHeight, c.maxHeight);
      slot.bounds = {rest.right - w, rest.top, rest.right, rest.top + h};
      rest.right -= w;
      break;
    case Align::Client:
      w = ConstrainSize(restW, c.minWidth, c.maxWidth);
      h = ConstrainSize(restH, c.minHeight, c.maxHeight);
      slot.bounds = {rest.left, rest.top, rest.left + w, rest.top + h};
      break;
    default:
      break;
  }
}

// One axis of an anchored child: its start and length for a container grown by delta.
void AnchorAxis(bool nearEdge, bool farEdge, int originStart, int originLength, int delta, int minimum,
                int maximum, LONG& start, LONG& end) noexcept {
  int s = originStart, length = originLength;
  if (nearEdge && farEdge) length = ConstrainSize(originLength + delta, minimum, maximum);
  else if (farEdge) s = originStart + delta;
  else if (!nearEdge) s = originStart + delta / 2;
  start = s;
  end = s + length;
}

void PlaceAnchored(const RECT& client, AlignSlot& slot) noexcept {
  if (slot.anchorReference.cx == 0 && slot.anchorReference.cy == 0) return;
  const SizeConstraints& c = slot.constraints;
  const RECT& o = slot.anchorOrigin;
  AnchorAxis(slot.anchors & akLeft, slot.anchors & akRight, o.left, Width(o), Width(client) - slot.anchorReference.cx,
             c.minWidth, c.maxWidth, slot.bounds.left, slot.bounds.right);
  AnchorAxis(slot.anchors & akTop, slot.anchors & akBottom, o.top, Height(o),
             Height(client) - slot.anchorReference.cy, c.minHeight, c.maxHeight, slot.bounds.top,
             slot.bounds.bottom);
}

}  // namespace align_engine

void ArrangeSlots(const RECT& client, std::span<AlignSlot> slots) noexcept {
  using namespace align_engine;
  RECT rest = client;
  for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client})
    for (AlignSlot& slot : slots)
      if (slot.visible && slot.align == pass) PlaceAligned(rest, slot);
  for (AlignSlot& slot : slots)
    if (slot.align == Align::None) PlaceAnchored(client, slot);
}

}  // namespace cadrelle::widgets

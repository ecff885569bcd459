#include "extension/snap/snap_engine.h"

#include <cstdlib>

namespace cadrelle::hook {
namespace {

bool Intersects(const RECT& a, const RECT& b) noexcept {
  RECT common;
  return ::IntersectRect(&common, &a, &b) != FALSE;
}

LONG AxisOf(POINT point, TSnapBorder border) noexcept { return IsHorizontalBorder(border) ? point.x : point.y; }

// The rectangle with one border moved outwards by the distance.
RECT WithBorderOut(RECT rect, TSnapBorder border, LONG distance) noexcept {
  BorderOf(rect, border) += IsLowBorder(border) ? -distance : distance;
  return rect;
}

}  // namespace

const char* BorderName(TSnapBorder border) noexcept {
  switch (border) {
    case sbLeft:
      return "left";
    case sbTop:
      return "top";
    case sbRight:
      return "right";
    default:
      return "bottom";
  }
}

void TSnapEngine::Begin(const RECT& rect, POINT cursor) noexcept {
  snapRect_ = rect;
  originalWidth_ = rect.right - rect.left;
  originalHeight_ = rect.bottom - rect.top;
  cursorDelta_ = POINT{cursor.x - rect.left, cursor.y - rect.top};
}

POINT TSnapEngine::BeginGrid(POINT cursor, const RECT& visibleRect) noexcept {
  const LONG unit = Settings.GridUnit > 0 ? Settings.GridUnit : 1;
  // Remainders truncate toward zero, as the grid's steps do.
  gridCursorPos_ = POINT{cursor.x - cursor.x % unit, cursor.y - cursor.y % unit};
  gridRect_ = visibleRect;
  ::OffsetRect(&gridRect_, -(visibleRect.left % unit), -(visibleRect.top % unit));
  return gridCursorPos_;
}

void TSnapEngine::End() noexcept {
  snapped_ = 0;
  MonitorsRects.clear();
  WindowsEdges.clear();
  contextName_.clear();
}

void TSnapEngine::Snap(RECT& rect, bool sizing, TSnapBorderSet sizingBorders, POINT cursor, const RECT& area,
                       const TRects* dividers) {
  Step step{rect, sizing, sizingBorders, cursor};
  ReleaseAtFarSide(cursor, area);
  if (snapped_ != 0) HoldSnappedBorders(step);
  if (Settings.SnapToBorders)
    TryTargets(kSnapToDesktop, [&] {
      for (const RECT& target : MonitorsRects) TryRect(step, target);
    });
  if (dividers)
    TryTargets(kSnapToDivider, [&] {
      for (const RECT& target : *dividers) TryRect(step, target);
    });
  if (Settings.SnapToWindows) {
    TryTargets(kSnapToWindow, [&] {
      for (const TEdge& edge : WindowsEdges)
        if (edge.Active) TryEdge(step, edge, false);
    });
    if (Settings.FromInside)
      TryTargets(kSnapToWindowFromInside, [&] {
        for (const TEdge& edge : WindowsEdges)
          if (edge.Active) TryEdge(step, edge, true);
      });
  }
  if (Settings.SnapToGrid) {
    ApplyGrid(step, true);
    ApplyGrid(step, false);
  }
}

template <class Try>
void TSnapEngine::TryTargets(const char* contextName, Try attempt) {
  const TSnapBorderSet before = snapped_;
  attempt();
  if ((snapped_ & ~before) != 0) contextName_ = contextName;
}

// A border lets go when the cursor reaches the far side of the area: dragging a window that
// sticks to the top across to the bottom of the screen must not keep it at the top.
void TSnapEngine::ReleaseAtFarSide(POINT cursor, const RECT& area) noexcept {
  const LONG margin = Settings.SnapMargin;
  if (std::labs(cursor.y - area.bottom) < margin) snapped_ &= ~BorderBit(sbTop);
  if (std::labs(cursor.y - area.top) < margin) snapped_ &= ~BorderBit(sbBottom);
  if (std::labs(cursor.x - area.right) < margin) snapped_ &= ~BorderBit(sbLeft);
  if (std::labs(cursor.x - area.left) < margin) snapped_ &= ~BorderBit(sbRight);
}

void TSnapEngine::HoldSnappedBorders(Step& step) noexcept {
  const LONG margin = Settings.SnapMargin;
  RECT& rect = step.rect;
  for (TSnapBorder border : kSnapBorders) {
    if ((snapped_ & BorderBit(border)) == 0) continue;
    if (step.sizing) {
      if ((step.sizingBorders & BorderBit(border)) == 0) continue;
      if (std::labs(BorderOf(rect, border) - BorderOf(snapRect_, border)) <= margin)
        BorderOf(rect, border) = BorderOf(snapRect_, border);
      else
        snapped_ &= ~BorderBit(border);
      continue;
    }
    const TSnapBorderSet pair = IsHorizontalBorder(border) ? kHorizontalBorders : kVerticalBorders;
    if (std::labs(AxisOf(step.cursor, border) - snappedCursorPos_[border]) > margin) {
      // Pulled away: the window follows the cursor again with the size it had at the start.
      rect.left = step.cursor.x - cursorDelta_.x;
      rect.top = step.cursor.y - cursorDelta_.y;
      rect.right = rect.left + originalWidth_;
      rect.bottom = rect.top + originalHeight_;
      snapped_ &= ~pair;
    } else if (IsHorizontalBorder(border)) {
      rect.left = snapRect_.left;
      rect.right = snapRect_.right;
    } else {
      rect.top = snapRect_.top;
      rect.bottom = snapRect_.bottom;
    }
  }
}

void TSnapEngine::TryRect(Step& step, const RECT& target) noexcept {
  RECT reach = step.rect;
  ::InflateRect(&reach, Settings.SnapMargin, Settings.SnapMargin);
  if (!Intersects(reach, target)) return;
  for (TSnapBorder border : kSnapBorders) SnapBorder(step, border, BorderOf(target, border));
}

void TSnapEngine::TryEdge(Step& step, const TEdge& edge, bool inside) noexcept {
  const TSnapBorder border = inside ? edge.Side : Opposite(edge.Side);
  if (!Intersects(WithBorderOut(step.rect, border, Settings.SnapMargin), edge.Edge)) return;
  SnapBorder(step, border, BorderOf(edge.Edge, edge.Side));
}

void TSnapEngine::SnapBorder(Step& step, TSnapBorder border, LONG target) noexcept {
  // The first target that catches a border keeps it.
  if ((snapped_ & BorderBit(border)) != 0) return;
  // While sizing only the borders being dragged move: pulling the far side onto a line would
  // move an edge the user holds still.
  if (step.sizing && (step.sizingBorders & BorderBit(border)) == 0) return;
  RECT& rect = step.rect;
  if (std::labs(BorderOf(rect, border) - target) >= Settings.SnapMargin) return;
  const TSnapBorder opposite = Opposite(border);
  BorderOf(snapRect_, border) = target;
  BorderOf(snapRect_, opposite) =
      step.sizing ? BorderOf(rect, opposite) : target + (BorderOf(rect, opposite) - BorderOf(rect, border));
  BorderOf(rect, border) = BorderOf(snapRect_, border);
  BorderOf(rect, opposite) = BorderOf(snapRect_, opposite);
  snapped_ |= BorderBit(border);
  if (!step.sizing) snappedCursorPos_[border] = AxisOf(step.cursor, border);
}

void TSnapEngine::ApplyGrid(Step& step, bool horizontal) noexcept {
  const TSnapBorder low = horizontal ? sbLeft : sbTop;
  const TSnapBorder high = horizontal ? sbRight : sbBottom;
  const TSnapBorderSet pair = BorderBit(low) | BorderBit(high);
  const bool applies = step.sizing ? (step.sizingBorders & pair & ~snapped_) != 0 : (snapped_ & pair) == 0;
  if (!applies) return;
  const LONG unit = Settings.GridUnit > 0 ? Settings.GridUnit : 1;
  LONG& gridCursor = horizontal ? gridCursorPos_.x : gridCursorPos_.y;
  const LONG d = (horizontal ? step.cursor.x : step.cursor.y) - gridCursor;
  if (std::labs(d) >= unit) {
    const LONG shift = unit * (d / unit);
    if (!step.sizing || (step.sizingBorders & BorderBit(low))) BorderOf(gridRect_, low) += shift;
    if (!step.sizing || (step.sizingBorders & BorderBit(high))) BorderOf(gridRect_, high) += shift;
    gridCursor += shift;
  }
  if (!step.sizing || (step.sizingBorders & BorderBit(low))) BorderOf(step.rect, low) = BorderOf(gridRect_, low);
  if (!step.sizing || (step.sizingBorders & BorderBit(high))) BorderOf(step.rect, high) = BorderOf(gridRect_, high);
}

}  // namespace cadrelle::hook

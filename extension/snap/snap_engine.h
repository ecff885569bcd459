#pragma once
// The geometry of snapping while a window moves or sizes, apart from the system: given the
// rectangle that Windows proposes, the cursor and the lines collected when the move began
// (work areas, other windows' visible edges, plug-in rectangles) it pulls borders onto lines
// within the margin, keeps them there while the cursor stays near the point where they
// snapped, lets them go beyond it, and moves in grid steps.
//
// Coordinates are whatever the caller uses (screen, or the MDI client's client area), the
// same for every argument. Margins and grid units are pixels as configured: nothing is scaled
// for DPI.
#include <windows.h>

#include <string>

#include "extension/snap/snap_borders.h"
#include "support/geometry/rects.h"

namespace cadrelle::hook {

struct TSnapSettings {
  bool SnapToBorders = false;
  bool SnapToWindows = false;
  bool FromInside = false;  // only together with SnapToWindows
  bool SnapToGrid = false;
  std::int32_t SnapMargin = 25;
  std::int32_t GridUnit = 20;  // always 1 or more
};

// What a snap was made to, for the log line at the end of the move.
inline constexpr char kSnapToDesktop[] = "ToDesktop";
inline constexpr char kSnapToDivider[] = "ToDivider";
inline constexpr char kSnapToWindow[] = "ToWindow";
inline constexpr char kSnapToWindowFromInside[] = "ToWindowFromInside";

class TSnapEngine {
 public:
  TSnapSettings Settings;
  // Collected when a move begins and kept for the whole move.
  TRects MonitorsRects;
  TEdges WindowsEdges;

  // The start of a move (or of a sizing step without targets): the rectangle and the cursor.
  void Begin(const RECT& rect, POINT cursor) noexcept;
  // With the grid on, after Begin: the cursor and the window's visible rectangle go back to
  // the grid. Returns the point the cursor is to be moved to.
  POINT BeginGrid(POINT cursor, const RECT& visibleRect) noexcept;
  // One WM_MOVING (sizing false) or WM_SIZING step: changes rect in place. cursor is the
  // message's cursor position, area the rectangle beyond whose far side a snapped border lets
  // go (the virtual screen, or the MDI client). dividers, when not null, are tried after the
  // work areas. When sizing, only the borders in sizingBorders are pulled.
  void Snap(RECT& rect, bool sizing, TSnapBorderSet sizingBorders, POINT cursor, const RECT& area,
            const TRects* dividers);
  // The end of a move: nothing stays snapped and the targets go.
  void End() noexcept;

  // Marks inactive the edges of the listed windows.
  template <class Handles>
  void Ignore(const Handles& windows) {
    for (TEdge& edge : WindowsEdges)
      for (HWND window : windows)
        if (edge.Wnd == window) edge.Active = false;
  }

  TSnapBorderSet SnappedBorders() const noexcept { return snapped_; }
  const RECT& SnapRect() const noexcept { return snapRect_; }
  const std::string& ContextName() const noexcept { return contextName_; }
  POINT GridCursorPos() const noexcept { return gridCursorPos_; }
  const RECT& GridRect() const noexcept { return gridRect_; }
  LONG OriginalWidth() const noexcept { return originalWidth_; }
  LONG OriginalHeight() const noexcept { return originalHeight_; }

 private:
  struct Step {
    RECT& rect;
    bool sizing;
    TSnapBorderSet sizingBorders;
    POINT cursor;
  };
  void ReleaseAtFarSide(POINT cursor, const RECT& area) noexcept;
  void HoldSnappedBorders(Step& step) noexcept;
  // Tries a rectangle in inside mode: each border of the rectangle against the same border.
  void TryRect(Step& step, const RECT& target) noexcept;
  void TryEdge(Step& step, const TEdge& edge, bool inside) noexcept;
  void SnapBorder(Step& step, TSnapBorder border, LONG target) noexcept;
  void ApplyGrid(Step& step, bool horizontal) noexcept;
  // Runs one kind of target and names the context when it snapped a border anew.
  template <class Try>
  void TryTargets(const char* contextName, Try attempt);

  RECT snapRect_{};
  TSnapBorderSet snapped_ = 0;
  TRectBorders snappedCursorPos_{};
  RECT gridRect_{};
  POINT gridCursorPos_{};
  LONG originalWidth_ = 0;
  LONG originalHeight_ = 0;
  POINT cursorDelta_{};
  std::string contextName_;
};

}  // namespace cadrelle::hook

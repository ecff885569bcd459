#pragma once
// The lines other windows offer a moving window: the visible pieces of their borders. A
// top-level window's border pieces are what its visible region leaves of the four one-pixel
// strips inside its visible rectangle, so the part of an edge that a window above covers
// attracts nothing; an MDI child offers its whole rectangle on each side.
#include <windows.h>

#include "extension/snap/snap_borders.h"

namespace cadrelle::hook {

// Classes whose windows offer no edges (our own floating caption buttons, the desktop, and
// the utility windows of a neighbouring program).
inline constexpr wchar_t kNoSnapEdgeClasses[] =
    L";Tarnwell_CB_FloatingWindow;Progman;WorkerW;TPUtilWindow-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC;"
    L"TPUtilWindowW-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC;";

// Appends an active edge for each piece of a window's visible border: a rectangle of the
// border region whose top is the window's top and that is one pixel high is a top edge, then
// the same test for left, right and bottom in that order; any other rectangle is dropped.
void AddBorderPieces(HWND window, const RECT& bounds, const RECT* pieces, int count, TEdges& edges);

// The edges of every top-level window in Z order (topmost first) but the moving one.
// desktopRegion, when not null, stands for every window's visible region (under desktop
// composition nothing is hidden behind another window); else each window's own visible
// region is read, and a window whose region cannot be read offers nothing.
TEdges CollectTopLevelEdges(HWND moving, HRGN desktopRegion);

// The edges of the MDI children of the MDI client but the moving one, in the client's
// coordinates.
TEdges CollectMdiChildEdges(HWND mdiClient, HWND moving);

}  // namespace cadrelle::hook

#include "extension/snap/edge_collection.h"

#include <vector>

#include "support/os/dwm_bindings.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "support/windows/visible_window_rect.h"
#include "support/windows/window_class.h"
#include "support/windows/window_transparency.h"

namespace cadrelle::hook {
namespace {

constexpr int kSysRgn = 4;  // GetRandomRgn: the visible region, in screen coordinates

bool IsOnePixel(LONG from, LONG to) noexcept { return to - from == 1; }

struct Collection {
  HWND moving;
  HRGN desktopRegion;
  TEdges edges;
  std::vector<BYTE> buffer;  // region data, reused across windows
};

// The rectangles of a region; empty when it cannot be read.
const RECT* RegionRects(HRGN region, std::vector<BYTE>& buffer, int& count) {
  count = 0;
  const DWORD size = ::GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return nullptr;
  buffer.resize(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (::GetRegionData(region, size, data) != size) return nullptr;
  const DWORD rects = data->rdh.nCount;
  if (sizeof(RGNDATAHEADER) + static_cast<std::size_t>(rects) * sizeof(RECT) > size) return nullptr;
  count = static_cast<int>(rects);
  return reinterpret_cast<const RECT*>(data->Buffer);
}

bool OffersNoEdges(HWND window, HWND moving) {
  if (window == moving || !IsWindowVisibleNotCloaked(window) || ::IsZoomed(window)) return true;
  if (GetWindowTransparency(window) >= 100) return true;
  return ClassInList(GetWindowClassName(window), kNoSnapEdgeClasses);
}

void CollectWindow(HWND window, Collection& collection) {
  if (OffersNoEdges(window, collection.moving)) return;
  const RECT bounds = GetVisibleWindowRect(window);
  if (::IsRectEmpty(&bounds)) return;
  win::Region visible(::CreateRectRgn(0, 0, 0, 0));
  if (!visible) return;
  if (collection.desktopRegion) {
    if (::CombineRgn(visible.get(), collection.desktopRegion, nullptr, RGN_COPY) == ERROR) return;
  } else {
    win::WindowDc dc(window, true);
    if (!dc || ::GetRandomRgn(dc.get(), visible.get(), kSysRgn) != 1) return;
  }
  win::Region border(::CreateRectRgn(bounds.left, bounds.top, bounds.left + 1, bounds.bottom));
  const RECT strips[] = {{bounds.left, bounds.top, bounds.right, bounds.top + 1},
                         {bounds.right - 1, bounds.top, bounds.right, bounds.bottom},
                         {bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom}};
  for (const RECT& strip : strips) {
    win::Region piece(::CreateRectRgnIndirect(&strip));
    if (!border || !piece) return;
    ::CombineRgn(border.get(), border.get(), piece.get(), RGN_OR);
  }
  if (::CombineRgn(border.get(), border.get(), visible.get(), RGN_AND) <= NULLREGION) return;
  int count = 0;
  const RECT* pieces = RegionRects(border.get(), collection.buffer, count);
  if (pieces) AddBorderPieces(window, bounds, pieces, count, collection.edges);
}

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  try {
    CollectWindow(window, *reinterpret_cast<Collection*>(param));
  } catch (...) {
    // A window that cannot be read offers nothing; the others still count.
  }
  return TRUE;
}

}  // namespace

void AddBorderPieces(HWND window, const RECT& bounds, const RECT* pieces, int count, TEdges& edges) {
  for (int i = 0; i < count; ++i) {
    const RECT& piece = pieces[i];
    if (::IsRectEmpty(&piece)) continue;
    TSnapBorder side;
    if (piece.top == bounds.top && IsOnePixel(piece.top, piece.bottom))
      side = sbTop;
    else if (piece.left == bounds.left && IsOnePixel(piece.left, piece.right))
      side = sbLeft;
    else if (piece.right == bounds.right && IsOnePixel(piece.left, piece.right))
      side = sbRight;
    else if (piece.bottom == bounds.bottom && IsOnePixel(piece.top, piece.bottom))
      side = sbBottom;
    else
      continue;
    edges.push_back(TEdge{piece, side, window, true});
  }
}

TEdges CollectTopLevelEdges(HWND moving, HRGN desktopRegion) {
  Collection collection{moving, desktopRegion, {}, {}};
  ::EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&collection));
  return std::move(collection.edges);
}

TEdges CollectMdiChildEdges(HWND mdiClient, HWND moving) {
  TEdges edges;
  for (HWND child = ::GetWindow(mdiClient, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child == moving || !::IsWindowVisible(child) || ::IsZoomed(child)) continue;
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_EXSTYLE));
    if (!IsMdiChildLike(style, exStyle) || GetWindowTransparency(child) >= 100) continue;
    RECT bounds{};
    if (!::GetWindowRect(child, &bounds)) continue;
    ::MapWindowPoints(nullptr, mdiClient, reinterpret_cast<POINT*>(&bounds), 2);
    if (::IsRectEmpty(&bounds)) continue;
    for (TSnapBorder side : {sbTop, sbLeft, sbRight, sbBottom}) edges.push_back(TEdge{bounds, side, child, true});
  }
  return edges;
}

}  // namespace cadrelle::hook

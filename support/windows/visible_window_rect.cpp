#include "support/windows/visible_window_rect.h"

#include <atomic>
#include <cstdlib>
#include <limits>

#include "support/os/dwm_bindings.h"
#include "support/os/version_flags.h"
#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

std::atomic<MonitorCoordinateMapper*> g_mapper{nullptr};

long long Distance(const RECT& a, const RECT& b) noexcept {
  return std::llabs(static_cast<long long>(a.left) - b.left) + std::llabs(static_cast<long long>(a.top) - b.top) +
         std::llabs(static_cast<long long>(a.right) - b.right) + std::llabs(static_cast<long long>(a.bottom) - b.bottom);
}

RECT ConvertFrameBounds(const RECT& bounds, const RECT& windowRect) noexcept {
  MonitorCoordinateMapper* mapper = g_mapper.load();
  if (!mapper) return bounds;
  if (!OSFlags().IsWin81OrGreater) {
    RECT mapped = bounds;
    return mapper->MapPhysicalToLogicalNearest(windowRect, mapped) ? mapped : bounds;
  }
  RECT best = bounds;
  long long bestDistance = std::numeric_limits<long long>::max();
  const int count = mapper->DesktopMonitorCount();
  for (int i = 0; i < count; ++i) {
    RECT mapped = bounds;
    if (!mapper->MapPhysicalToLogical(i, mapped)) continue;
    const long long d = Distance(mapped, windowRect);
    if (d < bestDistance) {  // the first monitor wins ties
      bestDistance = d;
      best = mapped;
    }
  }
  return best;
}

// The converted frame bounds; false without composition or when they cannot be read.
bool FrameBounds(HWND window, const RECT& windowRect, RECT& bounds) noexcept {
  if (!DwmIsCompositionEnabledDyn()) return false;
  RECT raw{};
  if (FAILED(DwmGetWindowAttributeDyn(window, DWMWA_EXTENDED_FRAME_BOUNDS, &raw, sizeof(raw)))) return false;
  bounds = ConvertFrameBounds(raw, windowRect);
  return true;
}

}  // namespace

void SetMonitorCoordinateMapper(MonitorCoordinateMapper* mapper) noexcept { g_mapper.store(mapper); }

RECT GetVisibleWindowRect(HWND window) noexcept {
  RECT windowRect{};
  if (!::GetWindowRect(window, &windowRect)) return RECT{};
  RECT bounds;
  return FrameBounds(window, windowRect, bounds) ? bounds : windowRect;
}

void AdjustRectByFrameBounds(HWND window, RECT& rect, int sign) noexcept {
  RECT windowRect{};
  if (!::GetWindowRect(window, &windowRect)) return;
  RECT bounds;
  if (!FrameBounds(window, windowRect, bounds)) return;
  rect.left += sign * (bounds.left - windowRect.left);
  rect.top += sign * (bounds.top - windowRect.top);
  rect.right += sign * (bounds.right - windowRect.right);
  rect.bottom += sign * (bounds.bottom - windowRect.bottom);
}

void MapRectToMarkedParent(HWND window, RECT& rect) noexcept {
  const ATOM mark = ClassAtoms().mapToParentProperty;
  if (!mark || !::GetPropW(window, MAKEINTATOM(mark))) return;
  HWND parent = ::GetAncestor(window, GA_PARENT);
  if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
}

}  // namespace cadrelle

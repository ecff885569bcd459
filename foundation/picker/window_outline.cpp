#include "foundation/picker/window_outline.h"

#include <algorithm>

#include "support/win/scoped_dc.h"
#include "support/windows/window_class.h"

namespace cadrelle {

HWND GetPickableAncestor(HWND window, bool stopAtMdi) noexcept {
  // Bounded: a parent chain never gets this deep, and a broken one must not hang the drag.
  for (int depth = 0; window && depth < 256; ++depth) {
    if (stopAtMdi) {
      const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
      const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
      if (IsMdiChildLike(style, exStyle)) return window;
    }
    const HWND parent = ::GetParent(window);
    // GetParent names the owner of a top-level popup: only a real parent is climbed.
    if (!parent || !::IsChild(parent, window)) return window;
    window = parent;
  }
  return window;
}

void InvertWindowFrame(HWND window) noexcept {
  if (!window || !::IsWindow(window)) return;
  RECT rect{};
  if (!::GetWindowRect(window, &rect) || ::IsRectEmpty(&rect)) return;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  win::WindowDc dc(window, true);
  if (!dc) return;
  const int band = std::min(kOutlineWidth, height / 2);
  const int side = std::min(kOutlineWidth, width / 2);
  ::PatBlt(dc.get(), 0, 0, width, band, DSTINVERT);
  ::PatBlt(dc.get(), 0, height - band, width, band, DSTINVERT);
  ::PatBlt(dc.get(), 0, band, side, height - 2 * band, DSTINVERT);
  ::PatBlt(dc.get(), width - side, band, side, height - 2 * band, DSTINVERT);
}

}  // namespace cadrelle

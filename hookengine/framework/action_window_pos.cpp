// The window rectangle an action keeps and puts back.
#include "hookengine/framework/action.h"
#include "support/windows/visible_window_rect.h"

namespace cadrelle::hook {

void TEAAction::StoreWindowPos() {
  const HWND window = Window();
  haveStoredPos_ = window && ::GetWindowRect(window, &storedWinPos_);
}

bool TEAAction::RestoreWindowPos(bool restorePosition, bool restoreSize) {
  const bool had = haveStoredPos_;
  haveStoredPos_ = false;
  const HWND window = Window();
  if (!had || !window || (!restorePosition && !restoreSize)) return had;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!restorePosition) flags |= SWP_NOMOVE;
  if (!restoreSize) flags |= SWP_NOSIZE;
  RECT rect = storedWinPos_;
  MapRectToMarkedParent(window, rect);
  ::SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, flags);
  return had;
}

}  // namespace cadrelle::hook

#include "support/windows/top_level_window.h"

#include "support/windows/window_class.h"

namespace cadrelle {

bool IsTopLevelAppWindow(HWND window, ATOM excludedClass, ATOM otherExcludedClass) noexcept {
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  bool candidate = (style != 0 && !(style & WS_CHILD)) || (exStyle & WS_EX_TOOLWINDOW) ||
                   IsMdiChildLike(style, exStyle);
  // A tool window counts only when it is not a child: GetParent names the owner of a
  // top-level window but the parent of a child.
  if (candidate && (exStyle & WS_EX_TOOLWINDOW))
    candidate = ::GetParent(window) != ::GetAncestor(window, GA_PARENT);
  if (!candidate) return false;
  const ATOM atom = static_cast<ATOM>(::GetClassWord(window, GCW_ATOM));
  return !(excludedClass != 0 && atom == excludedClass) && !(otherExcludedClass != 0 && atom == otherExcludedClass);
}

}  // namespace cadrelle

#include "hookengine/detection/window_tests.h"

#include "hookengine/dispatcher/process_hook.h"
#include "hookengine/messages/library_messages.h"
#include "support/windows/window_class.h"

namespace cadrelle::hook {

bool IsMessageOnlyChild(HWND window) noexcept {
  return IsWindowOfClass(::GetAncestor(window, GA_PARENT), KnownClass::Message);
}

bool IsCaptionButtonWindow(HWND window) noexcept {
  return IsWindowOfClass(window, KnownClass::FloatingWindow) || IsWindowOfClass(window, KnownClass::ToggleWindow);
}

bool IsUtilityWindow(HWND window) noexcept {
  return IsWindowOfClass(window, KnownClass::PUtilWindow) || IsWindowOfClass(window, KnownClass::PUtilWindowW);
}

bool GetRootForChildClick(HWND window, HWND& root) {
  root = nullptr;
  if (IsCaptionButtonWindow(window)) return false;
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  if ((style & WS_CHILD) && !IsMdiChildLike(style, exStyle)) {
    root = ::GetAncestor(window, GA_ROOT);
    return root && !IsUtilityWindow(root);
  }
  if (::GetWindow(window, GW_OWNER) && !IsUtilityWindow(window)) {
    const RefPtr<IProcessHook> hook = CurrentProcessHook();
    if (hook && hook->HasWindowExtender(window)) return false;
    root = ::GetAncestor(window, GA_ROOTOWNER);
    return root != nullptr;
  }
  return false;
}

HWND ObservedConsoleWindow(HWND observer) noexcept {
  const HWND window = reinterpret_cast<HWND>(::GetWindowLongPtrW(observer, GWLP_USERDATA));
  return window && ::IsWindow(window) ? window : nullptr;
}

}  // namespace cadrelle::hook

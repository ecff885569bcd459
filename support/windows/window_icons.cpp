#include "support/windows/window_icons.h"

namespace cadrelle {
namespace {

constexpr UINT kIconTimeoutMs = 100;

HICON AskIcon(HWND window, WPARAM which) noexcept {
  DWORD_PTR icon = 0;
  if (!::SendMessageTimeoutW(window, WM_GETICON, which, 0, SMTO_NORMAL, kIconTimeoutMs, &icon)) return nullptr;
  return reinterpret_cast<HICON>(icon);
}

HICON CopySmall(HICON icon) noexcept {
  return static_cast<HICON>(::CopyImage(icon, IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                        ::GetSystemMetrics(SM_CYSMICON), LR_COPYFROMRESOURCE));
}

HICON CopyUnchanged(HICON icon) noexcept { return ::CopyIcon(icon); }

}  // namespace

HICON GetWindowSmallIcon(HWND window) noexcept {
  if (HICON small = AskIcon(window, ICON_SMALL)) return CopyUnchanged(small);
  if (HICON big = AskIcon(window, ICON_BIG)) return CopySmall(big);
  if (HICON classSmall = reinterpret_cast<HICON>(::GetClassLongPtrW(window, GCLP_HICONSM))) {
    return CopyUnchanged(classSmall);
  }
  if (HICON classIcon = reinterpret_cast<HICON>(::GetClassLongPtrW(window, GCLP_HICON))) return CopySmall(classIcon);
  return CopySmall(::LoadIconW(nullptr, IDI_WINLOGO));
}

HICON GetWindowLargeIcon(HWND window, bool askWindow) noexcept {
  HICON icon = askWindow ? AskIcon(window, ICON_BIG) : nullptr;
  if (!icon) icon = reinterpret_cast<HICON>(::GetClassLongPtrW(window, GCLP_HICON));
  if (!icon) icon = ::LoadIconW(nullptr, IDI_WINLOGO);
  return CopyUnchanged(icon);
}

}  // namespace cadrelle

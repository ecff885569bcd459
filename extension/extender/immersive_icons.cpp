// Icons of packaged applications' frames: the frame often carries no usable icon, so the
// extender gives it the package's logo. It destroys only icons it made itself (never the
// program's own nor the shared default icon) and gives the window its own icons back when it
// lets the window go, unless the program set others meanwhile.
#include <windows.h>

#include "extension/extender/extender_internals.h"
#include "support/windows/immersive_app_icon.h"

namespace cadrelle::hook {
namespace {

constexpr char kIconChangedProp[] = "IconChanged";

// Sets one of the window's icons to icon; made takes it when it is not the shared default.
// The icon the window had before is the program's own the first time (kept in own), and the
// extender's previous icon later (destroyed).
void SetWindowIcon(HWND window, WPARAM kind, HICON icon, win::Icon& made, HICON& own, bool first) {
  const auto previous = reinterpret_cast<HICON>(::SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon)));
  if (first) own = previous;
  if (made && previous == made.get()) made.reset();
  if (icon == DefaultAppIcon()) {
    made.reset();
    return;
  }
  if (icon != made.get()) made.reset(icon);
}

void GiveBack(HWND window, WPARAM kind, HICON own, win::Icon& made) {
  const auto current = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, kind, 0));
  // Only an icon the extender set is replaced: one the program set meanwhile stays.
  if (current && (current == made.get() || current == DefaultAppIcon()))
    ::SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(own));
  made.reset();
}

}  // namespace

void TWindowExtender::UpdateImmersiveIcons() {
  if (GetProp(kIconChangedProp, 0) != 0) return;
  const HWND window = GetWnd();
  if (!window) return;
  ImmersiveIcons icons = GetImmersiveAppIcon(window, {::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CXSMICON)});
  if (icons.empty() || !icons[0]) {
    DestroyImmersiveIcons(icons);
    return;
  }
  if (!immersiveIcons_) immersiveIcons_ = std::make_unique<ImmersiveIconState>();
  ImmersiveIconState& state = *immersiveIcons_;
  SetWindowIcon(window, ICON_BIG, icons[0], state.madeBig, state.ownBig, !state.bigSet);
  state.bigSet = true;
  if (icons.size() > 1 && icons[1]) {
    SetWindowIcon(window, ICON_SMALL, icons[1], state.madeSmall, state.ownSmall, !state.smallSet);
    state.smallSet = true;
  }
  // While only the default icon was found, the next caption change tries again.
  immersiveIconsInitialized_ = icons[0] != DefaultAppIcon();
}

void TWindowExtender::RestoreImmersiveIcons() {
  if (!immersiveIcons_) return;
  ImmersiveIconState& state = *immersiveIcons_;
  const HWND window = GetWnd();
  if (window && ::IsWindow(window)) {
    if (state.bigSet) GiveBack(window, ICON_BIG, state.ownBig, state.madeBig);
    if (state.smallSet) GiveBack(window, ICON_SMALL, state.ownSmall, state.madeSmall);
  }
  immersiveIcons_.reset();
  immersiveIconsInitialized_ = false;
}

}  // namespace cadrelle::hook

// The caption button's painting. Into the window's frame it paints buffered: the frame's pixels
// under the button are copied into a bitmap, the button is drawn over them there, and the result
// goes back in one copy, so the frame never shows a half-drawn button. The bitmap is the
// trigger's, kept between paints (a frame paint makes no GDI object). Into the floating window
// and the toggle window (composition, squeezed buttons) it draws directly.
#include <algorithm>

#include "extension/captionbuttons/caption_button_agent.h"
#include "extension/captionbuttons/draw_icon_tinted.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"

namespace cadrelle::hook {
namespace {

constexpr int kPartCaption = 1;    // WP_CAPTION
constexpr int kPartMinButton = 15; // WP_MINBUTTON

bool IsLayoutRtl(HWND window) { return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }
bool IsInverted(const RECT& r) { return r.bottom < r.top || r.right < r.left; }
RECT Moved(RECT r, int dx, int dy) {
  ::OffsetRect(&r, dx, dy);
  return r;
}

// What a paint takes and gives back whatever way it ends: the owner's DC, the buffer's state and,
// drawing directly, the DC's state and window origin. Buffered, the DC only gives the frame's
// pixels and takes the result (two copies at coordinates moved by the offset), so its state is
// left as it came: the paint costs no saved state and no origin change of the window's DC.
class PaintScope {
 public:
  PaintScope(const RefPtr<IEACaptionButtonAgentOwner>& owner, HDC dc, bool squeezed, bool buffered)
      : owner_(owner), own_(dc == nullptr), squeezed_(squeezed), buffered_(buffered),
        dc_(own_ ? owner->GetWindowDC(squeezed) : dc) {
    if (dc_ && !buffered_) saved_ = ::SaveDC(dc_);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  ~PaintScope() {
    if (memory_ && memorySaved_) ::RestoreDC(memory_, memorySaved_);
    if (!dc_) return;
    if (originSet_) ::SetWindowOrgEx(dc_, origin_.x, origin_.y, nullptr);
    if (saved_) ::RestoreDC(dc_, saved_);
    if (own_) owner_->ReleaseWindowDC(dc_, squeezed_);
  }
  HDC dc() const noexcept { return dc_; }
  // Where the block's coordinates land at offset o in the DC. Drawing directly, the window
  // origin moves to -o; buffered, the two copies add o themselves (the same device pixels as
  // an origin moved by -o, in any mapping mode).
  POINT ShiftOrigin(POINT o) {
    if (buffered_) return o;
    ::GetWindowOrgEx(dc_, &origin_);
    originSet_ = true;
    ::SetWindowOrgEx(dc_, -o.x, -o.y, nullptr);
    return POINT{0, 0};
  }
  // The owner's bitmap of the size, compatible with the screen; its DC is where the button is
  // drawn. The button's own drawing there (copies, icons, the tinted glyph) leaves the DC's
  // state as it found it.
  HDC MakeBuffer(int width, int height, bool rtl) {
    memory_ = owner_->PaintBuffer(width, height, rtl);
    return memory_;
  }
  // Before the system draws into the buffer (the visual style's parts, a frame control), which
  // may select objects or a clip of its own: whatever it leaves is undone at the end, so the kept
  // DC never carries it to the next paint. A restore selects the DC's font again (under Wine a
  // search of the X resources' files each time), so icon-only buttons take none.
  void GuardBuffer() {
    if (memory_ && !memorySaved_) memorySaved_ = ::SaveDC(memory_);
  }

 private:
  RefPtr<IEACaptionButtonAgentOwner> owner_;
  bool own_;
  bool squeezed_;
  bool buffered_;
  HDC dc_;
  int saved_ = 0;
  POINT origin_{};
  bool originSet_ = false;
  HDC memory_ = nullptr;
  int memorySaved_ = 0;
};

}  // namespace

void TEACaptionButtonAgent::Draw(HDC givenDc) {
  RefPtr<IEACaptionButtonAgentOwner> owner = ButtonOwner();
  RefPtr<IWindowHandler> handler = WindowHandler();
  if (!owner || !handler || !owner->DrawExpected()) return;
  HWND main = handler->GetWnd();
  if (!owner->WindowStyleChecked() && (::GetWindowLongPtrW(main, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) return;
  const bool themed = IsThemed();
  // Themed without its background: the skin is not loaded yet.
  if (ThemesAvailable() && themed && !IsValid(backgrounds_[bgiMain])) return;
  HWND target = owner->GetWindow();
  if (!target) return;
  const bool squeezed = isSqueezed_;
  if (squeezed && !(owner->IsToggleButtonVisible() && (owner->IsToggleWindowOpened() || owner->IsToggleWindowSizing())))
    return;
  const bool composited = owner->CheckComposition();
  // Under composition the buttons live in the floating window.
  if (composited && target == main) return;
  const OSFlagsRecord& os = OSFlags();

  POINT o{};
  if (squeezed) o = os.IsWin8OrGreater ? POINT{0, -1} : POINT{composited ? 0 : -1, 0};
  else o = owner->CalcOffset(false);
  if (owner->IsVerticalShiftEnabled() && !squeezed) {
    if (owner->GetVerticalShiftMode() == vsmAboutWindowTop) o.y = composited ? 0 : -1;
    o.y += owner->GetVerticalShift();
  }

  const bool buffered = !composited && !squeezed;
  PaintScope scope(owner, givenDc, squeezed, buffered);
  HDC dc = scope.dc();
  if (!dc) return;
  const bool targetRtl = IsLayoutRtl(target);
  HDC paint = dc;
  // Buffered, the bitmap covers the button's block rectangle; bufferOrigin is its top-left in
  // block coordinates (what is drawn there lands at "rectangle - bufferOrigin").
  POINT bufferOrigin{0, 0};
  if (buffered) {
    paint = scope.MakeBuffer(rect_.right - rect_.left, rect_.bottom - rect_.top, targetRtl);
    if (!paint) return;
    bufferOrigin = POINT{rect_.left, rect_.top};
  }
  // Added to the window DC's coordinates of the two copies (buffered; else the origin moved).
  const POINT frame = scope.ShiftOrigin(o);

  RECT r = rect_;
  const TWin10ColorScheme scheme = owner->GetColorScheme();
  // The center publishes desaturated icons only where the system draws its title bar so.
  const bool useScheme = imageSet_ && imageSet_->DesaturatedIcons();
  if (squeezed) {
    ::OffsetRect(&r, -owner->GetToggleWindowOffset(), 0);
    RECT toggle{};
    if (HWND toggleWindow = owner->GetToggleWindow()) ::GetClientRect(toggleWindow, &toggle);
    r.bottom = r.top + (toggle.bottom - toggle.top);
    if (composited) {
      if (os.IsWin8OrGreater) r.bottom += 2;
      else if (!IsToolWindowBorder(owner->GetBorderStyle())) r.top -= 1;
    }
  } else if (!composited) {
    r.left += 1;
    r.right -= 1;
  }
  RECT c{};  // the area written back into the frame (buffered)
  if (buffered) {
    ::InflateRect(&r, -1, -2);
    c = r;
    // The frame's pixels under the button, the base of the drawing.
    if (!::BitBlt(paint, 0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top, dc, rect_.left + frame.x,
                  rect_.top + frame.y, SRCCOPY))
      return;
  }

  const POINT cursor = owner->CursorPosition();
  const bool hot = MouseOnButton(cursor.x, cursor.y);
  const bool active = owner->GetWindowActive();

  if (composited && !squeezed && !::IsRectEmpty(&r) && hot && IsValid(backgrounds_[bgiGlow])) {
    const TManagedIcon* glow = backgrounds_[bgiGlow];
    int g = std::max(glow->Width - GetWidth(), glow->Height - GetHeight());
    if (IsToolWindowBorder(owner->GetBorderStyle())) g /= 2;
    else if (isToggleAgent_) g /= 3;
    RECT glowRect = r;
    ::InflateRect(&glowRect, g, g);
    ::DrawIconEx(paint, glowRect.left, glowRect.top, glow->GetGlyph(iiMain), glowRect.right - glowRect.left,
                 glowRect.bottom - glowRect.top, 0, nullptr, DI_NORMAL);
  }
  if (IsInverted(r)) return;

  const bool lit = pressed_ || hot;
  if (lit) owner->PrepareHotTimer();
  const TManagedIcon* image = lit ? downImage_ : image_;
  const TIconIndex glyph = lit ? iiInverted : iiMain;
  const int ncDpi = handler->GetWindowNonClientDPI() > 0 ? handler->GetWindowNonClientDPI() : 96;

  if (useScheme) {
    const int index = pressed_ ? bgiPressed : hot ? (active ? bgiHot : bgiInactiveHot) : (active ? bgiMain : bgiInactive);
    RECT b = Moved(r, -bufferOrigin.x, 1 - bufferOrigin.y);
    if (handler->IsApplicationFrameWindow()) {
      if (GetWindowShowState(main) == 2) {
        ::OffsetRect(&b, 0, 1);
        b.bottom += 2;
      } else {
        b.bottom += 1;
      }
    } else {
      b.bottom -= 1;
    }
    if (targetRtl) {
      if (squeezed) {
        RECT toggle{};
        if (HWND toggleWindow = owner->GetToggleWindow()) ::GetClientRect(toggleWindow, &toggle);
        b = MirrorRect(b, toggle);
        b.left -= 1;
        b.right -= 2;
      } else {
        RECT mainRect{}, targetRect{};
        ::GetWindowRect(main, &mainRect);
        ::GetWindowRect(target, &targetRect);
        const RECT mirrored{mainRect.right - b.right, b.top, mainRect.right - b.left, b.bottom};
        b = Moved(mirrored, 2 - targetRect.left - o.x, 0);
      }
    }
    if (IsValid(image)) {
      const SIZE source{image->Width, image->Height};
      const SIZE dest{::MulDiv(image->Width, ncDpi, 96), ::MulDiv(image->Height, ncDpi, 96)};
      DrawIconTinted(paint, b, image->GetGlyph(iiMain), source, dest, scheme.Buttons[index].Background,
                     scheme.Buttons[index].Foreground);
    }
  } else {
    TBackgroundIconIndex choice = bgiMain;
    if (pressed_ && IsValid(backgrounds_[bgiPressed])) choice = bgiPressed;
    else if (hot) choice = active ? bgiHot : bgiInactiveHot;
    else if (!active) choice = bgiInactive;
    if (!IsValid(backgrounds_[choice])) choice = bgiMain;
    const TManagedIcon* background = backgrounds_[choice];
    HANDLE theme = owner->GetThemeHandle();
    if (IsValid(background)) {
      const int d = 2 - background->Margins;
      ::InflateRect(&r, d / 2, d);
      if (buffered) c = r;
      if (themed && !composited && !squeezed && ThemeApi().DrawThemeBackground) {
        // The visual style's caption under the background, as the frame has it there.
        RECT mainRect{};
        ::GetWindowRect(main, &mainRect);
        const int captionHeight = ::MulDiv(GetCaptionHeight(main, 1), ncDpi, static_cast<int>(GetSystemDpi()));
        const RECT caption = Moved(RECT{0, 0, mainRect.right - mainRect.left, captionHeight},
                                   -bufferOrigin.x - o.x, -bufferOrigin.y - o.y);
        const RECT clip = Moved(c, -bufferOrigin.x, -bufferOrigin.y);
        scope.GuardBuffer();
        ThemeApi().DrawThemeBackground(static_cast<HTHEME>(theme), paint, kPartCaption, active ? 1 : 2, &caption, &clip);
      }
      const RECT at = Moved(r, -bufferOrigin.x, -bufferOrigin.y);
      ::DrawIconEx(paint, at.left, at.top, background->GetGlyph(iiMain), at.right - at.left, at.bottom - at.top, 0,
                   nullptr, DI_NORMAL);
    } else if (themed && ThemeApi().DrawThemeBackground) {
      const int state = (pressed_ ? 3 : hot ? 2 : 1) + (active ? 0 : 4);
      const RECT at = Moved(r, -bufferOrigin.x, -bufferOrigin.y);
      scope.GuardBuffer();
      ThemeApi().DrawThemeBackground(static_cast<HTHEME>(theme), paint, kPartMinButton, state, &at, nullptr);
    } else if (!themed) {
      RECT at = Moved(r, -bufferOrigin.x, -bufferOrigin.y);
      scope.GuardBuffer();
      ::DrawFrameControl(paint, &at, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
    }
    if (pressed_ && !themed) ::OffsetRect(&r, 1, 1);
    if (IsValid(image)) {
      const int rw = r.right - r.left, rh = r.bottom - r.top;
      const int w = std::min(::MulDiv(image->Width, ncDpi, 96), rw);
      const int h = std::min(::MulDiv(image->Height, ncDpi, 96), rh);
      int x = (rw - w) / 2, width = w;
      UINT flags = DI_NORMAL;
      if (os.IsWinVistaOrGreater) {
        flags |= DI_NOMIRROR;
      } else if (targetRtl) {
        x += w - 2;
        width = -w;
      }
      ::DrawIconEx(paint, r.left + x - bufferOrigin.x, r.top + (rh - h) / 2 - bufferOrigin.y, image->GetGlyph(glyph),
                   width, h, 0, nullptr, flags);
    }
  }

  if (buffered)
    ::BitBlt(dc, c.left + frame.x, c.top + frame.y, c.right - c.left, c.bottom - c.top, paint, c.left - bufferOrigin.x,
             c.top - bufferOrigin.y, SRCCOPY);
}

}  // namespace cadrelle::hook

#include "extension/captionbuttons/title_bar_measure.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>

namespace cadrelle::hook {
namespace {

bool IsButtonLike(LONG role) noexcept {
  switch (role) {
    case kRoleMenuItem:
    case kRolePageTab:
    case kRolePushButton:
    case kRoleDropDownButton:
    case kRoleMenuButton:
    case kRoleDropDownGridButton:
      return true;
    default:
      return false;
  }
}

bool Intersect(const RECT& a, const RECT& b, RECT& out) noexcept { return ::IntersectRect(&out, &a, &b) != FALSE; }

AccessibleElementRef RefOf(const AccessibleElement& element) {
  AccessibleElementRef ref;
  ref.object = win::ComPtr<IAccessible>::Attach(element.accessible);
  if (element.accessible) element.accessible->AddRef();
  ref.childId = element.childId;
  ref.found = true;
  return ref;
}

// The system's screen-reader flag switched on for the duration of a walk when it was off, and
// off again on every way out.
class ScreenReaderForWalk {
 public:
  explicit ScreenReaderForWalk(ITitleBarWalker& walker) : walker_(walker), switched_(!walker.ScreenReaderOn()) {
    if (switched_) walker_.SetScreenReader(true);
  }
  ScreenReaderForWalk(const ScreenReaderForWalk&) = delete;
  ScreenReaderForWalk& operator=(const ScreenReaderForWalk&) = delete;
  ~ScreenReaderForWalk() {
    if (switched_) walker_.SetScreenReader(false);
  }

 private:
  ITitleBarWalker& walker_;
  bool switched_;
};

}  // namespace

void ControlEnumProc(TControlEnumProcParams& p, const AccessibleElement& e) {
  if (p.ChromeWindow && e.parentRole == -1) {
    p.ChromeMSAAClientRc = e.rect;
    const RECT& a = p.ChromeMSAAClientRc;
    const RECT& b = p.ChromeRealClientRc;
    p.ChromeScalingRequired = !SameRect(a, b) && (std::abs((a.right - a.left) - (b.right - b.left)) > 4 ||
                                                   std::abs((a.bottom - a.top) - (b.bottom - b.top)) > 4);
    return;
  }
  if (!IsButtonLike(e.role)) {
    RECT r{};
    if (p.LocateOfficeTitleBarControl && e.role == kRoleTitleBar && Intersect(e.rect, p.ClipRc, r))
      p.OfficeTitleBarControlRect = r;
    return;
  }
  if (e.role == kRolePushButton && e.name.empty() && p.SkipUnnamedButtons) return;
  if (e.role == kRoleMenuItem && e.parentRole == kRoleMenuPopup) return;

  RECT r = e.rect;
  if (p.ChromeWindow && p.ChromeScalingRequired) RectScaleBetween(r, p.ChromeMSAAClientRc, p.ChromeRealClientRc);

  bool marked = false;
  if (p.ChromeWindow && e.role == kRolePushButton) {
    marked = e.parentRole == kRolePageTabList || (p.host.vivaldi && e.parentRole == kRoleGrouping && e.depth == 0) ||
             (p.host.opera && e.name == L"New tab");
    if (marked) p.ChromeNewTabButtonRect = r;
  }

  RECT clipped{};
  if (!Intersect(r, p.ClipRc, clipped)) return;
  if (p.host.slack && p.MaxSearchDepth - e.depth > 7) {
    if (e.role == kRolePushButton && e.name == L"Help") {
      clipped.left = p.ClipRc.left;
      p.LeftBoundary = RefOf(e);
      marked = true;
    } else if (e.role == kRoleMenuButton && e.name.compare(0, 10, L"User menu:") == 0) {
      clipped.right = p.ClipRc.right;
      p.RightBoundary = RefOf(e);
    }
  }
  p.Rects.push_back(clipped);
  if (e.role == kRolePushButton && clipped.left < p.LeftmostButtonCoord) p.LeftmostButtonCoord = clipped.left;
  if (marked) p.ChromeNewTabButtonIndex = static_cast<int>(p.Rects.size()) - 1;
}

bool FindTitleBarGap(const TRects& rects, int needed, int& left, int& right) {
  if (rects.size() < 2) return false;
  TRects work = rects;
  for (RECT& r : work) {
    r.right += needed;
    r.top = 0;
    r.bottom = 1;
  }
  std::size_t groups = work.size();
  for (std::size_t b = 1; b < work.size(); ++b) {
    for (std::size_t a = b; a-- > 0;) {
      RECT joined{};
      if (::IsRectEmpty(&work[a]) || !Intersect(work[a], work[b], joined)) continue;
      ::UnionRect(&joined, &work[a], &work[b]);
      work[b] = joined;
      work[a] = RECT{};
      --groups;
    }
  }
  if (groups == 1) return false;
  LONG rightmostLeft = LONG_MIN;
  for (RECT& r : work) {
    if (::IsRectEmpty(&r)) continue;
    r.right -= needed;
    rightmostLeft = std::max(rightmostLeft, r.left);
  }
  LONG before = LONG_MIN;
  for (const RECT& r : work)
    if (!::IsRectEmpty(&r) && r.left != rightmostLeft) before = std::max(before, r.right);
  right = rightmostLeft;
  if (before != LONG_MIN) left = before;
  return true;
}

RECT MirrorRect(const RECT& r, const RECT& bounds) noexcept {
  return RECT{bounds.left + bounds.right - r.right, r.top, bounds.left + bounds.right - r.left, r.bottom};
}

int ClientWalkDepth(bool chromium, const TitleBarHost& host) noexcept {
  if (!chromium) return 4;
  if (host.slack && host.major > 3) return host.minor < 20 ? 9 : 10;
  if (host.chromeOrEdge && host.major > 74) return 7;
  if (host.vivaldi && host.major >= 3) return 14;
  if (host.opera && host.major > 89) return 9;
  return 0;
}

unsigned NextAccessibilityInterval(unsigned elapsedMs, bool msoLoaded) noexcept {
  unsigned interval = elapsedMs > 500 ? 5000 : elapsedMs * 10;
  const unsigned floor = FirstAccessibilityInterval(msoLoaded);
  return interval < floor ? floor : interval;
}

TitleBarMeasurement MeasureTitleBar(const TitleBarFacts& f, ITitleBarWalker& walker, TitleBarBoundaries& boundaries) {
  TitleBarMeasurement out;
  out.measured = true;
  const RECT& v = f.visibleRect;
  TControlEnumProcParams p;
  p.host = f.host;
  p.ChromeWindow = f.chromium;
  p.ChromeRealClientRc = f.clientScreen;

  // The strip of the title bar that counts.
  p.ClipRc = v;
  p.ClipRc.top = v.top + f.toggleTop;
  p.ClipRc.bottom = p.ClipRc.top + f.toggleHeight;
  if (f.chromium && !f.host.slack) p.ClipRc.bottom = p.ClipRc.top + (f.host.vivaldi ? f.toggleHeight / 2 : 4);
  if (f.composited) ::OffsetRect(&p.ClipRc, 0, -f.floatingDrawShift.y);
  if (f.zoomed && f.mozillaQuantumWin10 && f.systemDpi > 0)
    p.ClipRc.bottom = p.ClipRc.top + ::MulDiv(f.cyCaption, f.ncDpi, f.systemDpi);

  const auto collect = [&p](const AccessibleElement& e) { ControlEnumProc(p, e); };
  const auto onePixel = [&v](bool atRight) {
    return atRight ? RECT{v.right, v.top, v.right + 1, v.bottom} : RECT{v.left - 1, v.top, v.left, v.bottom};
  };
  const auto mirrorFrom = [&](std::size_t first) {
    for (std::size_t i = first; i < p.Rects.size(); ++i) p.Rects[i] = MirrorRect(p.Rects[i], v);
  };
  const AccessibleWalkOptions frameWalk{.depth = 0, .includeRoot = false, .stopAtDocuments = false,
                                        .enterOffscreen = false};
  std::size_t n2 = 0;
  try {
    // The window's own caption buttons.
    std::size_t before = p.Rects.size();
    if (f.win10Above17762 && f.hasNetUIHWnd) {
      RECT own{f.windowRect.right - f.systemButtonsWidth, f.windowRect.top, v.right, v.bottom};
      if (f.host.msoLoaded) own.right -= ::MulDiv(6, f.ncDpi, 96);
      p.Rects.push_back(own);
    } else {
      walker.Walk(f.window, AccessibleObjectKind::TitleBar, frameWalk, collect);
    }
    if (p.Rects.size() == before) p.Rects.push_back(onePixel(!f.rtl));
    else if (f.rtl && f.vistaOrLater) mirrorFrom(before);

    // The system menu.
    before = p.Rects.size();
    if (!f.systemMenuShown) walker.Walk(f.window, AccessibleObjectKind::SystemMenu, frameWalk, collect);
    if (p.Rects.size() == before) p.Rects.push_back(onePixel(f.rtl));
    else if (f.rtl) mirrorFrom(before);
    n2 = p.Rects.size();
    std::size_t rightmost = 0;
    for (std::size_t i = 1; i < p.Rects.size(); ++i)
      if (p.Rects[i].right > p.Rects[rightmost].right) rightmost = i;
    RECT m = p.Rects[rightmost];

    // The client.
    if (boundaries.Both()) {
      RECT r{};
      if (walker.Locate(boundaries.left, r) && r.right != r.left && r.bottom != r.top) {
        r.left = p.ClipRc.left;
        r.top = p.ClipRc.top;
        p.Rects.push_back(r);
      }
      if (walker.Locate(boundaries.right, r) && r.right != r.left && r.bottom != r.top) {
        r.right = p.ClipRc.right;
        r.bottom = p.ClipRc.bottom;
        p.Rects.push_back(r);
      }
    } else {
      p.LeftmostButtonCoord = p.ClipRc.right;
      p.MaxSearchDepth = ClientWalkDepth(f.chromium, f.host);
      AccessibleWalkOptions client;
      client.depth = p.MaxSearchDepth;
      client.includeRoot = f.chromium;
      client.stopAtDocuments = f.mozilla || (f.chromium && !f.host.slack && !f.host.vivaldi);
      client.enterOffscreen = f.host.slack;
      if (f.host.slack && f.chromium) {
        ScreenReaderForWalk screenReader(walker);
        walker.Walk(f.window, AccessibleObjectKind::Client, client, collect);
      } else {
        walker.Walk(f.window, AccessibleObjectKind::Client, client, collect);
      }
      boundaries.left = p.LeftBoundary;
      boundaries.right = p.RightBoundary;
    }
    out.childrenEnumeratedInMozilla = f.mozilla && p.Rects.size() > n2;

    // The Office ribbon.
    if (f.hasNetUIHWnd && f.ribbon) {
      p.SkipUnnamedButtons = true;
      p.LocateOfficeTitleBarControl = f.host.msoLoaded;
      walker.Walk(f.ribbon, AccessibleObjectKind::Client, {.depth = 3}, collect);
    }
    if (f.rtl) mirrorFrom(n2);
    if (p.LocateOfficeTitleBarControl) {
      if (f.host.major > 15 && ::IsRectEmpty(&p.OfficeTitleBarControlRect)) {
        p.OfficeTitleBarControlRect = p.ClipRc;
        p.OfficeTitleBarControlRect.right = p.LeftmostButtonCoord;
      }
      if (!::IsRectEmpty(&p.OfficeTitleBarControlRect)) {
        m.left = p.OfficeTitleBarControlRect.right;
        p.Rects.push_back(m);
        if (f.shouldPickColor) {
          out.pickPointSet = out.postColourRecompute = true;
          out.pickPoint = {p.OfficeTitleBarControlRect.right - 1, p.OfficeTitleBarControlRect.top + 1};
        }
      }
    }

    // Chromium: without tabs found, no measurement.
    if (f.chromium) {
      if (::IsRectEmpty(&p.ChromeNewTabButtonRect)) {
        if (p.Rects.size() <= n2) p.Rects.clear();
      } else {
        RECT strip = p.ChromeNewTabButtonRect;
        strip.left = v.left;
        strip.top = v.top;
        p.Rects.push_back(strip);
        if (p.ChromeNewTabButtonIndex == -1) p.ChromeNewTabButtonIndex = static_cast<int>(p.Rects.size()) - 1;
      }
    }
  } catch (...) {
    // A tree that fails half-way: what was collected still counts.
  }

  out.rects = p.Rects;
  if (p.Rects.empty()) return out;
  const int needed = f.toggleWidth - (f.chromium ? 2 : 0) + f.stdBtnWidth * f.buttonsShift;
  int l = v.left, rt = v.left;
  if (!FindTitleBarGap(p.Rects, needed, l, rt) && f.chromium && p.ChromeNewTabButtonIndex != -1 &&
      f.buttonsShift == 0 && p.ChromeNewTabButtonIndex < static_cast<int>(p.Rects.size())) {
    p.Rects[static_cast<std::size_t>(p.ChromeNewTabButtonIndex)].right -= needed + (f.windowDpi > 96 ? 2 : 0);
    if (FindTitleBarGap(p.Rects, needed, l, rt)) {
      const int shift = f.win10 ? needed : needed / 2;
      l += shift;
      rt += shift;
    }
  }
  out.rects = p.Rects;
  out.gapLeft = l;
  out.gapRight = rt;
  if (v.left >= rt) return out;
  out.valid = true;
  LONG maxRight = LONG_MIN;
  for (const RECT& r : p.Rects) maxRight = std::max(maxRight, r.right);
  out.systemButtonsWidth = maxRight - rt;
  out.titleBarControlsWidth = l - v.left;
  if ((f.mozilla || f.chromium) && f.shouldPickColor) {
    const int frame = f.systemDpi > 0 ? ::MulDiv(f.cyFrame, f.ncDpi, f.systemDpi) : f.cyFrame;
    const RECT sample{l, v.top + frame, rt - 1, v.top + f.toggleHeight};
    RECT inside{};
    if (Intersect(sample, f.workArea, inside)) {
      out.pickPointSet = true;
      out.pickPoint = {inside.left - 1, inside.top};
      out.postColourRecompute = !f.toggleWindowBusy && !f.inSizeMove;
    }
  }
  return out;
}

}  // namespace cadrelle::hook

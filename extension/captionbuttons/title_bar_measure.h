#pragma once
// Measuring a self-drawn title bar through accessibility: browsers and Office programs draw
// tabs, toolbars and their own minimize, maximize and close buttons themselves, so standard
// metrics do not say where free room is. One run collects the rectangles of the button-like
// elements in a strip of the title bar (the window's own caption buttons, its system menu, its
// client tree and an Office ribbon), finds the free gap between the window's left-hand controls
// and its right-hand buttons, and hands the layout two widths.
//
// The run is a function of the window's facts and of a walker that reaches the accessibility
// trees, so that tests give it any host (Slack, a browser of a given version) and any tree; the
// trigger (caption_button_measurement.cpp) reads the facts and walks the real trees.
#include <windows.h>
#include <oleacc.h>

#include <functional>

#include "support/geometry/rects.h"
#include "support/win/com_ptr.h"
#include "support/windows/accessible_children.h"

namespace cadrelle::hook {

// Accessibility roles the measurement looks at.
inline constexpr LONG kRoleTitleBar = 1, kRoleMenuPopup = 11, kRoleMenuItem = 12, kRoleGrouping = 20,
                      kRolePageTab = 37, kRolePushButton = 43, kRoleDropDownButton = 56, kRoleMenuButton = 57,
                      kRoleDropDownGridButton = 58, kRolePageTabList = 60;

// An element kept between runs (Slack's two boundary elements): the object it was reached
// through and its id there.
struct AccessibleElementRef {
  win::ComPtr<IAccessible> object;
  LONG childId = CHILDID_SELF;
  bool found = false;
};

struct TitleBarBoundaries {
  AccessibleElementRef left, right;
  bool Both() const noexcept { return left.found && right.found; }
  void Drop() noexcept { *this = TitleBarBoundaries{}; }
};

// The host program as the walk depth and the element marks depend on it.
struct TitleBarHost {
  bool slack = false, vivaldi = false, opera = false, chromeOrEdge = false;
  bool msoLoaded = false;
  unsigned major = 0, minor = 0;  // the host executable's file version
};

// What one run needs of the window, read by the trigger before it.
struct TitleBarFacts {
  HWND window = nullptr;
  HWND ribbon = nullptr;  // the Office ribbon window when live, visible and not cloaked
  RECT windowRect{};
  RECT visibleRect{};     // GetVisibleWindowRect
  RECT clientScreen{};    // the client rectangle in screen coordinates
  RECT workArea{};        // of the window's monitor
  bool rtl = false, zoomed = false, chromium = false, mozilla = false, mozillaQuantumWin10 = false;
  bool composited = false, vistaOrLater = true, win10 = true, win10Above17762 = false;
  bool hasNetUIHWnd = false;
  TitleBarHost host;
  // The toggle button (its Top is relative to the frame corner, as the layout placed it).
  int toggleTop = 0, toggleWidth = 0, toggleHeight = 0;
  int stdBtnWidth = 0, buttonsShift = 0;
  POINT floatingDrawShift{};
  int systemButtonsWidth = 0;  // GetSystemButtonsWidth(True): from the button count
  int ncDpi = 96, systemDpi = 96, windowDpi = 96;
  int cyCaption = 0, cyFrame = 0;  // SM_CYCAPTION, SM_CYFRAME
  bool systemMenuShown = false;
  bool shouldPickColor = false;
  bool toggleWindowBusy = false;  // the toggle window is open or sliding
  bool inSizeMove = false;
};

// The record every callback of one run shares.
struct TControlEnumProcParams {
  int MaxSearchDepth = 0;
  RECT ClipRc{};
  TRects Rects;
  bool SkipUnnamedButtons = false;
  LONG LeftmostButtonCoord = 0;
  AccessibleElementRef LeftBoundary, RightBoundary;
  bool LocateOfficeTitleBarControl = false;
  RECT OfficeTitleBarControlRect{};
  bool ChromeWindow = false;
  RECT ChromeRealClientRc{};
  RECT ChromeMSAAClientRc{};
  bool ChromeScalingRequired = false;
  RECT ChromeNewTabButtonRect{};
  int ChromeNewTabButtonIndex = -1;
  TitleBarHost host;
};

// Reaches the trees: the real one walks the window's objects and switches the system's
// screen-reader flag; tests give elements and record the switching.
class ITitleBarWalker {
 public:
  virtual ~ITitleBarWalker() = default;
  virtual void Walk(HWND window, AccessibleObjectKind kind, const AccessibleWalkOptions& options,
                    const AccessibleCallback& callback) = 0;
  // The element's screen rectangle now; false when the call fails.
  virtual bool Locate(const AccessibleElementRef& element, RECT& rect) = 0;
  virtual bool ScreenReaderOn() = 0;
  virtual void SetScreenReader(bool on) = 0;
};

struct TitleBarMeasurement {
  bool measured = false;  // the window was visible; false: nothing below changed
  bool valid = false;
  int systemButtonsWidth = 0;
  int titleBarControlsWidth = 0;
  bool childrenEnumeratedInMozilla = false;
  // A point of the title bar to sample its colour from, and whether to have the colours
  // recomputed from it now.
  bool pickPointSet = false;
  POINT pickPoint{};
  bool postColourRecompute = false;
  TRects rects;  // what was collected (tests read it)
  int gapLeft = 0, gapRight = 0;
};

// The callback of every walk.
void ControlEnumProc(TControlEnumProcParams& params, const AccessibleElement& element);
// The gap between the last two groups of rectangles that lie closer than needed to each
// other: Rt the left edge of the rightmost group, L the right edge of the group before it.
// False (L and Rt untouched) with fewer than two rectangles or when everything forms one group.
bool FindTitleBarGap(const TRects& rects, int needed, int& left, int& right);
// The rectangle mirrored within the bounds (horizontally).
RECT MirrorRect(const RECT& rect, const RECT& bounds) noexcept;
// Depth of the client walk for the window's kind and host.
int ClientWalkDepth(bool chromium, const TitleBarHost& host) noexcept;
// The next interval of the measurement timer after a run of that many milliseconds.
unsigned NextAccessibilityInterval(unsigned elapsedMs, bool msoLoaded) noexcept;
// The first interval of the timer.
inline unsigned FirstAccessibilityInterval(bool msoLoaded) noexcept { return msoLoaded ? 1000 : 500; }

// One run over a visible window (the trigger checks visibility): boundaries are Slack's cache,
// read and replaced. Exceptions of the walks are swallowed; the run then goes on with what it
// collected.
TitleBarMeasurement MeasureTitleBar(const TitleBarFacts& facts, ITitleBarWalker& walker, TitleBarBoundaries& boundaries);

}  // namespace cadrelle::hook

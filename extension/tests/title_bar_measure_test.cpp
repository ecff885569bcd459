// The title-bar measurement by tables: the gap search, the element filter of the walks, the
// walk depth per host, the adaptive interval, and whole runs over trees that a stand-in walker
// gives (Mozilla, right-to-left, Chromium with and without its new-tab button, Slack's cached
// boundaries and the screen-reader flag around its walk).
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "extension/captionbuttons/title_bar_measure.h"

namespace cadrelle::hook {
namespace {

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::vector<std::string> Texts(const TRects& rects) {
  std::vector<std::string> out;
  for (const RECT& r : rects) out.push_back(Text(r));
  return out;
}

TEST(FindTitleBarGap, FindsTheGapLeftOfTheRightmostGroup) {
  struct Case {
    const char* name;
    TRects rects;
    int needed;
    bool found;
    int left, right;  // 7 and 9: untouched
  };
  const Case cases[] = {
      {"one rectangle", {{0, 0, 100, 20}}, 10, false, 7, 9},
      {"tabs and buttons", {{0, 0, 100, 20}, {300, 0, 400, 20}}, 50, true, 100, 300},
      {"gap narrower than needed", {{0, 0, 280, 20}, {300, 0, 400, 20}}, 50, false, 7, 9},
      {"edges meeting once widened", {{0, 0, 100, 20}, {150, 0, 200, 20}}, 50, true, 100, 150},
      {"heights do not matter", {{0, 0, 100, 5}, {150, 30, 200, 40}}, 10, true, 100, 150},
      {"three groups: the last gap counts", {{0, 0, 50, 20}, {200, 0, 250, 20}, {400, 0, 450, 20}}, 10, true, 250, 400},
      {"order of the list does not matter", {{400, 0, 450, 20}, {0, 0, 50, 20}, {200, 0, 250, 20}}, 10, true, 250, 400},
      {"a pixel beside the tabs joins them", {{-1, 0, 0, 20}, {10, 0, 100, 20}, {300, 0, 400, 20}}, 30, true, 100, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int left = 7, right = 9;
    EXPECT_EQ(FindTitleBarGap(c.rects, c.needed, left, right), c.found);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}

TEST(TitleBarMeasure, MirrorDepthAndInterval) {
  EXPECT_EQ(Text(MirrorRect({110, 5, 150, 25}, {100, 0, 500, 30})), "450,5,490,25");

  struct Depth {
    const char* name;
    bool chromium;
    TitleBarHost host;
    int depth;
  };
  const Depth depths[] = {
      {"not Chromium", false, {}, 4},
      {"Chromium elsewhere", true, {}, 0},
      {"slack 4.19", true, {.slack = true, .major = 4, .minor = 19}, 9},
      {"slack 4.20", true, {.slack = true, .major = 4, .minor = 20}, 10},
      {"slack 3", true, {.slack = true, .major = 3}, 0},
      {"chrome 75", true, {.chromeOrEdge = true, .major = 75}, 7},
      {"chrome 74", true, {.chromeOrEdge = true, .major = 74}, 0},
      {"vivaldi 3", true, {.vivaldi = true, .major = 3}, 14},
      {"opera 90", true, {.opera = true, .major = 90}, 9},
      {"opera 89", true, {.opera = true, .major = 89}, 0},
  };
  for (const Depth& d : depths) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(ClientWalkDepth(d.chromium, d.host), d.depth);
  }

  struct Interval {
    unsigned elapsed;
    bool mso;
    unsigned interval;
  };
  const Interval intervals[] = {{0, false, 500},   {30, false, 500},   {30, true, 1000}, {300, false, 3000},
                                {499, false, 4990}, {501, false, 5000}, {1000, false, 5000}, {1000, true, 5000},
                                {120, true, 1200}};
  for (const Interval& i : intervals) {
    SCOPED_TRACE(i.elapsed);
    EXPECT_EQ(NextAccessibilityInterval(i.elapsed, i.mso), i.interval);
  }
  EXPECT_EQ(FirstAccessibilityInterval(false), 500u);
  EXPECT_EQ(FirstAccessibilityInterval(true), 1000u);
}

AccessibleElement E(const wchar_t* name, LONG role, LONG parentRole, RECT rect, int depth = 0, LONG childId = 0) {
  AccessibleElement e;
  e.name = name;
  e.role = role;
  e.parentRole = parentRole;
  e.rect = rect;
  e.depth = depth;
  e.childId = childId;
  return e;
}

TEST(ControlEnumProc, KeepsButtonLikeElementsInTheStrip) {
  TControlEnumProcParams p;
  p.ClipRc = {100, 50, 700, 70};
  p.LeftmostButtonCoord = 700;
  ControlEnumProc(p, E(L"text", 42, 0, {120, 50, 200, 70}));                   // not button-like
  ControlEnumProc(p, E(L"item", kRoleMenuItem, kRoleMenuPopup, {120, 50, 200, 70}));  // in a menu popup
  ControlEnumProc(p, E(L"below", kRolePushButton, 0, {120, 80, 200, 90}));     // outside the strip
  ControlEnumProc(p, E(L"", kRolePushButton, 0, {600, 40, 720, 60}));          // clipped
  ControlEnumProc(p, E(L"tab", kRolePageTab, 0, {90, 55, 300, 75}));           // clipped, no button
  ControlEnumProc(p, E(L"menu", kRoleMenuItem, 0, {300, 55, 320, 60}));
  EXPECT_EQ(Texts(p.Rects), (std::vector<std::string>{"600,50,700,60", "100,55,300,70", "300,55,320,60"}));
  EXPECT_EQ(p.LeftmostButtonCoord, 600);
  EXPECT_EQ(p.ChromeNewTabButtonIndex, -1);

  // Unnamed buttons skipped; the Office title-bar element found in the strip.
  p.SkipUnnamedButtons = true;
  p.LocateOfficeTitleBarControl = true;
  ControlEnumProc(p, E(L"", kRolePushButton, 0, {200, 50, 220, 70}));
  ControlEnumProc(p, E(L"title", kRoleTitleBar, 0, {150, 40, 400, 60}));
  EXPECT_EQ(p.Rects.size(), 3u);
  EXPECT_EQ(Text(p.OfficeTitleBarControlRect), "150,50,400,60");
}

TEST(ControlEnumProc, ChromiumScalesFromItsRootAndMarksTheNewTabButton) {
  struct Case {
    const char* name;
    TitleBarHost host;
    AccessibleElement element;
    bool marked;
  };
  const Case cases[] = {
      {"button in the tab list", {}, E(L"+", kRolePushButton, kRolePageTabList, {300, 20, 320, 40}), true},
      {"button elsewhere", {}, E(L"+", kRolePushButton, 0, {300, 20, 320, 40}), false},
      {"vivaldi grouping at the last level", {.vivaldi = true}, E(L"+", kRolePushButton, kRoleGrouping, {300, 20, 320, 40}, 0), true},
      {"vivaldi grouping above it", {.vivaldi = true}, E(L"+", kRolePushButton, kRoleGrouping, {300, 20, 320, 40}, 1), false},
      {"opera by name", {.opera = true}, E(L"New tab", kRolePushButton, 0, {300, 20, 320, 40}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TControlEnumProcParams p;
    p.host = c.host;
    p.ChromeWindow = true;
    p.ClipRc = {0, 0, 1000, 100};
    // The tree reports half the real client size: everything is doubled.
    p.ChromeRealClientRc = {0, 0, 800, 600};
    ControlEnumProc(p, E(L"root", 10, -1, {0, 0, 400, 300}));
    EXPECT_TRUE(p.ChromeScalingRequired);
    EXPECT_TRUE(p.Rects.empty());
    ControlEnumProc(p, c.element);
    ASSERT_EQ(p.Rects.size(), 1u);
    EXPECT_EQ(Text(p.Rects[0]), "600,40,640,80");
    EXPECT_EQ(p.ChromeNewTabButtonIndex, c.marked ? 0 : -1);
    EXPECT_EQ(Text(p.ChromeNewTabButtonRect), c.marked ? "600,40,640,80" : "0,0,0,0");
  }
  TControlEnumProcParams same;
  same.ChromeWindow = true;
  same.ChromeRealClientRc = {0, 0, 800, 600};
  ControlEnumProc(same, E(L"root", 10, -1, {2, 0, 804, 603}));
  EXPECT_FALSE(same.ChromeScalingRequired);  // within 4 pixels
}

// Elements per window and kind; Locate answers by child id.
class StandInWalker : public ITitleBarWalker {
 public:
  void Walk(HWND window, AccessibleObjectKind kind, const AccessibleWalkOptions& options,
            const AccessibleCallback& callback) override {
    ++walks[kind];
    lastOptions[kind] = options;
    if (kind == AccessibleObjectKind::Client && screenReader != expectReaderDuringClientWalk) readerWrong = true;
    int n = 0;
    for (const AccessibleElement& e : trees[{window, kind}]) {
      if (kind == AccessibleObjectKind::Client && ++n > raiseAfter) throw std::runtime_error("tree went away");
      callback(e);
    }
  }
  bool Locate(const AccessibleElementRef& element, RECT& rect) override {
    ++locates;
    const auto it = locations.find(element.childId);
    if (it == locations.end()) return false;
    rect = it->second;
    return true;
  }
  bool ScreenReaderOn() override { return screenReader; }
  void SetScreenReader(bool on) override {
    screenReader = on;
    switches.push_back(on);
  }

  std::map<std::pair<HWND, AccessibleObjectKind>, std::vector<AccessibleElement>> trees;
  std::map<LONG, RECT> locations;
  std::map<AccessibleObjectKind, int> walks;
  std::map<AccessibleObjectKind, AccessibleWalkOptions> lastOptions;
  int locates = 0;
  bool screenReader = false, expectReaderDuringClientWalk = false, readerWrong = false;
  std::vector<bool> switches;
  int raiseAfter = 1000;
};

const HWND kWindow = reinterpret_cast<HWND>(0x1234);

// A window at (100, 50)-(700, 450) whose strip is 20 pixels high, with a toggle button of 30.
TitleBarFacts Facts() {
  TitleBarFacts f;
  f.window = kWindow;
  f.windowRect = f.visibleRect = {100, 50, 700, 450};
  f.clientScreen = {104, 70, 696, 446};
  f.workArea = {0, 0, 1024, 768};
  f.toggleHeight = 20;
  f.toggleWidth = 30;
  f.stdBtnWidth = 26;
  f.cyCaption = 18;
  f.cyFrame = 4;
  return f;
}

// Tabs, a new-tab button and the window's own three buttons in the client tree.
std::vector<AccessibleElement> BrowserTree() {
  return {E(L"tab 1", kRolePageTab, 0, {110, 52, 250, 70}), E(L"tab 2", kRolePageTab, 0, {250, 52, 390, 70}),
          E(L"+", kRolePushButton, 0, {392, 52, 420, 70}), E(L"Minimize", kRolePushButton, 0, {560, 50, 606, 70}),
          E(L"Maximize", kRolePushButton, 0, {606, 50, 652, 70}), E(L"Close", kRolePushButton, 0, {652, 50, 700, 70})};
}

TEST(MeasureTitleBar, MozillaGapBetweenTabsAndItsOwnButtons) {
  StandInWalker walker;
  walker.trees[{kWindow, AccessibleObjectKind::Client}] = BrowserTree();
  TitleBarFacts f = Facts();
  f.mozilla = true;
  TitleBarBoundaries none;
  const TitleBarMeasurement m = MeasureTitleBar(f, walker, none);
  // The title bar and the system menu report nothing: a pixel at each end stands in.
  ASSERT_GE(m.rects.size(), 2u);
  EXPECT_EQ(Text(m.rects[0]), "700,50,701,450");
  EXPECT_EQ(Text(m.rects[1]), "99,50,100,450");
  EXPECT_TRUE(m.valid);
  EXPECT_EQ(m.gapLeft, 420);
  EXPECT_EQ(m.gapRight, 560);
  EXPECT_EQ(m.systemButtonsWidth, 701 - 560);
  EXPECT_EQ(m.titleBarControlsWidth, 320);
  EXPECT_TRUE(m.childrenEnumeratedInMozilla);
  EXPECT_EQ(walker.lastOptions[AccessibleObjectKind::Client].depth, 4);
  EXPECT_TRUE(walker.lastOptions[AccessibleObjectKind::Client].stopAtDocuments);
  EXPECT_FALSE(walker.lastOptions[AccessibleObjectKind::Client].includeRoot);
  EXPECT_TRUE(walker.switches.empty());

  // No gap as wide as the toggle button: invalid.
  f.toggleWidth = 200;
  EXPECT_FALSE(MeasureTitleBar(f, walker, none).valid);
  // The system menu open: not walked, its pixel still stands in.
  f = Facts();
  f.mozilla = true;
  f.systemMenuShown = true;
  const int menuWalks = walker.walks[AccessibleObjectKind::SystemMenu];
  EXPECT_TRUE(MeasureTitleBar(f, walker, none).valid);
  EXPECT_EQ(walker.walks[AccessibleObjectKind::SystemMenu], menuWalks);
}

TEST(MeasureTitleBar, RightToLeftMirrorsWithinTheVisibleRectangle) {
  StandInWalker walker;
  walker.trees[{kWindow, AccessibleObjectKind::Client}] = BrowserTree();
  walker.trees[{kWindow, AccessibleObjectKind::TitleBar}] = {E(L"Close", kRolePushButton, 0, {660, 52, 700, 68})};
  TitleBarFacts f = Facts();
  f.mozilla = true;
  f.rtl = true;
  TitleBarBoundaries none;
  const TitleBarMeasurement m = MeasureTitleBar(f, walker, none);
  ASSERT_EQ(m.rects.size(), 8u);
  EXPECT_EQ(Text(m.rects[0]), "100,52,140,68");   // the title bar's button, mirrored
  EXPECT_EQ(Text(m.rects[1]), "700,50,701,450");  // the system menu's pixel, on the right
  EXPECT_EQ(Text(m.rects[2]), "550,52,690,70");   // tab 1, mirrored
  EXPECT_EQ(Text(m.rects[7]), "100,50,148,70");   // the client's close button, mirrored
  EXPECT_TRUE(m.valid);
  EXPECT_EQ(m.gapLeft, 240);
  EXPECT_EQ(m.gapRight, 380);
}

TEST(MeasureTitleBar, ChromiumWithoutTabsOrNewTabButtonIsInvalid) {
  StandInWalker walker;
  walker.trees[{kWindow, AccessibleObjectKind::Client}] = {E(L"root", 10, -1, {104, 70, 696, 446})};
  TitleBarFacts f = Facts();
  f.chromium = true;
  TitleBarBoundaries none;
  const TitleBarMeasurement m = MeasureTitleBar(f, walker, none);
  EXPECT_FALSE(m.valid);
  EXPECT_TRUE(m.rects.empty());
  EXPECT_TRUE(walker.lastOptions[AccessibleObjectKind::Client].includeRoot);
  EXPECT_TRUE(walker.lastOptions[AccessibleObjectKind::Client].stopAtDocuments);
  EXPECT_EQ(walker.lastOptions[AccessibleObjectKind::Client].depth, 0);
}

TEST(MeasureTitleBar, ChromiumPullsItsNewTabStripLeftWhenTheButtonsDoNotFit) {
  struct Case {
    const char* name;
    int windowDpi;
    bool win10;
    int left, right;
  };
  // Needed: the toggle button less 2 = 28. The strip up to the new-tab button ends at 430, the
  // window's own buttons start at 450: a gap of 20 until the strip gives way.
  const Case cases[] = {{"96 DPI", 96, true, 402 + 28, 450 + 28},
                        {"above 96 DPI: two more", 120, true, 400 + 28, 450 + 28},
                        {"before Windows 10: half the shift", 96, false, 402 + 14, 450 + 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInWalker walker;
    walker.trees[{kWindow, AccessibleObjectKind::Client}] = {
        E(L"root", 10, -1, {104, 70, 696, 446}), E(L"tab", kRolePageTab, kRolePageTabList, {110, 56, 400, 80}),
        E(L"+", kRolePushButton, kRolePageTabList, {400, 56, 430, 80}),
        E(L"own buttons", kRolePushButton, 0, {450, 50, 700, 80})};
    TitleBarFacts f = Facts();
    f.chromium = true;
    f.host = {.chromeOrEdge = true, .major = 120};
    f.windowDpi = c.windowDpi;
    f.win10 = c.win10;
    TitleBarBoundaries none;
    const TitleBarMeasurement m = MeasureTitleBar(f, walker, none);
    EXPECT_EQ(walker.lastOptions[AccessibleObjectKind::Client].depth, 7);
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.gapLeft, c.left);
    EXPECT_EQ(m.gapRight, c.right);
    // The strip's 4 pixels: the tabs below them count only through the new-tab strip.
    EXPECT_EQ(Text(m.rects[2]), "450,50,700,54");
    // With a buttons shift there is no second try.
    f.buttonsShift = 1;
    EXPECT_FALSE(MeasureTitleBar(f, walker, none).valid);
  }
}

TEST(MeasureTitleBar, SlackCachesItsBoundariesAndRestoresTheScreenReaderFlag) {
  StandInWalker walker;
  // Eight levels below the root: remaining depth 0 and 1 of 9.
  walker.trees[{kWindow, AccessibleObjectKind::Client}] = {
      E(L"root", 10, -1, {104, 70, 696, 446}, 9), E(L"Help", kRolePushButton, 20, {300, 50, 330, 70}, 0, 5),
      E(L"User menu: someone", kRoleMenuButton, 20, {600, 50, 650, 70}, 1, 6),
      E(L"Help", kRolePushButton, 20, {250, 50, 270, 70}, 3, 7)};  // not deep enough
  walker.expectReaderDuringClientWalk = true;
  TitleBarFacts f = Facts();
  f.chromium = true;
  f.host = {.slack = true, .major = 4, .minor = 30};
  TitleBarBoundaries cache;
  TitleBarMeasurement m = MeasureTitleBar(f, walker, cache);
  EXPECT_EQ(walker.lastOptions[AccessibleObjectKind::Client].depth, 10);
  EXPECT_TRUE(walker.lastOptions[AccessibleObjectKind::Client].enterOffscreen);
  EXPECT_FALSE(walker.lastOptions[AccessibleObjectKind::Client].stopAtDocuments);
  EXPECT_FALSE(walker.readerWrong);
  EXPECT_EQ(walker.switches, (std::vector<bool>{true, false}));
  ASSERT_TRUE(cache.Both());
  EXPECT_EQ(cache.left.childId, 5);
  EXPECT_EQ(cache.right.childId, 6);
  ASSERT_TRUE(m.valid);
  EXPECT_EQ(Text(m.rects[2]), "100,50,330,70");  // Help reaches the strip's left end
  EXPECT_EQ(Text(m.rects[3]), "600,50,700,70");  // the user menu its right end
  EXPECT_EQ(m.gapLeft, 330);
  EXPECT_EQ(m.gapRight, 600);

  // The next run reads the cached elements' places only.
  walker.locations[5] = {280, 48, 310, 72};
  walker.locations[6] = {620, 48, 660, 72};
  const int clientWalks = walker.walks[AccessibleObjectKind::Client];
  m = MeasureTitleBar(f, walker, cache);
  EXPECT_EQ(walker.walks[AccessibleObjectKind::Client], clientWalks);
  EXPECT_EQ(walker.locates, 2);
  ASSERT_EQ(m.rects.size(), 4u);
  EXPECT_EQ(Text(m.rects[2]), "100,50,310,72");
  EXPECT_EQ(Text(m.rects[3]), "620,48,700,70");
  EXPECT_TRUE(m.valid);
  EXPECT_EQ(m.gapLeft, 310);
  EXPECT_EQ(m.gapRight, 620);

  // A walk that raises half-way: the flag is off again and the run goes on with what it had.
  cache.Drop();
  walker.switches.clear();
  walker.raiseAfter = 2;
  m = MeasureTitleBar(f, walker, cache);
  EXPECT_EQ(walker.switches, (std::vector<bool>{true, false}));
  EXPECT_FALSE(walker.screenReader);
  EXPECT_EQ(m.rects.size(), 3u);  // the two pixels and Help
  // A flag already on is left on.
  walker.screenReader = true;
  walker.switches.clear();
  walker.raiseAfter = 1000;
  MeasureTitleBar(f, walker, cache);
  EXPECT_TRUE(walker.switches.empty());
  EXPECT_TRUE(walker.screenReader);
}

TEST(MeasureTitleBar, ColourSamplePointRightOfTheGapsLeftEdge) {
  StandInWalker walker;
  walker.trees[{kWindow, AccessibleObjectKind::Client}] = BrowserTree();
  TitleBarFacts f = Facts();
  f.mozilla = true;
  f.shouldPickColor = true;
  TitleBarBoundaries none;
  TitleBarMeasurement m = MeasureTitleBar(f, walker, none);
  EXPECT_TRUE(m.pickPointSet);
  EXPECT_TRUE(m.postColourRecompute);
  EXPECT_EQ(m.pickPoint.x, 419);
  EXPECT_EQ(m.pickPoint.y, 54);  // below the frame
  // While the toggle window slides, the point is kept but nothing is recomputed.
  f.toggleWindowBusy = true;
  m = MeasureTitleBar(f, walker, none);
  EXPECT_TRUE(m.pickPointSet);
  EXPECT_FALSE(m.postColourRecompute);
  // Outside the work area: no point.
  f.workArea = {0, 0, 90, 90};
  EXPECT_FALSE(MeasureTitleBar(f, walker, none).pickPointSet);
}

}  // namespace
}  // namespace cadrelle::hook

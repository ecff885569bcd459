// Window-size texts, unit conversions and alignment, against areas given by the test; the
// window list against a helper's windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "foundation/display/global_monitor_center.h"
#include "foundation/value/value.h"
#include "foundation/windowlist/window_list.h"
#include "foundation/winsize/align_window.h"
#include "foundation/winsize/size_areas.h"
#include "foundation/winsize/size_texts.h"
#include "support/tests/helpers/child_process.h"

namespace cadrelle {
namespace {

TEST(WinSizeTexts, ComponentsRoundTripAndBadSidesRaise) {
  EXPECT_EQ(SizeValueToText(15, false, TSizeUnit::MonitorPercents), "0_15%m");
  EXPECT_EQ(SizeValueToText(-20, true, TSizeUnit::Pixels), "-20");
  EXPECT_EQ(SizeValueToText(7, true, TSizeUnit::Percents), "7%");
  struct Case {
    const char* text;
    int number;
    bool enabled;
    TSizeUnit unit;
  };
  const Case cases[] = {
      {"0_15%m", 15, false, TSizeUnit::MonitorPercents}, {"15%M", 15, true, TSizeUnit::MonitorPercents},
      {"-5%", -5, true, TSizeUnit::Percents},             {"0_0", 0, false, TSizeUnit::Pixels},
      {"0", 0, true, TSizeUnit::Pixels},                  {"800", 800, true, TSizeUnit::Pixels},
  };
  for (const Case& c : cases) {
    const TSizeValue v = ParseSizeValue(c.text);
    EXPECT_EQ(v.Number, c.number) << c.text;
    EXPECT_EQ(v.Enabled, c.enabled) << c.text;
    EXPECT_EQ(v.Unit, c.unit) << c.text;
    EXPECT_EQ(SizeValueToText(v.Number, v.Enabled, v.Unit), std::string(c.text) == "15%M" ? "15%m" : c.text);
  }
  for (const char* bad : {"", "m", "%", "0_", "abc", "1.5", "12px", "99999999999", "+-3"})
    EXPECT_THROW(ParseSizeValue(bad), ConversionError) << bad;

  EXPECT_EQ(SizeUnitName(TSizeUnit::MonitorPercents), "monitor_percents");
  EXPECT_EQ(SizeUnitFromName("PERCENTS"), TSizeUnit::Percents);
  EXPECT_EQ(SizeUnitFromName("Monitor_Percents"), TSizeUnit::MonitorPercents);
  EXPECT_EQ(SizeUnitFromName("inches"), TSizeUnit::Pixels);
}

TEST(WinSizeTexts, DisplayForms) {
  const std::pair<const char*, const char*> single[] = {
      {"0_100x50%m", "auto x 50%m"}, {"", "0x0"},          {"800x60%M", "800 x 60%m"},
      {"10%X0_5", "10% x auto"},     {"garbage", "garbage"}, {"1x2x3", "1x2x3"},
  };
  for (const auto& [text, shown] : single) EXPECT_EQ(WinSizeDisplayText(text, "auto"), shown) << text;

  const std::pair<const char*, const char*> lists[] = {
      {"100x50%;0_1x2", "100 x 50%;- x 2;"},
      {"5%mx0_7%", "5%m x -;"},
      {"", ""},
      {"1x2;bad;3x4", "1 x 2;bad;3 x 4;"},
  };
  for (const auto& [text, shown] : lists) EXPECT_EQ(WinSizeListDisplayText(text), shown) << text;
}

TEST(WinSizeUnits, ConversionsAgainstGivenExtents) {
  using U = TSizeUnit;
  struct Case {
    int value;
    U from, to;
    int monitor, screen;
    int expected;
  };
  const Case cases[] = {
      {50, U::Percents, U::Pixels, 1920, 1920, 960},
      {333, U::Pixels, U::MonitorPercents, 1000, 3000, 33},
      {333, U::Pixels, U::Percents, 1000, 3000, 11},
      {50, U::MonitorPercents, U::Pixels, 1000, 3000, 500},
      {50, U::MonitorPercents, U::Percents, 1000, 3000, 16},
      {10, U::Percents, U::MonitorPercents, 1000, 3000, 30},
      {-333, U::Pixels, U::MonitorPercents, 1000, 1000, -33},  // truncates toward zero
      {77, U::Pixels, U::Pixels, 0, 0, 77},
      // An empty extent would be divided by: the value stays.
      {333, U::Pixels, U::MonitorPercents, 0, 1000, 333},
      {10, U::Percents, U::MonitorPercents, 0, 1000, 10},
      {10, U::MonitorPercents, U::Percents, 1000, 0, 10},
      // Products in 64 bits, results limited to 32 bits.
      {30000000, U::Pixels, U::Percents, 1000, 1000, 3000000},
      {2000000000, U::Percents, U::Pixels, 1000, 1000, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertSizeUnits(c.value, c.from, c.to, c.monitor, c.screen), c.expected)
        << c.value << " " << int(c.from) << "->" << int(c.to);
  }
}

TEST(WinSizeUnits, TextsResolveAgainstGivenAreas) {
  TWinSizeAreas areas;
  areas.monitor = RECT{100, 50, 1100, 850};  // 1000 x 800
  areas.screen = RECT{0, 0, 2000, 1000};

  struct Case {
    const char* text;
    bool point, xFar, yFar;
    int x, y;  // -1: left as it was
  };
  const Case cases[] = {
      {"10%x0_5", true, false, false, 200, -1},  // a point: only the horizontal side
      {"10%x0_5", false, false, false, 200, -1},
      {"50%mx25%m", false, false, false, 500, 200},
      {"50%mx25%m", true, false, false, 600, 250},  // percents add their area's origin
      {"100x30", true, false, false, 100, 30},      // pixels get no origin
      {"100x30", false, true, true, 1900, 970},     // pixels back from the screen's far edge
      {"10%mx0", false, true, false, 900, 0},       // 100 - 10 percent
      {"0_1x0_2", false, false, false, -1, -1},     // both switched off
      {"1x2x3", false, false, false, -1, -1},       // not two sides
      {"ax5", false, false, false, -1, -1},         // a malformed side leaves both outputs
      {"x5", false, false, false, -1, -1},
      {"", false, false, false, -1, -1},
  };
  for (const Case& c : cases) {
    int x = -1;
    int y = -1;
    if (c.point) {
      WinSizeTextToPoint(areas, c.text, c.xFar, c.yFar, x, y);
    } else {
      WinSizeTextToExtent(areas, c.text, c.xFar, c.yFar, x, y);
    }
    EXPECT_EQ(x, c.x) << c.text;
    EXPECT_EQ(y, c.y) << c.text;
  }
}

TEST(WinSizeUnits, AreasOfRealWindows) {
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  ASSERT_LT(CountDesktopMonitors(), 2);  // Wine under Xvfb shows one monitor
  const int width = work.right - work.left;
  EXPECT_EQ(ConvertWidthUnits(nullptr, 50, TSizeUnit::Percents, TSizeUnit::Pixels), width / 2);
  EXPECT_EQ(ConvertHeightUnits(nullptr, 100, TSizeUnit::MonitorPercents, TSizeUnit::Pixels), work.bottom - work.top);

  const HWND parent = ::CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 10, 10, 400, 300, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  const HWND captioned = ::CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_CAPTION, 5, 5, 100, 80, parent,
                                           nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(parent && captioned);
  // A captioned child measures against its parent's client area, a top-level window against
  // the work area.
  const RECT client{0, 0, 400, 300};
  const TWinSizeAreas inParent = WinSizeAreasForWindow(captioned, true, true);
  EXPECT_TRUE(::EqualRect(&inParent.monitor, &client));
  EXPECT_TRUE(::EqualRect(&inParent.screen, &client));
  const TWinSizeAreas topLevel = WinSizeAreasForWindow(parent, true, true);
  EXPECT_TRUE(::EqualRect(&topLevel.monitor, &work));
  int x = -1;
  int y = -1;
  WinSizeTextToPoint(captioned, "50%x0_5", false, false, x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, -1);
  WinSizeTextToExtent(parent, "10%mx25%", false, false, x, y);
  EXPECT_EQ(x, width / 10);
  EXPECT_EQ(y, (work.bottom - work.top) / 4);
  ::DestroyWindow(parent);
}

TEST(WinSizeAlign, GridPlacesWithOffsets) {
  const RECT area{0, 0, 1000, 600};
  const RECT window{30, 40, 30 + 501, 40 + 201};  // odd differences: 499 and 399
  struct Case {
    int align, xOffset, yOffset;
    LONG x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0},        {4, 0, 0, 249, 199},   // centring rounds the half difference down
      {8, 0, 0, 499, 399},    {2, 10, 0, 489, 0},    // right column: 10 px left of the right edge
      {6, 10, 10, 10, 389},   {4, 10, 10, 259, 209}, {9, 0, 0, 0, 40},  {10, 5, 5, 494, 40},
      {11, 7, 7, 30, 7},      {12, 0, 3, 30, 396},   {13, 9, 9, 30, 40}, {-1, 0, 0, 30, 40},
  };
  for (const Case& c : cases) {
    const POINT p = AlignRectInArea(c.align, area, window, c.xOffset, c.yOffset);
    EXPECT_EQ(p.x, c.x) << "align " << c.align;
    EXPECT_EQ(p.y, c.y) << "align " << c.align;
  }
  // A window wider than the area: the difference is negative and truncates toward zero.
  EXPECT_EQ(AlignRectInArea(4, RECT{0, 0, 100, 100}, RECT{0, 0, 201, 100}, 0, 0).x, -50);
}

TEST(WinSizeAlign, RealWindowInAGivenArea) {
  const HWND window = ::CreateWindowExW(0, L"STATIC", L"align", WS_POPUP, 5, 6, 301, 101, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  RECT result{-1, -1, -1, -1};
  AlignWindowRect(2, RECT{100, 100, 1100, 700}, window, 10, TSizeUnit::Pixels, 0, TSizeUnit::Pixels, false, 0, 0,
                  result);
  EXPECT_EQ(result.left, 1100 - 301 - 10);
  EXPECT_EQ(result.top, 100);
  EXPECT_EQ(result.right, -1);  // only the corner is written
  // Resized first when both sizes are given; centred with the odd half difference down.
  AlignWindowRect(4, RECT{0, 0, 1000, 600}, window, 0, TSizeUnit::Pixels, 0, TSizeUnit::Pixels, false, 401, 201,
                  result);
  EXPECT_EQ(result.left, 299);
  EXPECT_EQ(result.top, 199);
  // Codes that leave an axis alone keep the window's own position there.
  AlignWindowRect(11, RECT{0, 0, 1000, 600}, window, 0, TSizeUnit::Pixels, 0, TSizeUnit::Pixels, false, 0, 0,
                  result);
  EXPECT_EQ(result.left, 5);
  EXPECT_EQ(result.top, 0);
  ::DestroyWindow(window);
}

TEST(WindowList, ListsAHelpersVisibleApplicationWindowsOnce) {
  testing::ChildProcess helper;
  ASSERT_TRUE(helper.Start(testing::ProgramFolder() + L"window_targets.exe", L"list"));
  ASSERT_TRUE(helper.WaitFor("ready")) << helper.Transcript();
  std::map<std::string, HWND> windows;
  for (;;) {
    auto line = helper.WaitFor("window ", 0);
    if (!line) break;
    const auto space = line->find(' ', 7);
    windows[line->substr(7, space - 7)] =
        reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(line->substr(space + 1))));
  }
  ASSERT_EQ(windows.size(), 7u) << helper.Transcript();

  TWindowDataList list;
  EnumWindowsToList(&list);
  EnumWindowsToList(&list);  // a second pass adds nothing twice
  EnumWindowsToList(nullptr);
  std::map<HWND, int> seen;
  for (int i = 0; i < list.Count(); ++i) {
    const TWindowData* data = list.GetItemsI(i);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(data->Wnd, &pid);
    if (pid != helper.Pid()) continue;
    ++seen[data->Wnd];
    EXPECT_EQ(list.GetItems(TWindowDataList::KeyOf(data->Wnd)), data);
    EXPECT_EQ(TWindowDataList::KeyOf(data->Wnd), "wnd_" + std::to_string(reinterpret_cast<std::uintptr_t>(data->Wnd)));
    EXPECT_NE(data->FileName.find(L"window_targets.exe"), std::wstring::npos);
  }
  for (const char* kind : {"app", "owned", "tool"}) EXPECT_EQ(seen[windows[kind]], 1) << kind;
  for (const char* kind : {"hidden", "messenger", "system", "childtool"}) EXPECT_EQ(seen.count(windows[kind]), 0u) << kind;
  EXPECT_EQ(seen.size(), 3u);

  const TWindowData* app = list.GetItems(TWindowDataList::KeyOf(windows["app"]));
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->Caption, L"list-app");
  EXPECT_EQ(app->ClassName, L"TargetPlain");
  EXPECT_EQ(list.AddWindow(windows["app"]), app);  // the existing entry
}

}  // namespace
}  // namespace cadrelle

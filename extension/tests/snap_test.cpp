// Snapping while moving: the geometry on made-up rectangles (work areas, edges of other
// windows, the grid, holding and letting go), the border pieces of a visible region, and the
// snap action on windows of this process: its parameters, its menus and their commands with
// their log lines, the windows it refuses, and a rectangle it leaves alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/snap/edge_collection.h"
#include "extension/snap/snap_engine.h"
#include "extension/snap/snap_window_action.h"
#include "extension/tests/helpers/extender_owner.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/menu_structure.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "support/text/packed_values.h"
#include "hookengine/tests/helpers/logging_client.h"
#include "support/menus/popup_menu.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/win/unique_handle.h"

// Rectangles compared and shown by the tests (found by argument lookup: RECT is global).
inline bool operator==(const RECT& a, const RECT& b) { return cadrelle::SameRect(a, b); }
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace cadrelle::hook {
namespace {


constexpr RECT kScreen{0, 0, 800, 600};

// One step of a move or a sizing: the cursor, the rectangle the system proposes, and what
// the step is to leave of it.
struct Step {
  POINT cursor;
  RECT proposed;
  RECT expected;
  TSnapBorderSet snapped;
};

// A move that began with the rectangle and the cursor, then its steps.
void RunMove(TSnapEngine& engine, RECT start, POINT cursor, const std::vector<Step>& steps,
             bool sizing = false, TSnapBorderSet sizingBorders = 0) {
  engine.Begin(start, cursor);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    RECT rect = steps[i].proposed;
    engine.Snap(rect, sizing, sizingBorders, steps[i].cursor, kScreen, nullptr);
    EXPECT_EQ(rect, steps[i].expected) << "step " << i;
    EXPECT_EQ(engine.SnappedBorders(), steps[i].snapped) << "step " << i;
  }
}

// A rectangle moved by the cursor's travel from the start, as the system proposes it.
RECT Moved(RECT start, POINT from, POINT to) {
  ::OffsetRect(&start, to.x - from.x, to.y - from.y);
  return start;
}

TEST(SnapGeometry, AWorkAreaBorderPullsWithinTheMarginHoldsWhileTheCursorStaysNearAndLetsGo) {
  TSnapEngine engine;
  engine.Settings.SnapToBorders = true;
  engine.Settings.SnapMargin = 10;
  engine.MonitorsRects = {kScreen};
  const RECT start{100, 100, 150, 150};
  const POINT grip{120, 120};
  const auto at = [&](LONG x) { return Moved(start, grip, POINT{x, 120}); };
  const TSnapBorderSet left = BorderBit(sbLeft);
  RunMove(engine, start, grip,
          {{{40, 120}, at(40), at(40), 0},                      // 20 away: free
           {{27, 120}, at(27), {0, 100, 50, 150}, left},        // 7 away: on the border
           {{20, 120}, at(20), {0, 100, 50, 150}, left},        // further on: kept
           {{37, 120}, at(37), {0, 100, 50, 150}, left},        // 10 back from where it snapped: kept
           {{38, 120}, at(38), {18, 100, 68, 150}, 0}});        // 11 back: at the cursor again
  EXPECT_EQ(engine.ContextName(), kSnapToDesktop);
}

TEST(SnapGeometry, ABorderLetsGoWhenTheCursorReachesTheFarSideOfTheScreen) {
  TSnapEngine engine;
  engine.Settings.SnapToBorders = true;
  engine.Settings.SnapMargin = 10;
  engine.MonitorsRects = {kScreen};
  // Snapped to the top; the cursor dragged within the margin of the screen's bottom (the
  // cursor travel alone would keep it, the far side releases it).
  RunMove(engine, {100, 100, 150, 150}, {120, 120},
          {{{120, 25}, {100, 5, 150, 55}, {100, 0, 150, 50}, BorderBit(sbTop)},
           {{120, 595}, {100, 575, 150, 625}, {100, 575, 150, 625}, 0}});
}

TEST(SnapGeometry, OtherWindowsEdgesAttractFromOutsideAndWithFromInsideFromInside) {
  // Another window from x 200 to 300: its right edge, and its left edge.
  const TEdge right{{299, 50, 300, 400}, sbRight, nullptr, true};
  const TEdge left{{200, 50, 201, 400}, sbLeft, nullptr, true};
  struct Case {
    const char* what;
    TEdge edge;
    bool fromInside;
    RECT proposed;
    RECT expected;
    const char* context;
  };
  const Case cases[] = {
      {"left border 20 right of its right edge", right, false, {320, 100, 420, 200}, {300, 100, 400, 200}, "ToWindow"},
      {"left border 30 right of its right edge", right, false, {330, 100, 430, 200}, {330, 100, 430, 200}, ""},
      {"right border 20 left of its left edge", left, false, {80, 100, 180, 200}, {100, 100, 200, 200}, "ToWindow"},
      {"no vertical overlap", right, false, {320, 420, 420, 520}, {320, 420, 420, 520}, ""},
      {"left border 20 inside its left edge, outside only", left, false, {220, 100, 280, 200}, {220, 100, 280, 200}, ""},
      {"left border 20 inside its left edge", left, true, {220, 100, 280, 200}, {200, 100, 260, 200}, "ToWindowFromInside"},
  };
  for (const Case& c : cases) {
    TSnapEngine engine;
    engine.Settings.SnapToWindows = true;
    engine.Settings.FromInside = c.fromInside;
    engine.WindowsEdges = {c.edge};
    engine.Begin(c.proposed, {c.proposed.left + 5, c.proposed.top + 5});
    RECT rect = c.proposed;
    engine.Snap(rect, false, 0, {c.proposed.left + 5, c.proposed.top + 5}, kScreen, nullptr);
    EXPECT_EQ(rect, c.expected) << c.what;
    EXPECT_EQ(engine.ContextName(), c.context) << c.what;
  }
}

TEST(SnapGeometry, IgnoredWindowsEdgesAttractNothingAndTheFirstTargetKeepsTheBorder) {
  TSnapEngine engine;
  engine.Settings.SnapToWindows = true;
  engine.Settings.SnapToBorders = true;
  const HWND ignored = reinterpret_cast<HWND>(0x1234);
  engine.MonitorsRects = {{0, 0, 800, 600}};
  engine.WindowsEdges = {{{9, 0, 10, 600}, sbRight, ignored, true}, {{14, 0, 15, 600}, sbRight, nullptr, true}};
  engine.Ignore(THandles{ignored});
  EXPECT_FALSE(engine.WindowsEdges[0].Active);
  engine.Begin({20, 100, 120, 200}, {30, 110});
  RECT rect{20, 100, 120, 200};
  // The work area comes first and keeps the left border; no edge moves it after.
  engine.Snap(rect, false, 0, {30, 110}, kScreen, nullptr);
  EXPECT_EQ(rect, (RECT{0, 100, 100, 200}));
  EXPECT_EQ(engine.ContextName(), kSnapToDesktop);
  engine.End();
  engine.Settings.SnapToBorders = false;
  engine.WindowsEdges = {{{9, 0, 10, 600}, sbRight, ignored, false}, {{14, 0, 15, 600}, sbRight, nullptr, true}};
  engine.Begin({20, 100, 120, 200}, {30, 110});
  rect = {20, 100, 120, 200};
  engine.Snap(rect, false, 0, {30, 110}, kScreen, nullptr);
  EXPECT_EQ(rect, (RECT{15, 100, 115, 200}));
}

TEST(SnapGeometry, SizingSnapsOnlyTheBordersBeingDraggedAndKeepsTheOthersStill) {
  TSnapEngine engine;
  engine.Settings.SnapToBorders = true;
  engine.MonitorsRects = {kScreen};
  const TSnapBorderSet bottomRight = BorderBit(sbBottom) | BorderBit(sbRight);
  // The left border lies within the margin of the screen's left as well: it stays.
  RunMove(engine, {15, 100, 700, 300}, {700, 300},
          {{{780, 300}, {15, 100, 780, 300}, {15, 100, 800, 300}, BorderBit(sbRight)},
           {{790, 320}, {15, 100, 790, 320}, {15, 100, 800, 320}, BorderBit(sbRight)},
           // Dragged further than the margin from the line: the border follows the cursor.
           {{760, 320}, {15, 100, 760, 320}, {15, 100, 760, 320}, 0}},
          true, bottomRight);
}

TEST(SnapGeometry, TheGridMovesInWholeStepsOfTheUnit) {
  TSnapEngine engine;
  engine.Settings.SnapToGrid = true;
  engine.Settings.GridUnit = 20;
  const RECT start{33, 27, 133, 127};
  engine.Begin(start, {47, 47});
  const POINT cursor = engine.BeginGrid({47, 47}, start);
  EXPECT_EQ(cursor.x, 40);
  EXPECT_EQ(cursor.y, 40);
  EXPECT_EQ(engine.GridRect(), (RECT{20, 20, 120, 120}));
  struct Case {
    LONG x;
    LONG left;
  };
  // The cursor went to 40; its travel from there counts, in whole units from where the grid
  // last moved.
  for (const Case c : {Case{59, 20}, Case{60, 40}, Case{79, 40}, Case{41, 40}, Case{-1, -20}}) {
    RECT rect = Moved({26, 20, 126, 120}, {40, 40}, {c.x, 40});
    engine.Snap(rect, false, 0, {c.x, 40}, kScreen, nullptr);
    EXPECT_EQ(rect.left, c.left) << "cursor x " << c.x;
    EXPECT_EQ(rect.right - rect.left, 100) << "cursor x " << c.x;
    EXPECT_EQ(rect.top, 20) << "cursor x " << c.x;
  }
}

TEST(SnapGeometry, TheVisibleBorderPiecesOfARegionBecomeEdgesOfTheirSide) {
  const RECT bounds{100, 100, 300, 200};
  // The strips of the border, with a window above covering the right half of the top and
  // bottom and part of the right side, banded as a region gives them.
  const std::vector<RECT> pieces = {
      {100, 100, 200, 101},  // top, left half
      {100, 101, 101, 199},  // left side
      {299, 150, 300, 199},  // right side, lower part
      {100, 199, 200, 200},  // bottom, left half
      {150, 150, 160, 160},  // not on the border
  };
  TEdges edges;
  AddBorderPieces(nullptr, bounds, pieces.data(), static_cast<int>(pieces.size()), edges);
  ASSERT_EQ(edges.size(), 4u);
  const TSnapBorder sides[] = {sbTop, sbLeft, sbRight, sbBottom};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(edges[i].Side, sides[i]);
    EXPECT_EQ(edges[i].Edge, pieces[i]);
    EXPECT_TRUE(edges[i].Active);
  }
}

constexpr wchar_t kSnapWindowClass[] = L"CadrelleSnapTestWindow";

class SnapAction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
    probe::RegisterProbeParts();
    for (const wchar_t* name : {kSnapWindowClass, L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"}) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &::DefWindowProcW;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = name;
      ::RegisterClassW(&wc);
    }
  }

  static RefPtr<TSnapWindowAction> Make(const std::string& params) {
    return TAbstractObject::Create<TSnapWindowAction>(params);
  }
  static win::Window MakeWindow(const wchar_t* className, RECT rect) {
    return win::Window(::CreateWindowExW(0, className, L"Snap", WS_OVERLAPPEDWINDOW, rect.left, rect.top,
                                         rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr));
  }
};

TEST_F(SnapAction, ParametersAndTheirSafeValues) {
  const RefPtr<TSnapWindowAction> defaults = Make("");
  EXPECT_FALSE(defaults->Settings().SnapToBorders);
  EXPECT_FALSE(defaults->Settings().SnapToWindows);
  EXPECT_FALSE(defaults->Settings().FromInside);
  EXPECT_FALSE(defaults->Settings().SnapToGrid);
  EXPECT_TRUE(defaults->SnapToDividerRects());
  EXPECT_EQ(defaults->Settings().SnapMargin, 25);
  EXPECT_EQ(defaults->Settings().GridUnit, 20);
  EXPECT_EQ(defaults->ModifierKeys(), 0u);

  const RefPtr<TSnapWindowAction> edgeIcon =
      Make("\\snap_to_borders=-1\\snap_to_windows=-1\\snap_margin=10\\from_inside=True\\snap_to_grid=1"
           "\\grid_unit=8\\modifiers=Ctrl+Shift+0\\snap_to_divider_rects=0");
  EXPECT_TRUE(edgeIcon->Settings().SnapToBorders);
  EXPECT_TRUE(edgeIcon->Settings().SnapToWindows);
  EXPECT_TRUE(edgeIcon->Settings().FromInside);
  EXPECT_TRUE(edgeIcon->Settings().SnapToGrid);
  EXPECT_FALSE(edgeIcon->SnapToDividerRects());
  EXPECT_EQ(edgeIcon->Settings().SnapMargin, 10);
  EXPECT_EQ(edgeIcon->Settings().GridUnit, 8);
  EXPECT_EQ(edgeIcon->ModifierKeys(), 0x00060000u);

  // A unit the grid cannot divide by keeps the default; modifiers that cannot be read name
  // no keys (they would otherwise suspend snapping whenever no modifier is held).
  for (const char* unit : {"0", "-20", "x"}) EXPECT_EQ(Make(std::string("\\grid_unit=") + unit)->Settings().GridUnit, 20) << unit;
  EXPECT_EQ(Make("\\modifiers=Ctrl+A")->ModifierKeys(), 0u);
  // Names are compared with case.
  EXPECT_FALSE(Make("\\Snap_To_Borders=-1")->Settings().SnapToBorders);
}

TEST_F(SnapAction, TaskbarsAreNotSnappedAndAStandaloneActionTakesOtherWindows) {
  for (const wchar_t* name : {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"}) {
    win::Window taskbar = MakeWindow(name, {0, 0, 100, 30});
    const RefPtr<TSnapWindowAction> action = Make("\\snap_to_borders=-1");
    EXPECT_FALSE(action->IsProperWindow(taskbar.get()));
    action->StandaloneUseOn(taskbar.get());
    EXPECT_FALSE(action->IsAttached());
    EXPECT_FALSE(action->IsEnabled());
  }
  win::Window window = MakeWindow(kSnapWindowClass, {300, 300, 400, 400});
  const RefPtr<TSnapWindowAction> action = Make("\\snap_to_borders=-1");
  action->StandaloneUseOn(window.get());
  EXPECT_TRUE(action->IsEnabled());
  EXPECT_EQ(action->WindowToSnap(), window.get());
}

TEST_F(SnapAction, ARectangleAwayFromEveryLineIsNotWrittenBackAndTheResultStaysUntouched) {
  win::Window window = MakeWindow(kSnapWindowClass, {300, 300, 400, 400});
  ASSERT_TRUE(window);
  const RefPtr<TSnapWindowAction> action = Make("\\snap_to_borders=-1");
  action->StandaloneUseOn(window.get());
  RECT current{};
  ::GetWindowRect(window.get(), &current);
  TMessage down{WM_NCLBUTTONDOWN, HTCAPTION, 0, 0};
  TMessage enter{WM_ENTERSIZEMOVE, 0, 0, 0};
  EXPECT_FALSE(action->BeforeMessage(down));
  EXPECT_FALSE(action->BeforeMessage(enter));
  RECT rect = current;
  ::OffsetRect(&rect, 7, 5);
  const RECT proposed = rect;
  TMessage moving{WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect), 77};
  EXPECT_FALSE(action->BeforeMessage(moving));
  EXPECT_EQ(rect, proposed);
  EXPECT_EQ(moving.Result, 77);
  // Near the virtual screen's left (0 here: the tests' screen starts there), the rectangle is
  // pulled over and the result says so.
  const RECT work = MMCGetDesktopMonitorsWorkRects().at(0);
  rect = {work.left + 7, 300, work.left + 7 + (current.right - current.left), 300 + (current.bottom - current.top)};
  moving = TMessage{WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect), 77};
  EXPECT_FALSE(action->BeforeMessage(moving));
  EXPECT_EQ(rect.left, work.left);
  EXPECT_EQ(moving.Result, 1);
  TMessage exit{WM_EXITSIZEMOVE, 0, 0, 0};
  EXPECT_FALSE(action->BeforeMessage(exit));
  EXPECT_EQ(action->Engine().SnappedBorders(), 0u);
  EXPECT_TRUE(action->Engine().MonitorsRects.empty());
}

using probe::StandInOwner;

// The thread's keyboard state as SetKeyboardState leaves it, for the modifiers test.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> keys) {
    ::GetKeyboardState(saved_);
    BYTE state[256];
    std::copy(std::begin(saved_), std::end(saved_), state);
    for (int key : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_MENU, VK_LMENU,
                    VK_RMENU, VK_LWIN, VK_RWIN})
      state[key] = 0;
    for (int key : keys) state[key] = 0x80;
    ::SetKeyboardState(state);
  }
  ~HeldKeys() { ::SetKeyboardState(saved_); }

 private:
  BYTE saved_[256]{};
};

// Feeds a move of the window as the screen-edge icon does: the start, then one step.
struct FedMove {
  TSnapWindowAction& action;
  HWND window;
  LRESULT Step(RECT& rect, UINT message = WM_MOVING, WPARAM wParam = 0) {
    TMessage m{message, wParam, reinterpret_cast<LPARAM>(&rect), 0};
    action.BeforeMessage(m);
    return m.Result;
  }
  void Begin() {
    TMessage down{WM_NCLBUTTONDOWN, HTCAPTION, 0, 0};
    TMessage enter{WM_ENTERSIZEMOVE, 0, 0, 0};
    action.BeforeMessage(down);
    action.BeforeMessage(enter);
  }
  void End() {
    TMessage exit{WM_EXITSIZEMOVE, 0, 0, 0};
    action.BeforeMessage(exit);
  }
};

TEST_F(SnapAction, HoldingExactlyTheModifiersSuspendsSnappingAndSizingMovesOnlyTheDraggedBorder) {
  win::Window window = MakeWindow(kSnapWindowClass, {300, 300, 400, 400});
  ASSERT_TRUE(window);
  const RefPtr<TSnapWindowAction> action = Make("\\snap_to_borders=-1\\modifiers=Ctrl+Shift+0");
  action->StandaloneUseOn(window.get());
  const RECT work = MMCGetDesktopMonitorsWorkRects().at(0);
  const RECT current = [&] {
    RECT r{};
    ::GetWindowRect(window.get(), &r);
    return r;
  }();
  const LONG width = current.right - current.left, height = current.bottom - current.top;
  FedMove move{*action, window.get()};
  struct Case {
    std::initializer_list<int> keys;
    bool snaps;
  };
  for (const Case& c : {Case{{VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_RSHIFT}, false}, Case{{VK_CONTROL, VK_LCONTROL}, true},
                        Case{{VK_CONTROL, VK_RCONTROL, VK_SHIFT, VK_LSHIFT, VK_MENU, VK_LMENU}, true}, Case{{}, true}}) {
    HeldKeys held(c.keys);
    move.Begin();
    RECT rect{work.left + 7, 300, work.left + 7 + width, 300 + height};
    move.Step(rect);
    EXPECT_EQ(rect.left, c.snaps ? work.left : work.left + 7) << c.keys.size() << " keys";
    move.End();
  }
  // Sizing the left border near the work area's left pulls it over; the right border stays.
  move.Begin();
  RECT sized{work.left + 12, 300, work.left + 300, 400};
  EXPECT_EQ(move.Step(sized, WM_SIZING, WMSZ_LEFT), 1);
  EXPECT_EQ(sized, (RECT{work.left, 300, work.left + 300, 400}));
  // Sizing the bottom-right corner leaves the left border where it is, near the line or not.
  move.End();
  move.Begin();
  sized = {work.left + 12, 300, work.left + 300, 400};
  EXPECT_EQ(move.Step(sized, WM_SIZING, WMSZ_BOTTOMRIGHT), 0);
  EXPECT_EQ(sized, (RECT{work.left + 12, 300, work.left + 300, 400}));
  move.End();
}

// An MDI child of this program, extended: it snaps in its client's coordinates to the client
// area and to its siblings, and the rectangle it hands back is in the message's (screen)
// coordinates.
HWND g_mdiClient = nullptr;
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcW(window, g_mdiClient, message, wParam, lParam);
}
LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefMDIChildProcW(window, message, wParam, lParam);
}

RECT ToScreen(HWND from, RECT rect) {
  ::MapWindowPoints(from, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST_F(SnapAction, AnMdiChildSnapsToItsClientAreaAndToItsSiblings) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSW frameClass{};
  frameClass.lpfnWndProc = &FrameProc;
  frameClass.hInstance = instance;
  frameClass.lpszClassName = L"CadrelleSnapMdiFrame";
  ::RegisterClassW(&frameClass);
  WNDCLASSW childClass{};
  childClass.lpfnWndProc = &ChildProc;
  childClass.hInstance = instance;
  childClass.lpszClassName = L"CadrelleSnapMdiChild";
  ::RegisterClassW(&childClass);
  win::Window frame(::CreateWindowExW(0, frameClass.lpszClassName, L"Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40,
                                      40, 640, 480, nullptr, nullptr, instance, nullptr));
  ASSERT_TRUE(frame);
  CLIENTCREATESTRUCT ccs{};
  ccs.idFirstChild = 100;
  RECT client{};
  ::GetClientRect(frame.get(), &client);
  g_mdiClient = ::CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, client.right,
                                  client.bottom, frame.get(), nullptr, instance, &ccs);
  ASSERT_TRUE(g_mdiClient);
  ::ShowWindow(frame.get(), SW_SHOWNOACTIVATE);
  auto makeChild = [&](const wchar_t* title, RECT r) {
    return ::CreateMDIWindowW(childClass.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, g_mdiClient, instance, 0);
  };
  const HWND sibling = makeChild(L"Sibling", {20, 20, 140, 200});
  const HWND moving = makeChild(L"Moving", {220, 60, 370, 160});
  ASSERT_TRUE(sibling && moving);
  const TEdges edges = CollectMdiChildEdges(g_mdiClient, moving);
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges[0].Edge, (RECT{20, 20, 140, 200}));

  RefPtr<StandInOwner> owner = MakeRef<StandInOwner>();
  RefPtr<IWindowExtender> extender =
      owner->Extend("\\action=SNAPWINDOWACTION{\\name=Snap\\snap_to_borders=-1\\snap_to_windows=-1}", moving);
  ASSERT_TRUE(extender);
  const RefPtr<TSnapWindowAction> action =
      extender.Query<TWindowExtender>()->GetActions()->GetItems(ItemIndex("Snap")).Query<TSnapWindowAction>();
  ASSERT_TRUE(action && action->IsEnabled());
  FedMove move{*action, moving};
  struct Case {
    RECT proposed;  // client coordinates
    RECT expected;
  };
  // 15 pixels right of the sibling's right edge; 12 pixels from the client's left, below the
  // sibling; in the open: unchanged.
  for (const Case& c : {Case{{155, 60, 305, 160}, {140, 60, 290, 160}}, Case{{12, 230, 162, 330}, {0, 230, 150, 330}},
                        Case{{250, 100, 400, 200}, {250, 100, 400, 200}}}) {
    move.Begin();
    RECT rect = ToScreen(g_mdiClient, c.proposed);
    move.Step(rect);
    EXPECT_EQ(rect, ToScreen(g_mdiClient, c.expected));
    move.End();
  }
  owner->CloseAll();
  g_mdiClient = nullptr;
}

// The menus read back from the Win32 menus they make.
std::vector<std::wstring> ItemsOf(TMenuItem& menu) {
  std::vector<std::wstring> items;
  for (int i = 0; i < menu.Count(); ++i) {
    TMenuItem* item = menu.Items(i);
    items.push_back(item->Name() + (item->Checked() ? L"+" : L"") + (item->Enabled() ? L"" : L"(disabled)") +
                    (item->Count() ? L"[" + std::to_wstring(item->Count()) + L"]" : L""));
  }
  return items;
}

TEST_F(SnapAction, MenusOfEveryKind) {
  const RefPtr<TSnapWindowAction> action = Make("\\name=Snap\\snap_to_borders=-1\\snap_to_grid=-1");
  EXPECT_TRUE(action->HasMenuOfKind(TMenuKind::mkNormal, nullptr));
  auto fill = [&](TMenuKind kind) {
    auto popup = MakeComponent<TPopupMenu>(nullptr);
    FillMenuFromStructure(popup->Items(), action->GetMenuStructure(kind, nullptr), nullptr, 0);
    return popup;
  };
  auto buttonMenu = fill(TMenuKind::mkCaptionButton);
  EXPECT_EQ(ItemsOf(*buttonMenu->Items()),
            (std::vector<std::wstring>{L"snap_to_borders+", L"snap_to_windows", L"from_inside(disabled)",
                                       L"snap_to_grid+", L"snap_to_divider_rects+"}));
  auto options = fill(TMenuKind::mkOptions);
  ASSERT_EQ(ItemsOf(*options->Items()), (std::vector<std::wstring>{L"SNAPWINDOWACTION_SubMenu[5]"}));
  // Not attached: the action is off.
  EXPECT_EQ(ItemsOf(*fill(TMenuKind::mkNormal)->Items()), (std::vector<std::wstring>{L"Snap"}));
  // Captions come from the localized texts.
  const std::string packed = PackValues({"SWA_Snap", "Einrasten", "SWA_ToGrid", "Raster"});
  const RefPtr<TSnapWindowAction> localized = Make("\\localized_params=" + AnsiBytesToHex(packed));
  auto submenu = MakeComponent<TPopupMenu>(nullptr);
  FillMenuFromStructure(submenu->Items(), localized->GetMenuStructure(TMenuKind::mkOptions, nullptr), nullptr, 0);
  ASSERT_EQ(submenu->Items()->Count(), 1);
  TMenuItem* snap = submenu->Items()->Items(0);
  EXPECT_EQ(snap->Caption(), L"Einrasten");
  ASSERT_EQ(snap->Count(), 5);
  EXPECT_EQ(snap->Items(3)->Caption(), L"Raster");
}

// The text of an event-log line as the stand-in center reports it.
std::string LoggedText(const std::string& line) {
  std::string text = line.substr(std::string("notify EventLogger 75 ").size());
  for (int i = 0; i < 2; ++i) text.erase(std::min(text.size(), text.find_last_of(' ')));
  return text;
}

// Attached to an extended window: the menu commands and the end of a move write their lines.
TEST_F(SnapAction, MenuCommandsAndTheEndOfAMoveAreLogged) {
  testing::ChildProcess center;
  ASSERT_TRUE(center.Start(testing::ProgramFolder() + L"messenger_test_host.exe") && center.WaitFor("ready "));
  ASSERT_TRUE(center.Ask("accept", "accepting"));
  testing::LoggingClient client;
  ASSERT_TRUE(client.WaitRegistered()) << center.Transcript();

  win::Window window = MakeWindow(kSnapWindowClass, {300, 300, 400, 400});
  ASSERT_TRUE(window);
  RefPtr<StandInOwner> owner = MakeRef<StandInOwner>();
  RefPtr<IWindowExtender> extender = owner->Extend(
      "\\window_rule_name=" + AnsiBytesToHex("Snapping") + "\\action=SNAPWINDOWACTION{\\name=Snap\\snap_to_borders=-1}",
      window.get());
  ASSERT_TRUE(extender);
  const RefPtr<TSnapWindowAction> action =
      extender.Query<TWindowExtender>()->GetActions()->GetItems(ItemIndex("Snap")).Query<TSnapWindowAction>();
  ASSERT_TRUE(action);
  EXPECT_EQ(action->WindowToSnap(), window.get());
  ASSERT_TRUE(action->IsEnabled());

  const std::vector<std::pair<const char*, const char*>> commands = {
      {"snap_to_windows", "SNAPTOWINDOWS_ON"},    {"from_inside", "SNAPTOWINDOWSFROMINSIDE_ON"},
      {"snap_to_grid", "SNAPTOGRID_ON"},          {"snap_to_grid", "SNAPTOGRID_OFF"},
      {"snap_to_divider_rects", "SNAPTODIVIDERTILES_OFF"},
      {"snap_to_windows", "SNAPTOWINDOWS_OFF"},   {"Snap", "ENABLEACTION_OFF"},
      {"Snap", "ENABLEACTION_ON"},                {"snap_to_borders", "SNAPTOBORDERS_OFF"},
      {"snap_to_borders", "SNAPTOBORDERS_ON"}};
  for (const auto& [command, logged] : commands)
    EXPECT_FALSE(action->ExecuteMenuCommand(command, nullptr, TMenuKind::mkCaptionButton));
  EXPECT_TRUE(action->Settings().FromInside);
  EXPECT_FALSE(action->Settings().SnapToWindows);
  EXPECT_FALSE(action->SnapToDividerRects());

  // A sizing of the left border onto the work area's left, and one that lets it go again.
  const RECT work = MMCGetDesktopMonitorsWorkRects().at(0);
  auto move = [&](std::vector<LONG> lefts) {
    TMessage enter{WM_ENTERSIZEMOVE, 0, 0, 0};
    action->BeforeMessage(enter);
    for (LONG left : lefts) {
      RECT rect{work.left + left, 300, 400, 400};
      TMessage sizing{WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rect), 0};
      action->BeforeMessage(sizing);
    }
    TMessage exit{WM_EXITSIZEMOVE, 0, 0, 0};
    action->BeforeMessage(exit);
  };
  move({7});
  move({7, 60});
  move({60});  // nothing snapped: nothing logged

  const std::string handle = testing::LogHandle(window.get());
  const std::string prefix = testing::EventLogPrefix() + "Snapping;" + WideToAnsi(kSnapWindowClass) + ";" + handle +
                             ";TSnapWindowAction;";
  std::vector<std::string> expected = {testing::EventLogPrefix() + "Snapping;" + WideToAnsi(kSnapWindowClass) + ";" +
                                       handle + ";TWindowExtender;AttachWindow;-"};
  for (const auto& command : commands) expected.push_back(prefix + command.second + ";.CaptionButtonContextMenu;-");
  expected.push_back(prefix + "SNAPBORDER_ON;WM_EXITSIZEMOVE.ToDesktop;\\border=left");
  expected.push_back(prefix + "SNAPBORDER_OFF;WM_EXITSIZEMOVE.ToDesktop;-");
  for (const std::string& line : expected) {
    const auto received = center.WaitFor("notify EventLogger 75 ", 5000);
    ASSERT_TRUE(received) << center.Transcript();
    EXPECT_EQ(LoggedText(*received), line);
  }
  owner->CloseAll();
  center.Ask("close", "closed");
}

}  // namespace
}  // namespace cadrelle::hook

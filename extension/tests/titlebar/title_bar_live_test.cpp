// The title-bar measurement on real windows of this program: windows of the Mozilla and the
// Chromium class serve their own accessibility tree (tabs and their own minimize, maximize and
// close buttons in the client area) and are extended as the rule dispatcher extends windows;
// the measurement reads the trees through oleacc, the buttons move into the gap (read from the
// screen), and the timer follows the cost of a run and the window's activation.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extension/captionbuttons/application_frame_colours.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/extender_owner.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/messages/library_messages.h"
#include "support/tests/helpers/fake_accessible.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/os/immersive_colors.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_class.h"
#include "support/windows/window_geometry.h"

namespace cadrelle::hook {
namespace {

using cadrelle::testing::FakeAccessible;
using cadrelle::testing::Node;
using cadrelle::testing::Object;
using cadrelle::testing::PumpUntil;
using cadrelle::testing::Simple;

// The tree each window serves.
struct ServedTree {
  Node tree;
  std::vector<std::unique_ptr<FakeAccessible>> objects;
  std::unique_ptr<FakeAccessible> root;
};
std::map<HWND, std::unique_ptr<ServedTree>> g_trees;
// Windows that paint their own title bar: their client area covers the whole window, filled
// with this colour. Set while such a window is made.
std::map<HWND, COLORREF> g_painted;
COLORREF g_making = CLR_INVALID;

LRESULT CALLBACK ServingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_making != CLR_INVALID && message == WM_NCCREATE) g_painted[window] = g_making;
  if (const auto painted = g_painted.find(window); painted != g_painted.end()) {
    if (message == WM_NCCALCSIZE) return 0;  // the whole window is client area
    if (message == WM_ERASEBKGND) {
      RECT r{};
      ::GetClientRect(window, &r);
      HBRUSH brush = ::CreateSolidBrush(painted->second);
      ::FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      ::DeleteObject(brush);
      return 1;
    }
    if (message == WM_NCDESTROY) g_painted.erase(painted);
  }
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    const auto it = g_trees.find(window);
    if (it != g_trees.end() && it->second->root) return cadrelle::testing::ServeAccessibleTree(wParam, it->second->root.get());
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void Serve(HWND window, Node tree) {
  auto served = std::make_unique<ServedTree>();
  served->tree = std::move(tree);
  served->tree.window = window;  // the root answers which window it belongs to
  served->root = std::make_unique<FakeAccessible>(served->tree, nullptr, served->objects);
  served->root->AddRef();
  g_trees[window] = std::move(served);
}

RECT Bounds(LONG left, LONG top, LONG width, LONG height) { return {left, top, width, height}; }

class TitleBarMeasurementLive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
    probe::RegisterProbeParts();
    // The class atoms the library takes at load: application frames are known by theirs.
    WindowClassAtoms atoms = ClassAtoms();
    atoms.applicationFrameWindow = ClassAtom(KnownClass::ApplicationFrameWindow);
    SetWindowClassAtoms(atoms);
    ::LoadLibraryW(L"oleacc.dll");  // LresultFromObject is looked up in the loaded module
    for (const wchar_t* name :
         {L"MozillaWindowClass", L"Chrome_WidgetWin_1", L"CadrelleMeasureOther", L"ApplicationFrameWindow"}) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &ServingProc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = name;
      wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
      ::RegisterClassW(&wc);
    }
  }
  void SetUp() override {
    probe::SetSink([this](const std::string& line) { lines_.push_back(line); });
    pool_ = CreateIconPool();
    ASSERT_TRUE(pool_);
    std::string skins;
    AppendPackedValue(skins, std::string("Probe"));
    AppendPackedValue(skins, std::string());
    pool_->SetIconManagerParamsString(skins, 96);
    buttonHeight_ = GetCaptionButtonSize(false).cy;
    ASSERT_GT(buttonHeight_, 4);
  }
  void TearDown() override {
    owner_->CloseAll();
    for (win::Window& w : windows_) {
      g_trees.erase(w.get());
      w.reset();
    }
    WithdrawIconPool(pool_.get());
    probe::SetSink(nullptr);
  }

  HWND Make(const wchar_t* className, RECT r, COLORREF paintsItsTitleBar = CLR_INVALID) {
    g_making = paintsItsTitleBar;
    windows_.emplace_back(::CreateWindowExW(0, className, L"Measured", WS_OVERLAPPEDWINDOW, r.left, r.top,
                                            r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                            ::GetModuleHandleW(nullptr), nullptr));
    g_making = CLR_INVALID;
    HWND window = windows_.back().get();
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    PumpUntil([&] { return ::GetForegroundWindow() == window; });
    return window;
  }
  RefPtr<TEACaptionButtonTrigger> Extend(HWND window) {
    return probe::CaptionTrigger(owner_->Extend(
        "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Probe"
        "\\agent={\\type=PROBECAPTIONBUTTON\\name=red\\colour=ff0000\\hint=Probe button}}",
        window));
  }
  // A browser's client tree: two tabs from 10 to 310 pixels, its own three buttons on the
  // rightmost 200 pixels, all in the title bar's first row of pixels.
  Node BrowserTree(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    const LONG h = buttonHeight_;
    return Object(L"client", ROLE_SYSTEM_CLIENT,
                  {Simple(L"tab 1", ROLE_SYSTEM_PAGETAB, 0, Bounds(r.left + 10, r.top + 1, 200, h - 1)),
                   Simple(L"tab 2", ROLE_SYSTEM_PAGETAB, 0, Bounds(r.left + 210, r.top + 1, 100, h - 1)),
                   Simple(L"Minimize", ROLE_SYSTEM_PUSHBUTTON, 0, Bounds(r.right - 200, r.top, 66, h)),
                   Simple(L"Maximize", ROLE_SYSTEM_PUSHBUTTON, 0, Bounds(r.right - 134, r.top, 66, h)),
                   Simple(L"Close", ROLE_SYSTEM_PUSHBUTTON, 0, Bounds(r.right - 68, r.top, 68, h))},
                  0, Bounds(r.left, r.top, r.right - r.left, r.bottom - r.top));
  }
  // The latest rectangle the probe button reported painting.
  bool Painted(RECT& r) {
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
      if (std::sscanf(it->c_str(), "probe painted red %ld %ld %ld %ld", &r.left, &r.top, &r.right, &r.bottom) == 4)
        return true;
    return false;
  }

  RefPtr<probe::StandInOwner> owner_ = MakeRef<probe::StandInOwner>();
  RefPtr<IIconPoolControl> pool_;
  std::vector<win::Window> windows_;
  std::vector<std::string> lines_;
  int buttonHeight_ = 0;
};

TEST_F(TitleBarMeasurementLive, MozillaButtonsMoveIntoTheGapLeftOfItsOwnButtons) {
  HWND window = Make(L"MozillaWindowClass", {100, 100, 700, 400});
  Serve(window, BrowserTree(window));
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  RECT before{};
  ASSERT_TRUE(PumpUntil([&] { return Painted(before); }));

  trigger->RunAccessibilityCheckForTests();
  ASSERT_TRUE(trigger->AccessibilityDataValid());
  EXPECT_TRUE(trigger->ChildrenEnumeratedInMozilla());
  EXPECT_EQ(trigger->TitleBarControlsWidthFromAccessibility(), 310);
  // From the own buttons' left edge to the pixel that stands in for the title bar's buttons.
  EXPECT_EQ(trigger->SystemButtonsWidthFromAccessibility(), 201);

  RECT window_r{};
  ::GetWindowRect(window, &window_r);
  RECT after{};
  ASSERT_TRUE(PumpUntil([&] { return Painted(after) && after.right < before.right; }))
      << "before " << before.left << " after " << after.left;
  // Right of the tabs, left of the window's own buttons (the frame offset of a thin Windows 10
  // frame reaches a few pixels further under Wine's classic frame).
  EXPECT_GE(after.left, window_r.left + 310);
  EXPECT_LE(after.right, window_r.right - 200 + 8);
  EXPECT_TRUE(PumpUntil([&] {
    return cadrelle::testing::FindColour(after, 0xFF0000).count == (after.right - after.left) * (after.bottom - after.top);
  }));
}

TEST_F(TitleBarMeasurementLive, ChromiumWalkAddingNothingLeavesTheStandardMetrics) {
  HWND window = Make(L"Chrome_WidgetWin_1", {100, 100, 700, 400});
  RECT client{};
  ::GetClientRect(window, &client);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  Serve(window, Object(L"root", ROLE_SYSTEM_CLIENT, {}, 0,
                       Bounds(client.left, client.top, client.right - client.left, client.bottom - client.top)));
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  trigger->RunAccessibilityCheckForTests();
  EXPECT_FALSE(trigger->AccessibilityDataValid());
  EXPECT_TRUE(trigger->LastMeasurement().rects.empty());

  // Tabs and buttons right at the window's top: measured through the same walk.
  RECT r{};
  ::GetWindowRect(window, &r);
  Serve(window, Object(L"root", ROLE_SYSTEM_CLIENT,
                       {Simple(L"tab", ROLE_SYSTEM_PAGETAB, 0, Bounds(r.left + 10, r.top, 200, buttonHeight_)),
                        Simple(L"Close", ROLE_SYSTEM_PUSHBUTTON, 0, Bounds(r.right - 150, r.top, 150, buttonHeight_))},
                       0, Bounds(client.left, client.top, client.right - client.left, client.bottom - client.top)));
  trigger->RunAccessibilityCheckForTests();
  EXPECT_TRUE(trigger->AccessibilityDataValid());
  EXPECT_EQ(trigger->TitleBarControlsWidthFromAccessibility(), 210);
}

TEST_F(TitleBarMeasurementLive, TheIntervalFollowsTheCostOfTheLastRun) {
  HWND window = Make(L"MozillaWindowClass", {100, 100, 700, 400});
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  for (const DWORD sleep : {30u, 300u, 1000u}) {
    SCOPED_TRACE(sleep);
    Node tree = BrowserTree(window);
    tree.childCountDelayMs = sleep;
    Serve(window, tree);
    const ULONGLONG started = ::GetTickCount64();
    trigger->RunAccessibilityCheckForTests();
    const auto took = static_cast<unsigned>(::GetTickCount64() - started);
    // Ten times the run's own time, which lies between the tree's delay and the call's.
    EXPECT_GE(trigger->AccessibilityCheckInterval(), NextAccessibilityInterval(sleep, false));
    EXPECT_LE(trigger->AccessibilityCheckInterval(), NextAccessibilityInterval(took + 1, false));
    EXPECT_TRUE(trigger->AccessibilityCheckRunning());  // in the foreground
  }
  EXPECT_EQ(trigger->AccessibilityCheckInterval(), 5000u);
}

TEST_F(TitleBarMeasurementLive, ABackgroundWindowIsMeasuredAgainOnlyAfterItsActivation) {
  HWND window = Make(L"MozillaWindowClass", {100, 100, 700, 400});
  Serve(window, BrowserTree(window));
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  ASSERT_TRUE(PumpUntil([&] { return trigger->AccessibilityRuns() > 0; }));
  EXPECT_TRUE(trigger->AccessibilityCheckRunning());

  HWND other = Make(L"CadrelleMeasureOther", {150, 450, 450, 600});
  ASSERT_EQ(::GetForegroundWindow(), other);
  // The deactivation asks for one more run; after it the timer stays off.
  ASSERT_TRUE(PumpUntil([&] { return !trigger->AccessibilityCheckRunning(); }));
  const int runs = trigger->AccessibilityRuns();
  testing::PumpPosted();
  EXPECT_FALSE(trigger->AccessibilityCheckRunning());

  ::SetForegroundWindow(window);
  ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == window; }));
  EXPECT_TRUE(PumpUntil([&] { return trigger->AccessibilityRuns() > runs; }));
  EXPECT_TRUE(trigger->AccessibilityCheckRunning());
}

// The title strip's colour sampled on the screen where the measurement puts the point: black
// glyphs over a light strip, light glyphs over a dark one.
TEST_F(TitleBarMeasurementLive, ChromiumGlyphsFollowTheSampledTitleStrip) {
  struct Case {
    const char* name;
    COLORREF strip;
    std::uint32_t glyph, hotBack, pressedBack;
  };
  const Case cases[] = {{"light strip", RGB(0xF2, 0xF2, 0xF2), 0x00000000, 0x20000000, 0x38000000},
                        {"dark strip", RGB(0x20, 0x20, 0x24), 0x00F9F9F9, 0x38FFFFFF, 0x52FFFFFF}};
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LONG top = 40 + 280 * row++;
    HWND window = Make(L"Chrome_WidgetWin_1", {100, top, 700, top + 240}, c.strip);
    RECT r{};
    ::GetWindowRect(window, &r);
    Serve(window, Object(L"root", ROLE_SYSTEM_CLIENT,
                         {Simple(L"tab", ROLE_SYSTEM_PAGETAB, 0, Bounds(r.left + 10, r.top, 200, buttonHeight_)),
                          Simple(L"Close", ROLE_SYSTEM_PUSHBUTTON, 0, Bounds(r.right - 150, r.top, 150, buttonHeight_))},
                         0, Bounds(r.left, r.top, r.right - r.left, r.bottom - r.top)));
    RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
    ASSERT_TRUE(trigger);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    trigger->RunAccessibilityCheckForTests();
    ASSERT_TRUE(trigger->AccessibilityDataValid());
    // Left of the gap, below the frame: a pixel of the strip.
    const POINT at = trigger->PickColorPointForTests();
    EXPECT_EQ(at.x, r.left + 210 - 1);
    EXPECT_TRUE(PumpUntil([&] { return trigger->ColorSchemeForTests().TitleBar[1] == c.strip; }))
        << std::hex << trigger->ColorSchemeForTests().TitleBar[1];
    const TWin10ColorScheme& s = trigger->ColorSchemeForTests();
    EXPECT_EQ(s.Buttons[bgiMain].Foreground, c.glyph);
    EXPECT_EQ(s.Buttons[bgiHot].Background, c.hotBack);
    EXPECT_EQ(s.Buttons[bgiPressed].Background, c.pressedBack);
  }
}

// Wine has no immersive colours: the system scheme is made of the bindings' neutral answers
// (0 for every colour), and the glyphs are drawn black on black rather than not at all.
TEST_F(TitleBarMeasurementLive, SystemSchemeOnTheBindingsNeutralAnswers) {
  HWND window = Make(L"CadrelleMeasureOther", {100, 100, 500, 300});
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  ASSERT_EQ(GetImmersiveColor(kImmersiveLightChromeWhite), 0u);
  ::PostMessageW(window, Messages().ServiceMessage, service::RefreshFrameColours, 0);
  ASSERT_TRUE(PumpUntil([&] { return trigger->ColorSchemeForTests().TitleBar[0] != 0; }));
  const TWin10ColorScheme& s = trigger->ColorSchemeForTests();
  EXPECT_EQ(s.TitleBar[0], 0xFF000000u);
  EXPECT_EQ(s.TitleBar[1], 0xFF000000u);
  EXPECT_EQ(s.Buttons[bgiMain].Foreground, 0xFF000000u);
  EXPECT_EQ(s.Buttons[bgiMain].Background, 0u);
  // The probe set draws its icons as they are: the buttons get no scheme.
  const TWin10ColorScheme none = trigger->GetColorScheme();
  EXPECT_EQ(none.TitleBar[0], 0u);
}

// An application frame under Wine: no view to read and no frame objects to patch. The system
// colours stand in, and the read is tried again a second later; several notices in a row make
// one read.
TEST_F(TitleBarMeasurementLive, ApplicationFrameFallsBackAndRetries) {
  HWND window = Make(L"ApplicationFrameWindow", {100, 100, 500, 300});
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  ASSERT_TRUE(trigger->GetWindowHandler()->IsApplicationFrameWindow());
  const UINT service = Messages().ServiceMessage;
  ::PostMessageW(window, service, service::HookTitleBar, 0);
  ASSERT_TRUE(PumpUntil([&] { return trigger->ApplicationFrameReads() == 1; }));
  EXPECT_FALSE(ApplicationFrameTitleBarHooked());
  EXPECT_EQ(trigger->ColorSchemeForTests().TitleBar[1], 0xFF000000u);
  EXPECT_TRUE(trigger->TitleBarColourTimerRunning());
  ASSERT_TRUE(PumpUntil([&] { return trigger->ApplicationFrameReads() == 2; }));

  // Five notices at once: one read after 100 ms, the next only with the retry a second later.
  for (int i = 0; i < 5; ++i) ::PostMessageW(window, service, service::TitleBarColours, 0);
  ASSERT_TRUE(PumpUntil([&] { return trigger->ApplicationFrameReads() == 3; }));
  const ULONGLONG first = ::GetTickCount64();
  ASSERT_TRUE(PumpUntil([&] { return trigger->ApplicationFrameReads() == 4; }));
  EXPECT_GE(::GetTickCount64() - first, 900u);
}

// The buttons' tool tip: after the initial delay 20 pixels below the cursor, moved left at the
// work area's right edge and 40 pixels up at its bottom; gone after the auto-pop delay, and at
// once when the cursor leaves the button.
TEST_F(TitleBarMeasurementLive, ToolTipBelowTheCursorInsideTheWorkArea) {
  struct Case {
    const char* name;
    RECT window;
    bool right, bottom;
  };
  const RECT work = MMCGetDesktopMonitorWorkRectForPoint({400, 300});
  const Case cases[] = {{"in the middle", {100, 100, 500, 300}, false, false},
                        {"at the right edge", {work.right - 300, 100, work.right + 4, 300}, true, false},
                        {"at the bottom", {100, work.bottom - 24, 500, work.bottom + 150}, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND window = Make(L"CadrelleMeasureOther", c.window);
    RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
    ASSERT_TRUE(trigger);
    RefPtr<IEACaptionButtonAgent> button =
        trigger->GetAgents()->GetItems(ItemIndex(0)).Query<IEACaptionButtonAgent>();
    ASSERT_TRUE(button);
    RECT r{};
    ASSERT_TRUE(PumpUntil([&] { return Painted(r); }));
    r = button->GetScreenRect();
    const POINT cursor{r.right - 2, (r.top + r.bottom) / 2};
    ::SetCursorPos(cursor.x, cursor.y);
    ASSERT_TRUE(PumpUntil([&] {
      POINT p{};
      return ::GetCursorPos(&p) && p.x == cursor.x && p.y == cursor.y;
    }));
    const ULONGLONG asked = ::GetTickCount64();
    trigger->ActivateToolTip(button);
    EXPECT_EQ(trigger->ToolTipState(), ttsActivating);
    ASSERT_TRUE(PumpUntil([&] { return trigger->ToolTipState() == ttsVisible; }));
    EXPECT_GE(::GetTickCount64() - asked, 100u);  // the initial delay passed first
    HWND tip = trigger->ToolTipWindow();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(::IsWindowVisible(tip));
    // Older tool tip controls copy up to INFOTIPSIZE characters whatever the size given.
    std::vector<wchar_t> text(INFOTIPSIZE + 1, L'\0');
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = trigger->GetWindowHandler()->GetServiceWnd();
    info.uId = reinterpret_cast<UINT_PTR>(window);
    info.lpszText = text.data();
    ::SendMessageW(tip, TTM_GETTEXTW, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text.data(), L"Probe button");
    // The control puts its window's client area at the tracked point: the frame lies around it.
    RECT frame{};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(tip, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(tip, GWL_EXSTYLE)));
    RECT t{};
    ::GetWindowRect(tip, &t);
    const LONG trackedLeft = c.right ? work.right - (t.right - t.left) : cursor.x;
    EXPECT_EQ(t.left, trackedLeft + frame.left);
    EXPECT_LE(t.right, work.right);
    EXPECT_EQ(t.top, cursor.y + 20 - (c.bottom ? 40 : 0) + frame.top);
    EXPECT_TRUE(trigger->HotTimerRunning());
    if (&c == &cases[0]) {
      // Left alone on the button: gone after the auto-pop delay.
      EXPECT_TRUE(PumpUntil([&] { return trigger->ToolTipState() == ttsHidden && !::IsWindowVisible(tip); }, 30000));
    } else {
      // The cursor leaves the button: the hot timer hides it.
      ::SetCursorPos(cursor.x, cursor.y + 60);
      EXPECT_TRUE(PumpUntil([&] { return trigger->ToolTipState() == ttsHidden && !::IsWindowVisible(tip); }));
    }
    owner_->CloseAll();
  }
}

}  // namespace
}  // namespace cadrelle::hook

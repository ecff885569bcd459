// The toggle button and its toggle window: buttons that do not fit into the caption go into a
// popup that slides out of the toggle button, 50 pixels per step, never takes the focus, hands
// the buttons their clicks, and closes at a click elsewhere; on a right-to-left window it slides
// the other way and the arrow pictures swap. The toggle button is the real one, with arrows of
// a skin made here (one colour each, so that the screen shows which arrow is drawn); the
// squeezed buttons are probe buttons that paint a solid colour and report their presses.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "extension/captionbuttons/caption_button_toggle_agent.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/caption_skin.h"
#include "extension/tests/helpers/extender_owner.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using cadrelle::testing::PumpUntil;

// The arrows' colours (0x00RRGGBB).
constexpr DWORD kOpenArrow = 0x00C000, kCloseArrow = 0xC000C0;
constexpr int kArrowSize = 4;

class ToggleWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
    probe::RegisterProbeParts();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleToggleTarget";
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::RegisterClassW(&wc);
  }
  void SetUp() override {
    probe::SetSink([this](const std::string& line) { lines_.push_back(line); });
    pool_ = CreateIconPool();
    ASSERT_TRUE(pool_);
    skin_.Icon("OPENTOGGLEBUTTON", kOpenArrow, kArrowSize, kArrowSize)
        .Icon("CLOSETOGGLEBUTTON", kCloseArrow, kArrowSize, kArrowSize);
    pool_->SetIconManagerParamsString(skin_.Text("Probe"), 96);
  }
  void TearDown() override {
    owner_->CloseAll();
    windows_.clear();
    WithdrawIconPool(pool_.get());
    probe::SetSink(nullptr);
  }

  HWND Make(RECT r, DWORD exStyle = 0) {
    windows_.emplace_back(::CreateWindowExW(exStyle, L"CadrelleToggleTarget", L"Toggle", WS_OVERLAPPEDWINDOW, r.left,
                                            r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                            ::GetModuleHandleW(nullptr), nullptr));
    HWND window = windows_.back().get();
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    PumpUntil([&] { return ::GetForegroundWindow() == window; });
    return window;
  }
  RefPtr<TEACaptionButtonTrigger> Extend(HWND window) {
    return probe::CaptionTrigger(owner_->Extend(
        "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Probe\\toggle_button_hint=4D6F7265"
        "\\agent={\\type=PROBECAPTIONBUTTON\\name=red\\colour=ff0000\\width=60}"
        "\\agent={\\type=PROBECAPTIONBUTTON\\name=blue\\colour=0000ff\\width=60}"
        "\\agent={\\type=PROBECAPTIONBUTTON\\name=green\\colour=00ff00\\width=60}}",
        window));
  }
  RefPtr<IEACaptionButtonAgent> Button(const RefPtr<TEACaptionButtonTrigger>& trigger, const char* name) {
    return trigger->GetAgents()->GetItems(ItemIndex(name)).Query<IEACaptionButtonAgent>();
  }
  // Handles the thread's messages one at a time until the condition holds, noting the toggle
  // window's width after each whenever it changed.
  bool Watch(HWND toggle, std::vector<int>& widths, const std::function<bool()>& done) {
    const ULONGLONG deadline = ::GetTickCount64() + 20000;
    while (!done()) {
      if (::GetTickCount64() > deadline) return false;
      MSG msg;
      if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      } else {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      }
      RECT r{};
      ::GetWindowRect(toggle, &r);
      const int width = ::IsWindowVisible(toggle) ? r.right - r.left : 0;
      if (widths.empty() || widths.back() != width) widths.push_back(width);
    }
    return true;
  }
  // The widths a slide out shows: hidden, then 50 pixels more each step, the last step the full
  // width. The buttons of these tests need more than one step.
  static std::vector<int> SlideSteps(int full) {
    std::vector<int> steps{0};
    for (int width = 50; width < full; width += 50) steps.push_back(width);
    steps.push_back(full);
    EXPECT_GT(steps.size(), 2u) << "a full width of " << full << " is one step";
    return steps;
  }
  // The click carries its point: one without it lands where Wine's cursor is when it arrives,
  // now and then a former place again (docs/platform.md).
  void Click(POINT p) {
    ASSERT_TRUE(cadrelle::testing::MouseTo(p));
    cadrelle::testing::ClickInputAt(p);
  }

  RefPtr<probe::StandInOwner> owner_ = MakeRef<probe::StandInOwner>();
  RefPtr<IIconPoolControl> pool_;
  captionskin::Skin skin_;  // the set refers to its icons: they live as long as the test
  std::vector<win::Window> windows_;
  std::vector<std::string> lines_;
};

TEST_F(ToggleWindowTest, AWindowWhoseButtonsFitHasNoToggle) {
  HWND window = Make({60, 60, 560, 260});
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  cadrelle::testing::PumpPosted();
  EXPECT_FALSE(trigger->IsToggleButtonVisible());
  EXPECT_EQ(trigger->GetToggleWindow(), nullptr);
}

TEST_F(ToggleWindowTest, ANarrowWindowSlidesItsSqueezedButtonsOut) {
  HWND window = Make({100, 100, 330, 300});
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  ASSERT_TRUE(PumpUntil([&] { return trigger->GetToggleWindow() != nullptr; }));
  ASSERT_TRUE(trigger->IsToggleButtonVisible());
  HWND toggle = trigger->GetToggleWindow();
  EXPECT_FALSE(::IsWindowVisible(toggle));
  RefPtr<IEACaptionButtonAgent> toggleButton = trigger->ToggleAgent();
  EXPECT_EQ(toggleButton->GetHint(), "More");  // the rule's hint, hex of its ANSI bytes
  const RECT button = toggleButton->GetScreenRect();
  // Closed: the button shows the open arrow.
  const auto arrows = [&](DWORD shown, DWORD hidden) {
    return PumpUntil([&] {
      return cadrelle::testing::FindColour(button, shown).count > 0 && cadrelle::testing::FindColour(button, hidden).count == 0;
    });
  };
  EXPECT_TRUE(arrows(kOpenArrow, kCloseArrow)) << button.left << "," << button.top << "," << button.right;
  // A click on it (a press and a release on the button) opens the window.
  Click({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  std::vector<int> widths;
  ASSERT_TRUE(Watch(toggle, widths, [&] { return trigger->IsToggleWindowOpened() && !trigger->IsToggleWindowSizing(); }));
  EXPECT_TRUE(arrows(kCloseArrow, kOpenArrow));
  // From hidden, 50 pixels a step; the last step snaps to the full width.
  EXPECT_EQ(widths, SlideSteps(trigger->ToggleWindowMaxWidth()));
  // It slid out to the left of the toggle button and took no focus.
  RECT t{};
  ::GetWindowRect(toggle, &t);
  EXPECT_LE(t.right, button.left + 1);
  EXPECT_EQ(::GetForegroundWindow(), window);
  // The squeezed buttons show in it.
  RefPtr<IEACaptionButtonAgent> green = Button(trigger, "green");
  ASSERT_TRUE(green->GetIsSqueezed());
  // (The row ends at the window's far edge: the last pixel column may lie outside it.)
  RECT client{};
  ::GetClientRect(toggle, &client);
  ::MapWindowPoints(toggle, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT g{};
  const RECT greenRect = green->GetScreenRect();
  ::IntersectRect(&g, &client, &greenRect);
  ASSERT_GT(g.right - g.left, 40);
  EXPECT_TRUE(PumpUntil([&] {
    return cadrelle::testing::FindColour(g, 0x00FF00).count == (g.right - g.left) * (g.bottom - g.top);
  })) << g.left << "," << g.top;
  // A click on one reaches it as a caption press.
  Click({(g.left + g.right) / 2, (g.top + g.bottom) / 2});
  EXPECT_TRUE(PumpUntil([&] {
    return std::any_of(lines_.begin(), lines_.end(), [](const std::string& l) { return l.rfind("probe press green", 0) == 0; });
  }));
  EXPECT_EQ(::GetForegroundWindow(), window);
  // A click elsewhere closes it.
  RECT w{};
  ::GetWindowRect(window, &w);
  Click({(w.left + w.right) / 2, (w.top + w.bottom) / 2});
  widths.clear();
  EXPECT_TRUE(Watch(toggle, widths, [&] { return !trigger->IsToggleWindowOpened() && !::IsWindowVisible(toggle); }));
  EXPECT_TRUE(arrows(kOpenArrow, kCloseArrow));
}

TEST_F(ToggleWindowTest, RightToLeftSlidesRightAndSwapsThePictures) {
  HWND window = Make({100, 100, 330, 300}, WS_EX_LAYOUTRTL);
  RefPtr<TEACaptionButtonTrigger> trigger = Extend(window);
  ASSERT_TRUE(trigger);
  ASSERT_TRUE(PumpUntil([&] { return trigger->GetToggleWindow() != nullptr; }));
  const RefPtr<TEACaptionButtonToggleAgent> toggle = trigger->ToggleAgent().Query<TEACaptionButtonToggleAgent>();
  ASSERT_TRUE(toggle);
  const RefPtr<TIconManager> set = trigger->GetIconManager();
  ASSERT_TRUE(set);
  const auto picture = [&] {
    if (toggle->Image() == set->GetIcon("OPENTOGGLEBUTTON")) return std::string("open");
    if (toggle->Image() == set->GetIcon("CLOSETOGGLEBUTTON")) return std::string("close");
    return std::string("none");
  };
  // Closed on a right-to-left window: the arrow that points the other way.
  EXPECT_EQ(picture(), "close");
  trigger->OnToggleButtonClick();
  HWND toggleWindow = trigger->GetToggleWindow();
  std::vector<int> widths, lefts, rights;
  ASSERT_TRUE(Watch(toggleWindow, widths, [&] {
    RECT r{};
    ::GetWindowRect(toggleWindow, &r);
    if (::IsWindowVisible(toggleWindow) && (rights.empty() || r.right != rights.back())) {
      lefts.push_back(r.left);
      rights.push_back(r.right);
    }
    return trigger->IsToggleWindowOpened() && !trigger->IsToggleWindowSizing();
  }));
  ASSERT_FALSE(lefts.empty());
  // Its left edge stays at the toggle button; it grows to the right.
  EXPECT_EQ(lefts.front(), lefts.back());
  EXPECT_GT(rights.back(), rights.front());
  EXPECT_EQ(picture(), "open");
}

// The rule's own caption buttons (not probes) squeezed: with "toggle_button" every button goes
// into the toggle window (four of them, so that it slides out in more than one step), where each
// takes no press while the window is closed, draws its action's picture over its background
// once it is open, and a click on one runs its own action.
TEST_F(ToggleWindowTest, SqueezedCaptionButtonsDrawAndRunTheirActionsInTheToggleWindow) {
  constexpr DWORD kGlyphA = 0x0000FF, kGlyphB = 0xFF00FF;
  constexpr int kGlyphSize = 6;
  skin_.Icon("GLYPHA", kGlyphA, kGlyphSize, kGlyphSize).Icon("GLYPHB", kGlyphB, kGlyphSize, kGlyphSize).Backgrounds();
  pool_->SetIconManagerParamsString(skin_.Text("Probe"), 96);
  HWND window = Make({60, 60, 560, 260});
  const RefPtr<TEACaptionButtonTrigger> trigger = probe::CaptionTrigger(owner_->Extend(
      "\\action=PROBEACTION{\\name=A\\image=GLYPHA}\\action=PROBEACTION{\\name=B\\image=GLYPHB}"
      "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Probe\\toggle_button=1"
      "\\agent={\\name=one\\action_name=A\\action_kind=concrete\\operation_name=RUN}"
      "\\agent={\\name=two\\action_name=B\\action_kind=concrete\\operation_name=RUN}"
      "\\agent={\\name=three\\action_name=A\\action_kind=concrete\\operation_name=RUN}"
      "\\agent={\\name=four\\action_name=A\\action_kind=concrete\\operation_name=RUN}}",
      window));
  ASSERT_TRUE(trigger);
  ASSERT_TRUE(PumpUntil([&] { return trigger->GetToggleWindow() != nullptr; }));
  const RefPtr<IEACaptionButtonAgent> one = Button(trigger, "one"), two = Button(trigger, "two");
  ASSERT_TRUE(one && two);
  ASSERT_TRUE(one->GetIsSqueezed() && two->GetIsSqueezed());
  // Closed: a squeezed button takes no press.
  const RECT closed = one->GetScreenRect();
  TMessage press{WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM((closed.left + closed.right) / 2, (closed.top + closed.bottom) / 2), 0};
  EXPECT_FALSE(one.Query<IMessageHandler>()->BeforeMessage(press));

  trigger->OnToggleButtonClick();
  HWND toggle = trigger->GetToggleWindow();
  std::vector<int> widths;
  ASSERT_TRUE(Watch(toggle, widths, [&] { return trigger->IsToggleWindowOpened() && !trigger->IsToggleWindowSizing(); }));
  EXPECT_EQ(widths, SlideSteps(trigger->ToggleWindowMaxWidth()));
  RECT client{};
  ::GetClientRect(toggle, &client);
  ::MapWindowPoints(toggle, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // Each button inside the window, right to left, its picture whole inside its own rectangle.
  const RECT a = one->GetScreenRect(), b = two->GetScreenRect();
  EXPECT_LE(b.right, a.left + 1);
  for (const auto& [rect, colour, name] : {std::tuple{a, kGlyphA, "one"}, std::tuple{b, kGlyphB, "two"}}) {
    RECT shown{};
    ::IntersectRect(&shown, &rect, &client);
    // (The window is shorter than a button, and the row ends at its far edge: the last pixel
    // column may lie outside it.)
    EXPECT_GE(shown.right - shown.left, rect.right - rect.left - 1) << name << " lies outside the toggle window";
    EXPECT_TRUE(PumpUntil([&] {
      return cadrelle::testing::FindColour(shown, colour).count == kGlyphSize * kGlyphSize &&
             cadrelle::testing::FindColour(shown, captionskin::kMain).count > 0;
    })) << name << " at " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  }
  // A click on the second runs its action alone, and the window keeps the focus.
  Click({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  const auto count = [&](const std::string& line) { return std::count(lines_.begin(), lines_.end(), line); };
  EXPECT_TRUE(PumpUntil([&] { return count("probe apply B two") == 1; })) << "no run of B";
  EXPECT_EQ(count("probe apply A one"), 0);
  EXPECT_EQ(::GetForegroundWindow(), window);
}

}  // namespace
}  // namespace cadrelle::hook

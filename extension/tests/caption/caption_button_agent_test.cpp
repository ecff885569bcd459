// The caption button (CAPTIONBUTTONAGENT) on a window of this process, extended as the rule
// dispatcher extends windows, with a skin of icons this process made (Wine draws no icon
// handle of another process). What it draws is read from the screen: inside the button the
// expected colours, outside it the caption as it was. Its gestures come as real input
// (SendInput) in the tests' virtual desktop; the runs are the probe action's reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "extension/captionbuttons/caption_button_agent.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/tests/helpers/caption_skin.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/dispatcher/icon_pool.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using testing::PumpUntil;
using captionskin::Skin;
using captionskin::kMain, captionskin::kDown, captionskin::kHot, captionskin::kInactive, captionskin::kInactiveHot;

constexpr wchar_t kClass[] = L"CadrelleAgentTarget";
// A window that answers WM_NCHITTEST with g_forcedHit and takes non-client presses itself.
constexpr wchar_t kForcedHitClass[] = L"CadrelleAgentForcedHit";
LRESULT g_forcedHit = HTCAPTION;
LRESULT CALLBACK ForcedHitProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) return g_forcedHit;
  if (message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK) return 0;
  return ::DefWindowProcW(window, message, wParam, lParam);
}
constexpr char kSchemeTriggerType[] = "TESTSCHEMECAPTIONBUTTONTRIGGER";

// Screen colours (0x00RRGGBB).
constexpr DWORD kGlyph = 0x0000FF, kInverted = 0xFFFF00, kGlyph2 = 0xFF00FF;
constexpr int kGlyphSize = 8;

DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// A caption-button trigger whose title-bar colour scheme is fixed: the tinted drawing.
class SchemeTrigger : public TEACaptionButtonTrigger {
 public:
  TWin10ColorScheme GetColorScheme() override {
    TWin10ColorScheme scheme;
    for (auto& entry : scheme.Buttons) entry = {0xFF00FF00, 0xFFFF0000};  // green fill, red glyph
    return scheme;
  }
};

class StandInOwner : public TAbstractItem, public IWindowExtenderOwner {
 public:
  void OnClose(const RefPtr<IWindowExtender>& closing, int) override {
    const RefPtr<IWindowExtender> extender = closing;
    held.erase(std::remove(held.begin(), held.end(), extender), held.end());
    ExclusiveAccess access(*extender);
    extender->DetachWindow();
    extender->Unbind();
    extender->Done();
  }
  std::vector<RefPtr<IWindowExtender>> held;
};

// Whether the two colours differ by at most `tolerance` in each channel.
bool Near(DWORD a, DWORD b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Screen pixels of an area, with the questions the tests ask of them.
struct Picture {
  RECT area{};
  std::vector<DWORD> pixels;
  static Picture Take(const RECT& r) { return Picture{r, testing::CaptureScreen(r)}; }
  DWORD At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y - area.top) * (area.right - area.left) + (x - area.left)];
  }
  int Count(const RECT& inside, const std::function<bool(DWORD)>& test) const {
    int n = 0;
    for (int y = std::max(inside.top, area.top); y < std::min(inside.bottom, area.bottom); ++y)
      for (int x = std::max(inside.left, area.left); x < std::min(inside.right, area.right); ++x) n += test(At(x, y));
    return n;
  }
  int Count(const RECT& inside, DWORD colour) const {
    return Count(inside, [colour](DWORD p) { return p == colour; });
  }
  // The bounding box of the colour's pixels.
  RECT Bounds(DWORD colour) const {
    RECT b{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (At(x, y) == colour) {
          b.left = std::min<LONG>(b.left, x);
          b.top = std::min<LONG>(b.top, y);
          b.right = std::max<LONG>(b.right, x + 1);
          b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    return b;
  }
  // Pixels outside `except` that differ from the other picture of the same area.
  int ChangedOutside(const Picture& before, const RECT& except) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const POINT p{x, y};
        if (!::PtInRect(&except, p) && At(x, y) != before.At(x, y)) ++n;
      }
    return n;
  }
};

struct ProbeLines {
  std::vector<std::string> lines;
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
};

// A popup menu shown while the test's thread pumps: a thread timer (it runs inside the menu's
// loop) notes it and closes it.
bool g_menuSeen = false;
void CALLBACK CloseMenuTimer(HWND, UINT, UINT_PTR, DWORD) {
  HWND menu = ::FindWindowW(L"#32768", nullptr);
  if (menu && ::IsWindowVisible(menu)) {
    g_menuSeen = true;
    ::EndMenu();
  }
}

// A row of caption buttons of the same kind: whether the skin has valid backgrounds (their
// margins 2), and the vertical shift in the mode that measures from the window's top.
struct RowFacts {
  bool backgrounds = true;
  std::optional<int> shiftFromTop;
};

class CaptionButtonAgent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    RegisterExtensionItemClasses();
    probe::RegisterProbeParts();
    static const bool registered = [] {
      RegisterItemClass(ClassRef<SchemeTrigger>, kSchemeTriggerType);
      return true;
    }();
    (void)registered;
    BindThemeFunctions();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassW(&wc);
    wc.lpfnWndProc = &ForcedHitProc;
    wc.lpszClassName = kForcedHitClass;
    ::RegisterClassW(&wc);
  }
  void SetUp() override {
    probe::SetSink([this](const std::string& line) { probe_.lines.push_back(line); });
    pool_ = CreateIconPool();
    ASSERT_TRUE(pool_);
    // The cursor away from every window of the test.
    ASSERT_TRUE(testing::MouseTo(POINT{2, ::GetSystemMetrics(SM_CYSCREEN) - 3}));
  }
  void TearDown() override {
    ::KillTimer(nullptr, menuTimer_);
    while (!owner_->held.empty()) owner_->OnClose(owner_->held.back(), 0);
    other_.reset();
    window_.reset();
    WithdrawIconPool(pool_.get());
    probe::SetSink(nullptr);
    skin_ = Skin();
  }

  // The window, shown and active, settled; its caption strip as it looks without buttons.
  void MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW, RECT place = RECT{140, 120, 560, 300},
                  const wchar_t* windowClass = kClass) {
    window_.reset(::CreateWindowExW(0, windowClass, L"Agent", style, place.left, place.top, place.right - place.left,
                                    place.bottom - place.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
    ::ShowWindow(W(), SW_SHOW);
    Activate(W());
    strip_ = WindowRect();
    strip_.bottom = strip_.top + ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) + 2;
    const std::optional<std::vector<DWORD>> settled = testing::SettledScreen(strip_);
    ASSERT_TRUE(settled) << "the caption without buttons kept changing";
    before_ = Picture{strip_, *settled};
  }
  // The window extended by the rule text, with the skin published as "Agent".
  void Extend(const std::string& ruleText, Skin skin) {
    // The set refers to the icons: they live as long as the test.
    skin_ = std::move(skin);
    pool_->SetIconManagerParamsString(skin_.Text("Agent"), 96);
    RefPtr<IWindowExtender> extender = CreateObjectOfClassAs<IWindowExtender>(ruleText, kWindowExtenderType);
    ASSERT_TRUE(extender);
    {
      ExclusiveAccess access(*extender);
      extender->Init(RefPtr<IItem>(static_cast<IWindowExtenderOwner*>(owner_.get())));
      extender->Bind();
      extender->AttachWindow(W());
    }
    owner_->held.push_back(extender);
    extender_ = extender.Query<TWindowExtender>();
    trigger_ = extender_->GetTriggers()->GetItems(ItemIndex("CaptionButtons")).Query<TEACaptionButtonTrigger>();
    ASSERT_TRUE(trigger_);
    ASSERT_TRUE(trigger_->IsAttached());
    testing::PumpPosted();
  }
  RefPtr<TEACaptionButtonAgent> Agent(const std::string& name) {
    return trigger_->GetAgents()->GetItems(ItemIndex(name)).Query<TEACaptionButtonAgent>();
  }
  RefPtr<IAction> Action(const std::string& name) { return extender_->GetActions()->GetItems(ItemIndex(name)); }

  // Where a button of the window's row goes, worked out here from the system metrics as the
  // layout and the button's screen rectangle are defined, for the windows of these tests: a
  // sizeable window with its three own buttons, not composited, not maximized, left to right,
  // at the system DPI; the button at `index` of the row (0 the rightmost).
  RECT ExpectedButton(int index, const RowFacts& row) const {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const bool win10 = OSFlags().IsWin10OrGreater;
    // A style is active and the window has one.
    bool themed = false;
    if (ThemesAvailable() && ThemeApi().IsThemeActive && ThemeApi().IsThemeActive() && ThemeApi().OpenThemeData) {
      if (const HTHEME theme = ThemeApi().OpenThemeData(W(), L"WINDOW")) {
        themed = true;
        if (ThemeApi().CloseThemeData) ThemeApi().CloseThemeData(theme);
      }
    }
    // The frame corner: the sizing frame and the padded border, on Windows 10 less the edges of
    // its thin frames (and 2 more without composition).
    POINT offset{::GetSystemMetrics(SM_CXFRAME) + metrics.iPaddedBorderWidth,
                 ::GetSystemMetrics(SM_CYFRAME) + metrics.iPaddedBorderWidth};
    if (win10) offset.x -= 2 * ::GetSystemMetrics(SM_CYEDGE) + 2;
    // The standard width of the window's own buttons: the caption button's width, before
    // Windows 10 the valid background's width and margins, 2 less with a style and no valid
    // background.
    int standard = metrics.iCaptionWidth;
    if (themed && row.backgrounds && !win10) standard = 24 + 2;
    if (themed && !row.backgrounds) standard -= 2;
    // A button: the caption button's width, 2 less with a style (and 2 more less its
    // background's margins, 2 here); the caption button's height.
    const int width = metrics.iCaptionWidth - (themed ? 2 : 0);
    const int height = ::GetSystemMetrics(SM_CYSIZE);
    const RECT w = WindowRect();
    // The row ends left of the three own buttons, one pixel inside the frame with a style, two
    // without.
    const int rowRight = (w.right - w.left) - 2 * offset.x - (themed ? 1 : 2) - 3 * standard;
    const int left = rowRight - (index + 1) * width;
    const int top = row.shiftFromTop ? *row.shiftFromTop : offset.y;
    return RECT{w.left + offset.x + left, w.top + top, w.left + offset.x + left + width, w.top + top + height};
  }
  // The expected rectangle of the named agent's button, which the agent must report too.
  RECT Expected(const std::string& name, int index, const RowFacts& row = RowFacts{}) {
    const RECT expected = ExpectedButton(index, row);
    const RECT reported = Agent(name)->GetScreenRect();
    EXPECT_TRUE(::EqualRect(&expected, &reported))
        << name << " reports " << Describe(reported) << ", expected " << Describe(expected);
    return expected;
  }

  HWND W() const { return window_.get(); }
  RECT WindowRect() const {
    RECT r{};
    ::GetWindowRect(W(), &r);
    return r;
  }
  void Activate(HWND window) {
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
    EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == window; })) << "no activation";
    testing::PumpPosted();
  }
  // Pumps until the strip's picture satisfies the check; the last picture either way.
  Picture WaitFor(const std::function<bool(const Picture&)>& check) {
    Picture picture;
    PumpUntil([&] {
      picture = Picture::Take(strip_);
      return check(picture);
    });
    return picture;
  }
  // The button's painted area: its rectangle less the frame it keeps (1 and 2 pixels at the
  // sides, 2 at top and bottom).
  static RECT Inner(const RECT& button) { return RECT{button.left + 2, button.top + 2, button.right - 2, button.bottom - 2}; }
  static int Area(const RECT& r) { return (r.right - r.left) * (r.bottom - r.top); }
  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  static void Button(DWORD flags, POINT at) {
    const LONG width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = (at.x * 65536 + width - 1) / width;
    input.mi.dy = (at.y * 65536 + height - 1) / height;
    ::SendInput(1, &input, sizeof input);
  }
  // A left click at the point, its effects handled.
  void ClickAt(POINT at, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
    ASSERT_TRUE(testing::MouseTo(at));
    Button(down, at);
    Button(up, at);
    Fence();
  }
  // What the input caused has been handled: the desktop has passed it on (it answered a
  // message after it), and the thread's queue is empty.
  void Fence() {
    for (int round = 0; round < 2; ++round) {
      DWORD_PTR result = 0;
      ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
      testing::PumpPosted();
    }
  }
  int Runs() const { return probe_.Count("probe apply A one"); }
  // Pumps until the probe action ran that often.
  bool RunsReach(int count) {
    return PumpUntil([&] { return Runs() >= count; }, 10000);
  }
  void WatchMenus() {
    g_menuSeen = false;
    menuTimer_ = ::SetTimer(nullptr, 0, 50, &CloseMenuTimer);
  }

  RefPtr<IIconPoolControl> pool_;
  Skin skin_;
  RefPtr<StandInOwner> owner_ = MakeRef<StandInOwner>();
  RefPtr<TWindowExtender> extender_;
  RefPtr<TEACaptionButtonTrigger> trigger_;
  win::Window window_;
  win::Window other_;
  RECT strip_{};
  Picture before_;
  ProbeLines probe_;
  UINT_PTR menuTimer_ = 0;
};

std::string OneButtonRule(const std::string& agentExtra = "", const std::string& triggerExtra = "",
                          const std::string& triggerType = "CAPTIONBUTTONTRIGGER") {
  return "\\action=PROBEACTION{\\name=A\\image=GLYPH\\buttonmenu=Menu}\\trigger=" + triggerType +
         "{\\name=CaptionButtons\\skin=Agent" + triggerExtra +
         "\\agent={\\name=one\\action_name=A\\action_kind=concrete\\operation_name=RUN" + agentExtra + "}}";
}

Skin GlyphSkin() {
  Skin skin;
  skin.Icon("GLYPH", kGlyph, kGlyphSize, kGlyphSize, 0, kInverted).Backgrounds();
  return skin;
}

// ---- drawing --------------------------------------------------------------------------------

TEST_F(CaptionButtonAgent, DrawsItsGlyphOverItsBackgroundsByStateAndNothingOutside) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule(), GlyphSkin()));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  ASSERT_TRUE(agent);
  const RECT button = Expected("one", 0);
  const RECT inner = Inner(button);
  const int glyphArea = kGlyphSize * kGlyphSize;
  ASSERT_GT(Area(inner), glyphArea) << Describe(button);

  // The glyph over the main background, centred; nothing else in the caption changed.
  Picture now = WaitFor([&](const Picture& p) { return p.Count(inner, kGlyph) == glyphArea; });
  EXPECT_EQ(now.Count(inner, kGlyph), glyphArea) << Describe(inner);
  EXPECT_EQ(now.Count(inner, kMain), Area(inner) - glyphArea);
  const RECT glyph = now.Bounds(kGlyph);
  EXPECT_LE(std::abs((glyph.left - inner.left) - (inner.right - glyph.right)), 1) << Describe(glyph);
  EXPECT_LE(std::abs((glyph.top - inner.top) - (inner.bottom - glyph.bottom)), 1) << Describe(glyph);
  EXPECT_EQ(now.ChangedOutside(before_, inner), 0);

  // The cursor on the button: the inverted glyph over the hot background.
  ASSERT_TRUE(testing::MouseTo(Centre(button)));
  now = WaitFor([&](const Picture& p) { return p.Count(inner, kInverted) == glyphArea; });
  EXPECT_EQ(now.Count(inner, kInverted), glyphArea);
  EXPECT_EQ(now.Count(inner, kHot), Area(inner) - glyphArea);
  EXPECT_EQ(now.ChangedOutside(before_, inner), 0);

  // Pressed: the pressed background; the glyph moves one pixel down and right on a classic
  // face only (Wine runs with its visual style here).
  const int pressShift = trigger_->GetThemeHandle() ? 0 : 1;
  Button(MOUSEEVENTF_LEFTDOWN, Centre(button));
  now = WaitFor([&](const Picture& p) { return p.Count(inner, kDown) > 0 && p.Count(inner, kInverted) == glyphArea; });
  EXPECT_TRUE(agent->Pressed());
  EXPECT_EQ(now.Count(inner, kDown), Area(inner) - glyphArea);
  const RECT pressedGlyph = now.Bounds(kInverted);
  EXPECT_EQ(pressedGlyph.left, glyph.left + pressShift);
  EXPECT_EQ(pressedGlyph.top, glyph.top + pressShift);
  EXPECT_EQ(now.ChangedOutside(before_, inner), 0);
  Button(MOUSEEVENTF_LEFTUP, Centre(button));
  EXPECT_TRUE(RunsReach(1));
  EXPECT_FALSE(agent->Pressed());
  EXPECT_EQ(Runs(), 1);

  // Another window active: the inactive background.
  ASSERT_TRUE(testing::MouseTo(POINT{2, ::GetSystemMetrics(SM_CYSCREEN) - 3}));
  other_.reset(::CreateWindowExW(0, kClass, L"Other", WS_OVERLAPPEDWINDOW, 200, 400, 200, 120, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr));
  ::ShowWindow(other_.get(), SW_SHOW);
  Activate(other_.get());
  now = WaitFor([&](const Picture& p) { return p.Count(inner, kInactive) == Area(inner) - glyphArea; });
  EXPECT_EQ(now.Count(inner, kInactive), Area(inner) - glyphArea);
  EXPECT_EQ(now.Count(inner, kGlyph), glyphArea);
}

TEST_F(CaptionButtonAgent, AnOperationsOwnPressedGlyphShowsWhenHot) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  constexpr DWORD kInverted2 = 0x00FFFF;
  Skin skin = GlyphSkin();
  skin.Icon("GLYPH2", kGlyph2, kGlyphSize, kGlyphSize, 0, kInverted2);
  ASSERT_NO_FATAL_FAILURE(Extend(
      "\\action=PROBEACTION{\\name=A\\image=GLYPH\\downimage=GLYPH2}\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons"
      "\\skin=Agent\\agent={\\name=one\\action_name=A\\action_kind=concrete\\operation_name=RUN}}",
      std::move(skin)));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  ASSERT_TRUE(agent);
  const RECT inner = Inner(agent->GetScreenRect());
  const int glyphArea = kGlyphSize * kGlyphSize;
  Picture now = WaitFor([&](const Picture& p) { return p.Count(inner, kGlyph) == glyphArea; });
  EXPECT_EQ(now.Count(inner, kGlyph), glyphArea);

  // Hot, the button draws its pressed image: the operation's own, not the normal one.
  ASSERT_TRUE(testing::MouseTo(Centre(agent->GetScreenRect())));
  now = WaitFor([&](const Picture& p) { return p.Count(inner, kInverted2) == glyphArea; });
  EXPECT_EQ(now.Count(inner, kInverted2), glyphArea);
  EXPECT_EQ(now.Count(inner, kInverted), 0);
}

TEST_F(CaptionButtonAgent, WithoutBackgroundsAndVisualStyleItDrawsTheClassicFace) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  // Without visual style for the window.
  using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  const auto setWindowTheme = reinterpret_cast<SetWindowThemeFn>(ThemeFunction("SetWindowTheme"));
  ASSERT_TRUE(setWindowTheme);
  setWindowTheme(W(), L" ", L" ");
  Skin skin;
  skin.Icon("GLYPH", kGlyph, kGlyphSize, kGlyphSize, 0, kInverted);
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule(), std::move(skin)));
  ASSERT_EQ(trigger_->GetThemeHandle(), nullptr);
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const RECT inner = Inner(Expected("one", 0, {false}));
  const int glyphArea = kGlyphSize * kGlyphSize;
  const DWORD face = Rgb(::GetSysColor(COLOR_BTNFACE));
  const DWORD light = Rgb(::GetSysColor(COLOR_3DLIGHT)), highlight = Rgb(::GetSysColor(COLOR_BTNHIGHLIGHT));
  const DWORD dark = Rgb(::GetSysColor(COLOR_3DDKSHADOW)), shadow = Rgb(::GetSysColor(COLOR_BTNSHADOW));
  Picture now = WaitFor([&](const Picture& p) { return p.Count(inner, kGlyph) == glyphArea; });
  EXPECT_EQ(now.Count(inner, kGlyph), glyphArea);
  // A raised push button: light edges top left, dark ones bottom right, the face between.
  const int edges = 2 * ((inner.right - inner.left) + (inner.bottom - inner.top)) * 2;
  EXPECT_GE(now.Count(inner, face), Area(inner) - glyphArea - edges);
  EXPECT_TRUE(now.At(inner.left, inner.top) == light || now.At(inner.left, inner.top) == highlight)
      << std::hex << now.At(inner.left, inner.top);
  EXPECT_TRUE(now.At(inner.right - 1, inner.bottom - 1) == dark || now.At(inner.right - 1, inner.bottom - 1) == shadow)
      << std::hex << now.At(inner.right - 1, inner.bottom - 1);
  EXPECT_EQ(now.ChangedOutside(before_, inner), 0);
  const RECT glyph = now.Bounds(kGlyph);

  // Pressed: the glyph moves one pixel down and right.
  ASSERT_TRUE(testing::MouseTo(Centre(inner)));
  Button(MOUSEEVENTF_LEFTDOWN, Centre(inner));
  now = WaitFor([&](const Picture& p) { return p.Count(inner, kInverted) == glyphArea; });
  const RECT pressed = now.Bounds(kInverted);
  EXPECT_EQ(pressed.left, glyph.left + 1) << Describe(pressed) << " was " << Describe(glyph);
  EXPECT_EQ(pressed.top, glyph.top + 1);
  EXPECT_EQ(now.ChangedOutside(before_, inner), 0);
  Button(MOUSEEVENTF_LEFTUP, POINT{2, ::GetSystemMetrics(SM_CYSCREEN) - 3});
  Fence();
}

// The visual style stands in for Wine's missing one: its caption part paints a colour that
// names the caption's own x coordinate, so the test sees where the caption was drawn.
HTHEME WINAPI FakeOpenThemeData(HWND, LPCWSTR) { return reinterpret_cast<HTHEME>(0x7E57); }
HRESULT WINAPI FakeCloseThemeData(HTHEME) { return S_OK; }
BOOL WINAPI FakeIsThemeActive() { return TRUE; }
HRESULT WINAPI FakeDrawThemeBackground(HTHEME, HDC dc, int part, int, const RECT* rect, const RECT* clip) {
  if (part != 1 || !rect) return E_FAIL;
  RECT area = *rect;
  if (clip) ::IntersectRect(&area, &area, clip);
  for (int x = area.left; x < area.right; ++x) {
    win::Brush brush(::CreateSolidBrush(RGB(0xE0, 0x10, (x - rect->left) & 0xFF)));
    RECT column{x, area.top, x + 1, area.bottom};
    ::FillRect(dc, &column, brush.get());
  }
  return S_OK;
}
template <class F>
FARPROC Proc(F f) {
  return reinterpret_cast<FARPROC>(f);
}

TEST_F(CaptionButtonAgent, ThemedItPaintsTheCaptionUnderABackgroundWithClearParts) {
  ASSERT_TRUE(ThemesAvailable());
  const ScopedThemeFunction open("OpenThemeData", Proc(&FakeOpenThemeData)),
      close("CloseThemeData", Proc(&FakeCloseThemeData)), active("IsThemeActive", Proc(&FakeIsThemeActive)),
      draw("DrawThemeBackground", Proc(&FakeDrawThemeBackground));
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  Skin skin;
  skin.Icon("GLYPH", kGlyph, kGlyphSize, kGlyphSize).Backgrounds(2);
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule(), std::move(skin)));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const RECT inner = Inner(Expected("one", 0));
  const RECT window = WindowRect();
  const int glyphArea = kGlyphSize * kGlyphSize;
  auto caption = [](DWORD p) { return (p & 0xFFFF00) == 0xE01000; };
  Picture now = WaitFor([&](const Picture& p) { return p.Count(inner, kGlyph) == glyphArea && p.Count(inner, caption) > 0; });
  EXPECT_EQ(now.Count(inner, kGlyph), glyphArea) << Describe(inner);
  EXPECT_GT(now.Count(inner, kMain), 0);
  // Where the background is clear, the caption shows, drawn at the window's own coordinates.
  const int shown = now.Count(inner, caption);
  EXPECT_GT(shown, 0);
  EXPECT_EQ(now.Count(inner, caption) + now.Count(inner, kMain) + glyphArea, Area(inner));
  int misplaced = 0;
  for (int y = inner.top; y < inner.bottom; ++y)
    for (int x = inner.left; x < inner.right; ++x)
      if (caption(now.At(x, y)) && (now.At(x, y) & 0xFF) != static_cast<DWORD>((x - window.left) & 0xFF)) ++misplaced;
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(now.ChangedOutside(before_, inner), 0);
}

TEST_F(CaptionButtonAgent, ASkinOfDesaturatedIconsDrawsTheGlyphTintedInTheSchemesColours) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  Skin skin;
  skin.Icon("GLYPH", 0xFFFFFF, kGlyphSize, kGlyphSize).Backgrounds().Desaturated();
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule("", "", kSchemeTriggerType), std::move(skin)));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const RECT button = Expected("one", 0);
  const int glyphArea = kGlyphSize * kGlyphSize;
  auto red = [](DWORD p) { return Near(p, 0xFF0000, 8); };
  auto green = [](DWORD p) { return Near(p, 0x00FF00, 8); };
  Picture now = WaitFor([&](const Picture& p) { return p.Count(button, red) == glyphArea; });
  EXPECT_EQ(now.Count(button, red), glyphArea) << Describe(button);
  EXPECT_GT(now.Count(button, green), glyphArea);
  // No background icon: the scheme's fill replaces it.
  EXPECT_EQ(now.Count(button, kMain), 0);
  RECT painted = button;
  ::InflateRect(&painted, -1, 0);
  EXPECT_EQ(now.ChangedOutside(before_, painted), 0);
  // Drawn with plain GDI: a hooked program does not load a drawing library for its buttons.
  EXPECT_EQ(::GetModuleHandleW(L"gdiplus.dll"), nullptr);
}

// ---- gestures -------------------------------------------------------------------------------

TEST_F(CaptionButtonAgent, APressDraggedOffAndBackClicksOnceAReleaseElsewhereNever) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule(), GlyphSkin()));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const RECT button = Expected("one", 0);
  const RECT inner = Inner(button);
  const POINT on = Centre(button), off{(button.left + WindowRect().left) / 2, on.y + 60};

  ASSERT_TRUE(testing::MouseTo(on));
  Button(MOUSEEVENTF_LEFTDOWN, on);
  ASSERT_TRUE(PumpUntil([&] { return agent->Pressed(); }));
  ASSERT_TRUE(testing::MouseTo(off));
  EXPECT_TRUE(PumpUntil([&] { return !agent->Pressed(); }));
  EXPECT_TRUE(agent->LeftButtonDown());
  ASSERT_TRUE(testing::MouseTo(on));
  EXPECT_TRUE(PumpUntil([&] { return agent->Pressed(); }));
  Button(MOUSEEVENTF_LEFTUP, on);
  EXPECT_TRUE(RunsReach(1));
  EXPECT_EQ(Runs(), 1);

  // Off the button for the release: no run, the button drawn unpressed.
  Button(MOUSEEVENTF_LEFTDOWN, on);
  ASSERT_TRUE(PumpUntil([&] { return agent->Pressed(); }));
  ASSERT_TRUE(testing::MouseTo(off));
  Button(MOUSEEVENTF_LEFTUP, off);
  Fence();
  EXPECT_FALSE(agent->LeftButtonDown());
  EXPECT_EQ(Runs(), 1);
  const Picture now = WaitFor([&](const Picture& p) { return p.Count(inner, kMain) > 0; });
  EXPECT_EQ(now.Count(inner, kDown), 0);
  EXPECT_EQ(now.Count(inner, kMain), Area(inner) - kGlyphSize * kGlyphSize);
}

TEST_F(CaptionButtonAgent, ADoubleClickIsTwoPresses) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule(), GlyphSkin()));
  const POINT on = Centre(Expected("one", 0));
  ASSERT_TRUE(testing::MouseTo(on));
  testing::DoubleClickInputAt(on, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(RunsReach(2));
  Fence();
  EXPECT_EQ(Runs(), 2);
  // The window was not maximized by the double click on its caption.
  EXPECT_FALSE(::IsZoomed(W()));
}

TEST_F(CaptionButtonAgent, TheTopPixelRowNeverHitsAndSizingCodesStay) {
  // Buttons shifted to the window's top; the window answers every hit test itself.
  ASSERT_NO_FATAL_FAILURE(MakeWindow(WS_OVERLAPPEDWINDOW, RECT{140, 120, 560, 300}, kForcedHitClass));
  const std::string shift = "\\vertical_shift_enabled=1\\vertical_shift_mode=1\\vertical_buttons_shift=0";
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule("", shift), GlyphSkin()));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const RECT button = Expected("one", 0, {true, 0});
  const RECT window = WindowRect();
  const int x = Centre(button).x;
  const int belowBand = window.top + ::GetSystemMetrics(SM_CYFRAME) + 1;
  ASSERT_LT(belowBand, button.bottom);
  auto hit = [&](int px, int py) { return ::SendMessageW(W(), WM_NCHITTEST, 0, MAKELPARAM(px, py)); };

  // The window calls everything client: on the button the sizing band stays a sizing code, the
  // rest reads as caption; beside the button the window's answer stands.
  g_forcedHit = HTCLIENT;
  EXPECT_EQ(hit(x, window.top + 1), HTTOP);
  EXPECT_EQ(hit(x, belowBand), HTCAPTION);
  EXPECT_EQ(hit(button.right + 2, belowBand), HTCLIENT);

  // The window calls everything caption: a press on the top row is not the button's.
  g_forcedHit = HTCAPTION;
  EXPECT_FALSE(agent->MouseOnButton(x, window.top));
  EXPECT_TRUE(agent->MouseOnButton(x, window.top + 1));
  ClickAt(POINT{x, window.top});
  EXPECT_EQ(Runs(), 0);
  ClickAt(POINT{x, belowBand});
  EXPECT_TRUE(RunsReach(1));
  EXPECT_EQ(Runs(), 1);
}

TEST_F(CaptionButtonAgent, InGhostModeNothingReacts) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule(), GlyphSkin()));
  RefPtr<IWindowHandler> handler = extender_.Query<IWindowHandler>();
  ASSERT_TRUE(handler);
  handler->SetProp("IsInGhostMode", 1);
  const POINT on = Centre(Expected("one", 0));
  EXPECT_FALSE(Agent("one")->MouseOnButton(on.x, on.y));
  ClickAt(on);
  EXPECT_EQ(Runs(), 0);
  handler->SetProp("IsInGhostMode", 0);
  ClickAt(on);
  EXPECT_TRUE(RunsReach(1));
}

TEST_F(CaptionButtonAgent, MenuOnLeftClickAndARightClickShowTheActionsMenu) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule("\\menu_on_left_click=1"), GlyphSkin()));
  const POINT on = Centre(Expected("one", 0));
  WatchMenus();
  ClickAt(on);
  EXPECT_TRUE(PumpUntil([] { return g_menuSeen; }, 10000));
  EXPECT_EQ(Runs(), 0);
  g_menuSeen = false;
  ClickAt(on, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  EXPECT_TRUE(PumpUntil([] { return g_menuSeen; }, 10000));
  EXPECT_FALSE(Agent("one")->RightButtonDown());
  EXPECT_EQ(Runs(), 0);
}

// "menu_on_left_click_enabled": a press released before the delay is a click and leaves no
// timer behind (so no menu can follow); a press held past it ends without a click and opens
// the action's menu.
TEST_F(CaptionButtonAgent, AButtonHeldPastTheDelayOpensTheMenuWithoutAClick) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(
      Extend(OneButtonRule("", "\\menu_on_left_click_enabled=1\\menu_on_left_click_delay=300"), GlyphSkin()));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const POINT on = Centre(Inner(Expected("one", 0)));
  WatchMenus();
  ClickAt(on);
  EXPECT_TRUE(RunsReach(1));
  EXPECT_FALSE(trigger_->MenuOnLeftButtonHoldTimerRunning());
  EXPECT_EQ(trigger_->HeldButtonMenus(), 0);

  Button(MOUSEEVENTF_LEFTDOWN, on);
  ASSERT_TRUE(PumpUntil([&] { return agent->LeftButtonDown(); }));
  EXPECT_TRUE(trigger_->MenuOnLeftButtonHoldTimerRunning());
  EXPECT_TRUE(PumpUntil([] { return g_menuSeen; }, 10000));
  EXPECT_EQ(trigger_->HeldButtonMenus(), 1);
  EXPECT_FALSE(agent->LeftButtonDown());
  EXPECT_FALSE(agent->Pressed());
  EXPECT_NE(::GetCapture(), W());
  Button(MOUSEEVENTF_LEFTUP, on);
  Fence();
  EXPECT_EQ(Runs(), 1);
}

// Whether the held button is still under the cursor is what its messages said last, not what
// GetCursorPos answers when the delay runs out (under Wine an earlier place, or the X
// pointer's). Here the button's capture brings a move off it while the real cursor stays on
// it: no menu. The move is posted before the thread handles anything after the press, so it
// comes before the timer's message however late the timer falls due.
TEST_F(CaptionButtonAgent, TheHeldMenuFollowsTheCursorAsTheButtonsMessagesPlaceIt) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(
      Extend(OneButtonRule("", "\\menu_on_left_click_enabled=1\\menu_on_left_click_delay=300"), GlyphSkin()));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const POINT on = Centre(Inner(Expected("one", 0)));
  ASSERT_TRUE(testing::MouseTo(on));
  WatchMenus();
  Button(MOUSEEVENTF_LEFTDOWN, on);
  MSG msg;
  while (!agent->LeftButtonDown()) {
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    else ASSERT_NE(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_ALLINPUT), WAIT_TIMEOUT) << "no press";
  }
  ASSERT_TRUE(trigger_->MenuOnLeftButtonHoldTimerRunning());
  RECT client{};
  ::GetClientRect(W(), &client);
  ::PostMessageW(W(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 2));
  ASSERT_TRUE(PumpUntil([&] { return !trigger_->MenuOnLeftButtonHoldTimerRunning(); }));
  EXPECT_TRUE(agent->LeftButtonDown());
  EXPECT_FALSE(agent->Pressed());
  EXPECT_EQ(trigger_->HeldButtonMenus(), 0) << "the menu opened though the button's last move left it";
  EXPECT_FALSE(g_menuSeen);
  POINT off{client.right / 2, client.bottom / 2};
  ::ClientToScreen(W(), &off);
  Button(MOUSEEVENTF_LEFTUP, off);
  Fence();
  EXPECT_FALSE(agent->LeftButtonDown());
  EXPECT_EQ(Runs(), 0);
}

TEST_F(CaptionButtonAgent, ACaptureTakenByAnotherWindowEndsThePressWithoutAClick) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  ASSERT_NO_FATAL_FAILURE(Extend(OneButtonRule(), GlyphSkin()));
  const RefPtr<TEACaptionButtonAgent> agent = Agent("one");
  const RECT inner = Inner(Expected("one", 0));
  const POINT on = Centre(inner);
  ASSERT_TRUE(testing::MouseTo(on));
  Button(MOUSEEVENTF_LEFTDOWN, on);
  ASSERT_TRUE(PumpUntil([&] { return agent->Pressed(); }));
  other_.reset(::CreateWindowExW(0, kClass, L"Other", WS_OVERLAPPEDWINDOW, 200, 400, 200, 120, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr));
  ::SetCapture(other_.get());
  EXPECT_FALSE(agent->Pressed());
  EXPECT_FALSE(agent->LeftButtonDown());
  const Picture now = WaitFor([&](const Picture& p) { return p.Count(inner, kDown) == 0; });
  EXPECT_EQ(now.Count(inner, kDown), 0);
  ::ReleaseCapture();
  Button(MOUSEEVENTF_LEFTUP, on);
  Fence();
  EXPECT_EQ(Runs(), 0);
}

// ---- hint, visibility, transient contexts ------------------------------------------------------

TEST_F(CaptionButtonAgent, TheHintIsTheCaptionWithTheHotKeyAHotKeyAgentGave) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  const std::string rule =
      OneButtonRule() +
      "\\trigger=HOTKEYSTRIGGER{\\name=Keys\\agent={\\name=key\\hotkey=Ctrl+Alt+65\\action_name=A\\action_kind=concrete"
      "\\operation_name=RUN}}";
  ASSERT_NO_FATAL_FAILURE(Extend(rule, GlyphSkin()));
  EXPECT_EQ(Agent("one")->GetHint(), "Run (Ctrl+Alt+A)");
}

TEST_F(CaptionButtonAgent, ADisabledActionHidesItsButtonAndTheBlockIsLaidOutAgain) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  Skin skin = GlyphSkin();
  skin.Icon("GLYPH2", kGlyph2, kGlyphSize, kGlyphSize);
  const std::string rule =
      "\\action=PROBEACTION{\\name=A\\image=GLYPH}\\action=PROBEACTION{\\name=B\\image=GLYPH2}"
      "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Agent"
      "\\agent={\\name=one\\action_name=A\\action_kind=concrete\\operation_name=RUN}"
      "\\agent={\\name=two\\action_name=B\\action_kind=concrete\\operation_name=RUN}}";
  ASSERT_NO_FATAL_FAILURE(Extend(rule, std::move(skin)));
  const RECT one = Expected("one", 0), two = Expected("two", 1);
  const int glyphArea = kGlyphSize * kGlyphSize;
  Picture now = WaitFor([&](const Picture& p) {
    return p.Count(Inner(one), kGlyph) == glyphArea && p.Count(Inner(two), kGlyph2) == glyphArea;
  });
  ASSERT_EQ(now.Count(Inner(two), kGlyph2), glyphArea);

  Action("A")->SetEnabled(false);
  EXPECT_FALSE(ParamBool(Agent("one")->GetParamValue("visible", Value(true)), true));
  // The second button takes the first one's place; where it was, the caption shows again.
  Expected("two", 0);
  now = WaitFor([&](const Picture& p) {
    return p.Count(Inner(one), kGlyph2) == glyphArea && p.Count(strip_, kGlyph) == 0 && p.Count(Inner(two), kMain) == 0;
  });
  EXPECT_EQ(now.Count(Inner(one), kGlyph2), glyphArea);
  EXPECT_EQ(now.Count(strip_, kGlyph), 0);
  EXPECT_EQ(now.ChangedOutside(before_, Inner(one)), 0);

  Action("A")->SetEnabled(true);
  now = WaitFor([&](const Picture& p) { return p.Count(Inner(one), kGlyph) == glyphArea && p.Count(Inner(two), kGlyph2) == glyphArea; });
  EXPECT_EQ(now.Count(Inner(two), kGlyph2), glyphArea);
}

TEST_F(CaptionButtonAgent, ATransientButtonLeavesTheSharedOperationAsItWas) {
  ASSERT_NO_FATAL_FAILURE(MakeWindow());
  Skin skin;
  skin.Icon("MINTOTRAY", kGlyph, kGlyphSize, kGlyphSize).Icon("MINTOEDGE", kGlyph2, kGlyphSize, kGlyphSize).Backgrounds();
  const std::string rule =
      "\\action=ALTMINIMIZEACTION{\\name=Min}"
      "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=Agent"
      "\\agent={\\name=tray\\action_name=Min\\action_kind=concrete\\operation_name=ALTMINIMIZEON\\minimize_mode=tray}"
      "\\agent={\\name=edge\\action_name=Min\\action_kind=concrete\\operation_name=ALTMINIMIZEON\\minimize_mode=edge"
      "\\transient=1}}";
  ASSERT_NO_FATAL_FAILURE(Extend(rule, std::move(skin)));
  RefPtr<IOperation> shared = Action("Min")->GetOperations()->GetItems(ItemIndex("ALTMINIMIZEON"));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->GetImage(), "MINTOTRAY");
  ASSERT_TRUE(Agent("tray")->Image() && Agent("edge")->Image());
  EXPECT_EQ(Agent("tray")->Image()->Handles[iiMain], trigger_->GetIconManager()->GetIcon("MINTOTRAY")->Handles[iiMain]);
  EXPECT_EQ(Agent("edge")->Image()->Handles[iiMain], trigger_->GetIconManager()->GetIcon("MINTOEDGE")->Handles[iiMain]);
  // An update of the action keeps it so.
  Action("Min")->SetEnabled(false);
  Action("Min")->SetEnabled(true);
  EXPECT_EQ(shared->GetImage(), "MINTOTRAY");
  EXPECT_EQ(Agent("edge")->Image()->Handles[iiMain], trigger_->GetIconManager()->GetIcon("MINTOEDGE")->Handles[iiMain]);
}

}  // namespace
}  // namespace cadrelle::hook

// Caption buttons end to end: the stand-in center publishes a rule made by the center's code from
// a rule document (the templates' caption-button trigger, whose first button runs the minimize
// action in tray mode) with a skin of glyph icons it made, without backgrounds. The hooked
// program's window has no visual style, so the buttons are classic faces (Wine draws no icon
// handle of another process: the glyphs stay out). A click on the button sends the window to
// the notification area; a click on the icon brings it back with its buttons; withdrawing the
// rule leaves the caption as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extension/tests/tray/shell_desktop_host.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/tests/helpers/screen_pixels.h"

namespace cadrelle::hook::traytest {
namespace {

constexpr char kButtonsClass[] = "CadrelleCaptionEndToEnd";
constexpr char kCaption[] = "Buttons";
constexpr RECT kPlace{160, 120, 560, 320};

// more: what the rule holds besides the template's (its triggers).
std::string RuleDocument(const std::string& windowClass, std::string_view more = {}) {
  namespace rx = testing::rulexml;
  return rx::Bl(rx::Rule("Buttons", rx::Class(windowClass), more), rx::kDisabledDefaultRule);
}

// The template's minimize-message agent switched on: the window's own minimize button hides it
// behind an icon in the notification area.
constexpr std::string_view kMinimizeToTray =
    R"(<triggers><content><trigger name="MinimizeMessage"><agents><content>)"
    R"(<agent name="AltMinimize" Enabled="-1" minimize_mode="tray"/></content></agents></trigger></content></triggers>)";

class CaptionButtonsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    // The center's default skin (its name is empty): the two buttons' glyphs.
    ASSERT_TRUE(center_.process.Ask("glyphskin - MINTOTRAY=2060C0 RULESETTINGS=C06020", "skinset"));
    // A rule for another class first: the window is seen without buttons.
    ASSERT_TRUE(PublishFor("CadrelleNoSuchClass")) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start()) << target_.process.Transcript();
    ASSERT_TRUE(taskbar_.Find());
  }
  bool PublishFor(const std::string& windowClass, std::string_view more = {}) {
    const auto line = center_.process.Ask(
        "publishdoc " + Hex("Buttons") + " " + Hex(windowClass) + " " + Hex(RuleDocument(windowClass, more)), "publish",
        30000);
    return line && line->rfind("published ", 0) == 0;
  }
  void Republished() { center_.SendTo(target_.Pid(), "plugins/RuleDispatcher", 2); }
  // The visible buttons' rectangles as the program computes them.
  std::vector<RECT> Buttons(HWND window) {
    std::vector<RECT> rects;
    const std::string line = target_.Do("buttons", window, "buttons");
    const char* p = line.c_str() + 7;
    RECT r{};
    int used = 0;
    while (std::sscanf(p, " %ld %ld %ld %ld%n", &r.left, &r.top, &r.right, &r.bottom, &used) == 4) {
      rects.push_back(r);
      p += used;
    }
    return rects;
  }
  // Pixels of the strip that differ from before: inside the rectangles, outside all of them.
  struct Difference {
    std::vector<int> inside;
    int outside = 0;
  };
  static Difference Compare(const RECT& strip, const std::vector<DWORD>& before, const std::vector<DWORD>& now,
                            const std::vector<RECT>& rects) {
    Difference d;
    d.inside.assign(rects.size(), 0);
    const int width = strip.right - strip.left;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) {
      if (now[i] == before[i]) continue;
      const POINT p{strip.left + static_cast<LONG>(i % width), strip.top + static_cast<LONG>(i / width)};
      bool in = false;
      for (std::size_t k = 0; k < rects.size(); ++k)
        if (::PtInRect(&rects[k], p)) {
          ++d.inside[k];
          in = true;
        }
      if (!in) ++d.outside;
    }
    return d;
  }
  // Polls until every button shows changed pixels (and nothing outside them changed).
  Difference ButtonsShown(const RECT& strip, const std::vector<DWORD>& before, const std::vector<RECT>& rects) {
    Difference d;
    Eventually([&] {
      d = Compare(strip, before, testing::CaptureScreen(strip), rects);
      for (int n : d.inside)
        if (n == 0) return false;
      return d.outside == 0;
    });
    return d;
  }

  // The window of the class, placed, shown and active: every picture of its caption is taken in
  // that state. Null when the program made no window.
  HWND PlacedAndActive() {
    const HWND window = target_.Window(kButtonsClass, kCaption, "hidden notheme colour=30A050");
    if (!window) return nullptr;
    target_.Do("place", window, "placed",
               " " + std::to_string(kPlace.left) + " " + std::to_string(kPlace.top) + " " +
                   std::to_string(kPlace.right) + " " + std::to_string(kPlace.bottom));
    target_.Do("show", window, "shown");
    target_.Do("activate", window, "activated");
    return window;
  }
  // The window placed and active before its rule came, and its caption strip as the screen shows
  // it once it stopped changing: what the pictures with and after the buttons are held to.
  struct BareCaption {
    HWND window = nullptr;
    RECT strip{};
    std::vector<DWORD> before;
  };
  void ShowWithoutButtons(BareCaption& bare) {
    bare.window = PlacedAndActive();
    ASSERT_TRUE(bare.window);
    bare.strip = RECT{kPlace.left, kPlace.top, kPlace.right,
                      kPlace.top + ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) + 2};
    std::optional<std::vector<DWORD>> settled = testing::SettledScreen(bare.strip);
    ASSERT_TRUE(settled) << "the caption without buttons kept changing";
    bare.before = std::move(*settled);
  }
  // The window of the class, placed, shown and active, with its rule's two buttons.
  HWND ShownWithButtons(std::vector<RECT>& rects) {
    const HWND window = PlacedAndActive();
    if (!window) return nullptr;
    if (!PublishFor(kButtonsClass)) return nullptr;
    Republished();
    if (!center_.Attached(window)) return nullptr;
    if (!Eventually([&] { return (rects = Buttons(window)).size() == 2; })) return nullptr;
    return window;
  }
  Center center_;
  testing::ProbeHooks hooks_{L"extendprobe.dll"};
  Target target_;
  Taskbar taskbar_;
};

// The cursor to the point, and a click there that carries the point.
void ClickAt(POINT point) {
  ASSERT_TRUE(MouseTo(point));
  testing::ClickInputAt(point);
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST_F(CaptionButtonsEndToEnd, AButtonSendsTheWindowToTheTrayAndItComesBackWithItsButtons) {
  BareCaption bare;
  ASSERT_NO_FATAL_FAILURE(ShowWithoutButtons(bare));
  const HWND window = bare.window;
  const RECT strip = bare.strip;
  const std::vector<DWORD>& before = bare.before;

  // The rule comes: two buttons (the minimize action's, the rule settings'), classic faces.
  ASSERT_TRUE(PublishFor(kButtonsClass)) << center_.process.Transcript();
  Republished();
  ASSERT_TRUE(center_.Attached(window)) << center_.process.Transcript();
  std::vector<RECT> rects;
  ASSERT_TRUE(Eventually([&] { return (rects = Buttons(window)).size() == 2; })) << target_.process.Transcript();
  const Difference shown = ButtonsShown(strip, before, rects);
  for (std::size_t k = 0; k < rects.size(); ++k)
    EXPECT_GT(shown.inside[k], (rects[k].right - rects[k].left) * (rects[k].bottom - rects[k].top) / 4)
        << "button " << k << " at " << Describe(rects[k]);
  EXPECT_EQ(shown.outside, 0);

  // A click on the minimize action's button: the window goes behind a tray icon.
  const POINT on{(rects[0].left + rects[0].right) / 2, (rects[0].top + rects[0].bottom) / 2};
  ASSERT_NO_FATAL_FAILURE(ClickAt(on));
  EXPECT_EQ(center_.NextUnhide(), "16 " + testing::HexHandle(window) + " tray " + Hex(kCaption))
      << target_.process.Transcript();
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  ASSERT_TRUE(Eventually([&] { return taskbar_.Pixels(0x30A050) >= 60; }));

  // A click on the icon: back, with its buttons.
  ASSERT_TRUE(MouseTo(POINT{kPlace.left + 40, kPlace.bottom + 60}));
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), "17 " + testing::HexHandle(window));
  EXPECT_EQ(target_.State(window), "state visible=1 iconic=0");
  target_.Do("activate", window, "activated");
  const std::vector<RECT> again = Buttons(window);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_TRUE(::EqualRect(&again[0], &rects[0])) << Describe(again[0]);
  const Difference back = ButtonsShown(strip, before, again);
  for (std::size_t k = 0; k < again.size(); ++k) EXPECT_GT(back.inside[k], 0) << k;
  EXPECT_EQ(back.outside, 0);

  // The rule goes: the caption is as it was.
  ASSERT_TRUE(PublishFor("CadrelleNoSuchClass"));
  Republished();
  std::vector<DWORD> now;
  EXPECT_TRUE(Eventually([&] { return (now = testing::CaptureScreen(strip)) == before; }))
      << Compare(strip, before, now, rects).outside << " pixels outside the buttons differ";
}

// The centre of the window's own minimize button, found by the window's hit test; (-1, -1)
// when it has none.
POINT MinimizeButtonOf(HWND window) {
  const LONG y = kPlace.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
  LONG left = -1, right = -1;
  for (LONG x = kPlace.right - 1; x > kPlace.left; --x) {
    DWORD_PTR hit = 0;
    if (!::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 5000, &hit)) break;
    if (hit == HTMINBUTTON) {
      if (right < 0) right = x;
      left = x;
    } else if (right >= 0) {
      break;
    }
  }
  return right < 0 ? POINT{-1, -1} : POINT{(left + right) / 2, y};
}

// A publication reaches a window that gets no input at all: shown and active before the rule
// came, it shows the rule's buttons and its minimize button does what the rule says; when the
// rule goes, its caption is as before and its minimize button minimizes. Nothing is asked of
// the program until the picture is seen: each picture is taken from the screen first and only
// then held against the button rectangles the program reports.
TEST_F(CaptionButtonsEndToEnd, AWindowThatGetsNoInputFollowsEachPublication) {
  BareCaption bare;
  ASSERT_NO_FATAL_FAILURE(ShowWithoutButtons(bare));
  const HWND window = bare.window;
  const RECT strip = bare.strip;
  const std::vector<DWORD>& before = bare.before;
  // The caption as the screen shows it once it stopped changing, different from the one before.
  const auto changedPicture = [&] {
    std::optional<std::vector<DWORD>> now;
    Eventually([&] { return (now = testing::SettledScreen(strip, 2000)) && *now != before; });
    return now.value_or(before);
  };

  // The rule comes: its buttons show, and the window's minimize button hides it behind an icon.
  ASSERT_TRUE(PublishFor(kButtonsClass, kMinimizeToTray)) << center_.process.Transcript();
  Republished();
  ASSERT_TRUE(center_.Attached(window)) << center_.process.Transcript();
  const std::vector<DWORD> withButtons = changedPicture();
  std::vector<RECT> rects;
  ASSERT_TRUE(Eventually([&] { return (rects = Buttons(window)).size() == 2; })) << target_.process.Transcript();
  const Difference shown = Compare(strip, before, withButtons, rects);
  for (std::size_t k = 0; k < rects.size(); ++k)
    EXPECT_GT(shown.inside[k], (rects[k].right - rects[k].left) * (rects[k].bottom - rects[k].top) / 4)
        << "button " << k << " at " << Describe(rects[k]) << " did not show without input";
  EXPECT_EQ(shown.outside, 0);
  const POINT minimize = MinimizeButtonOf(window);
  ASSERT_GE(minimize.x, 0) << "the window has no minimize button";
  ASSERT_NO_FATAL_FAILURE(ClickAt(minimize));
  EXPECT_EQ(center_.NextUnhide(), "16 " + testing::HexHandle(window) + " tray " + Hex(kCaption))
      << target_.process.Transcript();
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  ASSERT_TRUE(Eventually([&] { return taskbar_.Pixels(0x30A050) >= 60; }));
  ASSERT_TRUE(MouseTo(POINT{kPlace.left + 40, kPlace.bottom + 60}));
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), "17 " + testing::HexHandle(window));
  ASSERT_EQ(target_.State(window), "state visible=1 iconic=0");
  target_.Do("activate", window, "activated");
  ASSERT_TRUE(testing::SettledScreen(strip)) << "the caption with buttons kept changing";

  // The rule goes: the caption is as it was, and the minimize button minimizes the window.
  ASSERT_TRUE(PublishFor("CadrelleNoSuchClass"));
  Republished();
  std::vector<DWORD> now;
  EXPECT_TRUE(Eventually([&] { return (now = testing::CaptureScreen(strip)) == before; }))
      << Compare(strip, before, now, rects).outside << " pixels outside the buttons differ, inside "
      << Compare(strip, before, now, rects).inside[0] << " and " << Compare(strip, before, now, rects).inside[1];
  // Off the first click's point by more than the double-click rectangle: the system would take a
  // second click at the same point within the double-click time as a double click (a quiet
  // machine gets here that fast), which the minimize button does not act on.
  const POINT again{minimize.x - ::GetSystemMetrics(SM_CXDOUBLECLK) - 1, minimize.y};
  DWORD_PTR hit = 0;
  ::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(again.x, again.y), SMTO_ABORTIFHUNG, 5000, &hit);
  ASSERT_EQ(hit, static_cast<DWORD_PTR>(HTMINBUTTON)) << "the minimize button is too narrow to click beside the first click";
  ASSERT_NO_FATAL_FAILURE(ClickAt(again));
  EXPECT_TRUE(Eventually([&] { return ::IsIconic(window) != FALSE; })) << target_.State(window);
  EXPECT_EQ(target_.State(window), "state visible=1 iconic=1");
}

}  // namespace
}  // namespace cadrelle::hook::traytest

namespace cadrelle::hook::traytest {
namespace {

// The words come from the center's language with the rule: the button's tool tip names its
// command with its hot key, the rule-settings menu names the rule and its commands. Neither
// the tip nor the menu puts a button on the taskbar.
TEST_F(CaptionButtonsEndToEnd, TheButtonsSpeakTheCentersWordsAndTheirTipAndMenuLeaveTheTaskbarAlone) {
  std::vector<RECT> rects;
  const HWND window = ShownWithButtons(rects);
  ASSERT_TRUE(window) << center_.process.Transcript() << target_.process.Transcript();
  const std::vector<HWND> listed = SettledTaskbarButtons(taskbar_, target_);
  ASSERT_FALSE(listed.empty());

  // Hovering over the minimize button: its tip.
  ASSERT_TRUE(MouseTo(POINT{(rects[0].left + rects[0].right) / 2, (rects[0].top + rects[0].bottom) / 2}));
  const std::wstring tip = L"Minimize to tray (Win+.)";
  EXPECT_TRUE(Eventually([&] { return ToolTipShown(tip); }));
  EXPECT_EQ(SettledTaskbarButtons(taskbar_, target_), listed) << "while the tip shows";

  // A click on the rule-settings button: its menu, read back by the program.
  ASSERT_NO_FATAL_FAILURE(ClickAt(POINT{(rects[1].left + rects[1].right) / 2, (rects[1].top + rects[1].bottom) / 2}));
  const auto menu = target_.process.WaitFor("popupopen ", 15000);
  ASSERT_TRUE(menu) << "the rule-settings button at " << Describe(rects[1]) << "\n" << target_.process.Transcript();
  // The menu gives its items their access keys.
  EXPECT_EQ(menu->substr(10), "&Modify rule: \"Buttons\"|&Apply rule again|-|&New rule for this window...|-|"
                              "&Exclude this window...");
  INPUT escape[2]{};
  for (INPUT& input : escape) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_ESCAPE;
  }
  escape[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_TRUE(target_.CloseMenu([&] { ::SendInput(2, escape, sizeof(INPUT)); })) << target_.process.Transcript();

  // Away from the buttons: the tip goes, and the taskbar is as it was.
  ASSERT_TRUE(MouseTo(POINT{kPlace.left + 40, kPlace.bottom + 60}));
  EXPECT_TRUE(Eventually([&] { return !ToolTipShown(tip); }));
  EXPECT_EQ(SettledTaskbarButtons(taskbar_, target_), listed) << "after the tip and the menu";
}

}  // namespace
}  // namespace cadrelle::hook::traytest

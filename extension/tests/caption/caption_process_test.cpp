// Caption buttons in a hooked program: a stand-in center publishes a rule with a caption-button
// trigger of probe buttons (each a solid colour) and a skin, extendtarget.exe is hooked by
// extendprobe.dll on the tests' virtual desktop (where Wine draws the frames itself and there
// is no composition: the buttons go into the frame through the window DC), and the test reads
// the screen. The buttons report the rectangle they painted; the test looks for their colour
// there, polling the screen with a deadline (the program repaints on its own thread).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/tests/helpers/hooked_target.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"

namespace cadrelle::hook {
namespace {

using testing::ChildProcess;
using testing::ScopedAppVersion;

constexpr wchar_t kProbeLibrary[] = L"extendprobe.dll";
constexpr char kButtonsClass[] = "CadrelleCaptionTarget";
constexpr char kPlainClass[] = "CadrelleCaptionPlain";
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00;
constexpr RECT kPlace{120, 100, 520, 300};

std::string Hex(const std::string& text) { return AnsiBytesToHex(text); }

// The skin text: one skin "Probe" with an empty icon list (the buttons draw no icons).
std::string SkinText() {
  std::string text;
  AppendPackedValue(text, std::string("Probe"));
  AppendPackedValue(text, std::string());
  return text;
}

std::string ButtonsRule(const std::string& skin = "Probe", const std::string& prefix = "") {
  return "\\window_rule_name=" + Hex("Buttons") + "\\action=PROBEACTION{\\name=A}" +
         "\\trigger=CAPTIONBUTTONTRIGGER{\\name=CaptionButtons\\skin=" + skin +
         "\\agent={\\type=PROBECAPTIONBUTTON\\name=" + prefix + "red\\colour=ff0000\\action_name=A}"
         "\\agent={\\type=PROBECAPTIONBUTTON\\name=" + prefix + "green\\colour=00ff00\\action_name=A}}";
}

class Center {
 public:
  bool Start() {
    return testing::StartStandInCenter(process, testing::kTestDesktopName) &&
           process.Ask("skin " + Hex(SkinText()), "skinset");
  }
  bool Publish(const std::string& windowClass, const std::string& text) {
    const auto line = process.Ask("publishraw " + Hex("Buttons") + " " + Hex(windowClass) + " " + Hex(text), "publish");
    return line && line->rfind("published ", 0) == 0;
  }
  // Two rules: the first for the first class.
  bool Publish2(const std::string& class1, const std::string& text1, const std::string& class2, const std::string& text2) {
    const auto line = process.Ask("publishraw " + Hex("One") + " " + Hex(class1) + " " + Hex(text1) + " " + Hex("Two") +
                                      " " + Hex(class2) + " " + Hex(text2),
                                  "publish");
    return line && line->rfind("published ", 0) == 0;
  }
  // The rules were republished: the program's dispatcher rechecks its windows.
  void Reload(DWORD pid) {
    process.Ask("sendto " + std::to_string(pid) + " plugins/RuleDispatcher 2 -", "sendto-sent");
  }

  ChildProcess process;
};

// The target program (optionally run as a copy under another name) on the tests' desktop,
// registered with the center once it wrote "probe command 33".
class Target : public testing::HookedTarget {
 public:
  explicit Target(const wchar_t* program = L"extendtarget.exe")
      : HookedTarget({program, kProbeLibrary, L"caption", "probe command 33", testing::kTestDesktopName}) {}
  HWND Window(const std::string& windowClass, const std::string& caption, RECT r, const std::string& options = "") {
    const auto line = process.Ask("window " + windowClass + " " + Hex(caption) + " hidden" + options, "window ");
    const HWND window = line ? testing::ParseHandle(line->substr(7)) : nullptr;
    if (!window) return nullptr;
    Place(window, r);
    Do("show", window, "shown");
    return window;
  }
  void Place(HWND window, RECT r) {
    Do("place", window, "placed",
       " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom));
  }
  std::string Do(const std::string& command, HWND window, const std::string& answer, const std::string& extra = "") {
    return process.Ask(command + " " + testing::HexHandle(window) + extra, answer).value_or("no answer");
  }
  // The rectangles the button reported and not yet taken, waiting for the first when none came yet.
  std::vector<RECT> AllPainted(const std::string& button, DWORD timeoutMs = 20000) {
    std::vector<RECT> rects;
    const std::string prefix = "probe painted " + button + " ";
    while (const auto line = process.WaitFor(prefix, rects.empty() ? timeoutMs : 0)) {
      RECT r{};
      if (std::sscanf(line->c_str() + prefix.size(), "%ld %ld %ld %ld", &r.left, &r.top, &r.right, &r.bottom) == 4)
        rects.push_back(r);
    }
    return rects;
  }
  // The latest of them.
  std::optional<RECT> Painted(const std::string& button, DWORD timeoutMs = 20000) {
    const std::vector<RECT> rects = AllPainted(button, timeoutMs);
    if (rects.empty()) return std::nullopt;
    return rects.back();
  }
};

// Whether the rectangle shows the colour in every pixel, polled until a deadline.
bool ShowsColour(const RECT& r, DWORD colour) {
  const int area = (r.right - r.left) * (r.bottom - r.top);
  const ULONGLONG deadline = ::GetTickCount64() + 10000;
  do {
    if (area > 0 && testing::FindColour(r, colour).count == area) return true;
    ::Sleep(20);
  } while (::GetTickCount64() < deadline);
  return false;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The caption strip of a window at kPlace: its frame's top and its caption.
RECT CaptionStrip() {
  return RECT{kPlace.left, kPlace.top, kPlace.right,
              kPlace.top + ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME)};
}

// Pixels of a capture of the strip: those of the colour inside a rectangle, and those outside it
// that differ from another capture of the strip.
int CountIn(const std::vector<DWORD>& pixels, const RECT& strip, const RECT& inside, DWORD colour) {
  int n = 0;
  const int width = strip.right - strip.left;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const POINT p{strip.left + static_cast<LONG>(i % width), strip.top + static_cast<LONG>(i / width)};
    n += ::PtInRect(&inside, p) && pixels[i] == colour;
  }
  return n;
}
int ChangedOutside(const std::vector<DWORD>& now, const std::vector<DWORD>& before, const RECT& strip,
                   const RECT& except) {
  if (now.size() != before.size()) return static_cast<int>(std::max(now.size(), before.size()));
  int n = 0;
  const int width = strip.right - strip.left;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const POINT p{strip.left + static_cast<LONG>(i % width), strip.top + static_cast<LONG>(i / width)};
    n += !::PtInRect(&except, p) && now[i] != before[i];
  }
  return n;
}

// Polls the condition until a deadline.
bool Eventually(const std::function<bool()>& done) {
  for (const ULONGLONG deadline = ::GetTickCount64() + 10000;; ::Sleep(20)) {
    if (done()) return true;
    if (::GetTickCount64() > deadline) return false;
  }
}

// The published skin reaches the program's icon pool, and each trigger takes its own skin's set:
// a trigger whose skin the publication does not name paints nothing.
TEST(CaptionButtonSkins, EachTriggerTakesTheSetOfItsSkinFromThePublication) {
  Center center;
  ASSERT_TRUE(center.Start()) << center.process.Transcript();
  ASSERT_TRUE(center.Publish2("CadrelleCaptionMissing", ButtonsRule("Missing", "m"), kButtonsClass, ButtonsRule()))
      << center.process.Transcript();
  testing::ProbeHooks hooks{kProbeLibrary};
  ASSERT_TRUE(hooks.Installed());
  Target target;
  ASSERT_TRUE(target.Start()) << target.process.Transcript();
  ASSERT_TRUE(target.Window("CadrelleCaptionMissing", "Missing", RECT{100, 60, 500, 200}));
  // A window of the published skin after it: once its buttons are painted, the first window's
  // would have been too.
  ASSERT_TRUE(target.Window(kButtonsClass, "Probe", RECT{100, 260, 500, 400}));
  const std::optional<RECT> red = target.Painted("red");
  ASSERT_TRUE(red) << target.process.Transcript();
  EXPECT_TRUE(ShowsColour(*red, kRed));
  EXPECT_TRUE(target.process.Ask("fence", "fenced")) << target.process.Transcript();
  EXPECT_EQ(target.process.Count("probe painted mred "), 0);
  EXPECT_EQ(target.process.Count("probe attach A"), 2);
}

class CaptionButtonsInAHookedProgram : public ::testing::Test {
 protected:
  void Run(const std::string& text, const wchar_t* runAs = nullptr) {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.Publish(kButtonsClass, text)) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start(runAs)) << target_.process.Transcript();
  }
  // The window's rectangle as the screen has it.
  static RECT WindowRect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
  }

  Center center_;
  testing::ProbeHooks hooks_{kProbeLibrary};
  Target target_;
};

TEST_F(CaptionButtonsInAHookedProgram, ButtonsArePaintedLeftOfTheWindowsOwnButtonsAndFollowItsChanges) {
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule()));
  // What the caption looks like without buttons: a window of another class, same place and text.
  const HWND plain = target_.Window(kPlainClass, "Caption", kPlace);
  ASSERT_TRUE(plain);
  const RECT strip = CaptionStrip();
  const std::optional<std::vector<DWORD>> before = testing::SettledScreen(strip);
  ASSERT_TRUE(before) << "the plain caption kept changing";
  target_.Do("destroy", plain, "destroyed");

  const HWND window = target_.Window(kButtonsClass, "Caption", kPlace);
  ASSERT_TRUE(window);
  std::optional<RECT> red = target_.Painted("red"), green = target_.Painted("green");
  ASSERT_TRUE(red && green) << target_.process.Transcript();
  const RECT w = WindowRect(window);
  // Right to left: red, then green right beside it, both left of the three own buttons.
  EXPECT_EQ(green->right, red->left);
  EXPECT_EQ(red->right - red->left, 20);
  // At the window's own buttons: the right end of the block is within a frame's width of where
  // the window's hit test finds its minimize button. (The frame offset of Windows 10 counts on
  // its thin frames, so with Wine's classic frame the block may reach a few pixels into it.)
  const int middle = (red->top + red->bottom) / 2;
  int minimizeLeft = w.right;
  for (int x = red->left; x < w.right; ++x)
    if (::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, middle)) == HTMINBUTTON) {
      minimizeLeft = x;
      break;
    }
  EXPECT_LE(std::abs(red->right - minimizeLeft), 2 * ::GetSystemMetrics(SM_CXFRAME) + 2)
      << Describe(*red) << " minimize button at " << minimizeLeft;
  EXPECT_GE(red->top, w.top);
  EXPECT_LE(red->bottom, strip.bottom);
  EXPECT_TRUE(ShowsColour(*red, kRed)) << Describe(*red);
  EXPECT_TRUE(ShowsColour(*green, kGreen)) << Describe(*green);
  // The colours are the buttons': the plain caption had neither there; beside the block the
  // caption looks as it did without buttons.
  const RECT block{green->left, std::min(red->top, green->top), red->right, std::max(red->bottom, green->bottom)};
  EXPECT_EQ(CountIn(*before, strip, block, kRed) + CountIn(*before, strip, block, kGreen), 0);
  std::vector<DWORD> now;
  EXPECT_TRUE(Eventually([&] { return ChangedOutside(now = testing::CaptureScreen(strip), *before, strip, block) == 0; }))
      << ChangedOutside(now, *before, strip, block) << " pixels beside the buttons differ from the plain caption";

  // Whatever paints the caption anew paints the buttons too: they are blacked out first (the
  // picture is seen to change), then they come back.
  const auto comesBack = [&](const char* what, const std::function<void()>& repaint) {
    target_.Do("scribble", window, "scribbled",
               " " + std::to_string(block.left) + " " + std::to_string(block.top) + " " + std::to_string(block.right) +
                   " " + std::to_string(block.bottom));
    EXPECT_TRUE(Eventually([&] {
      return testing::FindColour(block, kRed).count == 0 && testing::FindColour(block, kGreen).count == 0;
    })) << what << ": the buttons were not blacked out";
    repaint();
    EXPECT_TRUE(ShowsColour(*red, kRed)) << what << ": " << Describe(*red);
    EXPECT_TRUE(ShowsColour(*green, kGreen)) << what << ": " << Describe(*green);
  };
  // The frame painted again.
  comesBack("redrawn", [&] { ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW); });
  // Deactivated by another window of the program, activated again.
  HWND other = nullptr;
  comesBack("deactivated", [&] {
    other = target_.Window(kPlainClass, "Other", RECT{560, 400, 760, 520});
    target_.Do("activate", other, "activated");
  });
  comesBack("activated", [&] { target_.Do("activate", window, "activated"); });
  // A new caption.
  comesBack("new caption", [&] { target_.Do("settext", window, "textset", " " + Hex("Another caption")); });

  // Wider: the block moves with the right edge.
  target_.Place(window, RECT{kPlace.left, kPlace.top, kPlace.right + 60, kPlace.bottom});
  const std::optional<RECT> moved = target_.Painted("red");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->left, red->left + 60);
  EXPECT_TRUE(ShowsColour(*moved, kRed)) << Describe(*moved);

  // Without minimize and maximize boxes the block moves right by their width.
  target_.Do("unbox", window, "unboxed");
  const std::optional<RECT> unboxed = target_.Painted("red");
  ASSERT_TRUE(unboxed);
  EXPECT_GT(unboxed->left, moved->left);
  EXPECT_TRUE(ShowsColour(*unboxed, kRed)) << Describe(*unboxed);
}

TEST_F(CaptionButtonsInAHookedProgram, WhenTheRuleGoesTheCaptionLooksAsWithoutIt) {
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule()));
  const HWND plain = target_.Window(kPlainClass, "Caption", kPlace);
  ASSERT_TRUE(plain);
  const RECT strip = CaptionStrip();
  const std::optional<std::vector<DWORD>> settled = testing::SettledScreen(strip);
  ASSERT_TRUE(settled) << "the plain caption kept changing";
  const std::vector<DWORD>& before = *settled;
  target_.Do("destroy", plain, "destroyed");
  const HWND window = target_.Window(kButtonsClass, "Caption", kPlace);
  const std::optional<RECT> red = target_.Painted("red");
  ASSERT_TRUE(red) << target_.process.Transcript();
  ASSERT_TRUE(ShowsColour(*red, kRed));

  // The rule goes: another class's rule is published and the program told.
  ASSERT_TRUE(center_.Publish("CadrelleNoSuchClass", ButtonsRule()));
  center_.Reload(target_.process.Pid());
  bool same = false;
  std::vector<DWORD> now;
  for (const ULONGLONG deadline = ::GetTickCount64() + 10000; !same && ::GetTickCount64() < deadline; ::Sleep(50))
    same = (now = testing::CaptureScreen(strip)) == before;
  EXPECT_TRUE(same) << ChangedOutside(now, before, strip, RECT{}) << " pixels differ in a strip "
                    << (strip.right - strip.left) << " wide; red still there: " << ShowsColour(*red, kRed);
  (void)window;
}

// A republication that changes the window's rule: the old extender lets the window go and one
// extender of the new rule takes it, its buttons in the caption.
TEST_F(CaptionButtonsInAHookedProgram, WhenTheRuleChangesTheNewRulesButtonsTakeTheCaption) {
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule()));
  const HWND window = target_.Window(kButtonsClass, "Caption", kPlace);
  ASSERT_TRUE(window);
  const std::optional<RECT> red = target_.Painted("red");
  ASSERT_TRUE(red) << target_.process.Transcript();
  ASSERT_TRUE(ShowsColour(*red, kRed));

  ASSERT_TRUE(center_.Publish(kButtonsClass, ButtonsRule("Probe", "new")));
  center_.Reload(target_.process.Pid());
  const std::optional<RECT> renewed = target_.Painted("newred");
  ASSERT_TRUE(renewed) << target_.process.Transcript();
  EXPECT_TRUE(ShowsColour(*renewed, kRed)) << Describe(*renewed);
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.process.Count("probe attach A"), 2) << target_.process.Transcript();
  EXPECT_EQ(target_.process.Count("probe detach A"), 1) << target_.process.Transcript();
}

// The buttons paint themselves after a WM_GETTEXT because whoever reads the caption may be about
// to draw it over them. The program's own re-check after a republication reads the caption through
// the window's procedure too, and draws nothing: the buttons stay as they were. Another program's
// read still has them paint themselves.
TEST_F(CaptionButtonsInAHookedProgram, TheLibrarysOwnCaptionReadDoesNotRepaintTheButtonsAnotherProgramsDoes) {
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule()));
  const HWND window = target_.Window(kButtonsClass, "Caption", kPlace);
  ASSERT_TRUE(window);
  const std::optional<RECT> red = target_.Painted("red"), green = target_.Painted("green");
  ASSERT_TRUE(red && green) << target_.process.Transcript();
  ASSERT_TRUE(ShowsColour(*red, kRed)) << Describe(*red);
  const RECT block{green->left, std::min(red->top, green->top), red->right, std::max(red->bottom, green->bottom)};
  const auto blackOut = [&](const RECT& r) {
    target_.Do("scribble", window, "scribbled",
               " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                   std::to_string(r.bottom));
    const int area = (r.right - r.left) * (r.bottom - r.top);
    return Eventually([&] { return testing::FindColour(r, 0).count == area; });
  };
  ASSERT_TRUE(blackOut(block)) << "the buttons were not blacked out";

  const std::string getText = " " + std::to_string(WM_GETTEXT);
  const auto readsSeen = [&] {
    int n = -1;
    std::sscanf(target_.Do("seen", window, "seen ", getText).c_str(), "seen %d", &n);
    return n;
  };
  const int readsBefore = readsSeen();
  ASSERT_GE(readsBefore, 0);
  // The same rules again: the window's thread reads its caption, matches, and keeps its extender.
  center_.Reload(target_.process.Pid());
  ASSERT_TRUE(Eventually([&] { return readsSeen() > readsBefore; })) << target_.process.Transcript();
  EXPECT_EQ(readsSeen(), readsBefore + 1) << "more than the re-check read the caption";
  // A later paint into the same window DC, seen on the screen: a paint of the buttons during the
  // re-check would be on the screen by then too.
  const RECT fence{block.left - 30, block.top, block.left - 10, block.bottom};
  ASSERT_TRUE(blackOut(fence)) << "the fence was not seen";
  EXPECT_EQ(testing::FindColour(block, kRed).count + testing::FindColour(block, kGreen).count, 0)
      << "the buttons were painted for the re-check's caption read";
  EXPECT_EQ(target_.process.Count("probe detach A"), 0) << target_.process.Transcript();

  // Another program reads the caption: the buttons paint themselves again.
  wchar_t text[64] = {};
  DWORD_PTR copied = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(window, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                                    &copied));
  EXPECT_EQ(std::wstring(text), L"Caption");
  EXPECT_TRUE(ShowsColour(*red, kRed)) << Describe(*red);
  EXPECT_TRUE(ShowsColour(*green, kGreen)) << Describe(*green);
}

TEST_F(CaptionButtonsInAHookedProgram, AClientPressInTheCaptionStripReachesTheButtonAsACaptionPress) {
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule()));
  const HWND window = target_.Window(kButtonsClass, "Own caption", kPlace, " owncaption");
  ASSERT_TRUE(window);
  const std::optional<RECT> red = target_.Painted("red");
  ASSERT_TRUE(red) << target_.process.Transcript();
  const RECT w = WindowRect(window);
  // The client area is the whole window: client points are window points.
  auto press = [&](UINT message, int x, int y) {
    ::PostMessageW(window, message, 0, MAKELPARAM(x - w.left, y - w.top));
  };
  // Below the caption and in the caption left of the buttons: nobody's.
  press(WM_LBUTTONDOWN, (red->left + red->right) / 2, w.top + 100);
  press(WM_LBUTTONDOWN, w.left + 60, (red->top + red->bottom) / 2);
  press(WM_RBUTTONDOWN, (red->left + red->right) / 2, (red->top + red->bottom) / 2);
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.process.Count("probe press "), 1);
  EXPECT_TRUE(target_.process.WaitFor("probe press red 00A4", 0)) << target_.process.Transcript();
}

TEST_F(CaptionButtonsInAHookedProgram, WindowsWithoutCaptionGetButtonsOnlyInListedHosts) {
  // A popup window in a program of its own name gets none; as spotify.exe it gets them.
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule(), L"spotify.exe"));
  const HWND window = target_.Window(kButtonsClass, "Player", kPlace, " nocaption");
  ASSERT_TRUE(window);
  EXPECT_TRUE(target_.Painted("red")) << target_.process.Transcript();
}

TEST_F(CaptionButtonsInAHookedProgram, APopupWithoutCaptionGetsNoButtonsElsewhere) {
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule()));
  const HWND popup = target_.Window(kButtonsClass, "Popup", kPlace, " nocaption");
  ASSERT_TRUE(popup);
  // A captioned window of the rule after it: once it is painted, the popup had its chance.
  const HWND captioned = target_.Window(kButtonsClass, "Captioned", RECT{100, 340, 500, 500});
  ASSERT_TRUE(captioned);
  const std::vector<RECT> painted = target_.AllPainted("red");
  ASSERT_FALSE(painted.empty());
  for (const RECT& r : painted) EXPECT_GE(r.top, 340) << Describe(r);
}


TEST_F(CaptionButtonsInAHookedProgram, NotepadOnWindows10SetsTheSameCaptionOnlyOnce) {
  const ScopedAppVersion win10(L"notepad.exe", L"win10");
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule(), L"notepad.exe"));
  const HWND window = target_.Window(kButtonsClass, "Untitled", kPlace);
  ASSERT_TRUE(window);
  const std::string setText = std::to_string(WM_SETTEXT);
  target_.Do("settext", window, "textset", " " + Hex("Notes"));
  target_.Do("settext", window, "textset", " " + Hex("Notes"));
  EXPECT_EQ(target_.Do("seen", window, "seen ", " " + setText), "seen 1");
  target_.Do("settext", window, "textset", " " + Hex("Other notes"));
  EXPECT_EQ(target_.Do("seen", window, "seen ", " " + setText), "seen 2");
}

TEST_F(CaptionButtonsInAHookedProgram, ElsewhereTheSameCaptionIsSetAgain) {
  ASSERT_NO_FATAL_FAILURE(Run(ButtonsRule()));
  const HWND window = target_.Window(kButtonsClass, "Untitled", kPlace);
  const std::string setText = std::to_string(WM_SETTEXT);
  target_.Do("settext", window, "textset", " " + Hex("Notes"));
  target_.Do("settext", window, "textset", " " + Hex("Notes"));
  EXPECT_EQ(target_.Do("seen", window, "seen ", " " + setText), "seen 2");
}

// Slack (a Chromium window of slack.exe, here the test target with Slack's version) draws its
// title bar's controls deep in its tree: the measurement keeps the two elements that bound the
// free stretch and afterwards only asks where they are, until the caption reads "Slack" or the
// window's style changes; the screen-reader flag it switches on for its walks is off after them.
TEST(CaptionButtonsInSlack, TheBoundariesAreKeptUntilTheCaptionReadsSlack) {
  Center center;
  ASSERT_TRUE(center.Start()) << center.process.Transcript();
  ASSERT_TRUE(center.Publish("Chrome_WidgetWin_1", ButtonsRule())) << center.process.Transcript();
  testing::ProbeHooks hooks{kProbeLibrary};
  ASSERT_TRUE(hooks.Installed());
  Target target{L"slacktarget.exe"};
  ASSERT_TRUE(target.Start(L"slack.exe")) << target.process.Transcript();
  ASSERT_EQ(target.process.Ask("screenreader", "screenreader").value_or(""), "screenreader 0");
  const RECT place{100, 60, 700, 300};
  const HWND window = target.Window("Chrome_WidgetWin_1", "General | Team - Slack", place);
  ASSERT_TRUE(window);
  target.Do("tree", window, "tree", " slack");
  target.Do("activate", window, "activated");
  const auto stats = [&](int& served, int& located) {
    const std::string line = target.process.Ask("treestats " + testing::HexHandle(window), "treestats").value_or("");
    return std::sscanf(line.c_str(), "treestats served=%d located=%d", &served, &located) == 2;
  };
  int served = 0, located = 0;
  const auto until = [&](auto done) {
    for (const ULONGLONG deadline = ::GetTickCount64() + 20000; ::GetTickCount64() < deadline; ::Sleep(50))
      if (stats(served, located) && done()) return true;
    return false;
  };
  // A run that walked the tree, then runs that only located its two boundaries.
  ASSERT_TRUE(until([&] { return served > 0 && located > 0; })) << target.process.Transcript();
  // The buttons sit between "Help" (to 230 pixels from the left) and the user menu (from 250
  // pixels before the right edge).
  std::optional<RECT> red;
  for (const ULONGLONG deadline = ::GetTickCount64() + 20000; ::GetTickCount64() < deadline;) {
    red = target.Painted("red", 500);
    if (red && red->right <= place.right - 250 + 8) break;
  }
  ASSERT_TRUE(red) << target.process.Transcript();
  EXPECT_LE(red->right, place.right - 250 + 8) << Describe(*red);
  EXPECT_GE(red->left, place.left + 230) << Describe(*red);
  // A Chromium window's buttons start a pixel above the window's top: that row is not on screen.
  RECT shown{};
  ::IntersectRect(&shown, &*red, &place);
  EXPECT_TRUE(ShowsColour(shown, kRed)) << Describe(shown);

  // The caption reads "Slack" (the program is loading): the boundaries go and the measurement
  // stops; a caption with "|" (a channel) measures again, walking the whole tree.
  const int walks = served;
  target.Do("settext", window, "textset", " " + Hex("Slack"));
  target.Do("settext", window, "textset", " " + Hex("Random | Team - Slack"));
  EXPECT_TRUE(until([&] { return served > walks; }));
  // It found the boundaries again; a style change drops them too.
  const int foundAgain = located;
  ASSERT_TRUE(until([&] { return located > foundAgain; }));
  const int walksBeforeStyle = served;
  target.Do("style", window, "styled");
  EXPECT_TRUE(until([&] { return served > walksBeforeStyle; }));
  EXPECT_EQ(target.process.Ask("screenreader", "screenreader").value_or(""), "screenreader 0");
}

}  // namespace
}  // namespace cadrelle::hook

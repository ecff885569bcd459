// Minimize to the notification area in a hooked program: a rule whose minimize-command trigger
// runs the minimize action hides the program's window behind an icon in Wine's taskbar, a
// click on the icon brings it back, and the center's "UnhideWindow" receiver hears of both.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

#include "extension/tests/tray/shell_desktop_host.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"

namespace cadrelle::hook::traytest {
namespace {

using testing::HexHandle;

constexpr char kPlain[] = "CadrelleTrayPlain";
constexpr char kDouble[] = "CadrelleTrayDouble";
constexpr char kPrevent[] = "CadrelleTrayPrevent";

constexpr DWORD kRed = 0xFF0000;
constexpr DWORD kBlue = 0x0000FF;
constexpr DWORD kGreen = 0x00FF00;
// An icon drawn in the notification area shows this many of its 256 pixels at least.
constexpr int kIconPixels = 60;

// The rule of the templates' minimize-command trigger, switched on.
std::string MinimizeToTrayRule(const std::string& actionParams, const std::string& mode = "tray") {
  return "\\action=ALTMINIMIZEACTION{\\name=AltMinimize" + actionParams +
         "}\\trigger=SCMINIMIZEMESSAGETRIGGER{\\name=MinimizeMessage\\agent={\\name=AltMinimize\\action_kind=next"
         "\\operation_name=\\action_name=AltMinimize\\minimize_mode=" + mode + "\\transient=-1}}";
}

class MinimizeToTray : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.Publish({
        {"Plain", kPlain, MinimizeToTrayRule("\\tray_icon_mode=toggle")},
        {"Double", kDouble, MinimizeToTrayRule("\\use_double_click=-1")},
        {"Prevent", kPrevent, MinimizeToTrayRule("\\prevent_restore=-1")},
    })) << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start()) << target_.process.Transcript();
    ASSERT_TRUE(taskbar_.Find());
  }
  // A new shown window of the class with icons of the colour, once extended.
  HWND ExtendedWindow(const std::string& windowClass, const std::string& caption, DWORD colour,
                      const std::string& options = "") {
    char rgb[8];
    std::snprintf(rgb, sizeof(rgb), "%06lX", static_cast<unsigned long>(colour));
    const HWND window = target_.Window(windowClass, caption, "colour=" + std::string(rgb) + (options.empty() ? "" : " " + options));
    if (!window || !center_.Attached(window)) return nullptr;
    return window;
  }
  static void Minimize(HWND window, WPARAM command = SC_MINIMIZE) {
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, WM_SYSCOMMAND, command, 0, SMTO_NORMAL, 10000, &answer);
  }
  bool IconShown(DWORD colour) {
    return Eventually([&] { return taskbar_.Pixels(colour) >= kIconPixels; });
  }
  bool IconGone(DWORD colour) {
    return Eventually([&] { return taskbar_.Pixels(colour) == 0; });
  }
  // A new window of the class with icons of the colour, minimized behind its icon: null
  // (with the failure said) unless the center heard of it and the icon shows.
  HWND HiddenWindow(const std::string& windowClass, const std::string& caption, DWORD colour) {
    const HWND window = ExtendedWindow(windowClass, caption, colour);
    EXPECT_TRUE(window) << center_.process.Transcript();
    if (!window) return nullptr;
    Minimize(window);
    EXPECT_EQ(center_.NextUnhide(), Hidden(window, caption));
    EXPECT_TRUE(IconShown(colour));
    return ::testing::Test::HasFailure() ? nullptr : window;
  }
  static std::string Hidden(HWND window, const std::string& caption) {
    return "16 " + HexHandle(window) + " tray " + Hex(caption);
  }
  static std::string Restored(HWND window) { return "17 " + HexHandle(window); }

  Center center_;
  testing::ProbeHooks hooks_{L"extendprobe.dll"};
  Target target_;
  Taskbar taskbar_;
};

TEST_F(MinimizeToTray, TheMinimizeCommandHidesTheWindowBehindAnIconWhoseClickBringsItBack) {
  const HWND window = ExtendedWindow(kPlain, "Plain window", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  EXPECT_EQ(taskbar_.Pixels(kRed), 0);

  // The system adds the command's origin in the low four bits.
  Minimize(window, SC_MINIMIZE | 2);
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  EXPECT_EQ(center_.NextUnhide(), Hidden(window, "Plain window")) << center_.process.Transcript();
  EXPECT_TRUE(IconShown(kRed));

  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), Restored(window));
  EXPECT_EQ(target_.State(window), "state visible=1 iconic=0");
  EXPECT_TRUE(IconGone(kRed));

  // Once more, with the plain command.
  Minimize(window);
  EXPECT_EQ(center_.NextUnhide(), Hidden(window, "Plain window"));
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), Restored(window));
  EXPECT_EQ(target_.State(window), "state visible=1 iconic=0");
}

TEST_F(MinimizeToTray, InDoubleClickModeOnlyADoubleClickBringsTheWindowBack) {
  const HWND window = HiddenWindow(kDouble, "Double", kBlue);
  ASSERT_TRUE(window);
  taskbar_.Click(0);
  EXPECT_TRUE(target_.process.Ask("fence", "fenced")) << target_.process.Transcript();
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  taskbar_.Click(0, WM_LBUTTONDBLCLK);
  EXPECT_EQ(center_.NextUnhide(), Restored(window));
  EXPECT_EQ(target_.State(window), "state visible=1 iconic=0");
  EXPECT_TRUE(IconGone(kBlue));
}

TEST_F(MinimizeToTray, TwoHiddenWindowsOfOneProgramHaveTheirOwnIcons) {
  const HWND first = ExtendedWindow(kPlain, "First", kRed);
  const HWND second = ExtendedWindow(kPlain, "Second", kGreen);
  ASSERT_TRUE(first && second) << center_.process.Transcript();
  Minimize(first);
  EXPECT_EQ(center_.NextUnhide(), Hidden(first, "First"));
  ASSERT_TRUE(IconShown(kRed));
  Minimize(second);
  EXPECT_EQ(center_.NextUnhide(), Hidden(second, "Second"));
  ASSERT_TRUE(IconShown(kGreen));

  // The program's icons are numbered from 1 in the order their actions were made.
  for (const auto& [window, id] : {std::pair{first, 1u}, std::pair{second, 2u}}) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &data)) << id;
  }

  // The second icon sits left of the first: its click brings back only its window.
  taskbar_.Click(1);
  EXPECT_EQ(center_.NextUnhide(), Restored(second));
  EXPECT_EQ(target_.State(second), "state visible=1 iconic=0");
  EXPECT_EQ(target_.State(first), "state visible=0 iconic=1");
  EXPECT_TRUE(IconGone(kGreen));
  EXPECT_GE(taskbar_.Pixels(kRed), kIconPixels);
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), Restored(first));
  EXPECT_EQ(target_.State(first), "state visible=1 iconic=0");
}

TEST_F(MinimizeToTray, AHiddenWindowsCaptionAndIconChangesReachItsIcon) {
  const HWND window = HiddenWindow(kPlain, "Plain", kRed);
  ASSERT_TRUE(window);

  // A long caption: the tip keeps what its record holds, 127 characters in the 64-bit build,
  // 63 in the 32-bit build (whose record is the first version's).
  constexpr std::size_t kTipKept = CADRELLE_BITS == 64 ? 127 : 63;
  std::string caption;
  for (int i = 0; caption.size() < 200; ++i) caption += static_cast<char>('a' + i % 26);
  EXPECT_EQ(target_.Do("settext", window, "textset", " " + Hex(caption)), "textset");
  const POINT icon = taskbar_.IconCentre(0);
  ::SetCursorPos(icon.x - 3, icon.y);
  ::SetCursorPos(icon.x, icon.y);
  const std::wstring tip(caption.begin(), caption.begin() + kTipKept);
  std::wstring seen;
  EXPECT_TRUE(Eventually([&] {
    seen.clear();
    for (const std::wstring& shown : VisibleToolTips()) {
      if (shown == tip) return true;
      seen += L"[" + shown + L"]";
    }
    return false;
  })) << "tips shown: " << WideToUtf8(seen);

  EXPECT_EQ(target_.Do("icon", window, "iconset", " 00FF00"), "iconset");
  EXPECT_TRUE(IconShown(kGreen));
  EXPECT_EQ(taskbar_.Pixels(kRed), 0);
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), Restored(window));
}

TEST_F(MinimizeToTray, ANewTaskbarGetsTheIconAgain) {
  const HWND window = HiddenWindow(kPlain, "Plain", kRed);
  ASSERT_TRUE(window);
  // As if the taskbar had been made anew without the icon.
  NOTIFYICONDATAW gone{};
  gone.cbSize = sizeof gone;
  gone.hWnd = window;
  gone.uID = 1;
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &gone));
  ASSERT_TRUE(IconGone(kRed));
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                        &answer);
  EXPECT_TRUE(IconShown(kRed));
  // A notice without a new taskbar leaves the one icon.
  ::SendMessageTimeoutW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 5000,
                        &answer);
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), Restored(window));
  EXPECT_TRUE(IconGone(kRed));
}

TEST_F(MinimizeToTray, AWindowWithoutMinimizeBoxTakesItsDisabledOwnersAlong) {
  const HWND owner = target_.Window("CadrelleTrayOwner", "Owner");
  const HWND middle = target_.Window("CadrelleTrayOwner", "Middle", "owner=" + HexHandle(owner));
  ASSERT_TRUE(owner && middle);
  const HWND window = ExtendedWindow(kPlain, "Modal", kRed, "nominbox owner=" + HexHandle(middle));
  ASSERT_TRUE(window) << center_.process.Transcript();
  target_.Do("enable", owner, "enabled", " 0");
  target_.Do("enable", middle, "enabled", " 0");
  Minimize(window);
  EXPECT_EQ(center_.NextUnhide(), Hidden(window, "Modal"));
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=0");
  EXPECT_EQ(target_.State(owner), "state visible=0 iconic=0");
  EXPECT_EQ(target_.State(middle), "state visible=0 iconic=0");
  ASSERT_TRUE(IconShown(kRed));
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), Restored(window));
  EXPECT_EQ(target_.State(window), "state visible=1 iconic=0");
  EXPECT_EQ(target_.State(owner), "state visible=1 iconic=0");
  EXPECT_EQ(target_.State(middle), "state visible=1 iconic=0");
}

TEST_F(MinimizeToTray, TheProgramShowingItsHiddenWindowEndsTheHiddenStateUnlessPrevented) {
  const HWND plain = ExtendedWindow(kPlain, "Plain", kRed);
  const HWND prevented = ExtendedWindow(kPrevent, "Prevented", kBlue);
  ASSERT_TRUE(plain && prevented) << center_.process.Transcript();
  Minimize(prevented);
  EXPECT_EQ(center_.NextUnhide(), Hidden(prevented, "Prevented"));
  ASSERT_TRUE(IconShown(kBlue));
  EXPECT_EQ(target_.Do("show", prevented, "shown"), "shown");
  EXPECT_EQ(target_.State(prevented), "state visible=0 iconic=1");

  Minimize(plain);
  EXPECT_EQ(center_.NextUnhide(), Hidden(plain, "Plain"));
  ASSERT_TRUE(IconShown(kRed));
  EXPECT_EQ(target_.Do("show", plain, "shown"), "shown");
  EXPECT_EQ(center_.NextUnhide(), Restored(plain));
  EXPECT_EQ(target_.State(plain), "state visible=1 iconic=0");
  EXPECT_TRUE(IconGone(kRed));
  // The prevented window still comes back by its icon.
  EXPECT_GE(taskbar_.Pixels(kBlue), kIconPixels);
  taskbar_.Click(0);
  EXPECT_EQ(center_.NextUnhide(), Restored(prevented));
  EXPECT_EQ(target_.State(prevented), "state visible=1 iconic=0");
}

TEST_F(MinimizeToTray, AHiddenWindowComesBackWhenItsRuleGoes) {
  const HWND window = HiddenWindow(kPlain, "Plain", kRed);
  ASSERT_TRUE(window);
  ASSERT_TRUE(center_.Publish({{"Other", "CadrelleTrayNobody", MinimizeToTrayRule("")}}));
  center_.SendTo(target_.Pid(), "plugins/RuleDispatcher", 2);
  EXPECT_EQ(center_.NextUnhide(), Restored(window));
  EXPECT_EQ(target_.State(window), "state visible=1 iconic=0");
  EXPECT_TRUE(IconGone(kRed));
}

}  // namespace
}  // namespace cadrelle::hook::traytest

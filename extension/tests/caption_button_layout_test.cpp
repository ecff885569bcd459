// The caption-button trigger's decisions by tables: the layout, the width of the window's own
// buttons, the frame offset, the border style, which windows get buttons, and the trigger's
// parameters.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extension/captionbuttons/caption_button_geometry.h"
#include "extension/captionbuttons/caption_button_hosts.h"
#include "extension/captionbuttons/caption_button_layout.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "extension/registration/extension_classes.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"

namespace cadrelle::hook {
namespace {

// --- Layout ---

struct LayoutCase {
  const char* name;
  LayoutInput input;
  std::vector<int> lefts, tops, corners;
  std::vector<bool> squeezed;
  int toggleLeft, toggleCorner;
  bool toggleVisible;
  int blockWidth, squeezedBlockWidth;
};

LayoutButton B(int width = 20, bool visible = true, bool separator = false) { return {width, visible, separator}; }

// A window 400 wide, frame offset (8, 8), no visual style, three own buttons of 26 (78), a
// toggle button of 30: the caption row and the squeezed row both start at 304.
LayoutInput Base(std::vector<LayoutButton> buttons) {
  LayoutInput in;
  in.windowWidth = 400;
  in.offset = {8, 8};
  in.systemButtonsWidth = 78;
  in.standardWidth = 26;
  in.toggleWidth = 30;
  in.drawShift = {7, 7};
  in.buttons = std::move(buttons);
  return in;
}

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  cases.push_back({"three buttons right to left", Base({B(), B(), B()}), {284, 264, 244}, {0, 0, 0}, {2, 0, 1},
                   {false, false, false}, 214, 3, false, 156, 96});
  {
    // The free width ends at 50: b2 does not fit, and b1 follows it so that the toggle fits.
    LayoutInput in = Base({B(), B(), B(), B()});
    in.titleBarControlsWidth = 254;
    cases.push_back({"squeezed mid-list", in, {284, 284, 264, 244}, {0, 0, 0, 0}, {2, 2, 0, 1},
                     {false, true, true, true}, 254, 1, true, 146, 156});
  }
  {
    LayoutInput in = Base({B(), B()});
    in.toggleEnabled = true;
    cases.push_back({"toggle_button squeezes all", in, {284, 264}, {0, 0}, {2, 1}, {true, true}, 274, 3, true, 126, 136});
  }
  cases.push_back({"one visible button gets both corners, an invisible one no place", Base({B(20, false), B()}),
                   {kHiddenButtonLeft, 284}, {0, 0}, {0, 3}, {false, false}, 254, 3, false, 116, 96});
  cases.push_back({"a separator splits the groups", Base({B(), B(4, true, true), B(), B()}), {284, 280, 260, 240},
                   {0, 0, 0, 0}, {3, 0, 2, 1}, {false, false, false, false}, 210, 3, false, 160, 96});
  {
    LayoutInput in = Base({B(), B()});
    in.composited = true;
    cases.push_back({"composited: shared columns and the draw shift", in, {290, 271}, {7, 7}, {2, 1}, {false, false},
                     241, 3, false, 135, 96});
  }
  {
    LayoutInput in = Base({B()});
    in.maximized = in.verticalShiftEnabled = true;
    in.verticalShiftMode = vsmAboutWindowTop;
    cases.push_back({"maximized, shift about the window top", in, {284}, {8}, {3}, {false}, 254, 3, false, 116, 96});
    in.verticalShiftMode = vsmAboutSystemButtons;
    cases.push_back({"maximized, shift about the system buttons", in, {284}, {0}, {3}, {false}, 254, 3, false, 116, 96});
  }
  {
    LayoutInput in = Base({B()});
    in.buttonsShift = 1;
    in.themed = true;
    cases.push_back({"one standard width left free, a visual style", in, {259}, {0}, {3}, {false}, 229, 3, false, 141, 95});
  }
  return cases;
}

TEST(CaptionButtonLayout, PlacesSqueezesAndRoundsTheButtonsByTheTable) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.name);
    const LayoutResult out = LayoutCaptionButtons(c.input);
    ASSERT_EQ(out.buttons.size(), c.lefts.size());
    for (std::size_t i = 0; i < c.lefts.size(); ++i) {
      SCOPED_TRACE("button " + std::to_string(i));
      EXPECT_EQ(out.buttons[i].left, c.lefts[i]);
      EXPECT_EQ(out.buttons[i].top, c.tops[i]);
      EXPECT_EQ(out.buttons[i].corner, c.corners[i]);
      EXPECT_EQ(out.buttons[i].squeezed, c.squeezed[i]);
    }
    EXPECT_EQ(out.toggle.left, c.toggleLeft);
    EXPECT_EQ(out.toggle.corner, c.toggleCorner);
    EXPECT_EQ(out.toggleVisible, c.toggleVisible);
    EXPECT_EQ(out.buttonsBlockWidth, c.blockWidth);
    EXPECT_EQ(out.squeezedBlockWidth, c.squeezedBlockWidth);
  }
}

// --- The window's own buttons ---

TEST(CaptionButtonLayout, TheWindowsOwnButtonsTakeTheirCountOfStandardWidthsWiderWhenComposited) {
  struct Case {
    int count;
    bool composited, toolWindow;
    int expected;
  } cases[] = {{3, true, false, 3 * 30 + 1}, {1, true, false, 39}, {2, true, false, 65}, {0, true, false, 30},
               {3, false, false, 90},        {3, true, true, 90},   {1, false, false, 30}};
  for (const Case& c : cases) {
    SystemButtonsFacts f;
    f.buttonCount = c.count;
    f.standardWidth = 30;
    f.composited = c.composited;
    f.toolWindow = c.toolWindow;
    EXPECT_EQ(SystemButtonsWidthFor(f), c.expected) << c.count << " " << c.composited << " " << c.toolWindow;
  }
  // A measured width wins; less 4 on Windows 10 without composition.
  SystemButtonsFacts measured;
  measured.accessibilityWidth = 120;
  measured.win10 = true;
  EXPECT_EQ(SystemButtonsWidthFor(measured), 116);
  measured.composited = true;
  EXPECT_EQ(SystemButtonsWidthFor(measured), 120);
}

// --- Frame offset ---

TEST(CaptionButtonLayout, TheFrameOffsetFollowsTheBorderStateAndSystem) {
  FrameMetrics m;
  m.dialogFrame = {3, 3};
  m.sizingFrame = {4, 4};
  m.cyEdge = 2;
  auto offset = [&](auto change, int padded = 0) {
    m.paddedBorder = padded;
    OffsetFacts f;
    f.borderStyle = bsSizeable;
    change(f);
    const POINT p = CalcFrameOffset(m, f);
    return std::make_pair(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  using P = std::pair<int, int>;
  EXPECT_EQ(offset([](OffsetFacts&) {}), P(4, 4));
  EXPECT_EQ(offset([](OffsetFacts&) {}, 2), P(6, 6));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.borderStyle = bsDialog; }), P(3, 3));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.borderStyle = bsSingle; }), P(3, 3));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.borderStyle = bsSingle; }, 2), P(6, 6));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.borderStyle = bsNone; }), P(0, 0));
  // Windows 10: the frame's own edge is left out, two more pixels without composition.
  EXPECT_EQ(offset([](OffsetFacts& f) { f.win10 = true; }), P(-2, 4));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.win10 = f.composited = true; }), P(0, 0));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.win10 = f.composited = true; f.borderStyle = bsSizeToolWin; }), P(4, 4));
  // Maximized and composited: the padded border counts for a sizeable frame.
  EXPECT_EQ(offset([](OffsetFacts& f) { f.maximized = f.composited = true; }, 4), P(12, 6));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.chromium = true; }), P(4, -1));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.chromium = f.maximized = true; }), P(4, 2));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.mozilla = f.themed = true; }), P(4, 0));
  EXPECT_EQ(offset([](OffsetFacts& f) { f.liveMailHeight = 20; f.liveMailTop = 30; }), P(39, 32));
  // Relative to a floating window over the block's left end.
  EXPECT_EQ(offset([](OffsetFacts& f) {
              f.relativeToFloating = true;
              f.windowWidth = 400;
              f.buttonsBlockWidth = 150;
            }),
            P(-246, 4));
}

TEST(CaptionButtonLayout, BorderStylesOfTheStyles) {
  struct Case {
    DWORD style, exStyle;
    const wchar_t* className;
    TFormBorderStyle expected;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, L"A", bsSizeable},
      {WS_CAPTION, 0, L"A", bsSingle},
      {WS_POPUP, 0, L"A", bsNone},
      {WS_CAPTION, WS_EX_TOOLWINDOW, L"A", bsToolWindow},
      {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, L"A", bsSizeToolWin},
      {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, L"EXCEL7", bsSizeable},
      {WS_POPUP, WS_EX_DLGMODALFRAME, L"A", bsDialog},
  };
  for (const Case& c : cases) EXPECT_EQ(BorderStyleFor(c.style, c.exStyle, c.className), c.expected) << c.style;
}

// --- Which windows ---

TEST(CaptionButtonLayout, WindowsWithoutCaptionGetButtonsOnlyInTheListedHostsOrWhenForced) {
  auto hosts = [](const wchar_t* path, const wchar_t* name, HostSwitches switches = {}) {
    return ComputeCaptionButtonHostFlags(path, name, switches);
  };
  const auto plain = hosts(L"c:\\apps\\plain.exe", L"plain.exe");
  CaptionButtonWindowFacts captioned;
  captioned.style = WS_OVERLAPPEDWINDOW;
  CaptionButtonWindowFacts bare;
  bare.style = WS_POPUP | WS_SYSMENU;
  CaptionButtonWindowFacts forced = bare;
  forced.forceCaptionButtons = true;
  CaptionButtonWindowFacts app = bare;
  app.exStyle = WS_EX_APPWINDOW;
  CaptionButtonWindowFacts shell = bare;
  shell.normalizedClass = L"TscShellContainerClass";

  struct Case {
    const char* what;
    CaptionButtonHostFlags hosts;
    CaptionButtonWindowFacts window;
    bool expected;
  } cases[] = {
      {"captioned", plain, captioned, true},
      {"bare", plain, bare, false},
      {"forced", plain, forced, true},
      {"spotify", hosts(L"c:\\s\\spotify.exe", L"spotify.exe"), bare, true},
      {"steam with a system menu", hosts(L"c:\\s\\steam.exe", L"steam.exe"), bare, true},
      {"maxqda path", hosts(L"c:\\maxqda2020\\m.exe", L"m.exe"), bare, true},
      {"gom player", hosts(L"c:\\gomplayer\\gom.exe", L"gom.exe"), bare, true},
      {"media center", hosts(L"c:\\m\\media center 12.exe", L"media center 12.exe"), bare, true},
      {"media center without number", hosts(L"c:\\m\\media center x.exe", L"media center x.exe"), bare, false},
      {"revu captioned", hosts(L"c:\\r\\revu.exe", L"revu.exe"), captioned, false},
      {"revu app window", hosts(L"c:\\r\\revu.exe", L"revu.exe"), app, true},
      {"mstsc shell", hosts(L"c:\\w\\mstsc.exe", L"mstsc.exe"), shell, true},
      {"mstsc other", hosts(L"c:\\w\\mstsc.exe", L"mstsc.exe"), bare, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProperCaptionButtonWindow(c.hosts, c.window), c.expected) << c.what;
  EXPECT_TRUE(IsFullscreenForButtons(plain, bare));
  EXPECT_FALSE(IsFullscreenForButtons(plain, captioned));
  EXPECT_FALSE(IsFullscreenForButtons(hosts(L"c:\\s\\spotify.exe", L"spotify.exe"), bare));
}

// --- Parameters ---

TEST(CaptionButtonLayout, ParametersReadFromTheRuleTextWithTheirDefaultsForBadNumbers) {
  RegisterLibraryMessages();
  RegisterFrameworkItemClasses();
  RegisterExtensionItemClasses();
  const RefPtr<TEACaptionButtonTrigger> plain =
      CreateObjectOfClassAs<TEACaptionButtonTrigger>("\\name=CaptionButtons", kCaptionButtonTriggerType);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetName(), "CaptionButtons");
  EXPECT_EQ(plain->GetDefaultAgentType(), kCaptionButtonAgentType);
  EXPECT_EQ(plain->MenuOnLeftClickDelay(), 0);
  EXPECT_FALSE(plain->ToggleButtonEnabled());
  EXPECT_EQ(plain->GetVerticalShiftMode(), vsmAboutSystemButtons);

  const RefPtr<TEACaptionButtonTrigger> bad = CreateObjectOfClassAs<TEACaptionButtonTrigger>(
      "\\name=CaptionButtons\\skin=Blue\\buttons_shift=x\\vertical_shift_mode=bad\\vertical_buttons_shift=?"
      "\\menu_on_left_click_delay=soon\\menu_on_left_click_enabled=1\\toggle_button=0\\vertical_shift_enabled=yes",
      kCaptionButtonTriggerType);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->SkinName(), "Blue");
  EXPECT_EQ(bad->ButtonsShift(), 0);
  EXPECT_EQ(bad->GetVerticalShiftMode(), vsmAboutWindowTop);
  EXPECT_EQ(bad->GetVerticalShift(), 0);
  EXPECT_EQ(bad->MenuOnLeftClickDelay(), 200);
  EXPECT_TRUE(bad->MenuOnLeftClickEnabled());
  EXPECT_FALSE(bad->ToggleButtonEnabled());
  EXPECT_TRUE(bad->IsVerticalShiftEnabled());

  const RefPtr<TEACaptionButtonTrigger> set = CreateObjectOfClassAs<TEACaptionButtonTrigger>(
      "\\name=CaptionButtons\\buttons_shift=2\\vertical_shift_mode=0\\vertical_buttons_shift=5\\toggle_button=1",
      kCaptionButtonTriggerType);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->ButtonsShift(), 2);
  EXPECT_EQ(set->GetVerticalShiftMode(), vsmAboutSystemButtons);
  EXPECT_EQ(set->GetVerticalShift(), 5);
  EXPECT_TRUE(set->ToggleButtonEnabled());
}

}  // namespace
}  // namespace cadrelle::hook

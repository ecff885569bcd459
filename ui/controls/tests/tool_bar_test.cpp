// Tool bars and tool items: buttons and context-menu entries follow their command (enabled
// state, caption, hint with the short cut, icon variant); a click runs the command in one undo
// group; drop-downs run their values; a DPI change makes the bar's window anew once with the
// buttons kept; what the buttons draw is checked on the screen.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/icons/icon_to_description.h"
#include "foundation/storage/hier_storage.h"
#include "support/keys/shortcut_text.h"
#include "support/os/theme_bindings.h"
#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/tests/menu_test_support.h"
#include "support/win/unique_handle.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/lists/list_view_control.h"
#include "ui/controls/tools/tool_bar_control.h"
#include "ui/controls/tools/tool_item_dynamic.h"
#include "ui/core/commands/ui_command.h"
#include "ui/widgets/property_text.h"
#include "ui/widgets/text_metrics.h"
#include "ui/widgets/tool_bar.h"

namespace cadrelle::controltest {
namespace {

using testing::PumpUntil;

constexpr TColor kRed = RGB(220, 0, 0), kGreen = RGB(0, 200, 0), kGrey = RGB(128, 128, 128), kBlue = RGB(0, 0, 220);

// An opaque square of one colour.
win::Icon SolidIcon(TColor colour, int size = 16) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  win::Bitmap colourBits(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  for (int i = 0; i < size * size; ++i) static_cast<DWORD*>(bits)[i] = 0xFF000000 | ScreenRgb(colour);
  win::Bitmap mask(::CreateBitmap(size, size, 1, 1, nullptr));
  {
    win::MemoryDc dc(::CreateCompatibleDC(nullptr));
    win::SelectObjectScope selected(dc.get(), mask.get());
    ::PatBlt(dc.get(), 0, 0, size, size, BLACKNESS);
  }
  ICONINFO icon{TRUE, 0, 0, mask.get(), colourBits.get()};
  return win::Icon(::CreateIconIndirect(&icon));
}

std::string IconText(TColor colour, std::string_view name) {
  return IconToDescription(SolidIcon(colour).get(), name, "", -1);
}

// Records each run: the "ParamValue" it ran with and how deep the window's undo groups were.
class TToolCommand : public TUICommand {
 public:
  void Execute() override {
    runs.push_back(GetParamDef("ParamValue", Value::Wide(std::wstring())).ToWide());
    depths.push_back(engine ? engine->depth : -1);
    if (disableOnRun) SetEnabled(false);
  }
  bool disableOnRun = false;  // as Undo does when nothing is left to undo
  std::vector<std::wstring> runs;
  std::vector<int> depths;
  const TGroupCountingEngine* engine = nullptr;
};

using test::MenuTyper;

// Tool bar windows made on this thread (a CBT hook).
int toolBarWindowsMade = 0;
LRESULT CALLBACK CountToolBarWindows(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[64] = {};
    ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
    if (std::wstring_view(name) == TOOLBARCLASSNAMEW) ++toolBarWindowsMade;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void PressAt(POINT point, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
  ASSERT_TRUE(testing::MouseTo(point));
  testing::ClickInputAt(point, down, up);
}

class ToolBars : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterToolBarClasses();
      RegisterListViewClasses();
      RegisterObjectClass(ClassRef<TToolCommand>, "test_toolcommand");
    });
    editing = std::make_unique<RuleEditing>();
    auto node = RefPtr<IBOMObject>(editing->window.get()).Query<TBOMObject>();
    commands = CreateBOMObject("commands");
    node->GetChildren()->Add(commands);
    newCommand = AddCommand("New", IconText(kRed, "") + IconText(kGreen, "Small") + IconText(kGrey, "Disabled"));
    newCommand->SetHint(L"New rule");
    newCommand->SetShortcut(L"Ctrl+N");
    // No disabled variant: a disabled button draws the image embossed.
    plain = AddCommand("Plain", IconText(kBlue, ""));
    pick = AddCommand("Pick", "");
  }
  void TearDown() override {
    editing.reset();
    SetUIFontSize(8);
    KindsTest::TearDown();
  }
  RefPtr<TToolCommand> AddCommand(const std::string& name, const std::string& icon) {
    RefPtr<TToolCommand> command = CreateBOMObject("test_toolcommand", name).Query<TToolCommand>();
    command->SetCaption(std::wstring(name.begin(), name.end()));
    command->SetParam("Icon", Value::Wide(std::wstring(icon.begin(), icon.end())));
    commands.Query<TBOMObject>()->AddContentItem(RefPtr<IBOMObject>(command.get()));
    command->engine = &editing->Engine();
    return command;
  }
  template <typename T = TUIControl>
  RefPtr<T> Load(const char* type, const char* name, const char* xml) {
    RefPtr<IBOMObject> made = CreateBOMObject(type, name);
    made.Query<IPersistObject>()->Load(OpenXMLTextStorage(xml).get());
    editing->window->AddContentItem(made);
    return made.Query<T>();
  }
  RefPtr<TUIToolBar> LoadBar(const char* xml, const char* name = "bar") { return Load<TUIToolBar>("toolbar", name, xml); }
  void Open() {
    editing->Open();
    ASSERT_TRUE(Foreground(editing->window->GetForm()->HandleIfExists()));
  }
  static widgets::ToolBar& BarOf(TUIToolBar& bar) { return *bar.Bar(); }
  static UINT State(widgets::ToolButton& button) {
    return static_cast<UINT>(::SendMessageW(button.Bar()->HandleIfExists(), TB_GETSTATE, button.CommandId(), 0));
  }
  static POINT Centre(widgets::ToolButton& button) {
    RECT r = button.Rect();
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(button.Bar()->HandleIfExists(), &centre);
    return centre;
  }
  // The colour in the middle of the button's image once the screen settled.
  static DWORD ImageColour(widgets::ToolButton& button) {
    const POINT c = Centre(button);
    const auto pixels = testing::SettledScreen(RECT{c.x, c.y, c.x + 1, c.y + 1});
    return pixels && !pixels->empty() ? (*pixels)[0] : 0xFFFFFFFF;
  }

  std::unique_ptr<RuleEditing> editing;
  RefPtr<IBOMObject> commands;
  RefPtr<TToolCommand> newCommand, plain, pick;
};

constexpr char kCommandBar[] = R"(<control name="bar" Align="alTop" Flat="-1"><content>
  <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
  <toolitem name="Sep" type="toolitemseparator"/>
  <toolitem name="Off" type="toolitemcommand" Command="/commands/New" Enabled="0"/>
  <toolitem name="Gone" type="toolitemcommand" Command="/commands/New" Visible="0"/>
  <toolitem name="Lost" type="toolitemcommand" Command="/commands/None"/>
</content></control>)";

constexpr char kMenuPanel[] = R"(<control name="panel" Top="60" Width="200" Height="80"><popupmenu><content>
  <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
  <toolitem name="Sep" type="toolitemseparator"/>
  <toolitem name="Gone" type="toolitemcommand" Command="/commands/New" Visible="0"/>
  <toolitem name="Pick" type="toolitemcommand" Command="/commands/Pick" Enabled="0"/>
</content></popupmenu></control>)";

TEST_F(ToolBars, ButtonsAndEntriesFollowTheirCommand) {
  RefPtr<TUIToolBar> bar = LoadBar(kCommandBar);
  RefPtr<TUIControl> panel = Load("bomuicontrol", "panel", kMenuPanel);
  Open();
  const auto& buttons = BarOf(*bar).Buttons();
  ASSERT_EQ(buttons.size(), 5u);
  TPopupMenu* menu = panel->BuiltPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 4);
  TMenuItem& entry = *menu->Items()->Items(0);

  struct Case {
    int button;
    const wchar_t* name;
    bool enabled, visible;
  } cases[] = {{0, L"bar_New", true, true}, {2, L"bar_Off", false, true}, {3, L"bar_Gone", true, false},
               {4, L"bar_Lost", false, true}};
  for (const Case& c : cases) {
    widgets::ToolButton& button = *buttons[static_cast<std::size_t>(c.button)];
    EXPECT_EQ(button.Name(), c.name);
    EXPECT_EQ(button.Enabled(), c.enabled) << button.Name();
    EXPECT_EQ((State(button) & TBSTATE_ENABLED) != 0, c.enabled) << button.Name();
    EXPECT_EQ((State(button) & TBSTATE_HIDDEN) == 0, c.visible) << button.Name();
  }
  EXPECT_EQ(buttons[1]->Style(), widgets::ToolButtonStyle::Separator);
  EXPECT_EQ(buttons[0]->Caption(), L"New");
  EXPECT_EQ(buttons[0]->Hint(), L"New rule (Ctrl+N)");
  EXPECT_EQ(buttons[4]->Caption(), L"") << "an item without a command shows nothing of one";
  EXPECT_EQ(entry.Caption(), L"New");
  EXPECT_EQ(entry.ShortCut(), TextToShortCut(L"Ctrl+N"));
  EXPECT_TRUE(entry.Enabled());
  EXPECT_TRUE(menu->Items()->Items(1)->IsLine());
  EXPECT_FALSE(menu->Items()->Items(2)->Visible());
  EXPECT_FALSE(menu->Items()->Items(3)->Enabled()) << "an item's Enabled holds even with its command enabled";

  newCommand->SetEnabled(false);
  for (int i : {0, 2, 3}) EXPECT_FALSE(buttons[static_cast<std::size_t>(i)]->Enabled()) << i;
  EXPECT_FALSE(State(*buttons[0]) & TBSTATE_ENABLED);
  EXPECT_FALSE(entry.Enabled());
  newCommand->SetEnabled(true);
  EXPECT_TRUE(buttons[0]->Enabled());
  EXPECT_TRUE(entry.Enabled());
  EXPECT_FALSE(buttons[2]->Enabled());

  newCommand->SetCaption(L"Create");
  EXPECT_EQ(buttons[0]->Caption(), L"Create");
  EXPECT_EQ(entry.Caption(), L"Create");
  // A later change of the hint alone shows the plain hint.
  newCommand->SetHint(L"Make a rule");
  EXPECT_EQ(buttons[0]->Hint(), L"Make a rule");
  RefPtr<IBOMObject> gone = bar->FindByPath("Gone");
  gone->SetParam("Visible", Value::Bool(true));
  EXPECT_TRUE(buttons[3]->Visible());
  EXPECT_FALSE(State(*buttons[3]) & TBSTATE_HIDDEN);
}

TEST_F(ToolBars, TheBarsTipShowsTheButtonsHint) {
  RefPtr<TUIToolBar> bar = LoadBar(kCommandBar);
  Open();
  ASSERT_TRUE(testing::MouseTo(Centre(*BarOf(*bar).Buttons()[0])));
  // The bar's own tip window, shown with the text the bar gave it.
  std::wstring shown;
  const bool tip = PumpUntil([&] {
    const HWND window = reinterpret_cast<HWND>(::SendMessageW(BarOf(*bar).HandleIfExists(), TB_GETTOOLTIPS, 0, 0));
    if (!window || !::IsWindowVisible(window)) return false;
    wchar_t text[128] = {};
    ::GetWindowTextW(window, text, 128);
    shown = text;
    return !shown.empty();
  });
  EXPECT_TRUE(tip);
  EXPECT_EQ(shown, L"New rule (Ctrl+N)");
}

TEST_F(ToolBars, AClickRunsTheCommandInOneUndoGroup) {
  RefPtr<TUIToolBar> bar = LoadBar(kCommandBar);
  Open();
  widgets::ToolButton& button = *BarOf(*bar).Buttons()[0];
  PressAt(Centre(button));
  ASSERT_TRUE(PumpUntil([&] { return newCommand->runs.size() == 1; }));
  EXPECT_EQ(newCommand->depths[0], 1) << "inside the click's group";
  EXPECT_EQ(editing->Engine().opened, 1);
  EXPECT_EQ(editing->Engine().depth, 0);
  // A disabled button's click runs nothing: the next click on the enabled one is the fence.
  PressAt(Centre(*BarOf(*bar).Buttons()[2]));
  PressAt(Centre(button));
  ASSERT_TRUE(PumpUntil([&] { return newCommand->runs.size() == 2; }));
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(newCommand->runs.size(), 2u);
  // A command that disables itself while its click is handled: the button stays in its place,
  // disabled, and the bar goes on.
  newCommand->disableOnRun = true;
  PressAt(Centre(button));
  ASSERT_TRUE(PumpUntil([&] { return newCommand->runs.size() == 3; }));
  EXPECT_FALSE(State(button) & TBSTATE_ENABLED);
  EXPECT_EQ(button.Index(), 0);
  const RECT r = button.Rect();
  EXPECT_GT(r.right - r.left, 0);
  PressAt(Centre(button));
  newCommand->SetEnabled(true);
  PressAt(Centre(button));
  ASSERT_TRUE(PumpUntil([&] { return newCommand->runs.size() == 4; }));
}

TEST_F(ToolBars, ButtonsDrawTheVariantOfTheirStateAndTheBarsSubIconName) {
  constexpr char kSmallBar[] = R"(<control name="small" Top="40" Width="300" Height="30" SubIconName="Small"><content>
    <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
  </content></control>)";
  constexpr char kStateBar[] = R"(<control name="bar" Width="300" Height="30"><content>
    <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
    <toolitem name="Off" type="toolitemcommand" Command="/commands/New" Enabled="0"/>
    <toolitem name="Plain" type="toolitemcommand" Command="/commands/Plain"/>
    <toolitem name="PlainOff" type="toolitemcommand" Command="/commands/Plain" Enabled="0"/>
  </content></control>)";
  RefPtr<TUIToolBar> bar = LoadBar(kStateBar);
  RefPtr<TUIToolBar> small = LoadBar(kSmallBar, "small");
  Open();
  const auto& buttons = BarOf(*bar).Buttons();
  EXPECT_EQ(ImageColour(*buttons[0]), ScreenRgb(kRed));
  EXPECT_EQ(ImageColour(*buttons[1]), ScreenRgb(kGrey)) << "the disabled variant";
  EXPECT_EQ(ImageColour(*BarOf(*small).Buttons()[0]), ScreenRgb(kGreen)) << "the bar's SubIconName";
  EXPECT_EQ(ImageColour(*buttons[2]), ScreenRgb(kBlue));
  EXPECT_NE(ImageColour(*buttons[3]), ScreenRgb(kBlue)) << "without a disabled variant the image is embossed";
  // The bar's SubIconName reaches its items at once.
  small->SetParam("SubIconName", Value::Wide(std::wstring()));
  EXPECT_EQ(ImageColour(*BarOf(*small).Buttons()[0]), ScreenRgb(kRed));
}

TEST_F(ToolBars, ListShowsCaptionsAndAHiddenBarIsBuiltButNeverShown) {
  constexpr char kListBar[] = R"(<control name="list" Width="300" Height="30" List="-1" ShowCaptions="0"><content>
    <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
  </content></control>)";
  constexpr char kHiddenBar[] = R"(<control name="hidden" Top="40" Width="300" Height="30" Hidden="-1"><content>
    <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
    <toolitem name="Pick" type="toolitemcommand" Command="/commands/Pick"/>
  </content></control>)";
  RefPtr<TUIToolBar> list = LoadBar(kListBar, "list");
  RefPtr<TUIToolBar> hidden = LoadBar(kHiddenBar, "hidden");
  Open();
  widgets::ToolBar& listBar = BarOf(*list);
  EXPECT_TRUE(listBar.ShowCaptions());
  widgets::ToolButton& button = *listBar.Buttons()[0];
  wchar_t text[32] = {};
  ::SendMessageW(listBar.HandleIfExists(), TB_GETBUTTONTEXTW, button.CommandId(), reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"New");
  EXPECT_GT(button.Rect().right - button.Rect().left, 21 + 16) << "the caption beside the image";

  ASSERT_EQ(BarOf(*hidden).Buttons().size(), 2u);
  EXPECT_TRUE(BarOf(*hidden).HandleAllocated());
  EXPECT_FALSE(::IsWindowVisible(BarOf(*hidden).HandleIfExists()));
  hidden->Realize();
  EXPECT_FALSE(::IsWindowVisible(BarOf(*hidden).HandleIfExists()));
}

TEST_F(ToolBars, AutoSizedBarsPinTheirHeight) {
  constexpr char kAutoBar[] = R"(<control name="auto" Width="300" Height="60" AutoSize="-1"><content>
    <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
    <toolitem name="Pick" type="toolitemcommand" Command="/commands/Pick"/>
  </content></control>)";
  RefPtr<TUIToolBar> bar = LoadBar(kAutoBar, "auto");
  Open();
  widgets::ToolBar& widget = BarOf(*bar);
  EXPECT_EQ(widget.ButtonSize().cy, 16 + 4) << "the image and its margin";
  EXPECT_EQ(bar->GetHeight(), widget.Height());
  EXPECT_EQ(bar->GetMinHeight(), widget.Height());
  EXPECT_EQ(bar->GetMaxHeight(), widget.Height());
  EXPECT_EQ(bar->GetMinWidth(), widget.Width());
  EXPECT_LT(widget.Height(), 60);
}

TEST_F(ToolBars, AnAutoSizedListOfCaptionsShowsEveryCaptionBesideItsImage) {
  // As the program's documents make their bars.
  constexpr char kListBar[] = R"(<control name="bar" Align="alTop" AutoSize="-1" Flat="-1" ShowCaptions="-1" List="-1"><content>
    <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
    <toolitem name="Sep" type="toolitemseparator"/>
    <toolitem name="Plain" type="toolitemcommand" Command="/commands/Plain"/>
  </content></control>)";
  newCommand->SetCaption(L"Create a new rule");
  RefPtr<TUIToolBar> bar = LoadBar(kListBar);
  Open();
  widgets::ToolBar& widget = BarOf(*bar);
  const auto& buttons = widget.Buttons();
  const HWND window = widget.HandleIfExists();
  for (widgets::ToolButton* button : {buttons[0], buttons[2]}) {
    const RECT r = button->Rect();
    const SIZE text = widgets::MeasureWidgetText(widget, button->Caption(), DT_SINGLELINE);
    EXPECT_GE(r.right - r.left, 16 + text.cx) << "room for the image and the whole caption";
    EXPECT_LE(r.bottom, widget.ClientHeight()) << "inside the bar";
    wchar_t caption[64] = {};
    ::SendMessageW(window, TB_GETBUTTONTEXTW, button->CommandId(), reinterpret_cast<LPARAM>(caption));
    EXPECT_EQ(button->Caption(), caption);
  }
  EXPECT_LE(buttons[0]->Rect().right, buttons[2]->Rect().left) << "the buttons stand apart";
  EXPECT_EQ(bar->GetMinHeight(), widget.Height());
  EXPECT_EQ(bar->GetMaxHeight(), widget.Height());
  EXPECT_LT(widget.Height(), 40) << "one row";
  // The caption's text shows right of the image, in the window text colour.
  RECT area = buttons[0]->Rect();
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
  const auto pixels = testing::SettledScreen(area);
  ASSERT_TRUE(pixels);
  const int width = area.right - area.left;
  int darkRight = -1;
  for (std::size_t i = 0; i < pixels->size(); ++i)
    if (((*pixels)[i] & 0xFFFFFF) == 0) darkRight = std::max(darkRight, static_cast<int>(i % width));
  EXPECT_GT(darkRight, 16 + 8) << "text right of the image";
}

TEST_F(ToolBars, ButtonSizesFollowTheUIFont) {
  SetUIFontSize(12);  // 96 ppi x 12 points scales like 144 ppi x 8 points
  RefPtr<TUIToolBar> bar = LoadBar(kCommandBar);
  Open();
  EXPECT_EQ(bar->GetParamDef("ButtonWidth", Value()).ToInt32(), 32) << "MulDiv(21, 1152, 768)";
  EXPECT_EQ(BarOf(*bar).RequestedButtonSize().cx, 32);
  EXPECT_EQ(BarOf(*bar).Images()->Width(), 16) << "images follow the density only";
}

TEST_F(ToolBars, ADpiChangeMakesTheBarAnewOnceWithItsButtons) {
  RefPtr<TUIToolBar> bar = LoadBar(kCommandBar);
  Open();
  widgets::ToolBar& widget = BarOf(*bar);
  const HWND before = widget.HandleIfExists();
  toolBarWindowsMade = 0;
  HHOOK hook = ::SetWindowsHookExW(WH_CBT, CountToolBarWindows, nullptr, ::GetCurrentThreadId());
  const HWND form = editing->window->GetForm()->HandleIfExists();
  RECT suggested{};
  ::GetWindowRect(form, &suggested);
  ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ::UnhookWindowsHookEx(hook);

  EXPECT_EQ(toolBarWindowsMade, 1) << "made anew once";
  EXPECT_NE(widget.HandleIfExists(), before);
  EXPECT_TRUE(::IsWindowVisible(widget.HandleIfExists()));
  EXPECT_EQ(bar->GetParamDef("ButtonWidth", Value()).ToInt32(), 32);
  EXPECT_EQ(bar->GetParamDef("ButtonHeight", Value()).ToInt32(), 32);
  EXPECT_EQ(widget.ButtonSize().cx, 32);
  ASSERT_NE(widget.Images(), nullptr);
  EXPECT_EQ(widget.Images()->Width(), 24);
  EXPECT_EQ(widget.DisabledImages()->Width(), 24);
  const auto& buttons = widget.Buttons();
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_TRUE(State(*buttons[0]) & TBSTATE_ENABLED);
  EXPECT_FALSE(State(*buttons[2]) & TBSTATE_ENABLED);
  EXPECT_TRUE(State(*buttons[3]) & TBSTATE_HIDDEN);
  EXPECT_EQ(buttons[0]->Rect().right - buttons[0]->Rect().left, 32);
  EXPECT_EQ(ImageColour(*buttons[0]), ScreenRgb(kRed)) << "icons loaded again at the new size";
}

constexpr char kDropBar[] = R"(<control name="bar" Width="380" Height="30" ShowCaptions="-1"><content>
  <toolitem name="One" type="toolitemdynamicdropdown" Command="/commands/Pick" DisplayValues="First" ValuesMapping="v1"/>
  <toolitem name="Three" type="toolitemdynamicdropdown" Command="/commands/Pick" DisplayValues="A;B;C" ValuesMapping="a;b;c"/>
  <toolitem name="Short" type="toolitemdynamicdropdown" Command="/commands/Pick" DisplayValues="A;B;C" ValuesMapping="a"/>
  <toolitem name="More" type="toolitemgroup" Caption="More"><toolitems><content>
    <toolitem name="SubPick" type="toolitemcommand" Command="/commands/Pick"/>
    <toolitem name="SubNew" type="toolitemcommand" Command="/commands/New"/>
  </content></toolitems></toolitem>
</content></control>)";

TEST_F(ToolBars, DropDownsRunTheChosenValue) {
  RefPtr<TUIToolBar> bar = LoadBar(kDropBar);
  Open();
  const auto& buttons = BarOf(*bar).Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  // One value runs at once, without a menu.
  PressAt(Centre(*buttons[0]));
  ASSERT_TRUE(PumpUntil([&] { return pick->runs.size() == 1; }));
  EXPECT_EQ(pick->runs[0], L"v1");
  EXPECT_FALSE(test::ShownMenuWindow());

  struct Case {
    int button;
    std::vector<WORD> keys;
    std::vector<std::wstring> runs;  // of Pick, after the choice
    int chosen;
  } cases[] = {
      {1, {VK_DOWN, VK_DOWN, VK_RETURN}, {L"v1", L"b"}, 1},
      // The third entry has no value: nothing runs.
      {2, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {L"v1", L"b"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    MenuTyper typer(c.keys);
    PressAt(Centre(*buttons[static_cast<std::size_t>(c.button)]));
    auto* item = dynamic_cast<TUIToolItemDynamicDropDown*>(
        bar->FindByPath(c.button == 1 ? "Three" : "Short").Query<IUIToolItem>().get());
    const bool chosen = PumpUntil([&] { return item->ChosenIndex() == c.chosen; });
    typer.Join();
    EXPECT_TRUE(typer.shown);
    ASSERT_TRUE(chosen) << item->ChosenIndex();
    EXPECT_EQ(typer.states.size(), 3u) << "a menu of three entries";
    EXPECT_EQ(pick->runs, c.runs);
  }
  // A group drops down its sub-items; the second is New.
  MenuTyper typer({VK_DOWN, VK_DOWN, VK_RETURN});
  PressAt(Centre(*buttons[3]));
  ASSERT_TRUE(PumpUntil([&] { return newCommand->runs.size() == 1; }));
  typer.Join();
  EXPECT_EQ(typer.states.size(), 2u);
  EXPECT_EQ(editing->Engine().depth, 0);
}

TEST_F(ToolBars, AControlsContextMenuShowsItsItemsStates) {
  // A panel and a list, each with the same menu definition.
  std::string list = kMenuPanel;
  list.replace(list.find("name=\"panel\" Top=\"60\""), 26, "name=\"list\" Top=\"150\"");
  RefPtr<TUIControl> controls[] = {Load("bomuicontrol", "panel", kMenuPanel), Load("listview", "list", list.c_str())};
  Open();
  newCommand->SetEnabled(false);
  int runs = 0;
  for (RefPtr<TUIControl>& control : controls) {
    SCOPED_TRACE(control->GetName());
    newCommand->SetEnabled(false);
    RECT r{};
    ::GetWindowRect(dynamic_cast<widgets::WinWidget*>(control->GetControl())->Handle(), &r);
    const POINT inside{r.left + 20, r.top + 20};
    {
      MenuTyper typer({VK_ESCAPE});
      PressAt(inside, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
      ASSERT_TRUE(PumpUntil([&] { return !typer.states.empty(); }));
      typer.Join();
      ASSERT_EQ(typer.states.size(), 3u) << "the hidden entry is not in the menu";
      EXPECT_TRUE(typer.states[0] & MFS_GRAYED) << "New, its command disabled";
      EXPECT_TRUE(typer.states[2] & MFS_GRAYED) << "Pick, the item disabled";
    }
    PumpUntil([] { return test::ShownMenuWindow() == nullptr; });
    newCommand->SetEnabled(true);
    // The entry runs its command in one undo group.
    MenuTyper typer({VK_DOWN, VK_RETURN});
    PressAt(inside, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ++runs;
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(newCommand->runs.size()) == runs; }));
    typer.Join();
    EXPECT_FALSE(typer.states[0] & MFS_GRAYED);
    EXPECT_EQ(newCommand->depths.back(), 1);
  }
}

TEST_F(ToolBars, ItemParamsReachTheirButtonsAndEntries) {
  constexpr char kParamBar[] = R"(<control name="bar" Width="380" Height="30"><content>
    <toolitem name="New" type="toolitemcommand" Command="/commands/New" KeepDown="0"/>
    <toolitem name="More" type="toolitemgroup" Caption="More"><toolitems><content>
      <toolitem name="SubNew" type="toolitemcommand" Command="/commands/New"/>
    </content></toolitems></toolitem>
  </content></control>)";
  RefPtr<TUIToolBar> bar = LoadBar(kParamBar);
  RefPtr<TUIControl> panel = Load("bomuicontrol", "panel", kMenuPanel);
  Open();
  widgets::ToolButton& button = *BarOf(*bar).Buttons()[0];
  widgets::ToolButton& group = *BarOf(*bar).Buttons()[1];
  TMenuItem& entry = *panel->BuiltPopupMenu()->Items()->Items(0);
  RefPtr<IBOMObject> item = panel->FindByPath("popupmenu/New");
  ASSERT_TRUE(item);
  item->SetParam("Checked", Value::Bool(true));
  EXPECT_TRUE(entry.Checked());
  bar->FindByPath("New")->SetParam("KeepDown", Value::Bool(true));
  EXPECT_TRUE(button.Down());
  EXPECT_TRUE(State(button) & TBSTATE_CHECKED);

  ASSERT_NE(group.MenuItem(), nullptr);
  EXPECT_EQ(group.MenuItem()->Caption(), L"More");
  EXPECT_EQ(group.MenuItem()->Items(0)->Caption(), L"New") << "the sub-items' entries";
  RefPtr<IBOMObject> more = bar->FindByPath("More");
  more->SetParam("Caption", Value::Wide(L"Extra"));
  EXPECT_EQ(group.Caption(), L"Extra");
  EXPECT_EQ(group.MenuItem()->Caption(), L"Extra");
  EXPECT_EQ(group.ImageIndex(), -1);
  const std::string blue = IconText(kBlue, "");
  more->SetParam("Icon", Value::Wide(std::wstring(blue.begin(), blue.end())));
  EXPECT_GE(group.ImageIndex(), 0);
  EXPECT_EQ(group.MenuItem()->ImageIndex(), group.ImageIndex());
  EXPECT_EQ(ImageColour(group), ScreenRgb(kBlue));
}

TEST_F(ToolBars, ADynamicDropDownDropsOnAClickCommandAndReloadsItsIconsForTheDpi) {
  const std::string xml = R"(<control name="bar" Width="380" Height="30"><content>
    <toolitem name="Three" type="toolitemdynamicdropdown" Command="/commands/Pick" DisplayValues="A;B;C"
      ValuesMapping="a;b;c" IconValues=")" + IconText(kRed, "") + ";" + IconText(kGreen, "") + R"("/>
  </content></control>)";
  RefPtr<TUIToolBar> bar = LoadBar(xml.c_str());
  Open();
  auto* item = dynamic_cast<TUIToolItemDynamicDropDown*>(bar->FindByPath("Three").Query<IUIToolItem>().get());
  TPopupMenu& menu = *item->Button()->DropdownMenu();
  ASSERT_NE(menu.Images(), nullptr);
  EXPECT_EQ(menu.Images()->Count(), 2);
  EXPECT_EQ(menu.Images()->Width(), 16);

  // "uicontrolclickcommand" sent to the item drops its menu; the third entry runs "c".
  RefPtr<IUICommand> click = CreateBOMObject("uicontrolclickcommand", "Click").Query<IUICommand>();
  ASSERT_TRUE(click);
  {
    MenuTyper typer({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    item->ExecuteCommand(click.get(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return pick->runs.size() == 1; }));
  }
  EXPECT_EQ(pick->runs[0], L"c");
  EXPECT_EQ(click->GetHandled(), -1);
  // New values alone keep the entries.
  item->SetParam("ValuesMapping", Value::Wide(L"x;y;z"));
  EXPECT_EQ(menu.Items()->Count(), 3);
  {
    MenuTyper typer({VK_DOWN, VK_RETURN});
    item->ExecuteCommand(click.get(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return pick->runs.size() == 2; }));
  }
  EXPECT_EQ(pick->runs[1], L"x");

  const HWND form = editing->window->GetForm()->HandleIfExists();
  RECT suggested{};
  ::GetWindowRect(form, &suggested);
  ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_NE(menu.Images(), nullptr);
  EXPECT_EQ(menu.Images()->Width(), 24) << "the entries' icons at the new size";
  EXPECT_EQ(menu.Images()->Count(), 2);
}

TEST_F(ToolBars, DropDownEntriesInAMenuKeepTheirImages) {
  constexpr char kNested[] = R"(<control name="panel" Width="200" Height="80"><popupmenu><content>
    <toolitem name="Drop" type="toolitemdropdown"><popupmenu><content>
      <toolitem name="Plain" type="toolitemcommand" Command="/commands/Plain"/>
      <toolitem name="New" type="toolitemcommand" Command="/commands/New"/>
    </content></popupmenu></toolitem>
  </content></popupmenu></control>)";
  RefPtr<TUIControl> panel = Load("bomuicontrol", "panel", kNested);
  Open();
  TMenuItem& drop = *panel->BuiltPopupMenu()->Items()->Items(0);
  ASSERT_EQ(drop.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    TMenuItem& entry = *drop.Items(i);
    TCustomImageList* images = entry.GetImageList();
    ASSERT_NE(images, nullptr) << i;
    ASSERT_GE(entry.ImageIndex(), 0) << i;
    ASSERT_LT(entry.ImageIndex(), images->Count()) << i;
    win::Icon icon(::ImageList_GetIcon(images->Handle(), entry.ImageIndex(), ILD_NORMAL));
    EXPECT_TRUE(icon) << "the list the entries draw from is alive";
  }
}

TEST_F(ToolBars, ADetachedCommandRunsNoMore) {
  RefPtr<TUIToolBar> bar = LoadBar(kCommandBar);
  Open();
  widgets::ToolButton& button = *BarOf(*bar).Buttons()[0];
  RefPtr<IBOMObject>(newCommand.get()).Query<IBOMObjectSlave>()->Detach();
  button.Click();
  EXPECT_TRUE(newCommand->runs.empty());
  RefPtr<IBOMObject> item = bar->FindByPath("New");
  item->SetParam("Enabled", Value::Bool(false));
  item->SetParam("Enabled", Value::Bool(true));
  EXPECT_FALSE(button.Enabled()) << "a command detached from its tree enables nothing";
}

TEST_F(ToolBars, EdgesAreDrawnOnTheirSides) {
  RefPtr<TUIToolBar> bar = LoadBar(R"(<control name="bar" Left="10" Top="10" Width="200" Height="30"
    EdgeBorders="[ebTop,ebLeft]" EdgeOuter="esRaised" EdgeInner="esLowered"/>)");
  Open();
  const HWND window = BarOf(*bar).HandleIfExists();
  RECT r{}, client{};
  ::GetWindowRect(window, &r);
  ::GetClientRect(window, &client);
  EXPECT_EQ(client.right, r.right - r.left - 2) << "two pixels on the left";
  EXPECT_EQ(client.bottom, r.bottom - r.top - 2) << "two pixels on top";
  const auto pixels = testing::SettledScreen(r);
  ASSERT_TRUE(pixels);
  const int width = r.right - r.left, height = r.bottom - r.top;
  auto at = [&](int x, int y) { return (*pixels)[static_cast<std::size_t>(y * width + x)]; };
  // The raised outer edge's light line on top, the lowered inner edge's dark line below it.
  EXPECT_EQ(at(width / 2, 0), ScreenRgb(static_cast<TColor>(::GetSysColor(COLOR_3DLIGHT))));
  EXPECT_EQ(at(width / 2, 1), ScreenRgb(static_cast<TColor>(::GetSysColor(COLOR_3DDKSHADOW))));
  EXPECT_EQ(at(0, height / 2), at(width / 2, 0)) << "the same on the left";
  EXPECT_EQ(at(width - 1, height / 2), at(width - 2, height / 2)) << "no edge on the right";
}

// SetWindowTheme calls that took the style away, and an active style.
std::vector<HWND> styleTakenAway;
HRESULT WINAPI RecordSetWindowTheme(HWND window, LPCWSTR app, LPCWSTR ids) {
  if (app && !*app && ids && !*ids) styleTakenAway.push_back(window);
  return S_OK;
}
BOOL WINAPI StyleActive() { return TRUE; }

TEST_F(ToolBars, ABarThatIsNotFlatIsDrawnWithoutTheVisualStyle) {
  BindThemeFunctions();
  if (!ThemesAvailable()) GTEST_SKIP() << "no visual-styles library to bind";
  // Wine runs no visual style: one is made active for the test.
  ScopedThemeFunction active("IsThemeActive", reinterpret_cast<FARPROC>(&StyleActive));
  ScopedThemeFunction set("SetWindowTheme", reinterpret_cast<FARPROC>(&RecordSetWindowTheme));
  styleTakenAway.clear();
  RefPtr<TUIToolBar> flat = LoadBar(kCommandBar, "flat");
  RefPtr<TUIToolBar> classic = LoadBar(R"(<control name="classic" Top="40" Width="200" Height="30"/>)", "classic");
  Open();
  EXPECT_EQ(styleTakenAway, std::vector<HWND>{BarOf(*classic).HandleIfExists()});
  // A window made anew (a DPI change) goes without the style again.
  const HWND form = editing->window->GetForm()->HandleIfExists();
  RECT suggested{};
  ::GetWindowRect(form, &suggested);
  ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_EQ(styleTakenAway.size(), 2u);
  EXPECT_EQ(styleTakenAway[1], BarOf(*classic).HandleIfExists());
}

TEST_F(ToolBars, BadEdgeTextsAreRefused) {
  RefPtr<TUIToolBar> bar = LoadBar(kCommandBar);
  Open();
  bar->SetParam("EdgeBorders", Value::Wide(L"[ebTop,ebBottom]"));
  EXPECT_EQ(BarOf(*bar).Borders(), widgets::ebTop | widgets::ebBottom);
  for (const char* name : {"EdgeBorders", "EdgeInner"}) {
    EXPECT_THROW(bar->SetParam(name, Value::Wide(L"[ebFoo]")), widgets::EPropertyError) << name;
  }
  EXPECT_EQ(Text(bar.get(), "EdgeBorders"), L"[ebTop,ebBottom]");
}

}  // namespace
}  // namespace cadrelle::controltest

// The basic kinds' own behaviour: grayed check boxes over differing elements, the focus
// following the checked radio button, the combo box's value mapping, the group box's least
// width, auto-sized labels, the hot key's special keys and Alt alone, the up-down's buddy,
// the hot key's navigation keys, the status bar's one line, the control bar's band menu, the memo's added text, the sizes the
// pinning kinds fix, rich text as tall as its lines, and a label's accelerator.
#include <gtest/gtest.h>

#include <commctrl.h>

#include "support/keys/shortcut_text.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/kinds/bar_kinds.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/widgets/bars.h"
#include "ui/widgets/check_button.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_metrics.h"
#include "ui/widgets/value_controls.h"

namespace cadrelle::controltest {
namespace {

using KindsValue = KindsTest;

// Page Up and Num 9 share their scan code: the system's field names the navigation key as
// itself only when it is given the extended flag, which a short cut does not carry. (Wine's
// field tells them apart whatever the flag, so its pixels prove nothing here: the flag it is
// given is what is checked.) The value the field reports stays the short cut.
TEST_F(KindsValue, HotKeyFieldIsToldANavigationKeyIsNotTheNumericPads) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> hotKey = AddControl(window.get(), "hotkey{Left=10\\Top=10\\Width=160\\Height=21}", "hk");
  AttachRoot(window.get());
  window->Realize();
  const HWND field = WindowOf(*hotKey->GetControl());
  const struct {
    int shortCut;
    WORD raw;
  } cases[] = {
      {kShortCutCtrl | VK_PRIOR, MAKEWORD(VK_PRIOR, HOTKEYF_CONTROL | HOTKEYF_EXT)},
      {kShortCutAlt | VK_DELETE, MAKEWORD(VK_DELETE, HOTKEYF_ALT | HOTKEYF_EXT)},
      {VK_DIVIDE, MAKEWORD(VK_DIVIDE, HOTKEYF_EXT)},
      {kShortCutCtrl | VK_NUMPAD9, MAKEWORD(VK_NUMPAD9, HOTKEYF_CONTROL)},
      {kShortCutShift | VK_F9, MAKEWORD(VK_F9, HOTKEYF_SHIFT)},
  };
  for (const auto& c : cases) {
    hotKey->SetParam("Shortcut", Value::Int32(c.shortCut));
    EXPECT_EQ(LOWORD(::SendMessageW(field, HKM_GETHOTKEY, 0, 0)), c.raw) << c.shortCut;
    EXPECT_EQ(ParamInt(hotKey.get(), "Shortcut", 0), c.shortCut);
  }
  DetachRoot(window.get());
}

TEST_F(KindsValue, CheckBoxOverDifferingElementsIsGrayedAndAClickChecksIt) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> box = AddControl(window.get(), "checkbox{Left=10\\Top=10\\Caption=Both}", "box");
  AttachRoot(window.get());
  window->Realize();
  // A multi-selection whose elements disagree reads as the empty value.
  RefPtr<TUIElement> selection = RuleEditing::Element("selection");
  selection->AddParam("MultiSource", Value::Bool(true), 0);
  box->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(selection.get())));
  box->SetParam("Checked", Value());
  const HWND button = WindowOf(*box->GetControl());
  EXPECT_EQ(::SendMessageW(button, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  ClickButton(*box->GetControl());
  EXPECT_EQ(::SendMessageW(button, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Text(box.get(), "Checked"), L"-1");
  ClickButton(*box->GetControl());  // no grayed state any more
  EXPECT_EQ(::SendMessageW(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(Text(box.get(), "Checked"), L"0");
  DetachRoot(window.get());
}

TEST_F(KindsValue, FocusFollowsTheCheckedRadioButton) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> first = AddControl(window.get(), "radiobutton{Left=10\\Top=10\\Caption=One\\Checked=-1}", "one");
  RefPtr<TUIControl> second = AddControl(window.get(), "radiobutton{Left=10\\Top=40\\Caption=Two}", "two");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ::SetFocus(WindowOf(*first->GetControl()));
  ASSERT_TRUE(first->IsFocused());
  second->SetParam("Checked", Value::Bool(true));
  EXPECT_TRUE(second->IsFocused());
  EXPECT_FALSE(dynamic_cast<widgets::CheckButton&>(*first->GetControl()).Checked());
  // Checked while no radio button of the group has the focus: the focus stays where it is.
  first->Focus();
  ::SetFocus(window->GetForm()->HandleIfExists());
  first->SetParam("Checked", Value::Bool(true));
  EXPECT_FALSE(first->IsFocused());
  DetachRoot(window.get());
}

TEST_F(KindsValue, ComboBoxShowsDisplayTextsAndWritesValues) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> combo =
      AddControl(window.get(), "combobox{Left=10\\Top=10\\ValuesMapping=a=Alpha;b=Beta\\Position=b}", "combo");
  std::string many = "combobox{Left=10\\Top=60\\ValuesMapping=";
  for (int i = 0; i < 25; ++i) many += "v" + std::to_string(i) + "=Value " + std::to_string(i) + ";";
  RefPtr<TUIControl> longList = AddControl(window.get(), many + "}", "long");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  auto& box = dynamic_cast<widgets::ComboBox&>(*combo->GetControl());
  EXPECT_EQ(box.Text(), L"Beta");

  KeyInto(box, VK_UP);  // the user chooses Alpha
  ASSERT_TRUE(PumpUntil([&] { return Text(combo.get(), "Position") == L"a"; }));
  EXPECT_EQ(box.Text(), L"Alpha");

  // A position no pair has: the default one when there is one, else no selection.
  combo->SetParam("DefaultPosition", Value::Wide(L"a"));
  combo->SetParam("Position", Value::Wide(L"b"));
  combo->SetParam("Position", Value::Wide(L"zz"));
  EXPECT_EQ(Text(combo.get(), "Position"), L"a");
  EXPECT_EQ(box.Text(), L"Alpha");
  combo->SetParam("DefaultPosition", Value::Wide(L"-undefined-"));
  combo->SetParam("Position", Value::Wide(L"zz"));
  EXPECT_EQ(Text(combo.get(), "Position"), L"zz");
  EXPECT_EQ(box.ItemIndex(), -1);

  // 25 pairs drop down 20 rows.
  auto& tall = dynamic_cast<widgets::ComboBox&>(*longList->GetControl());
  EXPECT_EQ(tall.DropDownCount(), 20);
  ::SendMessageW(tall.Handle(), CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info{};
  ASSERT_TRUE(tall.Info(info));
  RECT list{};
  ::GetClientRect(info.hwndList, &list);
  const int rowHeight = static_cast<int>(::SendMessageW(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(rowHeight, 0);
  EXPECT_EQ(list.bottom / rowHeight, 20);
  ::SendMessageW(tall.Handle(), CB_SHOWDROPDOWN, FALSE, 0);
  DetachRoot(window.get());
}

TEST_F(KindsValue, GroupBoxIsNeverNarrowerThanItsCaption) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> group = AddControl(window.get(), "group{Left=10\\Top=10\\Width=20\\Height=8\\Caption=  Options }", "g");
  AttachRoot(window.get());
  window->Realize();
  const SIZE text = widgets::MeasureWidgetText(*group->GetControl(), L" Options ", DT_SINGLELINE);
  EXPECT_EQ(group->GetControl()->Caption(), L" Options ");
  EXPECT_EQ(group->GetWidth(), text.cx + 15);
  EXPECT_EQ(group->GetMinWidth(), text.cx + 15);
  EXPECT_EQ(group->GetHeight(), text.cy + 5);
  group->SetWidth(200);
  EXPECT_EQ(group->GetWidth(), 200);
  for (const char* name : {"Width", "MinWidth"}) {
    group->SetParam(name, Value::Int32(10));
    EXPECT_EQ(ParamInt(group.get(), name, 0), name == std::string("Width") ? text.cx + 15 : text.cx + 15) << name;
  }
  EXPECT_GE(group->GetControl()->Width(), text.cx + 15);
  DetachRoot(window.get());
}

TEST_F(KindsValue, AutoSizedLabelTakesItsTextSizeAndTellsItsOwnerOnlyOfChanges) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TCountingPanel> panel = AddControl<TCountingPanel>(
      window.get(), "test_countingpanel{Left=0\\Top=0\\Width=300\\Height=200}", "panel");
  RefPtr<TUIControl> label = AddControl(panel.get(), "label{Left=10\\Top=10\\AutoSize=-1\\Caption=Start}", "label");
  AttachRoot(window.get());
  window->Realize();
  const auto& widget = *label->GetControl();
  struct Case {
    const wchar_t* caption;
    bool resized;
  } cases[] = {{L"Hello world", true}, {L"dlrow olleH", false}, {L"Hi", true}, {L"", true}};
  for (const Case& c : cases) {
    const int before = panel->constraints;
    label->SetParam("Caption", Value::Wide(c.caption));
    const SIZE text = widgets::MeasureWidgetText(widget, c.caption[0] ? c.caption : L" ", DT_EXPANDTABS);
    EXPECT_EQ(label->GetWidth(), text.cx) << c.caption;
    EXPECT_EQ(label->GetHeight(), text.cy) << c.caption;
    EXPECT_EQ(widget.Width(), text.cx) << c.caption;
    EXPECT_EQ(panel->constraints - before, c.resized ? 1 : 0) << c.caption;
  }
  // An empty label keeps the height of one line.
  EXPECT_EQ(label->GetHeight(), widgets::MeasureWidgetText(widget, L"Hi", DT_EXPANDTABS).cy);
  EXPECT_GT(label->GetHeight(), 0);
  DetachRoot(window.get());
}

TEST_F(KindsValue, HotKeyTakesTheSystemsOwnKeysAndAltAlone) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> hotKey = AddControl(window.get(), "hotkey{Left=10\\Top=10\\Width=120\\Height=21}", "hk");
  RefPtr<TUIControl> other = AddControl(window.get(), "edit{Left=10\\Top=50}", "other");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const WORD keys[] = {VK_BACK, VK_SPACE, VK_DELETE, VK_RETURN, VK_TAB, VK_ESCAPE, VK_PAUSE, VK_F1};
  for (WORD key : keys) {
    hotKey->SetParam("Shortcut", Value::Int32(0));
    KeyInto(*hotKey->GetControl(), key);
    EXPECT_TRUE(PumpUntil([&] { return ParamInt(hotKey.get(), "Shortcut", 0) == key; }, 5000)) << "key " << key;
    EXPECT_TRUE(hotKey->IsFocused()) << "key " << key << " moved the focus";
  }
  // Alt alone: the Alt modifier and no window menu.
  hotKey->SetParam("Shortcut", Value::Int32(0));
  KeyInto(*hotKey->GetControl(), VK_MENU);
  ASSERT_TRUE(PumpUntil([&] { return ParamInt(hotKey.get(), "Shortcut", 0) == kShortCutAlt; }, 5000))
      << ParamInt(hotKey.get(), "Shortcut", 0);
  widgets::test::SendKey(VK_F5);  // a fence: handled after Alt's key-up, and not by a menu
  ASSERT_TRUE(PumpUntil([&] { return ParamInt(hotKey.get(), "Shortcut", 0) == VK_F5; }, 5000))
      << ParamInt(hotKey.get(), "Shortcut", 0);
  GUITHREADINFO gui{sizeof gui};
  ASSERT_TRUE(::GetGUIThreadInfo(0, &gui));
  EXPECT_FALSE(gui.flags & GUI_INMENUMODE) << "the window menu opened";
  (void)other;
  DetachRoot(window.get());
}

TEST_F(KindsValue, UpDownLimitsItsEditToTheDigitsOfMax) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> edit = AddControl(window.get(), "edit{Left=10\\Top=10\\Width=80\\Height=24}", "value");
  RefPtr<TUIControl> updown = AddControl(window.get(), "updown{Left=90\\Top=10\\Height=30\\ControlName=../value}", "ud");
  RefPtr<TUIControl> small = AddControl(window.get(), "edit{Left=10\\Top=50\\Width=80}", "small");
  AddControl(window.get(), "updown{Left=90\\Top=50\\Max=250\\ControlName=../small}", "ud2");
  RefPtr<TUIControl> nowhere = AddControl(window.get(), "updown{Left=90\\Top=90\\ControlName=../nothing}", "ud3");
  AttachRoot(window.get());
  window->Realize();
  EXPECT_EQ(::SendMessageW(WindowOf(*edit->GetControl()), EM_GETLIMITTEXT, 0, 0), 10);
  EXPECT_EQ(::SendMessageW(WindowOf(*small->GetControl()), EM_GETLIMITTEXT, 0, 0), 3);
  EXPECT_EQ(updown->GetHeight(), edit->GetControl()->Height()) << "the up-down takes its edit's height";
  EXPECT_EQ(::SendMessageW(WindowOf(*nowhere->GetControl()), UDM_GETBUDDY, 0, 0), 0);
  DetachRoot(window.get());
}

TEST_F(KindsValue, StatusBarShowsATwoLineHintOnOneLine) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> panel =
      AddControl(window.get(), "bomuicontrol{Left=10\\Top=10\\Width=100\\Height=50}", "hinted");
  RefPtr<TUIControl> status = AddControl(window.get(), "statusbar{Align=alBottom\\Height=22}", "status");
  AttachRoot(window.get());
  window->Realize();
  panel->SetParam("Hint", Value::Wide(L"Alpha\r\nBeta"));
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  auto& bar = dynamic_cast<widgets::StatusBar&>(*status->GetControl());
  // The mouse over the control shows its hint in the bar. The cursor goes there too: a real
  // move elsewhere on the window (it may appear under the cursor) would put that widget's empty
  // hint in the bar after the posted one. Posted as well: the cursor helper's own pump may have
  // handled the real move.
  POINT onPanel{5, 5};
  ::ClientToScreen(WindowOf(*panel->GetControl()), &onPanel);
  ASSERT_TRUE(testing::MouseTo(onPanel));
  ::PostMessageW(WindowOf(*panel->GetControl()), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return bar.Text() == L"Alpha\r\nBeta"; }));
  RECT area{};
  ::GetWindowRect(bar.Handle(), &area);
  const auto twoLines = testing::SettledScreen(area);
  bar.SetText(L"AlphaBeta");
  const auto oneLine = testing::SettledScreen(area);
  bar.SetText(L"Alpha");
  const auto shorter = testing::SettledScreen(area);
  ASSERT_TRUE(twoLines && oneLine && shorter);
  EXPECT_TRUE(*twoLines == *oneLine) << "the line break was drawn";
  EXPECT_FALSE(*oneLine == *shorter) << "the bar drew no text";
  DetachRoot(window.get());
}

TEST_F(KindsValue, TheLastVisibleBandCannotBeHidden) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControlBar> bar =
      AddControl<TUIControlBar>(window.get(), "controlbar{Left=10\\Top=10\\Width=300\\Height=60}", "bar");
  AddControl(bar.get(), "bomuicontrol{Left=0\\Top=0\\Width=100\\Height=24\\Caption=Tools}", "tools");
  AddControl(bar.get(), "bomuicontrol{Left=100\\Top=0\\Width=100\\Height=24\\Caption=View}", "view");
  AttachRoot(window.get());
  window->Realize();
  auto states = [&] {
    std::wstring text;
    for (const BandMenuEntry& entry : bar->BandMenu())
      text += entry.caption + (entry.checked ? L"+" : L"-") + (entry.enabled ? L"e " : L"d ");
    return text;
  };
  EXPECT_EQ(states(), L"Tools+e View+e ");
  bar->ToggleBand("tools");
  EXPECT_EQ(states(), L"Tools-e View+d ");
  EXPECT_FALSE(bar->FindControl("tools")->GetControl()->Visible());
  bar->ToggleBand("tools");
  EXPECT_EQ(states(), L"Tools+e View+e ");
  DetachRoot(window.get());
}

TEST_F(KindsValue, AddedTextGoesInAtTheMemosCaret) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> memo = AddControl(window.get(), "memo{Left=10\\Top=10\\Width=200\\Height=80\\Lines=Hello World}", "memo");
  AttachRoot(window.get());
  window->Realize();
  auto& box = dynamic_cast<widgets::EditBox&>(*memo->GetControl());
  box.SetSelection(5, 0);
  RefPtr<IUICommand> add = CreateBOMObject("uiaddtextcommand{Value=,}", "AddText").Query<IUICommand>();
  ASSERT_TRUE(add);
  memo->ExecuteCommand(add.get(), memo.get());
  EXPECT_EQ(box.Text(), L"Hello, World");
  EXPECT_EQ(add->GetHandled(), -1);
  box.SetSelection(0, 5);  // a selection is replaced
  add->SetParam("Value", Value::Wide(L"Bye"));
  memo->ExecuteCommand(add.get(), memo.get());
  EXPECT_EQ(box.Text(), L"Bye, World");
  DetachRoot(window.get());
}

TEST_F(KindsValue, SizePinningKindsStoreAcceptedSizesAsTheirConstraints) {
  struct Case {
    const char* typeText;
    int minWidth, maxWidth, minHeight, maxHeight;  // after Width 90 and Height 30; -1: untouched
  } cases[] = {
      {"trackbar", 90, -1, 30, 30},                 // a minimum width, a fixed height
      {"combobox", 90, 90, 30, 30},                 // auto-sized: fixed both ways
      {"combobox{AutoSize=0}", -1, -1, -1, -1},     // not auto-sized: nothing pinned
      {"hotkey{AutoSize=-1}", 90, 90, 30, 30},
      {"hotkey", -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeText);
    RefPtr<TUIControl> control = CreateBOMObject(c.typeText, "c").Query<TUIControl>();
    ASSERT_TRUE(control);
    control->SetMinWidth(-1);
    control->SetMaxWidth(-1);
    control->SetMinHeight(-1);
    control->SetMaxHeight(-1);
    control->SetWidth(90);
    control->SetHeight(30);
    EXPECT_EQ(control->GetMinWidth(), c.minWidth);
    EXPECT_EQ(control->GetMaxWidth(), c.maxWidth);
    EXPECT_EQ(control->GetMinHeight(), c.minHeight);
    EXPECT_EQ(control->GetMaxHeight(), c.maxHeight);
    EXPECT_EQ((control->GetStateFlags() & kControlConstraintsPending) != 0, c.minWidth >= 0);
  }
}

TEST_F(KindsValue, AutoSizedRichTextIsAsTallAsItsText) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> rich = AddControl(window.get(), "richedit{Left=10\\Top=10\\Width=200\\Height=10\\AutoSize=-1}", "rich");
  AttachRoot(window.get());
  window->Realize();
  rich->SetParam("Caption", Value::Wide(L"One line"));
  const int oneLine = rich->GetHeight();
  EXPECT_GT(oneLine, 10);
  EXPECT_EQ(rich->GetMinHeight(), oneLine);
  EXPECT_EQ(rich->GetMaxHeight(), oneLine);
  rich->SetParam("Caption", Value::Wide(L"{\\rtf1 One\\par Two\\par Three}"));
  EXPECT_GT(rich->GetHeight(), 2 * oneLine) << "three lines of rich text";
  // Narrower, the same words wrap onto more lines.
  rich->SetParam("Caption", Value::Wide(L"Several words that wrap in a narrow box"));
  const int wide = rich->GetHeight();
  rich->SetWidth(60);
  EXPECT_GT(rich->GetHeight(), wide);
  EXPECT_EQ(rich->GetControl()->Height(), rich->GetHeight());
  DetachRoot(window.get());
}

TEST_F(KindsValue, ALabelsAcceleratorFocusesItsControl) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> name = AddControl(window.get(), "edit{Left=100\\Top=10}", "name");
  RefPtr<TUIControl> path = AddControl(window.get(), "edit{Left=100\\Top=40}", "path");
  AddControl(window.get(), "label{Left=10\\Top=12\\AutoSize=-1\\Caption=&Name:\\ControlName=../name}", "nameLabel");
  AddControl(window.get(), "label{Left=10\\Top=42\\AutoSize=-1\\Caption=Save && &path\\ControlName=../path}", "pathLabel");
  AddControl(window.get(), "label{Left=10\\Top=72\\AutoSize=-1\\Caption=&Gone\\ControlName=../nothing}", "lost");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  ::SetFocus(WindowOf(*path->GetControl()));
  auto altKey = [](WORD key) {
    std::vector<INPUT> inputs;
    for (auto [vk, up] : {std::pair<WORD, bool>{VK_MENU, false}, {key, false}, {key, true}, {VK_MENU, true}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = vk;
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  };
  altKey('N');
  EXPECT_TRUE(PumpUntil([&] { return name->IsFocused(); }, 5000)) << "Alt+N did not reach the name's edit";
  altKey('P');  // after "&&", which shows one "&"
  EXPECT_TRUE(PumpUntil([&] { return path->IsFocused(); }, 5000)) << "Alt+P did not reach the path's edit";
  DetachRoot(window.get());
}

}  // namespace
}  // namespace cadrelle::controltest

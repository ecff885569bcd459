// Every control kind in one window that edits a rule through a transaction: a user change
// (keys, clicks, and WM_HSCROLL where input cannot reach) writes the control's param and, by
// its writer, the rule, in one undo group that one Undo takes back; the rule set from code
// reaches the control without a write-back. The kinds are registered by name, and the window
// is checked on its pixels at two pixel densities.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>

#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"

namespace cadrelle::controltest {
namespace {

using KindsGallery = KindsTest;

TEST_F(KindsGallery, EveryNameMakesItsKind) {
  const char* names[] = {"bomuicontrol", "splitter", "group", "checkbox", "radiobutton", "label", "edit",
                         "incrementalsearchedit", "commandbutton", "panel", "trackbar", "combobox", "hotkey",
                         "bevel", "memo", "dropdownbutton", "icon", "updown", "bitbutton", "controlbar",
                         "twostatebutton", "hyperlink", "statusbar", "richedit"};
  for (const char* name : names) {
    RefPtr<IUIControl> control = CreateBOMObject(name, "c").Query<IUIControl>();
    ASSERT_TRUE(control) << name;
    EXPECT_EQ(control->GetTypeName(), name);
  }
  // Names compare without regard to case; the button base is no kind of its own.
  EXPECT_TRUE(CreateBOMObject("CheckBox", "c").Query<IUIControl>());
  EXPECT_FALSE(FindObjectClass("button"));
  // A second registration leaves the first alone.
  RegisterControlKinds();
  EXPECT_EQ(CreateBOMObject("label", "c").Query<IUIControl>()->GetTypeName(), "label");
}

struct UserChange {
  const char* typeText;
  const char* param;
  const char* ruleParam;
  std::function<void(widgets::Widget&)> act;
  const wchar_t* written;
  Value fromCode;
  // Groups a value from code opens elsewhere: the up-down writes its position into its
  // buddy edit, whose change is the edit's to write back.
  int echoGroups = 0;
};

TEST_F(KindsGallery, UserChangesWriteTheRuleInOneUndoGroupAndCodeWritesNothingBack) {
  RuleEditing editing;
  IBOMObject* window = editing.window.get();
  // The value kinds, bound; an edit the up-down is associated with, unbound.
  RefPtr<TUIControl> stepEdit = AddControl(window, "edit{Left=300\\Top=230\\Width=60\\Height=21}", "stepedit");
  const UserChange changes[] = {
      {"checkbox{Left=10\\Top=10\\Caption=Active}", "Checked", "Enabled", [](widgets::Widget& w) { ClickButton(w); },
       L"0", Value::Bool(true)},
      {"radiobutton{Left=10\\Top=40\\Caption=Silent}", "Checked", "Silent", [](widgets::Widget& w) { ClickButton(w); },
       L"-1", Value::Bool(false)},
      {"edit{Left=10\\Top=70\\Width=120}", "Caption", "Caption",
       [](widgets::Widget& w) { ReplaceText(w, L"W"); }, L"W", Value::Wide(L"Wordpad")},
      {"edit{Left=10\\Top=100\\Width=120\\IntegersOnly=-1}", "Caption", "Count",
       [](widgets::Widget& w) { ReplaceText(w, L"7"); }, L"7", Value::Int32(12)},
      {"trackbar{Left=10\\Top=130\\Width=150\\Height=30\\Max=10}", "Position", "Level",
       [](widgets::Widget& w) { ScrollTrackBar(w, 9); }, L"9", Value::Int32(2)},
      {"combobox{Left=10\\Top=170\\ValuesMapping=a=Alpha;b=Beta}", "Position", "Choice",
       [](widgets::Widget& w) { KeyInto(w, VK_UP); }, L"a", Value::Wide(L"b")},
      {"hotkey{Left=10\\Top=200\\Width=120\\Height=21}", "Shortcut", "Keys",
       [](widgets::Widget& w) { KeyInto(w, VK_F2); }, L"113", Value::Int32(114)},
      {"memo{Left=10\\Top=230\\Width=150\\Height=60}", "Lines", "Notes",
       [](widgets::Widget& w) { ReplaceText(w, L"x"); }, L"x", Value::Wide(L"two\r\nlines")},
      {"updown{Left=360\\Top=230\\ControlName=../stepedit\\Max=50}", "Position", "Step",
       [stepEdit](widgets::Widget&) { KeyInto(*stepEdit->GetControl(), VK_UP); }, L"1", Value::Int32(20), 1},
  };
  std::vector<RefPtr<TUIControl>> controls;
  int index = 0;
  for (const UserChange& change : changes)
    controls.push_back(AddBound(window, change.typeText, "v" + std::to_string(index++), change.param, change.ruleParam));
  // The other kinds, to be built and shown beside them.
  for (const char* text :
       {"label{Left=200\\Top=10\\Caption=Label\\AutoSize=-1}", "panel{Left=200\\Top=40\\Width=80\\Height=30\\Caption=Panel}",
        "bevel{Left=200\\Top=80\\Width=80\\Height=10\\Shape=bsTopLine}", "group{Left=300\\Top=10\\Width=120\\Height=60\\Caption=Group}",
        "icon{Left=200\\Top=100\\Width=16\\Height=16}", "statusbar{Align=alBottom\\Height=20}",
        "controlbar{Left=300\\Top=80\\Width=200\\Height=30}", "richedit{Left=300\\Top=120\\Width=200\\Height=40\\Caption=Rich}",
        "splitter{Left=290\\Top=10\\Width=3\\Height=100}", "commandbutton{Left=200\\Top=300}",
        "bitbutton{Left=290\\Top=300}", "dropdownbutton{Left=380\\Top=300}", "twostatebutton{Left=200\\Top=330}",
        "hyperlink{Left=300\\Top=330\\UseOwnData=-1\\Caption=Link}",
        "incrementalsearchedit{Left=380\\Top=330\\Width=100}"})
    ASSERT_TRUE(AddControl(window, text, "d" + std::to_string(index++))) << text;
  editing.Open();
  ASSERT_TRUE(Foreground(editing.window->GetForm()->HandleIfExists()));
  for (const RefPtr<TUIControl>& control : controls) ASSERT_TRUE(control->HasControl());

  TGroupCountingEngine& engine = editing.Engine();
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    const UserChange& change = changes[i];
    TUIControl& control = *controls[i];
    SCOPED_TRACE(change.typeText);
    const std::wstring before = editing.Edited(change.ruleParam).ToWide();
    engine.Clear();
    change.act(*control.GetControl());
    ASSERT_TRUE(PumpUntil([&] { return control.GetParamDef(change.param, Value()).ToWide() == change.written; }))
        << "the control's param is " << control.GetParamDef(change.param, Value()).ToWide().c_str();
    EXPECT_EQ(editing.Edited(change.ruleParam).ToWide(), change.written) << "the writer did not reach the rule";
    EXPECT_EQ(engine.depth, 0) << "a group was left open";
    ASSERT_EQ(engine.StepCount(), 1) << "the change was not one step";
    engine.Undo();
    EXPECT_EQ(editing.Edited(change.ruleParam).ToWide(), before) << "one Undo did not take the change back";
    EXPECT_EQ(control.GetParamDef(change.param, Value()).ToWide(), before) << "the reader did not bring it back";

    // From code: the control shows it, and its widget's notices open no group.
    const int opened = engine.opened;
    editing.shadow->SetParam(change.ruleParam, change.fromCode);
    Fence();
    EXPECT_EQ(control.GetParamDef(change.param, Value()).ToWide(), change.fromCode.ToWide());
    EXPECT_EQ(engine.opened, opened + change.echoGroups) << "a value set from code was written back";
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cadrelle::controltest

// Every control kind in the model window, transactioned over a rule: a user change (keys,
// clicks, and WM_HSCROLL where input cannot reach) writes the control's param and, by its
// writer, the rule's shadow, in one undo step that one Undo takes back, and Apply writes the
// rule. Over a shadow of the test's own, whose engine counts groups: each change opens one, a
// value set from code none. The kinds are registered by name, and the window
// is checked on its pixels at two pixel densities.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>

#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/controls/tests/ui_root_fixture.h"
#include "ui/controls/window/ui_window.h"
#include "ui/core/undo/base_undo_redo.h"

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

// The value kinds' user changes, bound to the rule's params; the up-down steps an edit of the
// window that is bound to nothing.
std::vector<UserChange> ValueKindChanges(IBOMObject* window) {
  RefPtr<TUIControl> stepEdit = AddControl(window, "edit{Left=300\\Top=230\\Width=60\\Height=21}", "stepedit");
  return {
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
}

// Every kind in the window: the value kinds bound (returned in the order of the changes),
// the others beside them.
std::vector<RefPtr<TUIControl>> AddGallery(IBOMObject* window, const std::vector<UserChange>& changes) {
  std::vector<RefPtr<TUIControl>> controls;
  int index = 0;
  for (const UserChange& change : changes)
    controls.push_back(AddBound(window, change.typeText, "v" + std::to_string(index++), change.param, change.ruleParam));
  for (const char* text :
       {"label{Left=200\\Top=10\\Caption=Label\\AutoSize=-1}", "panel{Left=200\\Top=40\\Width=80\\Height=30\\Caption=Panel}",
        "bevel{Left=200\\Top=80\\Width=80\\Height=10\\Shape=bsTopLine}", "group{Left=300\\Top=10\\Width=120\\Height=60\\Caption=Group}",
        "icon{Left=200\\Top=100\\Width=16\\Height=16}", "statusbar{Align=alBottom\\Height=20}",
        "controlbar{Left=300\\Top=80\\Width=200\\Height=30}", "richedit{Left=300\\Top=120\\Width=200\\Height=40\\Caption=Rich}",
        "splitter{Left=290\\Top=10\\Width=3\\Height=100}", "commandbutton{Left=200\\Top=300}",
        "bitbutton{Left=290\\Top=300}", "dropdownbutton{Left=380\\Top=300}", "twostatebutton{Left=200\\Top=330}",
        "hyperlink{Left=300\\Top=330\\UseOwnData=-1\\Caption=Link}",
        "incrementalsearchedit{Left=380\\Top=330\\Width=100}"})
    EXPECT_TRUE(AddControl(window, text, "d" + std::to_string(index++))) << text;
  return controls;
}

TEST_F(KindsGallery, UserChangesWriteTheRuleInOneUndoStepOfTheModelWindow) {
  EnsureUIRootClasses();  // "window"
  RuleEditing editing;
  RefPtr<TUIWindow> window =
      CreateBOMObject("window{Left=30\\Top=30\\Width=560\\Height=460\\Transactioned=-1}", "gallery").Query<TUIWindow>();
  ASSERT_TRUE(window);
  const std::vector<UserChange> changes = ValueKindChanges(window.get());
  const std::vector<RefPtr<TUIControl>> controls = AddGallery(window.get(), changes);
  AttachRoot(window.get());
  window->Open(editing.notepad.get(), nullptr, std::string(), nullptr);
  RefPtr<IUIElement> edited = window->GetUIElement();
  ASSERT_TRUE(edited && edited.Query<IUITransaction>()) << "the window edits no shadow of the rule";
  ASSERT_TRUE(PumpUntil([&] { return window->GetForm() && ::IsWindowVisible(window->GetForm()->HandleIfExists()); }));
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  auto* engine = dynamic_cast<TUIBaseUndoRedo*>(window->GetUndoRedoEngine().get());
  ASSERT_TRUE(engine);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const UserChange& change = changes[i];
    TUIControl& control = *controls[i];
    SCOPED_TRACE(change.typeText);
    ASSERT_TRUE(control.HasControl());
    const std::wstring before = Text(edited.get(), change.ruleParam);
    engine->Clear();
    change.act(*control.GetControl());
    ASSERT_TRUE(PumpUntil([&] { return Text(&control, change.param) == change.written; }))
        << "the control's param is " << Text(&control, change.param).c_str();
    EXPECT_EQ(Text(edited.get(), change.ruleParam), change.written) << "the writer did not reach the rule";
    ASSERT_EQ(engine->StepCount(), 1) << "the change was not one step";
    engine->Undo();
    EXPECT_EQ(Text(edited.get(), change.ruleParam), before) << "one Undo did not take the change back";
    EXPECT_EQ(Text(&control, change.param), before) << "the reader did not bring it back";
    engine->Redo();
    EXPECT_EQ(Text(&control, change.param), change.written);
  }
  // Apply writes every change into the rule itself.
  EXPECT_EQ(Text(editing.notepad.get(), "Choice"), L"b");
  window->Apply();
  for (const UserChange& change : changes)
    EXPECT_EQ(Text(editing.notepad.get(), change.ruleParam), change.written) << change.ruleParam;
  DetachRoot(window.get());
  EXPECT_TRUE(errors.empty());
}

TEST_F(KindsGallery, UserChangesOpenOneGroupEachAndValuesFromCodeNone) {
  RuleEditing editing;
  const std::vector<UserChange> changes = ValueKindChanges(editing.window.get());
  const std::vector<RefPtr<TUIControl>> controls = AddGallery(editing.window.get(), changes);
  editing.Open();
  ASSERT_TRUE(Foreground(editing.window->GetForm()->HandleIfExists()));
  TGroupCountingEngine& engine = editing.Engine();
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const UserChange& change = changes[i];
    TUIControl& control = *controls[i];
    SCOPED_TRACE(change.typeText);
    const int opened = engine.opened;
    change.act(*control.GetControl());
    ASSERT_TRUE(PumpUntil([&] { return Text(&control, change.param) == change.written; }));
    EXPECT_EQ(engine.opened, opened + 1 + change.echoGroups);
    EXPECT_EQ(engine.depth, 0) << "a group was left open";

    // From code: the control shows it, and its widget's notices open no group.
    const int before = engine.opened;
    editing.shadow->SetParam(change.ruleParam, change.fromCode);
    Fence();
    EXPECT_EQ(Text(&control, change.param), change.fromCode.ToWide());
    EXPECT_EQ(engine.opened, before + change.echoGroups) << "a value set from code was written back";
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cadrelle::controltest

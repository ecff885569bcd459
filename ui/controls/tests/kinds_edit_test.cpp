// The edits: the characters each input mode lets through, the numbers written while the user
// types (nothing while a number is only begun, signs and separators as the mode allows, either
// decimal separator under any locale), object-model names with "\" for "/", and the search
// edit that writes once the user stops typing, and a name the list refuses said in a tip at the
// edit while the user types on.
#include <gtest/gtest.h>

#include <cstring>

#include "support/text/encoding.h"
#include "ui/controls/kinds/edit_kinds.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/core/converters/converter_services.h"
#include "ui/widgets/edit_box.h"

namespace cadrelle::controltest {
namespace {

class KindsEdit : public KindsTest {
 protected:
  void TearDown() override {
    ResetConverterServices();
    KindsTest::TearDown();
  }
};

// Each character as the keyboard gives it to the edit's window.
void Chars(widgets::Widget& edit, std::wstring_view text) {
  for (wchar_t c : text) ::SendMessageW(WindowOf(edit), WM_CHAR, c, 1);
}

TEST_F(KindsEdit, EachModeLetsItsCharactersThrough) {
  struct Case {
    const char* mode;
    const wchar_t* typed;
    const wchar_t* shown;
  } cases[] = {
      {"", L"a/*:\\?", L"a/*:\\?"},
      {"IntegersOnly=-1", L"1a2-3.", L"123"},
      {"IntegersOnly=-1\\NegativeAllowed=-1", L"-1-2", L"-12"},
      {"FloatingPoint=-1", L"1.5,2x", L"1.52"},
      {"FloatingPoint=-1", L"2,5.1", L"2.51"},  // shown again as the number written
      {"FilePath=-1", L"c:\\a*?<>|\"/b", L"c:\\ab"},
      {"FileName=-1", L"c:\\a*?<>|\"/b", L"cab"},
      {"FilePathWithWildcards=-1", L"c:\\a*?<>|\"/b", L"c:\\a*?b"},
      {"BOMCompatibleName=-1", L"a/b", L"a\\b"},
  };
  GetConverterServices().decimalSeparator = [] { return L'.'; };
  RefPtr<TStandInWindow> window = MakeWindow();
  int index = 0;
  std::vector<RefPtr<TUIControl>> edits;
  for (const Case& c : cases) {
    edits.push_back(AddControl(window.get(), std::string("edit{Left=10\\Top=") + std::to_string(10 + 25 * index) +
                                                 "\\Width=150\\" + c.mode + "}",
                               "e" + std::to_string(index)));
    ++index;
  }
  AttachRoot(window.get());
  window->Realize();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto& edit = dynamic_cast<widgets::EditBox&>(*edits[i]->GetControl());
    Chars(edit, cases[i].typed);
    EXPECT_EQ(edit.Text(), cases[i].shown) << cases[i].mode << " typed " << cases[i].typed;
  }
  // Integers are shown right-aligned.
  EXPECT_EQ(dynamic_cast<widgets::EditBox&>(*edits[1]->GetControl()).Alignment(), widgets::TextAlign::Right);
  EXPECT_TRUE(::GetWindowLongW(WindowOf(*edits[1]->GetControl()), GWL_STYLE) & ES_RIGHT);
  DetachRoot(window.get());
}

TEST_F(KindsEdit, NumbersAreWrittenOnceTheyAreNumbers) {
  RuleEditing editing;
  RefPtr<TUIControl> integers =
      AddBound(editing.window.get(), "edit{Left=10\\Top=10\\IntegersOnly=-1\\NegativeAllowed=-1}", "int", "Caption", "Count");
  RefPtr<TUIControl> positive = AddBound(editing.window.get(), "edit{Left=10\\Top=40\\IntegersOnly=-1}", "pos", "Caption", "Level");
  RefPtr<TUIControl> floating = AddBound(editing.window.get(), "edit{Left=10\\Top=70\\FloatingPoint=-1}", "float", "Caption", "Ratio");
  editing.Open();
  TGroupCountingEngine& engine = editing.Engine();
  auto& intEdit = dynamic_cast<widgets::EditBox&>(*integers->GetControl());
  intEdit.SetSelection(0, -1);
  Chars(intEdit, L"-");
  EXPECT_EQ(Text(editing.shadow.get(), "Count"), L"3") << "a lone sign was written";
  Chars(intEdit, L"1");
  EXPECT_EQ(editing.Edited("Count").ToInt32(), -1);
  Chars(intEdit, L"2");
  EXPECT_EQ(editing.Edited("Count").ToInt32(), -12);
  EXPECT_EQ(intEdit.Text(), L"-12");

  // Pasted, a negative number without NegativeAllowed is written positive.
  auto& posEdit = dynamic_cast<widgets::EditBox&>(*positive->GetControl());
  editing.shadow->SetParam("Level", Value::Int32(1));
  posEdit.SetSelection(0, -1);
  ASSERT_TRUE(::OpenClipboard(WindowOf(posEdit)));
  ::EmptyClipboard();
  const std::wstring pasted = L"-5";
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
  std::memcpy(::GlobalLock(memory), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
  ::SendMessageW(WindowOf(posEdit), WM_PASTE, 0, 0);
  EXPECT_EQ(editing.Edited("Level").ToInt32(), 5);
  EXPECT_EQ(posEdit.Text(), L"5");
  GetConverterServices().decimalSeparator = [] { return L'.'; };

  // "0." is a number on its way: nothing written, no group left open.
  auto& floatEdit = dynamic_cast<widgets::EditBox&>(*floating->GetControl());
  editing.shadow->SetParam("Ratio", Value::Double(7));
  floatEdit.SetSelection(0, -1);
  Chars(floatEdit, L"0");
  EXPECT_EQ(editing.Edited("Ratio").ToDouble(), 0.0);
  engine.Clear();
  Chars(floatEdit, L".");
  EXPECT_EQ(floatEdit.Text(), L"0.");
  EXPECT_EQ(engine.StepCount(), 0);
  EXPECT_EQ(engine.depth, 0) << "a group was left open";
  Chars(floatEdit, L"5");
  EXPECT_EQ(editing.Edited("Ratio").ToDouble(), 0.5);
  EXPECT_EQ(engine.StepCount(), 1);
  EXPECT_EQ(engine.depth, 0);
  EXPECT_EQ(floatEdit.SelStart(), static_cast<int>(floatEdit.Text().size())) << "the caret left the end";
  // A text that is no number is stored as 0.
  floatEdit.SetText(L"1.2.3");
  EXPECT_EQ(editing.Edited("Ratio").ToDouble(), 0.0);
}

// The tool tip the edit's window owns: the refusal tip; null when none shows.
HWND ShownTipOf(HWND form);

// A number the setting cannot hold (beyond the 32-bit range, however it is typed or pasted; no
// finite number) is written nowhere: the setting keeps its value, a tip says what the edit
// takes, and leaving the edit shows the stored number again. One it holds is taken.
TEST_F(KindsEdit, NumbersTheSettingCannotHoldAreRefusedAndSaid) {
  RuleEditing editing;
  RefPtr<TUIControl> integers =
      AddBound(editing.window.get(), "edit{Left=10\\Top=10\\IntegersOnly=-1\\NegativeAllowed=-1}", "int", "Caption", "Count");
  RefPtr<TUIControl> positive = AddBound(editing.window.get(), "edit{Left=10\\Top=40\\IntegersOnly=-1}", "pos", "Caption", "Level");
  RefPtr<TUIControl> floating = AddBound(editing.window.get(), "edit{Left=10\\Top=70\\FloatingPoint=-1}", "float", "Caption", "Ratio");
  GetConverterServices().decimalSeparator = [] { return L'.'; };
  editing.Open();
  const HWND form = editing.window->GetForm()->HandleIfExists();
  ASSERT_TRUE(Foreground(form));
  editing.shadow->SetParam("Ratio", Value::Double(7));
  struct Case {
    RefPtr<TUIControl> control;
    const char* param;
    const wchar_t* text;
    Value stored;  // what the setting holds afterwards
    bool refused;
  };
  const Case cases[] = {
      {integers, "Count", L"3000000000", Value::Int32(3), true},
      {integers, "Count", L"-3000000000", Value::Int32(3), true},
      {integers, "Count", L"99999999999999999999999", Value::Int32(3), true},
      {integers, "Count", L"2147483647", Value::Int32(2147483647), false},
      {integers, "Count", L"-2147483648", Value::Int32(-2147483647 - 1), false},
      {positive, "Level", L"-2147483648", Value::Int32(5), true},  // made positive, it does not fit
      {positive, "Level", L"-2147483647", Value::Int32(2147483647), false},
      {floating, "Ratio", L"nan", Value::Double(7), true},
      {floating, "Ratio", L"inf", Value::Double(7), true},
      {floating, "Ratio", L"-inf", Value::Double(7), true},
      {floating, "Ratio", L"1e999", Value::Double(7), true},
      {floating, "Ratio", L"1e300", Value::Double(1e300), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToAnsi(c.text));
    auto& edit = dynamic_cast<widgets::EditBox&>(*c.control->GetControl());
    ::SetFocus(edit.Handle());
    edit.SetText(c.text);  // as a paste gives it
    const Value stored = editing.Edited(c.param);
    if (c.stored.IsText() || stored.IsEmpty()) {
      ADD_FAILURE() << "nothing stored";
    } else if (std::string(c.param) == "Ratio") {
      EXPECT_EQ(stored.ToDouble(), c.stored.ToDouble());
    } else {
      EXPECT_EQ(stored.ToInt64(), c.stored.ToInt64());
    }
    EXPECT_EQ(ShownTipOf(form) != nullptr, c.refused);
    EXPECT_EQ(::GetFocus(), edit.Handle());
    if (!c.refused) continue;
    // Leaving the edit: the tip goes and the stored number shows.
    ::SetFocus(dynamic_cast<widgets::EditBox&>(*(c.control == floating ? integers : floating)->GetControl()).Handle());
    EXPECT_FALSE(ShownTipOf(form));
    EXPECT_NE(edit.Text(), c.text);
  }
  DetachRoot(editing.window.get());
  EXPECT_TRUE(errors.empty());
}

TEST_F(KindsEdit, EitherDecimalSeparatorWritesOneAndAHalfUnderEitherLocale) {
  RuleEditing editing;
  RefPtr<TUIControl> floating = AddBound(editing.window.get(), "edit{Left=10\\Top=10\\FloatingPoint=-1}", "f", "Caption", "Ratio");
  editing.Open();
  auto& edit = dynamic_cast<widgets::EditBox&>(*floating->GetControl());
  for (wchar_t separator : {L',', L'.'})
    for (const wchar_t* typed : {L"1,5", L"1.5"}) {
      GetConverterServices().decimalSeparator = [separator] { return separator; };
      editing.shadow->SetParam("Ratio", Value::Double(0));
      edit.SetSelection(0, -1);
      Chars(edit, typed);
      EXPECT_EQ(editing.Edited("Ratio").ToDouble(), 1.5) << "typed " << typed << " under " << static_cast<char>(separator);
      EXPECT_EQ(edit.Text(), std::wstring(L"1") + separator + L"5");
    }
}

TEST_F(KindsEdit, ObjectModelNamesTakeBackslashesForSlashes) {
  RuleEditing editing;
  RefPtr<TUIControl> name =
      AddBound(editing.window.get(), "edit{Left=10\\Top=10\\Width=150\\BOMCompatibleName=-1}", "n", "Caption", "Path");
  editing.Open();
  auto& edit = dynamic_cast<widgets::EditBox&>(*name->GetControl());
  Chars(edit, L"a/b");
  EXPECT_EQ(editing.Edited("Path").ToWide(), L"a\\b");
  edit.SetText(L"x/y/z");  // as a paste sets it
  EXPECT_EQ(edit.Text(), L"x\\y\\z");
  EXPECT_EQ(editing.Edited("Path").ToWide(), L"x\\y\\z");
}

TEST_F(KindsEdit, SearchEditWritesWhenTheUserStopsTyping) {
  RuleEditing editing;
  auto node = RefPtr<IBOMObject>(editing.window.get()).Query<TBOMObject>();
  RefPtr<IBOMObject> commands = CreateBOMObject("commands");
  node->GetChildren()->Add(commands);
  RefPtr<IBOMObject> show = CreateBOMObject("test_probecommand", "Show");
  RefPtr<IBOMObject> hide = CreateBOMObject("test_probecommand", "Hide");
  commands.Query<TBOMObject>()->AddContentItem(show);
  commands.Query<TBOMObject>()->AddContentItem(hide);
  RefPtr<TUIControl> search = AddBound(
      editing.window.get(),
      "incrementalsearchedit{Left=10\\Top=10\\Width=150\\ShowSearchPageCommand=/commands/Show\\HideSearchPageCommand=/commands/Hide}",
      "s", "Caption", "Search");
  editing.Open();
  ASSERT_TRUE(Foreground(editing.window->GetForm()->HandleIfExists()));
  auto* showProbe = dynamic_cast<TProbeCommand*>(show.get());
  auto* hideProbe = dynamic_cast<TProbeCommand*>(hide.get());
  auto& edit = dynamic_cast<widgets::EditBox&>(*search->GetControl());

  ::SetFocus(edit.Handle());
  TypeText(L"ab");
  ASSERT_TRUE(PumpUntil([&] { return edit.Text() == L"ab"; }));
  const ULONGLONG typed = ::GetTickCount64();
  EXPECT_EQ(editing.Edited("Search").ToWide(), L"") << "written while typing";
  ASSERT_TRUE(PumpUntil([&] { return editing.Edited("Search").ToWide() == L"ab"; }));
  EXPECT_GE(::GetTickCount64() - typed, 200u) << "written before the user stopped";
  EXPECT_EQ(showProbe->runs, 1);
  EXPECT_EQ(hideProbe->runs, 0);

  edit.SetSelection(0, -1);
  ::SendMessageW(edit.Handle(), WM_CLEAR, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return hideProbe->runs == 1; }));
  EXPECT_EQ(editing.Edited("Search").ToWide(), L"");
  EXPECT_EQ(showProbe->runs, 1);

  // Enter shows the page at once, and is no character of the text.
  Chars(edit, L"c");
  Chars(edit, L"\r");
  EXPECT_EQ(showProbe->runs, 2);
  EXPECT_EQ(edit.Text(), L"c");
  ASSERT_TRUE(PumpUntil([&] { return showProbe->runs == 3; })) << "the timer did not fire after Enter";
  EXPECT_TRUE(errors.empty());
}

// The tool tip the edit's window owns: the refusal tip; null when none shows.
HWND ShownTipOf(HWND form) {
  for (HWND tip = ::FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip;
       tip = ::FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr))
    if (::GetWindow(tip, GW_OWNER) == form && ::IsWindowVisible(tip)) return tip;
  return nullptr;
}

// A rename the list refuses (another item's name in any case, no name, or the item's own in
// another case) leaves the item's
// name alone and says why in a tip below the edit, which keeps the focus and the typed text;
// a name the list takes hides the tip, and leaving the edit shows the name the item kept.
TEST_F(KindsEdit, ARefusedNameIsSaidAtTheEditWhileTheUserTypesOn) {
  RuleEditing editing;
  RefPtr<TUIElement> wordpad = RuleEditing::Element("Wordpad");
  editing.rules->AddContentItem(RefPtr<IBOMObject>(wordpad.get()));
  RefPtr<TUIControl> name = AddBound(editing.window.get(), "edit{Left=10\\Top=10\\Width=150}", "n", "Caption", "name");
  RefPtr<TUIControl> other = AddBound(editing.window.get(), "edit{Left=10\\Top=200\\Width=150}", "o", "Caption", "Notes");
  // Bound to the rule itself: its list refuses the names (a window's edit is a shadow of the
  // whole tree, whose lists refuse them alike).
  editing.window->SetParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(editing.notepad.get())));
  AttachRoot(editing.window.get());
  editing.window->Realize();
  const HWND form = editing.window->GetForm()->HandleIfExists();
  ASSERT_TRUE(Foreground(form));
  auto& edit = dynamic_cast<widgets::EditBox&>(*name->GetControl());
  ::SetFocus(edit.Handle());
  ASSERT_EQ(edit.Text(), L"Notepad");
  RECT editPlace{};
  ::GetWindowRect(edit.Handle(), &editPlace);

  // Each typed character is written at once: a word typed over the whole text renames the rule
  // to each of its beginnings that the list takes.
  enum How { kTyped, kOverAll, kPasted };
  const std::wstring taken = L"\" is taken: each item of this list needs a name of its own.";
  struct Step {
    How how;
    const wchar_t* text;  // "\b" erases one character
    const char* kept;     // the rule's name afterwards
    std::wstring tip;     // the tip's text; empty: no tip
  } steps[] = {
      {kOverAll, L"WORDPAD", "WORDPA", L"The name \"WORDPAD" + taken},
      {kTyped, L" 2", "WORDPAD 2", L""},
      {kTyped, L"\b\b\b\b\b\b\b\b", "W", L""},
      {kTyped, L"\b", "W", L"A name cannot be empty."},
      {kTyped, L"wordpad", "wordpa", L"The name \"wordpad" + taken},
      {kTyped, L"s", "wordpads", L""},
      // The rule's own name in another case: the list keeps names as they were first given.
      {kPasted, L"WORDPADS", "wordpads", L"The name stays \"wordpads\": a change of letter case alone is not taken."},
      {kPasted, L"Wordpad", "wordpads", L"The name \"Wordpad" + taken},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(WideToAnsi(step.text));
    if (step.how == kPasted) {
      edit.SetText(step.text);
    } else {
      if (step.how == kOverAll) edit.SetSelection(0, -1);
      Chars(edit, step.text);
    }
    EXPECT_EQ(editing.notepad->GetName(), step.kept);
    EXPECT_EQ(wordpad->GetName(), "Wordpad");
    const HWND tip = ShownTipOf(form);
    if (step.tip.empty()) {
      EXPECT_FALSE(tip) << "a tip stays";
      continue;
    }
    ASSERT_TRUE(tip) << "no tip says why";
    wchar_t text[256] = {};
    ::SendMessageW(tip, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), step.tip);
    // Below the edit, pointing at it, with the focus left in the edit.
    RECT tipPlace{};
    ::GetWindowRect(tip, &tipPlace);
    EXPECT_GE(tipPlace.top, editPlace.bottom - 2);
    EXPECT_LT(tipPlace.top, editPlace.bottom + 40);
    EXPECT_LT(tipPlace.left, editPlace.right);
    EXPECT_EQ(::GetFocus(), edit.Handle());
  }
  EXPECT_EQ(edit.Text(), L"Wordpad") << "the typed text was taken back";
  // Leaving the edit: the tip goes and the edit shows the name the rule kept.
  ::SetFocus(dynamic_cast<widgets::EditBox&>(*other->GetControl()).Handle());
  EXPECT_FALSE(ShownTipOf(form));
  EXPECT_EQ(edit.Text(), L"wordpads");
  EXPECT_EQ(editing.notepad->GetName(), "wordpads");
  DetachRoot(editing.window.get());
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cadrelle::controltest

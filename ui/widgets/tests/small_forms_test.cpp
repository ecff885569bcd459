// The small forms: what the regular-expression test lists (from the library itself), the form
// that shows it with the caret at a pattern's error, the pattern handed back on OK, and the
// mail links of the newsletter and tell-a-friend forms (the mail program replaced).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/objectmodel/bom_object.h"
#include "support/graphics/default_font.h"
#include "support/text/encoding.h"
#include "ui/widgets/form_registry.h"
#include "ui/widgets/forms/form_preferences.h"
#include "ui/widgets/forms/mail_forms.h"
#include "ui/widgets/forms/mail_links.h"
#include "ui/widgets/forms/regexp_test.h"
#include "ui/widgets/forms/regexp_test_form.h"
#include "ui/widgets/forms/small_form.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

Rows RowsOf(const RegexpTestOutcome& outcome) {
  Rows rows;
  for (const auto& row : outcome.rows) rows.emplace_back(row.type, row.text);
  return rows;
}

TEST(RegexpTest, ListsTheMatchItsGroupsThatTookPartAndTheTextAround) {
  struct Case {
    const char* pattern;
    const char* sample;
    Rows rows;
    bool report;
    int errorOffset;
  };
  const Case cases[] = {
      {"(a)|(b)", "xbx", {{L"Full match", L"b"}, {L"Group #2", L"b"}, {L"Before the match", L"x"}, {L"After the match", L"x"}},
       true, -1},
      {"a(b)?", "abc", {{L"Full match", L"ab"}, {L"Group #1", L"b"}, {L"Before the match", L""}, {L"After the match", L"c"}},
       true, -1},
      {"z", "abc", {{L"No match found", L""}}, false, -1},
      {"(a", "abc", {{L"Error at position 2: missing )", L""}}, false, 2},
      {"ab\xe9+", "x ab\xe9\xe9 y", {{L"Full match", L"ab\u00e9\u00e9"}, {L"Before the match", L"x "}, {L"After the match", L" y"}},
       true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const RegexpTestOutcome outcome = TestRegexp(c.pattern, c.sample);
    EXPECT_EQ(RowsOf(outcome), c.rows);
    EXPECT_EQ(outcome.report, c.report);
    EXPECT_EQ(outcome.errorOffset, c.errorOffset);
  }
}

class SmallForms : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RegisterSmallForms();
    RegisterSmallForms();  // a second start of the program's units changes nothing
    SetMailLinkOpener([this](const std::wstring& link) { links.push_back(link); });
  }
  void TearDown() override {
    SetMailLinkOpener({});
    WidgetTest::TearDown();
  }
  template <class T>
  std::unique_ptr<T> Make(const wchar_t* name) {
    std::unique_ptr<Form> form = CreateFormByClassName(name, nullptr);
    auto* typed = dynamic_cast<T*>(form.get());
    EXPECT_TRUE(typed) << WideToUtf8(name);
    if (!typed) return nullptr;
    form.release();
    return std::unique_ptr<T>(typed);
  }
  std::vector<std::wstring> links;
};

std::string Describe(const Widget& widget) {
  const RECT r = widget.BoundsRect();
  return WideToUtf8(widget.Caption()) + " (" + typeid(widget).name() + ") " + std::to_string(r.left) + "," +
         std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// Every shown part lies inside its container's client area, and the parts that are placed
// (not aligned) keep clear of each other.
void ExpectPartsApart(const WinWidget& container, const std::string& where) {
  const RECT client{0, 0, container.ClientWidth(), container.ClientHeight()};
  const auto& children = container.Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Widget& a = *children[i];
    if (!a.Visible()) continue;
    RECT inside{};
    const RECT bounds = a.BoundsRect();
    ::IntersectRect(&inside, &bounds, &client);
    EXPECT_TRUE(::EqualRect(&inside, &bounds)) << where << ": " << Describe(a) << " outside " << client.right << "x"
                                               << client.bottom;
    for (std::size_t j = i + 1; j < children.size(); ++j) {
      const Widget& b = *children[j];
      if (!b.Visible() || a.GetAlign() != Align::None || b.GetAlign() != Align::None) continue;
      RECT overlap{};
      const RECT other = b.BoundsRect();
      EXPECT_FALSE(::IntersectRect(&overlap, &bounds, &other)) << where << ": " << Describe(a) << " over " << Describe(b);
    }
    if (const auto* windowed = dynamic_cast<const WinWidget*>(&a)) ExpectPartsApart(*windowed, where);
  }
}

TEST_F(SmallForms, EachFormTakesTheUIFontAndItsScaleAndCannotShrinkBelowWhatItsPartsNeed) {
  struct Case {
    const wchar_t* name;
    int clientWidth, clientHeight;
  };
  const Case cases[] = {{L"TRegexpTestForm", 354, 299}, {L"TEmailNotificationsForm", 391, 242},
                        {L"TTellAFriendForm", 391, 242}};
  auto shrink = [](Form& form) {
    ::SetWindowPos(form.Handle(), nullptr, 0, 0, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  };
  auto expectAtMinimum = [](Form& form, const std::string& where) {
    RECT window{};
    ::GetWindowRect(form.Handle(), &window);
    EXPECT_GT(form.Constraints().minWidth, 150) << where;
    EXPECT_GT(form.Constraints().minHeight, 100) << where;
    EXPECT_EQ(window.right - window.left, form.Constraints().minWidth) << where;
    EXPECT_EQ(window.bottom - window.top, form.Constraints().minHeight) << where;
    ExpectPartsApart(form, where + " at its smallest");
  };
  for (const int fontSize : {8, 12}) {
    SetDefaultFontSize(fontSize);
    for (const Case& c : cases) {
      const std::string where = WideToUtf8(c.name) + " at " + std::to_string(fontSize) + " pt";
      std::unique_ptr<Form> form = CreateFormByClassName(c.name, nullptr);
      ASSERT_TRUE(form) << where;
      auto& small = dynamic_cast<TSmallForm&>(*form);
      EXPECT_EQ(form->Font().name, L"MS Sans Serif") << where;
      EXPECT_EQ(form->Font().size, fontSize) << where;
      const int scale = small.FormDpi() * fontSize;
      EXPECT_EQ(form->ClientWidth(), ::MulDiv(c.clientWidth, scale, 768)) << where;
      EXPECT_EQ(form->ClientHeight(), ::MulDiv(c.clientHeight, scale, 768)) << where;
      EXPECT_TRUE(::GetWindowLongW(form->Handle(), GWL_STYLE) & WS_THICKFRAME) << where;
      ExpectPartsApart(*form, where + " as designed");
      shrink(*form);
      expectAtMinimum(*form, where);
      if (fontSize != 8) continue;
      // Another monitor's DPI: everything scales, and the minimums are measured anew.
      const int minimumWidth = form->Constraints().minWidth;
      RECT suggested{};
      ::GetWindowRect(form->Handle(), &suggested);
      ::SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
      EXPECT_GT(form->Constraints().minWidth, minimumWidth * 5 / 4) << where;
      shrink(*form);
      expectAtMinimum(*form, where + " at 144 DPI");
    }
  }
  SetDefaultFontSize(8);
  auto regexp = Make<TRegexpTestForm>(L"TRegexpTestForm");
  ASSERT_TRUE(regexp);
  shrink(*regexp);
  const SIZE m = regexp->LetterM();
  EXPECT_GE(regexp->PatternEdit().Width(), 10 * m.cx);
  EXPECT_GE(regexp->TextEdit().Width(), 10 * m.cx);
  EXPECT_GE(regexp->Matches().Height(), 3 * m.cy);
}

TEST_F(SmallForms, TheRegexpFormShowsTheRowsPutsTheCaretAtAnErrorAndHandsThePatternBack) {
  const RefPtr<TBOMObject> element(new TBOMObject());
  element->AddParam("InputRegexp", Value(std::wstring(L"(a)|(b)")), 0);
  element->AddParam("OutputRegexp", Value(), 0);
  auto form = Make<TRegexpTestForm>(L"TRegexpTestForm");
  ASSERT_TRUE(form);
  form->SetTagElement(element);
  ::SendMessageW(form->Handle(), TRegexpTestForm::kBeforeShownMessage, 0, 0);
  EXPECT_EQ(form->PatternEdit().Text(), L"(a)|(b)");
  form->Show();
  form->TextEdit().SetText(L"xbx");
  form->TestButton().Click();
  ItemListView& list = form->Matches();
  ASSERT_EQ(list.ItemCount(), 4);
  EXPECT_EQ(list.GetViewStyle(), ViewStyle::vsReport);
  const Rows expected{{L"Full match", L"b"}, {L"Group #2", L"b"}, {L"Before the match", L"x"}, {L"After the match", L"x"}};
  for (int i = 0; i < list.ItemCount(); ++i)
    EXPECT_EQ(std::make_pair(list.ItemText(i, 0), list.ItemText(i, 1)), expected[static_cast<std::size_t>(i)]);

  form->PatternEdit().SetText(L"x(a");
  form->TestButton().Click();
  ASSERT_EQ(list.ItemCount(), 1);
  EXPECT_EQ(list.GetViewStyle(), ViewStyle::vsList);
  EXPECT_EQ(list.ItemText(0, 0), L"Error at position 3: missing )");
  EXPECT_EQ(form->PatternEdit().SelStart(), 3);
  EXPECT_EQ(form->PatternEdit().SelLength(), 0);
  EXPECT_TRUE(form->PatternEdit().Focused());

  form->OkButton().Click();
  EXPECT_EQ(form->ModalResult(), mrOk);
  Value output;
  ASSERT_TRUE(element->FindParam("OutputRegexp", output));
  EXPECT_EQ(output.ToWide(), L"x(a");
}

// Stands in for the UI root's preferences: the params of every holder by its name, for elements
// that carry "ReachesRoot".
class PreferencesStandIn {
 public:
  PreferencesStandIn() {
    auto reaches = [](IBOMObject* element) { return element->HasParam("ReachesRoot"); };
    GetFormPreferenceServices().load = [this, reaches](IBOMObject* element, IBOMObject* holder) {
      if (!reaches(element)) return false;
      ++loads;
      for (const auto& [name, value] : stored) holder->SetParam(name, value);
      return true;
    };
    GetFormPreferenceServices().save = [this, reaches](IBOMObject* element, IBOMObject* holder) {
      if (!reaches(element)) return false;
      ++saves;
      for (const std::string& name : holder->GetParamNames(0, 0))
        if (name != "name" && name != "IntersessionParams") stored[name] = holder->GetParamDef(name, Value());
      return true;
    };
  }
  ~PreferencesStandIn() { GetFormPreferenceServices() = {}; }
  std::map<std::string, Value> stored;
  int loads = 0, saves = 0;
};

TEST_F(SmallForms, TheRegexpFormKeepsItsPlaceSizeColumnsAndSampleTextForTheSameDpiAndFontSize) {
  PreferencesStandIn preferences;
  const RefPtr<TBOMObject> element(new TBOMObject());
  element->AddParam("InputRegexp", Value(std::wstring(L"a+")), 0);
  element->AddParam("ReachesRoot", Value::Bool(true), 0);
  const RefPtr<TBOMObject> alone(new TBOMObject());  // an element that reaches no UI root
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  // Opens the form as the form command does and closes it with Cancel after the change.
  auto openClose = [&](IBOMObject* tag, const std::function<void(TRegexpTestForm&)>& change) {
    std::unique_ptr<Form> made = CreateFormByClassName(L"TRegexpTestForm", owner);
    auto& form = dynamic_cast<TRegexpTestForm&>(*made);
    form.SetTagElement(RefPtr<IBOMObject>(tag));
    ::SendMessageW(form.Handle(), TRegexpTestForm::kBeforeShownMessage, 0, 0);
    form.ShowModal();
    change(form);
    form.CancelButton().Click();
    EXPECT_TRUE(PumpUntil([&] { return !form.Visible(); }));
    Fence();
  };
  auto centredOverOwner = [&](const Form& form) {
    RECT over{};
    ::GetWindowRect(owner, &over);
    return std::abs((form.Left() + form.Width() / 2) - (over.left + over.right) / 2) <= 1 &&
           std::abs((form.Top() + form.Height() / 2) - (over.top + over.bottom) / 2) <= 1;
  };
  const std::wstring sample = L"caf\u00e9 \u00fc\u00bf";  // bytes above 127 in the code page
  RECT placed{};
  int fontSize = 0, dpi = 0;
  openClose(element.get(), [&](TRegexpTestForm& form) {
    EXPECT_TRUE(centredOverOwner(form)) << "nothing stored yet: over the owner, not in the corner";
    EXPECT_EQ(form.PatternEdit().Text(), L"a+");
    form.SetBounds(40, 50, form.Width() + 60, form.Height() + 30);
    form.Matches().SetColumnWidth(0, 150);
    form.TextEdit().SetText(sample);
    placed = form.BoundsRect();
    fontSize = form.Font().size;
    dpi = form.FormDpi();
  });
  EXPECT_EQ(preferences.saves, 1);
  EXPECT_EQ(preferences.stored["Text"].ToWide(), L"636166E920FCBF");
  EXPECT_EQ(preferences.stored["Width1"].ToInt32(), 150);
  EXPECT_EQ(preferences.stored["OriginalDPI"].ToInt32(), dpi);
  EXPECT_EQ(preferences.stored["FontSize"].ToInt32(), fontSize);
  EXPECT_EQ(preferences.stored["Left"].ToInt32(), 40);

  openClose(element.get(), [&](TRegexpTestForm& form) {
    const RECT bounds = form.BoundsRect();
    EXPECT_TRUE(::EqualRect(&bounds, &placed));
    EXPECT_EQ(form.Matches().ColumnWidth(0), 150);
    EXPECT_EQ(form.TextEdit().Text(), sample);
  });

  // Stored for another DPI or font size: the sample comes back, the place does not.
  for (const char* name : {"OriginalDPI", "FontSize"}) {
    SCOPED_TRACE(name);
    preferences.stored[name] = Value::Int32(preferences.stored[name].ToInt32() + 1);
    openClose(element.get(), [&](TRegexpTestForm& form) {
      EXPECT_TRUE(centredOverOwner(form));
      EXPECT_EQ(form.Matches().ColumnWidth(0), 106);
      EXPECT_EQ(form.TextEdit().Text(), sample);
    });
  }
  // A place no monitor shows any more: the middle of the screen.
  preferences.stored["Left"] = Value::Int32(-20000);
  preferences.stored["Width"] = Value::Int32(placed.right - placed.left);
  openClose(element.get(), [&](TRegexpTestForm& form) {
    const RECT bounds = form.BoundsRect();
    EXPECT_TRUE(::MonitorFromRect(&bounds, MONITOR_DEFAULTTONULL));
    EXPECT_EQ(form.Width(), placed.right - placed.left);
  });
  // Without a UI root the form keeps nothing.
  const int saves = preferences.saves;
  openClose(alone.get(), [&](TRegexpTestForm& form) { EXPECT_TRUE(form.TextEdit().Text().empty()); });
  EXPECT_EQ(preferences.saves, saves);
  ::DestroyWindow(owner);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SmallForms, TheMailFormsOpenTheirMailLinks) {
  auto newsletter = Make<TEmailNotificationsForm>(L"TEmailNotificationsForm");
  ASSERT_TRUE(newsletter);
  newsletter->Handle();
  newsletter->OkButton().Click();
  newsletter->UnsubscribeOption().SetChecked(true);
  newsletter->OkButton().Click();
  auto friendForm = Make<TTellAFriendForm>(L"TTellAFriendForm");
  ASSERT_TRUE(friendForm);
  friendForm->Handle();
  EXPECT_EQ(friendForm->CancelButton().Caption(), L"Later");
  friendForm->OkButton().Click();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0], L"mailto:newsletter-subscribe@tarnwell.example?Subject=Subscribe:%20Cadrelle");
  EXPECT_EQ(links[1], L"mailto:newsletter-unsubscribe@tarnwell.example?Subject=Unsubscribe:%20Cadrelle");
  EXPECT_EQ(links[2].rfind(L"mailto:?Subject=A%20program%20you%20may%20like:%20", 0), 0u) << WideToUtf8(links[2]);
  EXPECT_NE(links[2].find(L"&Body=Hello,%0D%0A%0D%0AI%20use%20"), std::wstring::npos) << WideToUtf8(links[2]);
  EXPECT_NE(links[2].find(L"%20%26%20think"), std::wstring::npos) << "the body's own & is escaped";
  EXPECT_EQ(RecommendationMailLink(L"a b", L"c&d\r\n"), L"mailto:?Subject=a%20b&Body=c%26d%0D%0A");
}

}  // namespace
}  // namespace cadrelle::widgets

// What a small form keeps between runs goes through the UI root's preferences: the node named
// like the form in "UIPreferences.ini", written when the root goes and read by the next one.
#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/tests/ui_root_fixture.h"
#include "ui/widgets/form_registry.h"
#include "ui/widgets/forms/mail_forms.h"
#include "ui/widgets/forms/regexp_test_form.h"

namespace cadrelle::controltest {
namespace {

class FormPreferencesTest : public UIRootTest {
 protected:
  // Opens the form for the rule as the form command does, lets the test change it and closes
  // it with Cancel.
  void OpenAndCancel(const std::function<void(widgets::TRegexpTestForm&)>& change) {
    widgets::RegisterSmallForms();
    std::unique_ptr<widgets::Form> made = widgets::CreateFormByClassName(L"TRegexpTestForm", nullptr);
    auto& form = dynamic_cast<widgets::TRegexpTestForm&>(*made);
    form.SetTagElement(RefPtr<IBOMObject>(rule().get()));
    ::SendMessageW(form.Handle(), widgets::TRegexpTestForm::kBeforeShownMessage, 0, 0);
    form.ShowModal();
    change(form);
    form.CancelButton().Click();
    ASSERT_TRUE(PumpUntil([&] { return !form.Visible(); }));
  }
};

TEST_F(FormPreferencesTest, TheRegexpFormsSampleAndPlaceSurviveTheProgramsEnd) {
  const std::wstring sample = L"caf\u00e9 \u00fc";
  RECT placed{};
  LoadApp();
  ASSERT_TRUE(ui());
  OpenAndCancel([&](widgets::TRegexpTestForm& form) {
    EXPECT_TRUE(form.TextEdit().Text().empty());
    form.SetBounds(30, 40, form.Width() + 50, form.Height() + 20);
    form.Matches().SetColumnWidth(1, 170);
    form.TextEdit().SetText(sample);
    placed = form.BoundsRect();
  });
  OpenAndCancel([&](widgets::TRegexpTestForm& form) {  // the same run: the root's document
    EXPECT_EQ(form.TextEdit().Text(), sample);
    const RECT bounds = form.BoundsRect();
    EXPECT_TRUE(::EqualRect(&bounds, &placed));
  });
  app->Detach();
  app.reset();
  const std::string written = ReadWholeFile(PreferencesFile(UIPreferencesFolder()));
  EXPECT_NE(written.find("name=\"TRegexpTestForm\""), std::string::npos) << written;
  EXPECT_NE(written.find("636166E920FC"), std::string::npos) << written;

  LoadApp();  // the next run
  OpenAndCancel([&](widgets::TRegexpTestForm& form) {
    EXPECT_EQ(form.TextEdit().Text(), sample);
    const RECT bounds = form.BoundsRect();
    EXPECT_TRUE(::EqualRect(&bounds, &placed));
    EXPECT_EQ(form.Matches().ColumnWidth(1), 170);
    EXPECT_EQ(form.Preferences()->GetTypeName(), "bomuicontrol");
  });
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace cadrelle::controltest

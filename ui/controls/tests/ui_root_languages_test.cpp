// "ML" as the controls read it, across a language switch and in translation mode, and the
// user-interface options' font as new controls get it.
#include <gtest/gtest.h>

#include "foundation/languages/multi_languages.h"
#include "model/options/options_tree.h"
#include "support/graphics/default_font.h"
#include "ui/core/converters/converter_services.h"
#include "ui/controls/tests/ui_root_fixture.h"

namespace cadrelle::controltest {
namespace {

class UIRootLanguages : public UIRootTest {
 protected:
  void SetUp() override {
    UIRootTest::SetUp();
    languages_ = ScratchFolder(L"uiroot-languages");
    std::ofstream(std::filesystem::path(languages_ + L"de.lng"), std::ios::binary)
        << R"(<?xml version="1.0" encoding="UTF-8"?>)"
        << R"(<language id="de" name="German" native="Deutsch"><strings>)"
        << R"(<string name="BC_OK">Gut</string></strings></language>)";
    CreateLanguageManager(languages_);
    ScanLanguageFiles();
  }
  void TearDown() override {
    UIRootTest::TearDown();
    SetTranslationMode(false);
    DestroyLanguageManager();
    testing::RemoveFolderTree(languages_);
    SetUIFontSize(kStandardFontSize);
    SetDefaultFontName(L"");
  }
  RefPtr<TUIWindow> OpenMain() {
    ui()->SetTerminateWhenEmpty(false);
    ui()->OpenWindow("main_wnd", nullptr, nullptr, {}, nullptr);
    return window("main_wnd");
  }
  std::wstring Caption(TUIWindow& w, std::string_view control) {
    return ParamWide(w.FindByPath(control).get(), "Caption", L"(none)");
  }

  std::wstring languages_;
};

TEST_F(UIRootLanguages, AReaderOfAStringFollowsTheLanguageInsideALayoutUpdate) {
  ASSERT_TRUE(SelectLanguage(L"en"));
  LoadApp();
  RefPtr<IBOMObject> ml = app->FindByPath("/ML");
  ASSERT_TRUE(ml);
  // The language the program carries comes first, also with no file of it installed.
  EXPECT_EQ(ParamWide(ml.get(), "LanguagesList", L""), L"en=English;de=German");
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  EXPECT_EQ(Caption(*w, "panel/probe"), L"OK");
  // A string that no language has leaves the reader's default.
  EXPECT_EQ(Caption(*w, "panel/unknown_probe"), L"fallback");

  TEventProbe::Log().clear();
  ml->SetParam("CurrentLanguage", Value(std::wstring(L"de")));
  EXPECT_EQ(Caption(*w, "panel/probe"), L"Gut");
  const std::vector<std::string> expected = {"event 1 1", "event 1 1", "caption Gut", "event 1 0", "event 1 0"};
  EXPECT_EQ(TEventProbe::Log(), expected);
  // Another param of "ML" changes no language and tells nobody.
  TEventProbe::Log().clear();
  ml->SetParam("LanguagesList", Value(std::wstring(L"xx=Nothing")));
  EXPECT_TRUE(TEventProbe::Log().empty());
}

TEST_F(UIRootLanguages, TheLanguageOfTheProductKeyIsTheStartLanguage) {
  ASSERT_TRUE(SelectLanguage(L"en"));
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"Language", L"de"));
  LoadApp();
  ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRegistryRoot, L"Language");
  EXPECT_EQ(ParamWide(app->FindByPath("/ML").get(), "CurrentLanguage", L""), L"de");
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  EXPECT_EQ(Caption(*w, "panel/probe"), L"Gut");
}

TEST_F(UIRootLanguages, InTranslationModeAStringThatNoLanguageHasReadsAsItsId) {
  SetTranslationMode(true);
  SelectLanguage(L"en");
  LoadApp();
  RefPtr<TUIWindow> w = OpenMain();
  ASSERT_TRUE(w);
  EXPECT_EQ(Caption(*w, "panel/unknown_probe"), L"NoSuchString");
  EXPECT_EQ(Caption(*w, "panel/probe"), L"BC_OK");
}

TEST_F(UIRootLanguages, TheFontSizeOfTheOptionsIsTheSizeOfNewControls) {
  struct Case {
    int fontSize;
    int expected;
  };
  for (const Case& c : {Case{10, 10}, Case{0, 8}, Case{8, 8}}) {
    SCOPED_TRACE(c.fontSize);
    SetUIFontSize(kStandardFontSize);
    RefPtr<IBOMObject> options = CreateBOMObject("UserInterfaceOptions", "UserInterface");
    ASSERT_TRUE(options);
    options->SetParam("FontSize", Value::Int32(c.fontSize));
    options->SetParam("FontName", Value(std::string("Verdana")));
    // What the options say takes effect when they are attached (loaded before, as from
    // options.ini).
    SetUIFontSize(kStandardFontSize);
    options.Query<IBOMObjectSlave>()->Attach(nullptr);
    EXPECT_EQ(UIFontSize(), c.expected);
    EXPECT_EQ(GetConverterServices().uiFontSize(), c.expected);
    EXPECT_EQ(widgets::DefaultFontDescription().name, L"Verdana");
    LoadApp();
    RefPtr<TUIWindow> w = OpenMain();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->GetForm()->Font().size, c.expected);
    RefPtr<IUIControl> probe = w->FindControl("panel/probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->GetControl()->Font().size, c.expected);
    // A later change of the size takes effect at once.
    options->SetParam("FontSize", Value::Int32(12));
    EXPECT_EQ(UIFontSize(), 12);
    options.Query<IBOMObjectSlave>()->Detach();
    app->Detach();
    app.reset();
  }
}

}  // namespace
}  // namespace cadrelle::controltest

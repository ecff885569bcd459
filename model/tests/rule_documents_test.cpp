// Rule documents as the programs load them (with the rule and condition templates), matched
// against a table of windows; the center's load order, numbering and sorting; the version of
// own storage files and "dllres:" captions.
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/shell_routines.h"
#include "foundation/base/window_routines.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/rules/model_consts.h"
#include "model/tests/model_test_support.h"
#include "support/tests/helpers/source_files.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

std::string ReadFixture(const char* name) { return testing::ReadSourceFile(std::string("model/tests/data/") + name); }

class RuleDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureModelClasses();
    templates_ = CreateBOMObject("Templates");
    ASSERT_NE(templates_, nullptr);
    // The programs' own template document.
    const std::string text = testing::ReadSourceFile("resources/iniresource/BL_Templates.ini");
    ASSERT_FALSE(text.empty()) << "template document not found";
    LoadBOMObjectFromText(templates_.get(), text);
    ASSERT_NE(FindTemplate("WindowRulePredefinedStructure"), nullptr);
  }
  void TearDown() override { ReleaseTemplateSet(); }

  // "/BL" of a new root, loaded from the rules fixture and attached.
  RefPtr<TBOMObject> LoadRules() {
    root_ = CreateBOMObject("object", "App").Query<TBOMObject>();
    auto bl = root_->AddNewChild("object", "BL").Query<TBOMObject>();
    LoadBOMObjectFromText(bl.get(), ReadFixture("WindowRules.ini"));
    root_->Attach(nullptr);
    return root_->FindByPath(kWindowRulesPath).Query<TBOMObject>();
  }

  RefPtr<IBOMObject> templates_;
  RefPtr<TBOMObject> root_;
};

TEST_F(RuleDocuments, LoadAndGiveTheBestRuleForEachWindow) {
  auto rules = LoadRules();
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(rules->GetContent()->Count(), 15);
  struct Case {
    TWindowInfo window;
    const char* config;  // the rule each build chooses; nullptr: none
    const char* center;
  };
  const Case cases[] = {
      {{nullptr, "C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "Untitled - Notepad"}, "exact", "exact"},
      {{nullptr, "C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "readme.txt - Notepad"}, "substring", "substring"},
      {{nullptr, "C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "x"}, "class+file", "class+file"},
      {{nullptr, "C:\\Windows\\notepad.exe", "Edit", "x"}, "file", "file"},
      {{nullptr, "\\notepad.exe", "Edit", "Untitled"}, "regex", "regex"},
      {{nullptr, "C:\\W\\WRITE.EXE", "Afx:400000:8:10003:6:0", "Annual Report 2025"}, "annual", "annual"},
      {{nullptr, "C:\\W\\WRITE.EXE", "Afx:400000:8:10003:6:0", "Report"}, "report", "report"},
      {{nullptr, "C:\\W\\WRITE.EXE", "Afx:400000:b:10003:6:0", "x"}, nullptr, nullptr},
      {{nullptr, "", "Disabled", ""}, nullptr, nullptr},
      {{nullptr, "", "Twin", ""}, "twin 1", "twin 1"},
      {{nullptr, "", "Edit", "(["}, nullptr, nullptr},
      {{nullptr, "", "Edit", "Anything"}, nullptr, nullptr},
      // The template leaves the file criterion enabled with an empty text: both builds count
      // only criteria with a text, like the hook libraries' matcher.
      {{nullptr, "C:\\M.EXE", "Minimal", ""}, "minimal", "minimal"},
  };
  for (const Case& c : cases) {
    const char* expected = kConfigModel ? c.config : c.center;
    RefPtr<IWindowRule> best = FindBestRule(*rules, c.window);
    EXPECT_EQ(best ? best->GetName() : std::string("(none)"), expected ? expected : "(none)")
        << c.window.WindowClass << " / " << c.window.WindowCaption;
  }
}

TEST_F(RuleDocuments, TheCenterNumbersSortsAndSkipsDisabledRulesChildren) {
  auto rules = LoadRules();
  std::vector<std::string> order;
  for (int i = 0; i < rules->GetContent()->Count(); ++i) order.push_back(rules->GetContent()->GetItemI(i)->GetName());
  auto disabled = rules->FindByPath("disabled with children");
  ASSERT_NE(disabled, nullptr);
  if (kConfigModel) {
    EXPECT_EQ(order.front(), "class");
    EXPECT_EQ(order.back(), "disabled with children");
    EXPECT_NE(disabled->FindByPath("conditions/Extra"), nullptr);
  } else {
    // A caption pattern that does not compile still counts (it matches no window), so its rule
    // sorts by its criteria like the others instead of going last with the rules of none.
    EXPECT_EQ(order, (std::vector<std::string>{"exact", "annual", "substring", "report", "regex",
                                               "broken regex", "class+file", "afx", "minimal",
                                               "class", "twin 1", "twin 2", "file", "off",
                                               "disabled with children"}));
    EXPECT_EQ(disabled->FindByPath("conditions/Extra"), nullptr);
    EXPECT_EQ(rules->FindByPath("twin 2")->GetParamDef(kItemIndexParam, Value()).ToInt32(), 11);
  }
}

TEST_F(RuleDocuments, OwnStorageFilesWithoutVersionGetTheModelVersion) {
  struct Case {
    const char* document;
    const char* version;
  };
  const Case cases[] = {
      {R"(<window_rules type="WINDOWRULES"/>)", "8.15"},
      {R"(<window_rules type="WINDOWRULES" version="3.0"/>)", "3.0"},
  };
  for (const Case& c : cases) {
    auto rules = CreateBOMObject(kWindowRulesType, "window_rules");
    rules->AddParam("OwnStorageFileName", Value(std::string("WindowRules.ini")), 0);
    LoadBOMObjectFromText(rules.get(), c.document);
    EXPECT_EQ(rules->GetParamDef("version", Value()).ToAnsi(), c.version);
    EXPECT_EQ(rules->GetParamFlags("version"), kParamPersistable | kParamAttribute);
  }
  auto plain = CreateBOMObject(kWindowRulesType, "window_rules");
  LoadBOMObjectFromText(plain.get(), R"(<window_rules type="WINDOWRULES"/>)");
  EXPECT_FALSE(plain->HasParam("version"));  // no own storage file
}

TEST_F(RuleDocuments, ResourceCaptionsAreReplacedAfterLoading) {
  const std::wstring shell32 = ExpandEnvStr(L"%SystemRoot%\\system32\\shell32.dll");
  const std::string string8 = WideToAnsi(LoadStringFromModule(shell32, 8, 1000));
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"dllres:%SystemRoot%\\system32\\shell32.dll,8", string8.empty() ? "dllres:%SystemRoot%\\system32\\shell32.dll,8" : string8},
      {"dllres:x.dll,0", "dllres:x.dll,0"},
      {"dllres:no such module.dll,5", "dllres:no such module.dll,5"},
      {"dllres:shell32.dll", "dllres:shell32.dll"},
      {"Plain caption", "Plain caption"},
  };
  for (const Case& c : cases) {
    auto criterion = CreateBOMObject(kCaptionCriterionType);
    std::string text = c.text;
    LoadBOMObjectFromText(criterion.get(),
                          "<criterion criterion_text=\"" + text + "\" Enabled=\"-1\"/>");
    EXPECT_EQ(criterion->GetParamDef("criterion_text", Value()).ToAnsi(), c.expected) << c.text;
  }
  EXPECT_EQ(ResolveDllResText("dllres:user32.dll,$0"), std::nullopt);
}

}  // namespace
}  // namespace cadrelle

// Rule matching, weights, rule order and the best rule for a window, in the build under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rules/model_consts.h"
#include "model/rules/model_routines.h"
#include "model/tests/model_test_support.h"
#include "support/regex/pattern_cache.h"

namespace cadrelle {
namespace {

using testing::CriteriaSpec;
using testing::MakeRule;

class RuleModel : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureModelClasses(); }
};

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST_F(RuleModel, WeightsOfCriterionKindsAndModes) {
  struct Case {
    const char* what;
    CriteriaSpec spec;
    int weight;
  };
  const Case cases[] = {
      {"class", {.windowClass = "Notepad"}, 8},
      {"file", {.fileName = "\\NOTEPAD.EXE"}, 4},
      {"exact caption", {.caption = "Untitled", .captionMode = -1}, 16},
      {"substring caption", {.caption = "Untitled", .captionMode = 0}, 15},
      {"regex caption", {.caption = "^Untitled", .captionMode = -2}, 14},
      {"unknown caption mode", {.caption = "Untitled", .captionMode = 3}, 0},
      {"class + file + exact caption", {"Notepad", "\\NOTEPAD.EXE", "Untitled", -1}, 28},
      {"enabled with empty text", {.windowClass = "", .fileName = ""}, 0},
      {"nothing", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeRule("r", c.spec)->GetWeight(), c.weight) << c.what;
}

TEST_F(RuleModel, OnlyTheDefaultConditionWeighs) {
  auto rule = MakeRule("r", {.windowClass = "Notepad"});
  auto conditions = rule->FindByPath("conditions").Query<TBOMObject>();
  conditions->AddContentItem(testing::MakeCondition("Other", {.caption = "Untitled"}));
  EXPECT_EQ(rule->GetWeight(), 8);
  // The other condition still matches windows.
  EXPECT_TRUE(rule->Matches({nullptr, "", "Edit", "Untitled"}));
}

TEST_F(RuleModel, RuleOrder) {
  struct Case {
    const char* what;
    CriteriaSpec first;
    CriteriaSpec second;
    int sign;  // of first.Compare(second)
  };
  const Case cases[] = {
      {"class (8) before file (4)", {.windowClass = "A"}, {.fileName = "\\A.EXE"}, -1},
      {"exact caption before substring", {.caption = "A", .captionMode = -1}, {.caption = "A", .captionMode = 0}, -1},
      {"substring before regex", {.caption = "A", .captionMode = 0}, {.caption = "A", .captionMode = -2}, -1},
      {"substring: the longer caption first", {.caption = "Report", .captionMode = 0},
       {.caption = "Annual Report", .captionMode = 0}, 1},
      {"exact: ordinal order", {.caption = "Annual Report", .captionMode = -1},
       {.caption = "Report", .captionMode = -1}, -1},
      // A pair on which the two orders disagree: by length the longer first, ordinally the
      // shorter ("R" < "W").
      {"substring: longer first, not ordinal", {.caption = "Report", .captionMode = 0},
       {.caption = "Weekly Report", .captionMode = 0}, 1},
      {"exact: ordinal, not longer first", {.caption = "Report", .captionMode = -1},
       {.caption = "Weekly Report", .captionMode = -1}, -1},
      {"regex: the longer pattern first", {.caption = "^a.*", .captionMode = -2}, {.caption = "^a", .captionMode = -2}, -1},
      {"file: the longer text first", {.fileName = "\\A.EXE"}, {.fileName = "\\BB.EXE"}, 1},
      {"file: same length, ordinal", {.fileName = "\\A.EXE"}, {.fileName = "\\B.EXE"}, -1},
      {"class: ordinal, the caption decides first", {"B", {}, "X", -1}, {"A", {}, "Y", -1}, -1},
      {"class: ordinal", {.windowClass = "B"}, {.windowClass = "A"}, 1},
      {"identical, no positions", {.windowClass = "A"}, {.windowClass = "A"}, 0},
  };
  for (const Case& c : cases) {
    auto a = MakeRule("a", c.first), b = MakeRule("b", c.second);
    EXPECT_EQ(Sign(a->Compare(b.get())), c.sign) << c.what;
    EXPECT_EQ(Sign(b->Compare(a.get())), -c.sign) << c.what << " (reversed)";
  }
}

TEST_F(RuleModel, PositionBreaksTheLastTie) {
  auto a = MakeRule("a", {.windowClass = "A"}), b = MakeRule("b", {.windowClass = "A"});
  a->AddParam(kItemIndexParam, Value(int32_t{5}), kParamPersistable);
  EXPECT_EQ(a->Compare(b.get()), 0);  // only one has a position
  b->AddParam(kItemIndexParam, Value(int32_t{2}), kParamPersistable);
  EXPECT_GT(a->Compare(b.get()), 0);
  EXPECT_LT(b->Compare(a.get()), 0);
  EXPECT_EQ(a->Compare(a.get()), 0);
}

TEST_F(RuleModel, ConditionsMatchOnlyThroughEnabledCriteria) {
  const TWindowInfo notepad{nullptr, "C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "Untitled - Notepad"};
  auto condition = testing::MakeCondition("c", {.windowClass = "Notepad", .caption = "Other", .captionMode = 0});
  EXPECT_FALSE(condition->Matches(notepad));  // every enabled criterion must match
  testing::CriterionOf(*condition, kCaptionCriterionType)->SetEnabled(false);
  EXPECT_TRUE(condition->Matches(notepad));
  testing::CriterionOf(*condition, kClassCriterionType)->SetEnabled(false);
  EXPECT_FALSE(condition->Matches(notepad));  // no enabled criterion: never

  auto rule = MakeRule("r", {.windowClass = "Notepad"});
  EXPECT_TRUE(rule->Matches(notepad));
  rule->FindByPath("conditions/DefaultCondition").Query<TCondition>()->SetEnabled(false);
  EXPECT_FALSE(rule->Matches(notepad));
  auto bare = CreateBOMObject(kWindowRuleType, "bare").Query<TWindowRule>();
  EXPECT_FALSE(bare->Matches(notepad));
}

TEST_F(RuleModel, BestRuleForWindows) {
  std::vector<RefPtr<TWindowRule>> rules = {
      MakeRule("class", {.windowClass = "Notepad"}),
      MakeRule("file", {.fileName = "*\\NOTEPAD.EXE"}),
      MakeRule("exact", {.caption = "Untitled - Notepad", .captionMode = -1}),
      MakeRule("substring", {.caption = "Notepad", .captionMode = 0}),
      MakeRule("regex", {.caption = "^Untitled", .captionMode = -2}),
      MakeRule("class+file", {.windowClass = "Notepad", .fileName = "\\NOTEPAD.EXE"}),
      MakeRule("afx", {.windowClass = "Afx:400000:8:10011:0:0"}),
      MakeRule("report", {.caption = "Report", .captionMode = 0}),
      MakeRule("annual", {.caption = "Annual Report", .captionMode = 0}),
      MakeRule("off", {.windowClass = "Disabled"}),
      MakeRule("twin 1", {.windowClass = "Twin"}),
      MakeRule("twin 2", {.windowClass = "Twin"}),
      // Stored in lower case (the configuration program keeps the text as typed): a part of
      // the upper-cased path, found only when the pattern is upper-cased for the test too.
      MakeRule("lower file", {.fileName = "\\wordpad"}),
  };
  rules[9]->SetEnabled(false);
  auto tree = testing::MakeRulesTree(rules, false);
  struct Case {
    TWindowInfo window;
    const char* best;  // nullptr: none
  };
  const Case cases[] = {
      {{nullptr, "C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "Untitled - Notepad"}, "exact"},
      {{nullptr, "C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "readme.txt - Notepad"}, "substring"},
      {{nullptr, "C:\\WINDOWS\\NOTEPAD.EXE", "Notepad", "x"}, "class+file"},
      {{nullptr, "C:\\Windows\\notepad.exe", "Edit", "x"}, "file"},  // upper-cased for the search
      {{nullptr, "\\notepad.exe", "Edit", "Untitled"}, "regex"},
      {{nullptr, "C:\\W\\WRITE.EXE", "Afx:400000:8:10003:6:0", "Annual Report 2025"}, "annual"},
      {{nullptr, "C:\\W\\WRITE.EXE", "Afx:400000:8:10003:6:0", "Report"}, "report"},
      {{nullptr, "C:\\W\\WRITE.EXE", "Afx:400000:8:10003:6:0", "x"}, "afx"},
      {{nullptr, "", "Disabled", ""}, nullptr},
      {{nullptr, "", "Twin", ""}, "twin 1"},  // a tie keeps the earlier rule
      {{nullptr, "C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe", "WordPadClass", "x"}, "lower file"},
      {{nullptr, "", "", ""}, nullptr},
  };
  for (const Case& c : cases) {
    RefPtr<IWindowRule> best = FindBestRule(*tree.rules, c.window);
    if (!c.best) {
      EXPECT_EQ(best, nullptr) << c.window.WindowClass << " / " << c.window.WindowCaption;
    } else {
      ASSERT_NE(best, nullptr) << c.best;
      EXPECT_EQ(best->GetName(), c.best) << c.window.WindowClass << " / " << c.window.WindowCaption;
    }
  }
  // The regular expression was compiled once for all the windows above.
  EXPECT_TRUE(RegexCompiles("^Untitled"));
}

TEST_F(RuleModel, CriteriaWithoutTextCountAsAbsentAndAPatternThatDoesNotCompileMatchesNothing) {
  auto rule = MakeRule("r", {.windowClass = "", .caption = "([", .captionMode = -2});
  auto broken = testing::CriterionOf(*rule, kCaptionCriterionType);
  auto empty = testing::CriterionOf(*rule, kClassCriterionType);
  // Enabled with an empty text: it neither counts nor weighs.
  EXPECT_EQ(empty->GetWeight(), 0);
  EXPECT_FALSE(empty->IsEnabled());
  // A pattern that does not compile counts and matches no window: beside a criterion that
  // takes the window, the rule still takes nothing, never every window the other one takes.
  EXPECT_TRUE(broken->IsEnabled());
  EXPECT_FALSE(rule->Matches({nullptr, "", "", "(["}));
  testing::CriterionOf(*rule, kFileCriterionType)->SetParam("criterion_text", Value(std::string("*\\APP.EXE")));
  testing::CriterionOf(*rule, kFileCriterionType)->SetEnabled(true);
  EXPECT_FALSE(rule->Matches({nullptr, "C:\\APP.EXE", "Other", "Caption"}));
  broken->SetParam("criterion_text", Value(std::string("^Cap")));
  EXPECT_TRUE(rule->Matches({nullptr, "C:\\APP.EXE", "Other", "Caption"}));
}

TEST_F(RuleModel, AttachingNormalisesFileCriteriaNumbersTheRulesAndInTheCenterOrdersThem) {
  std::vector<RefPtr<TWindowRule>> rules = {
      MakeRule("file", {.fileName = "  x:\\some folder\\app.exe "}),
      MakeRule("caption", {.caption = "Untitled", .captionMode = -1}),
      MakeRule("class", {.windowClass = "Notepad"}),
  };
  rules[2]->AddParam(kItemIndexParam, Value(int32_t{77}), kParamPersistable);
  auto tree = testing::MakeRulesTree(rules, true);
  const std::string fileText = testing::CriterionOf(*rules[0], kFileCriterionType)->CriterionText();
  EXPECT_EQ(fileText, kConfigModel ? "x:\\some folder\\app.exe" : "X:\\SOME FOLDER\\APP.EXE");

  std::vector<std::string> order;
  RefPtr<IBOMCollection> items = tree.rules->GetContent();
  for (int i = 0; i < items->Count(); ++i) order.push_back(items->GetItemI(i)->GetName());
  // Only the center sorts; both builds number the rules by the load order, overwriting stored
  // numbers (the configuration program's rule list shows the rules by them).
  if (kConfigModel)
    EXPECT_EQ(order, (std::vector<std::string>{"file", "caption", "class"}));
  else
    EXPECT_EQ(order, (std::vector<std::string>{"caption", "class", "file"}));
  EXPECT_EQ(rules[0]->GetParamDef(kItemIndexParam, Value()).ToInt32(), 0);
  EXPECT_EQ(rules[1]->GetParamDef(kItemIndexParam, Value()).ToInt32(), 1);
  EXPECT_EQ(rules[2]->GetParamDef(kItemIndexParam, Value()).ToInt32(), 2);
}

TEST_F(RuleModel, DamagedParamsNeverThrow) {
  auto rule = MakeRule("r", {.windowClass = "Notepad", .caption = "Untitled"});
  auto caption = testing::CriterionOf(*rule, kCaptionCriterionType);
  caption->SetParam("exact_search", Value(std::string("not a number")));
  caption->SetParam("Enabled", Value(std::string("maybe")));
  EXPECT_EQ(caption->GetWeight(), 0);  // an unreadable mode is no mode
  EXPECT_FALSE(caption->MatchesWindow({nullptr, "", "Notepad", "Untitled"}));
  rule->SetParam("Enabled", Value(std::string("?")));
  EXPECT_TRUE(rule->IsEnabled());  // unreadable counts as missing

  auto a = MakeRule("a", {.windowClass = "Notepad"}), b = MakeRule("b", {.windowClass = "Notepad"});
  a->AddParam(kItemIndexParam, Value(std::string("x")), kParamPersistable);
  b->AddParam(kItemIndexParam, Value(int32_t{1}), kParamPersistable);
  EXPECT_EQ(a->Compare(b.get()), 0);
}

}  // namespace
}  // namespace cadrelle

// FindBestRule keeps its rules compiled between searches. Its answers must stay those of the
// plain walk over the live rules (every enabled rule tested, the best kept by comparing order
// keys), for generated rule sets that mix every criterion kind, mode, weight and tie, and
// after every kind of change to the rules.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/rules/model_consts.h"
#include "model/tests/model_test_support.h"
#include "support/windows/window_info.h"

namespace cadrelle {
namespace {

using testing::CriteriaSpec;
using testing::CriterionOf;
using testing::MakeRule;

class RuleSearch : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureModelClasses(); }
};

// The answer as the rule list gave it before it was compiled: each enabled rule asked whether
// it matches, each match weighed against the best so far.
RefPtr<IWindowRule> WalkForBestRule(IBOMObject& rules, const TWindowInfo& info) {
  TWindowInfo search = info;
  search.FileName = UpperCaseAnsi(info.FileName);
  RefPtr<IBOMCollection> items = rules.GetContent();
  RefPtr<IWindowRule> best;
  RuleOrderKey bestKey;
  for (int i = 0; items && i < items->Count(); ++i) {
    RefPtr<IWindowRule> rule = items->QueryItem<IWindowRule>(i);
    if (!rule || !rule->IsEnabled() || !rule->Matches(search)) continue;
    RuleOrderKey key = MakeRuleOrderKey(*rule);
    if (!best || CompareRuleOrder(bestKey, key) > 0) {
      best = rule;
      bestKey = std::move(key);
    }
  }
  return best;
}

std::string NameOf(const RefPtr<IWindowRule>& rule) { return rule ? rule->GetName() : "(none)"; }

std::string Describe(const TWindowInfo& w) {
  return w.WindowClass + " | " + w.FileName + " | " + w.WindowCaption;
}

// Small alphabets, so that many rules match each window and many tie.
std::optional<std::string> ClassText(std::mt19937& random) {
  const int a = static_cast<int>(random() % 4);
  switch (random() % 6) {
    case 0: return "Class" + std::to_string(a);
    case 1: return "Afx:400000:8:1001" + std::to_string(a) + ":0:0";
    case 2: return "Cla";  // a part of every "Class" name
    case 3: return std::string();  // enabled without text: absent
    default: return std::nullopt;
  }
}

std::optional<std::string> FileText(std::mt19937& random) {
  const int a = static_cast<int>(random() % 4);
  switch (random() % 7) {
    case 0: return "*\\APP" + std::to_string(a) + ".EXE";
    case 1: return "\\app" + std::to_string(a);  // lower case: only a part once upper-cased
    case 2: return "C:\\DIR" + std::to_string(a) + "\\*";
    case 3: return "APP";
    case 4: return "*.exe";
    default: return std::nullopt;
  }
}

// Caption text and mode: exact, contains, regular expression, a pattern that does not compile,
// a mode that never matches.
std::pair<std::optional<std::string>, int> CaptionText(std::mt19937& random) {
  const std::string a = std::to_string(random() % 4);
  switch (random() % 9) {
    case 0: return {"Report " + a, -1};
    case 1: return {"Report " + a + " - Final", -1};
    case 2: return {"Report " + a, 0};
    case 3: return {"Rep", 0};
    case 4: return {"^Report " + a + " - (Draft|Final)$", -2};
    case 5: return {"Report [0-" + a + "]", -2};
    case 6: return {"([", -2};
    case 7: return {"Report " + a, 3};
    default: return {std::nullopt, -1};
  }
}

CriteriaSpec RandomSpec(std::mt19937& random) {
  CriteriaSpec spec;
  spec.windowClass = ClassText(random);
  spec.fileName = FileText(random);
  auto [caption, mode] = CaptionText(random);
  spec.caption = caption;
  spec.captionMode = mode;
  return spec;
}

std::vector<RefPtr<TWindowRule>> GeneratedRules(int count, std::mt19937& random) {
  std::vector<RefPtr<TWindowRule>> rules;
  for (int i = 0; i < count; ++i) {
    RefPtr<TWindowRule> rule = MakeRule("rule " + std::to_string(i), RandomSpec(random));
    switch (random() % 12) {
      case 0: rule->SetEnabled(false); break;
      case 1:  // a second condition, which matches windows but does not weigh
        rule->FindByPath("conditions").Query<TBOMObject>()->AddContentItem(
            testing::MakeCondition("Other", RandomSpec(random)));
        break;
      case 2: rule->FindByPath("conditions/DefaultCondition").Query<TCondition>()->SetEnabled(false); break;
      case 3:  // a criterion with text, switched off
        if (RefPtr<TCriterion> c = CriterionOf(*rule, kClassCriterionType)) {
          c->SetParam("criterion_text", Value(std::string("Class1")));
          c->SetEnabled(false);
        }
        break;
      default: break;
    }
    // Stored positions (the configuration program keeps them as loaded; the center numbers
    // the rules when the list is attached): most rules, not all, one unreadable.
    const unsigned position = random() % 10;
    if (position < 7)
      rule->AddParam(kItemIndexParam, Value(int32_t(random() % 50)), kParamPersistable);
    else if (position == 7)
      rule->AddParam(kItemIndexParam, Value(std::string("x")), kParamPersistable);
    rules.push_back(rule);
  }
  return rules;
}

TWindowInfo RandomWindow(std::mt19937& random) {
  const std::string a = std::to_string(random() % 5), b = std::to_string(random() % 5);
  TWindowInfo w;
  switch (random() % 4) {
    case 0: w.WindowClass = "Class" + a; break;
    case 1: w.WindowClass = "Afx:400000:8:1001" + a + ":6:0"; break;
    case 2: w.WindowClass = "Other"; break;
    default: break;
  }
  switch (random() % 4) {
    case 0: w.FileName = "C:\\DIR" + a + "\\APP" + b + ".EXE"; break;
    case 1: w.FileName = "c:\\dir" + a + "\\app" + b + ".exe"; break;
    case 2: w.FileName = "APP" + b + ".EXE"; break;
    default: break;
  }
  switch (random() % 5) {
    case 0: w.WindowCaption = "Report " + a; break;
    case 1: w.WindowCaption = "Report " + a + " - Final"; break;
    case 2: w.WindowCaption = "Report " + a + " - Draft"; break;
    case 3: w.WindowCaption = "Annual Report " + a; break;
    default: break;
  }
  return w;
}

TEST_F(RuleSearch, ThousandGeneratedRulesAnswerTenThousandWindowsAsTheWalkDoes) {
  std::mt19937 random(20261214);
  auto tree = testing::MakeRulesTree(GeneratedRules(1000, random), true);
  int matched = 0, mismatches = 0;
  for (int i = 0; i < 10000; ++i) {
    const TWindowInfo window = RandomWindow(random);
    const RefPtr<IWindowRule> fast = FindBestRule(*tree.rules, window);
    const RefPtr<IWindowRule> walked = WalkForBestRule(*tree.rules, window);
    if (walked) ++matched;
    if (fast != walked && ++mismatches <= 10)
      ADD_FAILURE() << Describe(window) << ": " << NameOf(fast) << ", the walk " << NameOf(walked);
  }
  EXPECT_EQ(mismatches, 0);
  // The table means something only when most windows find a rule, and not all.
  EXPECT_GT(matched, 5000);
  EXPECT_LT(matched, 10000);
}

TEST_F(RuleSearch, EveryChangeReachesTheNextSearch) {
  const TWindowInfo window{nullptr, "C:\\TOOLS\\APP.EXE", "ToolWindow", "Report 7 - Final"};
  struct Case {
    const char* what;
    std::function<void(TWindowRules& rules)> change;
    const char* before;  // the answer before the change and after it
    const char* after;
  };
  auto rule = [](TWindowRules& rules, const char* name) {
    return rules.FindByPath(name).Query<TWindowRule>();
  };
  auto criterion = [rule](TWindowRules& rules, const char* name, std::string_view type) {
    return CriterionOf(*rule(rules, name), type);
  };
  const Case cases[] = {
      {"a criterion's text", [&](TWindowRules& r) {
         criterion(r, "exact", kCaptionCriterionType)->SetParam("criterion_text", Value(std::string("x")));
       }, "exact", "contains"},
      {"a criterion switched off", [&](TWindowRules& r) {
         criterion(r, "exact", kCaptionCriterionType)->SetEnabled(false);
       }, "exact", "contains"},
      {"a caption mode", [&](TWindowRules& r) {
         criterion(r, "exact", kCaptionCriterionType)->SetParam("exact_search", Value(int32_t{3}));
       }, "exact", "contains"},  // a mode that never matches
      {"a rule switched off", [&](TWindowRules& r) { rule(r, "exact")->SetEnabled(false); }, "exact", "contains"},
      {"a rule removed", [&](TWindowRules& r) { r.RemoveContentItem(Value(std::string("exact"))); }, "exact", "contains"},
      {"a rule added", [&](TWindowRules& r) {
         r.AddContentItem(MakeRule("heavier", {"ToolWindow", "*\\APP.EXE", "Report 7 - Final", -1}));
       }, "exact", "heavier"},
      {"a condition switched off", [&](TWindowRules& r) {
         rule(r, "exact")->FindByPath("conditions/DefaultCondition").Query<TCondition>()->SetEnabled(false);
       }, "exact", "contains"},
      {"the conditions taken away without a notice", [&](TWindowRules& r) {
         rule(r, "exact")->GetChildren()->Delete(Value(std::string("conditions")));
       }, "exact", "contains"},
      {"the positions of tied rules", [&](TWindowRules& r) {
         rule(r, "exact")->SetEnabled(false);
         rule(r, "contains")->SetEnabled(false);
         rule(r, "twin 2")->SetParam(kItemIndexParam, Value(int32_t{-1}));
       }, "exact", "twin 2"},
      {"the list sorted the other way", [&](TWindowRules& r) {
         rule(r, "exact")->SetEnabled(false);
         rule(r, "contains")->SetEnabled(false);
         rule(r, "twin 1")->DeleteParam(kItemIndexParam);
         rule(r, "twin 2")->DeleteParam(kItemIndexParam);
         r.GetContent()->Sort([](IBOMObject* a, IBOMObject* b) { return b->GetName().compare(a->GetName()); });
       }, "exact", "twin 2"},
  };
  for (const Case& c : cases) {
    std::vector<RefPtr<TWindowRule>> rules = {
        MakeRule("twin 1", {.fileName = "*\\APP.EXE"}),
        MakeRule("contains", {.caption = "Report 7", .captionMode = 0}),
        // Without its caption this one weighs less than "contains".
        MakeRule("exact", {.windowClass = "ToolWindow", .caption = "Report 7 - Final", .captionMode = -1}),
        MakeRule("twin 2", {.fileName = "*\\APP.EXE"}),
    };
    rules[0]->AddParam(kItemIndexParam, Value(int32_t{0}), kParamPersistable);
    rules[3]->AddParam(kItemIndexParam, Value(int32_t{3}), kParamPersistable);
    auto tree = testing::MakeRulesTree(rules, true);
    EXPECT_EQ(NameOf(FindBestRule(*tree.rules, window)), c.before) << c.what;
    c.change(*tree.rules);
    EXPECT_EQ(NameOf(FindBestRule(*tree.rules, window)), c.after) << c.what;
    EXPECT_EQ(NameOf(WalkForBestRule(*tree.rules, window)), c.after) << c.what << " (the walk)";
  }
}

}  // namespace
}  // namespace cadrelle

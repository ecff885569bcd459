// The best rule for one window among 10, 100 and 1,000 rules that mix substring captions,
// wildcard file names and regular-expression captions (a tenth of them match). The model's
// search (the list compiled once and kept, searched heaviest group first) against the plain way:
// compiling every pattern on every test and comparing rules by walking their paths; and
// against the floor: the rules' criteria read once into a plain vector in rule order, with
// their patterns compiled once, searched for the first record that matches.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "model/rules/model_consts.h"
#include "model/rules/model_registration.h"
#include "model/rules/window_rules.h"
#include "support/regex/pcre_library.h"
#include "support/regex/regex.h"
#include "support/text/encoding.h"
#include "support/windows/window_matching.h"

namespace cadrelle {
namespace {

void AddCriterion(TBOMObject& list, std::string_view type, const std::string& text, int mode) {
  RefPtr<IBOMObject> criterion = CreateBOMObject(type);
  criterion->SetParam("criterion_text", Value(text));
  criterion->SetParam("Enabled", Value(!text.empty()));
  if (type == kCaptionCriterionType) criterion->SetParam("exact_search", Value(int32_t{mode}));
  list.AddContentItem(criterion);
}

RefPtr<TBOMObject> MakeRules(int count) {
  auto root = CreateBOMObject("object", "App").Query<TBOMObject>();
  auto bl = root->AddNewChild("object", "BL").Query<TBOMObject>();
  auto rules = bl->AddNewChild(kWindowRulesType, "window_rules").Query<TBOMObject>();
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i % 10), id = std::to_string(i);
    auto rule = CreateBOMObject(kWindowRuleType, "rule " + id).Query<TBOMObject>();
    auto conditions = rule->AddNewChild(kConditionsType, "conditions").Query<TBOMObject>();
    auto condition = CreateBOMObject(kConditionType, "DefaultCondition").Query<TBOMObject>();
    auto list = condition->AddNewChild(kCriterionsType, "criterions").Query<TBOMObject>();
    std::string cls, file, caption;
    int mode = -1;
    switch (i % 3) {
      case 0: caption = "Report " + n; mode = 0; break;
      case 1: file = "*\\APP" + n + ".EXE"; break;
      default: caption = "^Report " + n + " - (Draft|Final)( \\(" + id + "\\))?$"; mode = -2; break;
    }
    AddCriterion(*list, kClassCriterionType, cls, 0);
    AddCriterion(*list, kFileCriterionType, file, 0);
    AddCriterion(*list, kCaptionCriterionType, caption, mode);
    conditions->AddContentItem(condition);
    rules->AddContentItem(rule);
  }
  root->Attach(nullptr);
  return rules;
}

// The plain way: every regular expression compiled for each test, every comparison walks
// both rules' paths (TWindowRule::Compare).
bool MatchesCompilingEachTime(IBOMObject& rule, const TWindowInfo& info) {
  RefPtr<IBOMObject> list = rule.FindByPath(kRuleCriterionsPath);
  RefPtr<IBOMCollection> items = list ? list->GetContent() : nullptr;
  bool any = false;
  for (int i = 0; items && i < items->Count(); ++i) {
    RefPtr<ICriterion> c = items->QueryItem<ICriterion>(i);
    if (!c || !c->IsEnabled()) continue;
    bool ok;
    if (c->GetTypeName() == kCaptionCriterionType && c->GetParamDef("exact_search", Value()).ToInt32() == -2) {
      PcreLockScope lock;
      try {
        ok = NewRegex(c->GetParamDef("criterion_text", Value()).ToAnsi())->IsMatch(info.WindowCaption);
      } catch (...) {
        ok = false;
      }
    } else {
      ok = c->MatchesWindow(info);
    }
    if (!ok) return false;
    any = true;
  }
  return any;
}

RefPtr<IWindowRule> PlainSearch(IBOMObject& rules, const TWindowInfo& info) {
  RefPtr<IWindowRule> best;
  RefPtr<IBOMCollection> items = rules.GetContent();
  for (int i = 0; i < items->Count(); ++i) {
    RefPtr<IWindowRule> rule = items->QueryItem<IWindowRule>(i);
    if (!rule || !rule->IsEnabled() || !MatchesCompilingEachTime(*rule, info)) continue;
    if (!best || best->Compare(rule.get()) > 0) best = rule;
  }
  return best;
}

// A rule as the floor keeps it: criterion texts, the caption mode and the compiled pattern.
struct PlainRule {
  std::string name;
  std::string windowClass, file, caption;
  int mode = kCaptionExact;
  IRegexPtr regex;
};

std::string EnabledText(IBOMObject& list, std::string_view type) {
  RefPtr<ICriterion> c = list.GetContent()->GetItemByName(type).Query<ICriterion>();
  if (!c || !c->IsEnabled()) return {};
  return c->GetParamDef("criterion_text", Value()).ToAnsi();
}

// The enabled rules in rule order (sorted once, as the center sorts them at attach).
std::vector<PlainRule> PlainRules(IBOMObject& rules) {
  std::vector<std::pair<RuleOrderKey, RefPtr<IWindowRule>>> ordered;
  RefPtr<IBOMCollection> items = rules.GetContent();
  for (int i = 0; i < items->Count(); ++i) {
    RefPtr<IWindowRule> rule = items->QueryItem<IWindowRule>(i);
    if (rule && rule->IsEnabled()) ordered.emplace_back(MakeRuleOrderKey(*rule), rule);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return CompareRuleOrder(a.first, b.first) < 0;
  });
  std::vector<PlainRule> plain;
  for (auto& [key, rule] : ordered) {
    RefPtr<IBOMObject> list = rule->FindByPath(kRuleCriterionsPath);
    if (!list) continue;
    PlainRule r;
    r.name = rule->GetName();
    r.windowClass = EnabledText(*list, kClassCriterionType);
    r.file = UpperCaseAnsi(EnabledText(*list, kFileCriterionType));
    r.caption = EnabledText(*list, kCaptionCriterionType);
    if (RefPtr<IBOMObject> c = list->GetContent()->GetItemByName(kCaptionCriterionType))
      r.mode = c->GetParamDef("exact_search", Value(int32_t{kCaptionExact})).ToInt32();
    if (!r.caption.empty() && r.mode == kCaptionRegex) {
      PcreLockScope lock;
      try {
        r.regex = NewRegex(r.caption);
      } catch (...) {
      }
    }
    plain.push_back(std::move(r));
  }
  return plain;
}

bool PlainMatches(const PlainRule& r, const TWindowInfo& info) {
  bool any = false;
  if (!r.windowClass.empty()) {
    if (!ClassNameTextMatches(info.WindowClass, r.windowClass)) return false;
    any = true;
  }
  if (!r.file.empty()) {
    if (!FileNameTextMatches(info.FileName, r.file)) return false;
    any = true;
  }
  if (!r.caption.empty()) {
    bool ok = false;
    if (r.mode == kCaptionRegex) {
      PcreLockScope lock;
      try {
        ok = r.regex && r.regex->IsMatch(info.WindowCaption);
      } catch (...) {
      }
    } else if (r.mode == kCaptionContains) {
      ok = info.WindowCaption.find(r.caption) != std::string::npos;
    } else {
      ok = info.WindowCaption == r.caption;
    }
    if (!ok) return false;
    any = true;
  }
  return any;
}

const PlainRule* FloorSearch(const std::vector<PlainRule>& rules, const TWindowInfo& info) {
  for (const PlainRule& r : rules)
    if (PlainMatches(r, info)) return &r;
  return nullptr;
}

}  // namespace
}  // namespace cadrelle

int main() {
  using namespace cadrelle;
  if (!IsPcreAvailable()) {
    std::printf("rule_search: %ls not found next to the program\n", PcreLibraryFileName());
    return 1;
  }
  RegisterObjectModelClasses(ObjectModelHost::Center);
  RegisterRuleModelClasses();
  const TWindowInfo window{nullptr, "C:\\PROGRAM FILES\\TOOLS\\APP7.EXE", "ToolWindow", "Report 7 - Final"};
  int status = 0;
  for (int count : {10, 100, 1000}) {
    RefPtr<TBOMObject> rules = MakeRules(count);
    const std::vector<PlainRule> floorRules = PlainRules(*rules);
    RefPtr<IWindowRule> fast = FindBestRule(*rules, window), plain = PlainSearch(*rules, window);
    const PlainRule* floor = FloorSearch(floorRules, window);
    if (!fast || !plain || !floor || fast->GetName() != plain->GetName() || fast->GetName() != floor->name) {
      std::printf("rule_search: the searches disagree for %d rules\n", count);
      status = 2;
    }
    const std::vector<double> t = bench::TimeAlternating({
        [&](long n) {
          for (long k = 0; k < n; ++k) FindBestRule(*rules, window);
        },
        [&](long n) {
          for (long k = 0; k < n; ++k) PlainSearch(*rules, window);
        },
        [&](long n) {
          for (long k = 0; k < n; ++k) FloorSearch(floorRules, window);
        },
    });
    bench::Report("best rule of " + std::to_string(count) + " rules", 1.0 / t[0], 1.0 / t[1],
                  "searches", "(baseline: compile per test, walk per comparison; want > 1)");
    bench::Report("best rule of " + std::to_string(count) + " rules (floor)", 1.0 / t[0],
                  1.0 / t[2], "searches", bench::AtLeast(0.2));  // plain vector in rule order, compiled once
  }
  return bench::ExitCode(status);
}

#include "model/rules/rule_search_index.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "foundation/objectmodel/model_generation.h"
#include "model/rules/conditions.h"
#include "model/rules/criteria.h"
#include "model/rules/model_routines.h"
#include "support/regex/pcre_library.h"
#include "support/windows/window_matching.h"

namespace cadrelle {

struct RuleSearchIndex::Subject {
  const TWindowInfo& info;
  // The file criteria upper-case the (already upper-cased) path once more before testing it;
  // done here once per search instead of once per criterion.
  std::string upperFileName;
  bool upperFileNameValid = true;
};

namespace {

template <typename T, typename I>
bool IsExactly(I& object) {
  return typeid(object) == typeid(T);
}

}  // namespace

RuleSearchIndex::RuleSearchIndex(IBOMObject& rules)
    : generation_(ObjectModelGeneration()),
      pcreGeneration_(PcreLibraryGeneration()),
      pcreAvailable_(IsPcreAvailable()) {
  RefPtr<IBOMCollection> items = rules.GetContent();
  const int count = items ? items->Count() : 0;
  rules_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    RefPtr<IWindowRule> rule = items->QueryItem<IWindowRule>(i);
    if (!rule) continue;
    Rule compiled;
    compiled.rule = rule;
    if (!CompileRule(*rule, compiled)) {
      compiled.live = true;
      compiled.conditions.clear();
    } else if (compiled.conditions.empty()) {
      continue;  // disabled, or nothing in it can match
    }
    compiled.key = MakeRuleOrderKey(*rule);
    for (const Condition& condition : compiled.conditions)
      for (const Criterion& c : condition.criteria) hasRegex_ = hasRegex_ || c.regex != nullptr;
    rules_.push_back(std::move(compiled));
  }
  // Heaviest first; list order within a weight (the plain walk's order among equals).
  std::vector<std::size_t> byWeight(rules_.size());
  for (std::size_t i = 0; i < byWeight.size(); ++i) byWeight[i] = i;
  std::stable_sort(byWeight.begin(), byWeight.end(), [this](std::size_t a, std::size_t b) {
    return rules_[a].key.weight > rules_[b].key.weight;
  });
  for (std::size_t i : byWeight) {
    if (groups_.empty() || groups_.back().weight != rules_[i].key.weight)
      groups_.push_back(Group{rules_[i].key.weight, false, {}});
    groups_.back().members.push_back(i);
  }
  for (Group& group : groups_) {
    group.ordered = GroupIsTotallyOrdered(rules_, group);
    if (!group.ordered) continue;
    std::stable_sort(group.members.begin(), group.members.end(), [this](std::size_t a, std::size_t b) {
      return CompareRuleOrder(rules_[a].key, rules_[b].key) < 0;
    });
  }
}

bool RuleSearchIndex::CompileRule(IWindowRule& rule, Rule& compiled) {
  if (!IsExactly<TWindowRule>(rule)) return false;
  if (!rule.IsEnabled()) return true;
  RefPtr<IBOMCollection> children = rule.GetChildren();
  RefPtr<IBOMObject> conditionList = children ? children->GetItemByName("conditions") : nullptr;
  RefPtr<IBOMCollection> conditions = conditionList ? conditionList->GetContent() : nullptr;
  for (int i = 0; conditions && i < conditions->Count(); ++i) {
    RefPtr<ICondition> condition = conditions->QueryItem<ICondition>(i);
    if (!condition) continue;
    if (!IsExactly<TCondition>(*condition)) return false;
    if (!condition->IsEnabled()) continue;
    RefPtr<IBOMCollection> criteria = ChildContent(*condition, "criterions");
    Condition compiledCondition;
    for (int k = 0; criteria && k < criteria->Count(); ++k) {
      RefPtr<ICriterion> criterion = criteria->QueryItem<ICriterion>(k);
      if (!criterion || !criterion->IsEnabled()) continue;
      Criterion c;
      if (auto* caption = dynamic_cast<TWindowCaptionCriterion*>(criterion.get());
          caption && IsExactly<TWindowCaptionCriterion>(*caption)) {
        c.kind = Kind::Caption;
        c.mode = caption->Mode();
        c.text = caption->CriterionText();
        if (c.mode == kCaptionRegex) {
          PcreLockScope lock;
          try {
            c.regex = NewRegex(c.text);
          } catch (...) {
            c.regex = nullptr;  // a pattern that does not compile matches no window
          }
        }
      } else if (auto* file = dynamic_cast<TWindowFileNameCriterion*>(criterion.get());
                 file && IsExactly<TWindowFileNameCriterion>(*file)) {
        c.kind = Kind::File;
        try {
          c.text = UpperCaseAnsi(file->CriterionText());
        } catch (...) {
          return false;
        }
      } else if (auto* windowClass = dynamic_cast<TWindowClassNameCriterion*>(criterion.get());
                 windowClass && IsExactly<TWindowClassNameCriterion>(*windowClass)) {
        c.kind = Kind::Class;
        c.text = windowClass->CriterionText();
      } else {
        return false;
      }
      compiledCondition.criteria.push_back(std::move(c));
    }
    if (!compiledCondition.criteria.empty()) compiled.conditions.push_back(std::move(compiledCondition));
  }
  return true;
}

// The order keys of the group compare as one lexicographic key when, for each of the three
// criteria, either every rule compares by it (same kind, same caption mode) or none does, and
// either every rule has a list position or none has.
bool RuleSearchIndex::GroupIsTotallyOrdered(const std::vector<Rule>& rules, const Group& group) {
  const Rule& first = rules[group.members.front()];
  auto compares = [](const RuleOrderKey& key, int k) {
    return key.criteria[k] && key.criterionWeights[k] != 0;
  };
  auto captionMode = [](ICriterion& criterion) {
    auto* caption = dynamic_cast<TWindowCaptionCriterion*>(&criterion);
    return caption ? caption->Mode() : 0;
  };
  for (int k = 0; k < 3; ++k) {
    const bool firstCompares = compares(first.key, k);
    const std::type_info* type = firstCompares ? &typeid(*first.key.criteria[k]) : nullptr;
    if (firstCompares && *type != typeid(TWindowCaptionCriterion) &&
        *type != typeid(TWindowClassNameCriterion) && *type != typeid(TWindowFileNameCriterion))
      return false;
    const int32_t mode = firstCompares ? captionMode(*first.key.criteria[k]) : 0;
    for (std::size_t m : group.members) {
      const RuleOrderKey& key = rules[m].key;
      if (compares(key, k) != firstCompares) return false;
      if (!firstCompares) continue;
      if (typeid(*key.criteria[k]) != *type || captionMode(*key.criteria[k]) != mode) return false;
    }
  }
  for (std::size_t m : group.members)
    if (rules[m].key.itemIndex.has_value() != first.key.itemIndex.has_value()) return false;
  return true;
}

bool RuleSearchIndex::IsCurrent() const noexcept {
  return generation_ == ObjectModelGeneration() && pcreGeneration_ == PcreLibraryGeneration() &&
         pcreAvailable_ == IsPcreAvailable();
}

bool RuleSearchIndex::Matches(const Rule& rule, const Subject& subject) const {
  if (rule.live) return rule.rule->IsEnabled() && rule.rule->Matches(subject.info);
  for (const Condition& condition : rule.conditions) {
    bool all = true;
    for (const Criterion& c : condition.criteria) {
      bool ok = false;
      switch (c.kind) {
        case Kind::Class:
          ok = ClassNameTextMatches(subject.info.WindowClass, c.text);
          break;
        case Kind::File:
          ok = subject.upperFileNameValid && UpperFileNameTextMatches(subject.upperFileName, c.text);
          break;
        case Kind::Caption:
          if (c.mode == kCaptionRegex) {
            try {
              ok = c.regex && c.regex->IsMatch(subject.info.WindowCaption);
            } catch (...) {
              ok = false;  // a search that hits a limit: no match, as the pattern cache answers
            }
          } else {
            ok = CaptionTextMatches(subject.info.WindowCaption, c.text, c.mode, ModelRegexCache());
          }
          break;
      }
      if (!ok) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

RefPtr<IWindowRule> RuleSearchIndex::Find(const TWindowInfo& info) const {
  Subject subject{info, {}, true};
  try {
    subject.upperFileName = UpperCaseAnsi(info.FileName);
  } catch (...) {
    subject.upperFileNameValid = false;  // every file test fails, as each would on its own
  }
  // The compiled patterns belong to the library as it is loaded now: it stays so meanwhile.
  std::optional<PcreLockScope> lock;
  if (hasRegex_) lock.emplace();
  for (const Group& group : groups_) {
    if (group.ordered) {
      for (std::size_t m : group.members)
        if (Matches(rules_[m], subject)) return rules_[m].rule;
      continue;
    }
    const Rule* best = nullptr;
    for (std::size_t m : group.members) {
      const Rule& rule = rules_[m];
      if (!Matches(rule, subject)) continue;
      if (!best || CompareRuleOrder(best->key, rule.key) > 0) best = &rule;
    }
    if (best) return best->rule;
  }
  return nullptr;
}

}  // namespace cadrelle

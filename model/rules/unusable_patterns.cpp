#include "model/rules/unusable_patterns.h"

#include <algorithm>

#include "foundation/languages/multi_languages.h"
#include "model/rules/conditions.h"
#include "model/rules/criteria.h"
#include "model/rules/model_consts.h"
#include "support/text/encoding.h"
#include "support/windows/window_matching.h"

namespace cadrelle {

namespace {

bool HoldsUnusablePattern(IBOMObject& condition) {
  RefPtr<IBOMCollection> criteria = ChildContent(condition, "criterions");
  for (int i = 0; criteria && i < criteria->Count(); ++i) {
    RefPtr<IBOMObject> item = criteria->GetItemI(i);
    auto* caption = dynamic_cast<TWindowCaptionCriterion*>(item.get());
    if (caption && caption->Mode() == kCaptionRegex &&
        !TWindowCaptionCriterion::TextUsable(caption->CriterionText(), kCaptionRegex))
      return true;
  }
  return false;
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

std::vector<std::string> ItemsWithUnusablePatterns(IBOMObject& tree) {
  std::vector<std::string> names;
  RefPtr<IBOMObject> rules = tree.FindByPath(std::string(kWindowRulesPath));
  RefPtr<IBOMCollection> items = rules ? rules->GetContent() : nullptr;
  for (int i = 0; items && i < items->Count(); ++i) {
    RefPtr<IBOMObject> rule = items->GetItemI(i);
    RefPtr<IBOMCollection> conditions = rule ? ChildContent(*rule, "conditions") : nullptr;
    for (int k = 0; conditions && k < conditions->Count(); ++k)
      if (RefPtr<IBOMObject> condition = conditions->GetItemI(k); condition && HoldsUnusablePattern(*condition))
        AddOnce(names, rule->GetName());
  }
  RefPtr<IBOMObject> exclusions = tree.FindByPath(std::string(kDefaultRuleConditionsPath));
  items = exclusions ? exclusions->GetContent() : nullptr;
  for (int i = 0; items && i < items->Count(); ++i)
    if (RefPtr<IBOMObject> condition = items->GetItemI(i); condition && HoldsUnusablePattern(*condition))
      AddOnce(names, condition->GetName());
  return names;
}

std::wstring UnusablePatternsWarning(const std::vector<std::string>& items) {
  if (items.empty()) return {};
  std::wstring list;
  for (const std::string& name : items) list += (list.empty() ? L"\"" : L", \"") + AnsiToWide(name) + L"\"";
  std::wstring text = GetLanguageString(
      L"RX_UnusableOnLoad",
      L"The caption of %%s is not a valid regular expression. Such a rule or exclusion takes no window until "
      L"its caption is corrected in its window.");
  if (const std::size_t at = text.find(L"%s"); at != std::wstring::npos) {
    const std::size_t from = at > 0 && text[at - 1] == L'%' ? at - 1 : at;
    text.replace(from, at + 2 - from, list);
  }
  return text;
}

}  // namespace cadrelle

#include "model/rules/conditions.h"

#include "model/rules/model_consts.h"
#include "model/rules/window_rules.h"

namespace cadrelle {

RefPtr<IBOMCollection> ChildContent(IBOMObject& node, std::string_view childName) {
  RefPtr<IBOMCollection> children = node.GetChildren();
  if (!children) return nullptr;
  RefPtr<IBOMObject> child = children->GetItemByName(childName);
  return child ? child->GetContent() : nullptr;
}

void TCondition::Initialize() {
  TEnabledItem::Initialize();
  typeName_ = kConditionType;
  elementTag_ = "condition";
  SetTemplateByName("ConditionPredefinedStructure");
  if constexpr (kConfigModel) {
    AddParam("IconValue", Value(std::string("\\icon={\\type=icoresource\\value=RulesWindow}")), 0);
    AddParam("ControlToContextAssignment", Value(std::string("default=exclusion_detail_panel")), 0);
  }
}

bool TCondition::Matches(const TWindowInfo& info) {
  RefPtr<IBOMCollection> criteria = ChildContent(*this, "criterions");
  if (!criteria) return false;
  bool anyEnabled = false;
  const int count = criteria->Count();
  for (int i = 0; i < count; ++i) {
    RefPtr<ICriterion> criterion = criteria->QueryItem<ICriterion>(i);
    if (!criterion || !criterion->IsEnabled()) continue;
    if (!criterion->MatchesWindow(info)) return false;
    anyEnabled = true;
  }
  return anyEnabled;
}

#if defined(CADRELLE_MODEL_CONFIG)
void TConditions::GetSearchableItemInfo(IUIList* list, int index, TSearchableItemInfo& info) {
  RuleSearchInfo(list, index, "criterions", info);
}
#endif

void TConditions::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = kConditionsType;
  elementTag_ = "conditions";
  contentItemType_ = "condition";
  contentItemTag_ = "condition";
#if defined(CADRELLE_MODEL_CENTER)
  isolateItemFailures_ = true;  // each condition (an exclusion) stands on its own
#endif
}

}  // namespace cadrelle

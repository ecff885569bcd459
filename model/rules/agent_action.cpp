#include "model/rules/agent_action.h"

#include <string>

#include "foundation/objectmodel/object_names.h"
#include "model/rules/model_consts.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

bool IsRuleType(std::string_view type) {
  return SameNameNoCase(type, kWindowRuleType) || SameNameNoCase(type, kDefaultWindowRuleType);
}

}  // namespace

RefPtr<IBOMObject> FindAgentAction(IBOMObject* agent) {
  if (!agent) return nullptr;
  Value nameValue;
  const std::string name =
      agent->FindParam("action_name", nameValue) ? ParamText(*agent, "action_name") : "-undefined-";
  if (name.empty() || name == "-undefined-") return nullptr;
  RefPtr<IBOMObject> node(agent);
  while (node && !IsRuleType(node->GetTypeName())) {
    auto slave = node.Query<IBOMObjectSlave>();
    node = slave ? RefPtr<IBOMObject>(slave->GetOwner()) : nullptr;
  }
  if (!node) return nullptr;
  RefPtr<IBOMCollection> children = node->GetChildren();
  RefPtr<IBOMObject> actions = children ? children->GetItemByName("actions") : nullptr;
  if (!actions) return nullptr;
  return actions->FindByPath(name);
}

}  // namespace cadrelle

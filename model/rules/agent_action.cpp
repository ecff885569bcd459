#include "model/rules/agent_action.h"

#include <string>

#include "foundation/objectmodel/bom_object.h"
#include "foundation/objectmodel/object_names.h"
#include "foundation/templates/template_library.h"
#include "model/rules/model_consts.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

bool IsRuleType(std::string_view type) {
  return SameNameNoCase(type, kWindowRuleType) || SameNameNoCase(type, kDefaultWindowRuleType);
}

bool IsRuleNode(IBOMObject& node) {
  if (const auto* bom = InterfaceCast<TBOMObject>(&node)) return IsRuleType(bom->TypeNameRef());
  return IsRuleType(node.GetTypeName());
}

}  // namespace

RefPtr<IBOMObject> FindAgentAction(IBOMObject* agent) {
  if (!agent) return nullptr;
  Value nameValue;
  const std::string name =
      agent->FindParam("action_name", nameValue) ? ParamText(*agent, "action_name") : "-undefined-";
  if (name.empty() || name == "-undefined-") return nullptr;
  RefPtr<IBOMObject> node(agent);
  while (node && !IsRuleNode(*node)) {
    auto slave = node.Query<IBOMObjectSlave>();
    node = slave ? RefPtr<IBOMObject>(slave->GetOwner()) : nullptr;
  }
  RefPtr<IBOMCollection> children = node ? node->GetChildren() : nullptr;
  RefPtr<IBOMObject> actions = children ? children->GetItemByName("actions") : nullptr;
  if (actions)
    if (RefPtr<IBOMObject> action = actions->FindByPath(name)) return action;
  // An agent outside a rule, or whose rule lacks the action, runs the template's action.
  RefPtr<IBOMObject> templateActions = FindTemplate("ActionsPredefinedStructure");
  return templateActions ? templateActions->FindByPath(name) : nullptr;
}

}  // namespace cadrelle

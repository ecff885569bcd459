// The routines by which actions read their context agents and name them in log lines.
#include "hookengine/framework/action.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/param_values.h"

namespace cadrelle::hook {
namespace {

// Two interface pointers of one object.
bool SameObject(const IItem* a, const IItem* b) noexcept {
  return a && b && dynamic_cast<const void*>(a) == dynamic_cast<const void*>(b);
}

// Owner chains are short; a chain that loops back on itself must still end.
constexpr int kMaxOwnerDepth = 32;

}  // namespace

const char* MenuKindName(TMenuKind kind) noexcept {
  switch (kind) {
    case TMenuKind::mkNormal:
      return "WindowMenu";
    case TMenuKind::mkOptions:
      return "WindowMenuOptions";
    case TMenuKind::mkCaptionButton:
      return "CaptionButtonContextMenu";
  }
  return "";
}

Value GetAgentParamValue(const RefPtr<IAgent>& agent, std::string_view name, const Value& defaultValue) {
  return agent ? agent->GetParamValue(name, defaultValue) : defaultValue;
}

bool GetAgentParamBool(const RefPtr<IAgent>& agent, std::string_view name, bool defaultValue) {
  return ParamBool(GetAgentParamValue(agent, name, Value(defaultValue)), defaultValue);
}

RefPtr<IAgent> GetOperationContext(const RefPtr<IAgent>& agent, const RefPtr<IOperation>& operation) {
  if (!operation) return agent;
  if (!agent) return operation->GetLastContext();
  RefPtr<IAgent> last = operation->GetLastContext();
  if (last && GetAgentParamBool(agent, "overridable_context", false)) return last;
  return agent;
}

RefPtr<IAgent> MakeMessageAgent(const RefPtr<IAgent>& agent, std::string_view text) {
  if (agent) return agent->CloneModified(text);
  return CreateObjectOfClassAs<IAgent>(text, "MESSAGEAGENT");
}

std::string GetContextFullName(const RefPtr<IItem>& item, const IItem* stopOwner) {
  if (!item) return {};
  std::string name = item->GetName();
  RefPtr<IItem> current = item;
  for (int depth = 0; depth < kMaxOwnerDepth; ++depth) {
    RefPtr<ISlave> slave = current.Query<ISlave>();
    RefPtr<IItem> owner = slave ? slave->GetOwner() : nullptr;
    if (!owner || SameObject(owner.get(), stopOwner)) break;
    name = owner->GetName() + "." + name;
    if (!owner.Query<IWindowPart>()) break;
    current = owner;
  }
  return name;
}

}  // namespace cadrelle::hook

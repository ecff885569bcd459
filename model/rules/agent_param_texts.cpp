// The center's parameter strings of agents: their params, combined agents, the operation of
// user-made (custom) agents and the pairs of each kind (docs/rule-publication.md).
#include "model/rules/agents.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <vector>

#include "foundation/objectmodel/object_names.h"
#include "model/options/options_paths.h"
#include "model/rules/agent_action.h"
#include "model/rules/conditions.h"
#include "model/rules/param_texts.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

// Actions of the suite's other modules that a custom agent may name without an operation,
// and the operation it then runs.
struct CustomDefault {
  std::string_view action;
  CustomAgentDefault result;
};
constexpr CustomDefault kCustomDefaults[] = {
    {"StayOnTop", {"TOGGLESTAYONTOP", {}}},
    {"Transparency", {"SETTRANSPARENCY", "1"}},
    {"RollUp", {"TOGGLEROLLUP", {}}},
    {"AlignWindow", {"ALIGNCENTER", {}}},
    {"ResizeWindow", {"RESTORESIZE", {}}},
    {"MoveToMonitor", {"MOVETONEXTMONITOR", {}}},
    {"ProcessPriority", {"SETNORMALPRIORITY", {}}},
};

constexpr std::string_view kSeparatorType = "CAPTIONBUTTONSEPARATOR";

// The pair combo_agent: every enabled agent of the child "agents" in the slot its item_index
// names (an index outside the list has no slot).
std::string CombinedAgentsText(TAgent& agent) {
  RefPtr<IBOMCollection> subAgents = ChildContent(agent, "agents");
  const int count = subAgents ? subAgents->Count() : 0;
  if (count == 0) return {};
  std::vector<std::string> slots(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    RefPtr<ICCAgent> sub = subAgents->QueryItem<ICCAgent>(i);
    if (!sub || !sub->IsEnabled()) continue;
    const int32_t index = ParamInt(*sub, "item_index", -1);
    if (index < 0 || index >= count) continue;
    slots[static_cast<std::size_t>(index)] = sub->GetParamString();
  }
  std::string inner;
  for (const std::string& slot : slots)
    if (!slot.empty()) AppendPair(inner, "agent", slot);
  std::string text;
  AppendPair(text, "combo_agent", Braced(inner));
  return text;
}

// A custom agent that steps its action (action_kind next) runs one concrete operation
// instead: its own, else the action's default one.
std::string CustomAgentText(TAgent& agent) {
  if (!agent.HasParam("Custom")) return {};
  const std::string action = ParamTextOr(agent, "action_name", "-undefined-");
  if (action.empty() || action == "-undefined-") return {};
  const std::string kind = ParamTextOr(agent, "action_kind", "next");
  if (!kind.empty() && kind != "next") return {};
  std::string operation = ParamText(agent, "operation_name");
  const CustomAgentDefault defaults = DefaultCustomOperation(action);
  if (operation.empty()) operation = std::string(defaults.operation);
  if (operation.empty())
    throw ERuleTextError("<" + agent.GetTypeName() + "." + agent.GetName() +
                         "> Custom agent operation could not be empty, automatic substitution "
                         "failed: unknown action " + action + "  (context: " + agent.GetPath() + ").");
  std::string text;
  AppendPair(text, "action_kind", "concrete");
  AppendFreeTextPair(text, "operation_name", operation, &agent);
  AppendPair(text, "transient", "-1");
  if (!defaults.level.empty()) AppendPair(text, "level", defaults.level);
  return text;
}

// The option item of the agent's name in an options list, or null.
RefPtr<IBOMObject> OptionItemOf(TAgent& agent, std::string_view optionsPath) {
  const std::string name = agent.GetName();
  if (name.empty() || name.find('/') != std::string::npos) return nullptr;
  return agent.FindByPath(std::string(optionsPath) + "/" + name);
}

}  // namespace

CustomAgentDefault DefaultCustomOperation(std::string_view actionName) noexcept {
  for (const CustomDefault& entry : kCustomDefaults)
    if (SameNameNoCase(entry.action, actionName)) return entry.result;
  return {};
}

// -------------------------------------------------------------------------------- TAgent

bool TAgent::IsEnabled() { return TEnabledItem::IsEnabled() && FindAgentAction(this); }

std::string TAgent::GetParamString() {
  const RefPtr<IBOMObject> keepAlive(this);
  std::string text = "{";
  AppendParamPairs(*this, text, true);
  text += GetExtraParamText();
  text += '}';
  return text;
}

std::string TAgent::GetExtraParamText() {
  return CombinedAgentsText(*this) + CustomAgentText(*this) + GetKindParamText();
}

// ----------------------------------------------------------------------------- the kinds

bool TCaptionButtonAgent::IsEnabled() {
  const bool separator = SameNameNoCase(GetTypeName(), kSeparatorType) ||
                         SameNameNoCase(ParamText(*this, "type"), kSeparatorType);
  const bool enabled = separator ? ParamBool(*this, "Enabled", false) : TAgent::IsEnabled();
  return enabled && ParamBool(*this, "native_element", false);
}

bool TWindowMenuAgent::IsEnabled() {
  return TAgent::IsEnabled() && ParamBool(*this, "native_element", false);
}

bool TWMNCHitTestMessageAgent::IsEnabled() {
  // The rule's window turns a rule's frame clicks off on the agents themselves.
  if (!ParamBool(*this, "Enabled", true)) return false;
  RefPtr<IBOMObject> item = OptionItemOf(*this, kMouseOptionsPath);
  return item && ParamBool(*item, "Enabled", false);
}

std::string TWMNCHitTestMessageAgent::GetKindParamText() {
  std::string text;
  RefPtr<IBOMObject> item = OptionItemOf(*this, kMouseOptionsPath);
  if (!item) return text;
  for (const char* name : {"hot_spot", "modifiers", "doubleclick"})
    if (item->HasParam(name)) AppendFreeTextPair(text, name, ParamText(*item, name), this);
  return text;
}

bool THotKeysAgent::IsEnabled() {
  if (HasParam("Custom") || UsesOwnKey()) return TAgent::IsEnabled();
  RefPtr<IBOMObject> item = OptionItemOf(*this, kHotKeysOptionsPath);
  return item && ParamBool(*item, "Enabled", false) &&
         !ParamBool(*item, "compatibility_mode", false);
}

std::string THotKeysAgent::GetKindParamText() {
  std::string text;
  if (UsesOwnKey()) {
    AppendFreeTextPair(text, "hotkey", OwnKey(), this);
    return text;
  }
  RefPtr<IBOMObject> item = OptionItemOf(*this, kHotKeysOptionsPath);
  if (item && item->HasParam("hotkey"))
    AppendFreeTextPair(text, "hotkey", ParamText(*item, "hotkey"), this);
  return text;
}

std::string THotKeysAgent::GetParamString() {
  if (HasParam("Custom")) return TAgent::GetParamString();
  const RefPtr<IBOMObject> keepAlive(this);
  // The agent of the same name in the rule's caption buttons or window menu: the hot key runs
  // what that button or menu item runs.
  const std::string name = GetName();
  // Without a twin the agent's own pairs, but its key only as the one in force: the hook
  // library reads the first pair of a name, and an own "0" would hide the option's key.
  auto ownPairs = [this] {
    std::string own = "{";
    AppendParamPairs(*this, own, true, "hotkey");
    own += GetExtraParamText();
    own += '}';
    return own;
  };
  if (name.empty() || name.find('/') != std::string::npos) return ownPairs();
  RefPtr<ICCAgent> button = FindByPath("../../../CaptionButtons/agents/" + name).Query<ICCAgent>();
  RefPtr<ICCAgent> menuItem = FindByPath("../../../WindowMenu/agents/" + name).Query<ICCAgent>();
  RefPtr<ICCAgent> twin = button && button->IsEnabled()       ? button
                          : menuItem && menuItem->IsEnabled() ? menuItem
                          : button                            ? button
                                                              : menuItem;
  if (!twin) return ownPairs();
  std::string text = twin->GetParamString();
  if (!text.empty()) text.pop_back();  // its closing brace
  text += GetExtraParamText();
  if (HasParam("params_to_override")) {
    // Pairs that replace the twin's: kept as they are, but only when their braces cannot
    // close the agent early.
    const std::string overrides = ParamText(*this, "params_to_override");
    if (BracesBalance(overrides))
      text += overrides;
    else
      LogModelEvent(*this, "ParamTextValueLeftOut", {"params_to_override", "unbalanced braces"});
  }
  text += '}';
  return text;
}

}  // namespace cadrelle

#endif

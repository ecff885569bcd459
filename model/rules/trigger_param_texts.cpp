// The center's parameter strings of triggers and their agents texts
// (docs/rule-publication.md).
#include "model/rules/triggers.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <vector>

#include "model/options/options_paths.h"
#include "model/rules/conditions.h"
#include "model/rules/kind_names.h"
#include "model/rules/param_texts.h"
#include "model/rules/param_values.h"

namespace cadrelle {

namespace {

// The item at i of a list when it is an agent that is enabled.
RefPtr<ICCAgent> EnabledAgentAt(IBOMCollection& items, int i) {
  RefPtr<ICCAgent> agent = items.QueryItem<ICCAgent>(i);
  return agent && agent->IsEnabled() ? agent : nullptr;
}

// The list's option items that a user made (Custom) join the trigger's agents as agents of
// that type, set up from the item, for as long as the trigger's text is built. They stay the
// options' items: left in the trigger, a kept hot-key trigger would offer them to the center as
// the rule's own keys (their commands sent once more for every rule that built its text), and
// would count as a key of the rule's own where the rule has none. A failing item is left out.
class OptionAgentsForTheText {
 public:
  OptionAgentsForTheText(TTrigger& trigger, std::string_view optionsPath, std::string_view agentType)
      : agents_(trigger.FindByPath("agents").Query<TBOMObject>()) {
    RefPtr<IBOMObject> options = trigger.FindByPath(optionsPath);
    RefPtr<IBOMCollection> items = options ? options->GetContent() : nullptr;
    if (!items || !agents_) return;
    for (int i = 0; i < items->Count(); ++i) {
      try {
        RefPtr<IBOMObject> item = items->GetItemI(i);
        if (!item || !item->HasParam("Custom")) continue;
        RefPtr<IBOMObject> agent = CreateBOMObject(agentType, item->GetName());
        if (!agent) continue;
        item->ApplyTemplateTo(agent.get());
        if (agents_->AddContentItem(agent)) joined_.push_back(std::move(agent));
      } catch (...) {
        // A user item that cannot become an agent only loses its own entry.
      }
    }
  }
  ~OptionAgentsForTheText() {
    for (const RefPtr<IBOMObject>& agent : joined_) {
      try {
        const std::string name = agent->GetName();
        RefPtr<IBOMCollection> content = agents_->GetContent();
        if (content && content->GetItemByName(name).get() == agent.get()) agents_->RemoveContentItem(Value(name));
      } catch (...) {
        // Left in the list, it is only one more agent of the trigger.
      }
    }
  }
  OptionAgentsForTheText(const OptionAgentsForTheText&) = delete;
  OptionAgentsForTheText& operator=(const OptionAgentsForTheText&) = delete;

 private:
  RefPtr<TBOMObject> agents_;
  std::vector<RefPtr<IBOMObject>> joined_;
};

bool OptionsEnabled(TTrigger& trigger, std::string_view optionsPath) {
  RefPtr<IBOMObject> options = trigger.FindByPath(optionsPath);
  return options && ParamBool(*options, "Enabled", false);
}

}  // namespace

bool TTrigger::IsEnabled() {
  if (!TEnabledItem::IsEnabled()) return false;
  RefPtr<IBOMCollection> agents = ChildContent(*this, "agents");
  for (int i = 0; agents && i < agents->Count(); ++i)
    if (EnabledAgentAt(*agents, i)) return true;
  return false;
}

std::string TTrigger::GetParamString() {
  const RefPtr<IBOMObject> keepAlive(this);
  std::string text = GetTypeName() + "{";
  AppendParamPairs(*this, text, false);
  text += GetExtraParamText();
  text += GetAgentsParamText();
  text += '}';
  return text;
}

std::string TTrigger::GetAgentsParamText() {
  std::string text;
  RefPtr<IBOMCollection> agents = ChildContent(*this, "agents");
  for (int i = 0; agents && i < agents->Count(); ++i)
    if (RefPtr<ICCAgent> agent = EnabledAgentAt(*agents, i)) AppendPair(text, "agent", agent->GetParamString());
  return text;
}

// ----------------------------------------------------------------------- caption buttons

std::string TCaptionButtonTrigger::GetExtraParamText() {
  RefPtr<IBOMObject> options = FindByPath("/Options/CaptionButtons");
  const bool menuOnClick = options ? ParamBool(*options, "menu_on_left_click_enabled", true) : true;
  std::string text;
  AppendPair(text, "menu_on_left_click_enabled", BoolText(menuOnClick));
  if (menuOnClick) {
    const int32_t delay = options ? ParamInt(*options, "menu_on_left_click_delay", 200) : 200;
    AppendPair(text, "menu_on_left_click_delay", std::to_string(delay));
  }
  return text;
}

std::string TCaptionButtonTrigger::GetAgentsParamText() {
  constexpr int32_t kLastSlot = 9999;
  RefPtr<IBOMCollection> agents = ChildContent(*this, "agents");
  const int count = agents ? agents->Count() : 0;
  // One slot per agent and one more for the button that comes last (9999); an agent whose
  // index names no slot has no place among the buttons and is left out.
  std::vector<std::string> slots(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; ++i) {
    RefPtr<ICCAgent> agent = EnabledAgentAt(*agents, i);
    if (!agent) continue;
    int32_t index = ParamInt(*agent, "item_index", -1);
    if (index == kLastSlot) index = count;
    if (index < 0 || index > count) continue;
    slots[static_cast<std::size_t>(index)] = agent->GetParamString();  // a later one wins
  }
  std::string text;
  for (const std::string& slot : slots)
    if (!slot.empty()) AppendPair(text, "agent", slot);
  if (count > 0) AppendPair(text, "toggle_button_hint", LanguageTextHex(L"TBTDP_ToggleButtonHint"));
  return text;
}

// --------------------------------------------------------------------------- window menu

std::string TWindowMenuTrigger::GetExtraParamText() {
  std::string text;
  AppendPair(text, "Caption", LanguageTextHex(L"WMT_Options"));
  return text;
}

std::string TWindowMenuTrigger::GetAgentsParamText() {
  std::string text;
  RefPtr<IBOMCollection> agents = ChildContent(*this, "agents");
  if (!agents) return text;
  // The menu's own order first: each of its items names the trigger's agent of that name.
  RefPtr<IBOMObject> menu = FindByPath("/Options/WindowMenu");
  RefPtr<IBOMCollection> order = menu ? menu->GetContent() : nullptr;
  for (int i = 0; order && i < order->Count(); ++i) {
    RefPtr<IBOMObject> item = order->GetItemI(i);
    RefPtr<IBOMObject> agent = item ? agents->GetItemByName(item->GetName()) : nullptr;
    if (!agent) continue;
    agent->AddParam("processed", Value(true), 0);
    RefPtr<ICCAgent> cc = agent.Query<ICCAgent>();
    if (cc && cc->IsEnabled()) AppendPair(text, "agent", cc->GetParamString());
  }
  for (int i = 0; i < agents->Count(); ++i) {
    RefPtr<ICCAgent> agent = EnabledAgentAt(*agents, i);
    if (agent && !ParamBool(*agent, "processed", false)) AppendPair(text, "agent", agent->GetParamString());
  }
  return text;
}

// ---------------------------------------------------------------- mouse clicks, hot keys

bool TWMNCHitTestMessageTrigger::IsEnabled() { return OptionsEnabled(*this, kMouseOptionsPath); }

std::string TWMNCHitTestMessageTrigger::GetAgentsParamText() {
  const OptionAgentsForTheText joined(*this, kMouseOptionsPath, kWMNCHitTestMessageAgentType);
  return TTrigger::GetAgentsParamText();
}

bool THotKeysTrigger::IsEnabled() { return OptionsEnabled(*this, kHotKeysOptionsPath); }

std::string THotKeysTrigger::GetAgentsParamText() {
  const OptionAgentsForTheText joined(*this, kHotKeysOptionsPath, kHotKeysAgentType);
  return TTrigger::GetAgentsParamText();
}

}  // namespace cadrelle

#endif

#include "model/rules/unshown_settings.h"

#include <string_view>

#include "foundation/objectmodel/object_names.h"
#include "foundation/templates/template_library.h"
#include "model/rules/conditions.h"
#include "model/rules/param_values.h"
#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/languages/multi_languages.h"
#include "model/rules/window_rules.h"
#include "support/text/encoding.h"
#endif

namespace cadrelle {

namespace {

// The choices the rule's window offers for a param (resources/iniresource/default.lng, the
// "WRP_..." value lists its boxes show).
struct OfferedValues {
  std::string_view path;
  std::string_view param;
  std::initializer_list<std::string_view> values;
};
const OfferedValues kOffered[] = {
    {"triggers/MinimizeMessage/agents/AltMinimize", "minimize_mode", {"tray", "edge"}},
    {"triggers/CreateMessage/agents/AltMinimize", "minimize_mode", {"tray", "edge"}},
    {"triggers/CaptionButtons/agents/AltMinimize", "minimize_mode", {"tray", "edge"}},
    {"triggers/CreateMessage/agents/RunMode", "run_mode", {"normal", "minimize", "maximize"}},
    {"actions/AltMinimize", "tray_icon_mode", {"toggle", "permanent", "nothing"}},
    {"actions/AltMinimize", "edge_icon_mode", {"icon", "preview"}},
};

// The items of a list of the rule (actions, a trigger's agents) that the template's list of
// the same place does not have.
void ItemsNotInTemplate(IBOMCollection* items, IBOMObject* templateList, const std::string& prefix,
                        std::vector<std::string>& found) {
  for (int i = 0; items && i < items->Count(); ++i) {
    RefPtr<IBOMObject> item = items->GetItemI(i);
    if (!item) continue;
    const std::string name = item->GetName();
    if (!templateList || !templateList->FindByPath(name)) found.push_back(prefix + name);
  }
}

}  // namespace

std::vector<std::string> UnshownSettings(IBOMObject& rule) {
  std::vector<std::string> found;
  for (const OfferedValues& offered : kOffered) {
    RefPtr<IBOMObject> node = rule.FindByPath(offered.path);
    if (!node || !node->HasParam(offered.param)) continue;
    const std::string value = ParamText(*node, offered.param);
    bool known = false;
    for (std::string_view choice : offered.values) known = known || SameNameNoCase(choice, value);
    if (!known) found.push_back(std::string(offered.path) + " " + std::string(offered.param) + "=" + value);
  }
  RefPtr<IBOMObject> actions = FindTemplate("ActionsPredefinedStructure");
  ItemsNotInTemplate(ChildContent(rule, "actions").get(), actions.get(), "actions/", found);
  RefPtr<IBOMObject> triggerTemplates = FindTemplate("TriggersPredefinedStructure");
  RefPtr<IBOMCollection> triggers = ChildContent(rule, "triggers");
  for (int i = 0; triggers && i < triggers->Count(); ++i) {
    RefPtr<IBOMObject> trigger = triggers->GetItemI(i);
    if (!trigger) continue;
    const std::string prefix = "triggers/" + trigger->GetName();
    RefPtr<IBOMObject> templateTrigger = triggerTemplates ? triggerTemplates->FindByPath(trigger->GetName()) : nullptr;
    if (!templateTrigger) {
      found.push_back(prefix);
      continue;
    }
    RefPtr<IBOMObject> templateAgents = templateTrigger->FindByPath("agents");
    ItemsNotInTemplate(ChildContent(*trigger, "agents").get(), templateAgents.get(), prefix + "/agents/", found);
  }
  return found;
}

#if defined(CADRELLE_MODEL_CONFIG)

void TWindowRule::AfterAttach() {
  TEnabledItem::AfterAttach();
  const std::vector<std::string> unshown = UnshownSettings(*this);
  std::wstring sentence;
  if (!unshown.empty()) {
    std::wstring list;
    for (const std::string& entry : unshown) list += (list.empty() ? L"" : L"; ") + AnsiToWide(entry);
    sentence = GetLanguageString(L"WRP_Unshown", L"This rule holds settings this window does not offer; they are kept as they are: %s");
    if (const std::size_t at = sentence.find(L"%s"); at != std::wstring::npos) sentence.replace(at, 2, list);
  }
  if (HasParam("unshown_settings"))
    SetParam("unshown_settings", Value::Wide(sentence));
  else
    AddParam("unshown_settings", Value::Wide(sentence), 0);
}

#endif

}  // namespace cadrelle

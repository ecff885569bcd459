#pragma once
// A rule's actions: what can be done to its windows. An action holds the settings of the action
// itself; the settings of one use of it (where to minimize, how long to wait) sit on the agent
// that runs it, and GetDisplayText shows those for one agent.
#include <string>
#include <string_view>

#include "model/rules/model_base.h"

namespace cadrelle {

class TAction : public TEnabledItem
#if defined(CADRELLE_MODEL_CENTER)
    ,
                public virtual ICCItemWithParamString
#endif
{
 public:
  std::string_view ModelClassName() const override { return "TAction"; }
#if defined(CADRELLE_MODEL_CENTER)
  // Type name + "{", name, save_current_operation, the localized params, the kind's extra
  // params, "}" (docs/rule-publication.md).
  std::string GetParamString() override;
  // The kind's own pairs after the localized params.
  virtual std::string GetExtraParamText() { return {}; }
#endif
  // The short display of an agent's settings for this action: language macros between "%"
  // that the UI expands. Empty for kinds without settings on the agent.
  virtual std::string GetDisplayText(IBOMObject* agent) { return {}; }
#if defined(CADRELLE_MODEL_CONFIG)
  // "uigetagentdisplayvalue": AgentDisplayValue := GetDisplayText(sender), handled.
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
#endif

 protected:
  void Initialize() override;
};

// The "actions" child of a rule.
class TActions : public TModelNodeBase {
 protected:
  void Initialize() override;
};

class TAltMinimizeAction : public TAction {
 public:
  std::string_view ModelClassName() const override { return "TAltMinimizeAction"; }
  // From the agent's minimize_mode: tray or screen edge.
  std::string GetDisplayText(IBOMObject* agent) override;
#if defined(CADRELLE_MODEL_CONFIG)
  // The tray-icon mode; the edge-icon settings go to the element's DisplayValue2.
  Value GetDisplayValue(IUIElement* element) override;
#else
  // The icon and edge settings; with use_custom_icon the keys of the icons in the rule's
  // extra list.
  std::string GetExtraParamText() override;
  // The key of the big icon in the rule's extra list (the small one adds "_SMALL"); empty
  // until the action was attached in a rule.
  const std::string& IconKey() const noexcept { return iconKey_; }
#endif

 protected:
  void Initialize() override;
#if defined(CADRELLE_MODEL_CENTER)
  // In a rule: loads the small and big icon of new_window_icon and gives the rule their
  // handles under the description's key.
  void AfterAttach() override;

 private:
  std::string iconKey_;
#endif
};

class TRemoveFromTaskbarAction : public TAction {
 public:
  std::string_view ModelClassName() const override { return "TRemoveFromTaskbarAction"; }

 protected:
  void Initialize() override;
};

class TRuleSettingsAction : public TAction {
 public:
  std::string_view ModelClassName() const override { return "TRuleSettingsAction"; }

 protected:
  void Initialize() override;
};

class TRunModeAction : public TAction {
 public:
  std::string_view ModelClassName() const override { return "TRunModeAction"; }
  // From the agent's run_mode.
  std::string GetDisplayText(IBOMObject* agent) override;

 protected:
  void Initialize() override;
};

class TSendMinimizeMessageAction : public TAction {
 public:
  std::string_view ModelClassName() const override { return "TSendMinimizeMessageAction"; }
  // The delay when the agent runs it delayed.
  std::string GetDisplayText(IBOMObject* agent) override;

 protected:
  void Initialize() override;
};

// The two display texts of the minimize action's settings (object: the action or an edit copy
// of it): the tray-icon mode, and the edge-icon mode with its options.
struct AltMinimizeDisplay {
  std::string trayText;
  std::string edgeText;
};
AltMinimizeDisplay MakeAltMinimizeDisplay(IBOMObject& settings);

// A number of seconds as the programs show it: up to 15 significant digits, no trailing
// zeros, the user's decimal separator.
std::string FormatSeconds(double seconds);

}  // namespace cadrelle

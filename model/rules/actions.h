#pragma once
// A rule's actions: what can be done to its windows. An action holds the settings of the action
// itself; the settings of one use of it (where to minimize, how long to wait) sit on the agent
// that runs it, and GetDisplayText shows those for one agent.
#include <string>
#include <string_view>

#include "model/rules/model_base.h"

namespace cadrelle {

class TAction : public TEnabledItem {
 public:
  std::string_view ModelClassName() const override { return "TAction"; }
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
#endif

 protected:
  void Initialize() override;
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

#pragma once
// The rule-settings action ("RULESETTINGSACTION"): window-menu and caption-button commands that
// open the configuration program at the rule of the window ("MODIFYRULE", command 6), make a new
// rule for it ("NEWRULE", 5), exclude it ("EXCLUDERULE", 13) or match its rule again
// ("REAPPLYRULE"). The first three go to the center's "RuleDispatcher" receiver with the
// window's packed record, and the center is let take the foreground so that the configuration
// program can come to the front. "MODIFYRULE" stays the current and the next operation.
//
// The window menu shows the four commands under one submenu, the caption-button menu without
// one; both with two separators, the first command naming the rule (shortened to the width of
// 30 letters "M"). On the default rule "MODIFYRULE" names no window.
//
// It lives beside the extension's kinds because its unit also registers the second names of the
// window-menu and hot-key triggers ("RULESETTINGSWMTRIGGER", "RULESETTINGSHKTRIGGER").
#include <string>
#include <string_view>

#include "hookengine/framework/action.h"

namespace cadrelle::hook {

inline constexpr char kRuleSettingsActionType[] = "RULESETTINGSACTION";
inline constexpr char kRuleSettingsWindowMenuTriggerType[] = "RULESETTINGSWMTRIGGER";
inline constexpr char kRuleSettingsHotKeysTriggerType[] = "RULESETTINGSHKTRIGGER";
inline constexpr char kDefaultRuleName[] = "DefaultWindowRule";

// The center's receiver of rule requests and their codes.
inline constexpr char kRuleRequestReceiver[] = "RuleDispatcher";
inline constexpr int kRuleRequestNew = 5, kRuleRequestModify = 6, kRuleRequestExclude = 13;

class TEARuleSettingsAction : public TEAAction {
 public:
  std::string ClassName() const override { return "TEARuleSettingsAction"; }
  void AttachWindow() override;
  bool HasMenuOfKind(TMenuKind kind, const RefPtr<IAgent>&) override { return kind != TMenuKind::mkOptions; }
  std::string GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>& context) override;
  bool ExecuteMenuCommand(std::string_view commandName, const RefPtr<IAgent>& context, TMenuKind kind) override;

  bool IsDefaultRule() const noexcept { return isDefault_; }
  // The rule's name as the menu shows it. It is shortened when first asked for: measuring it
  // takes the window's menu font and a device context, which attaching (while the program
  // starts) does not need.
  const std::string& RuleName();

 protected:
  void Initialize() override;
  void AddOperations() override;
  bool ApplyOperation(std::string_view operationName, const RefPtr<IAgent>& context) override;
  // The current operation stays; only its information is refreshed.
  void SelectOperation(std::string_view operationName, const RefPtr<IAgent>& context) override;

 private:
  bool isDefault_ = false;
  bool ruleNameShortened_ = false;
  std::string ruleName_;
};

}  // namespace cadrelle::hook

#pragma once
// The default rule applies to every window no specific rule matches; its conditions are the
// exclusions of the default rule (windows it leaves alone). In the configuration program a
// setting changed in the default rule follows into every specific rule that still has the old
// value.
#include <string>
#include <string_view>

#include "model/rules/conditions.h"
#include "model/rules/window_rules.h"

namespace cadrelle {

class TDefaultWindowRule : public TWindowRule {
 public:
  std::string_view ModelClassName() const override { return "TDefaultWindowRule"; }
#if defined(CADRELLE_MODEL_CENTER)
  // A record of kind 3: name and text, no criteria, no extra list.
  void Pack(PackCursor& cursor) override;
  std::size_t GetPackedSize() override;
  std::size_t PackOwnPart(PackCursor& cursor) override;
  std::size_t PackedOwnSize() override;
#endif

 protected:
  void Initialize() override;
  // The template "DefaultWindowRule": the default rule has no "DefaultCondition", its
  // conditions are the built-in exclusions.
  void ApplyPredefinedStructure() override;
  // Unlike a specific rule, the default rule loads its children even when it is disabled.
  void LoadChildren(IHierStorage* storage) override;
#if defined(CADRELLE_MODEL_CENTER)
  // Empty while disabled; else the pair Enabled = hex of "1" before the rule text.
  std::string MakeParamText() override;
#endif
#if defined(CADRELLE_MODEL_CONFIG)
  // Every change below the rule arrives here (NeedAfterChangeNotifications).
  void AfterChildChange(IUIElement* sender, std::string_view sourceName, IBOMObject* source,
                        std::string_view forwarderName, IBOMObject* forwarder,
                        const Value& oldValue) override;
#endif
};

// The exclusions of the default rule. They must come from the built-in list (which marks them
// with native_element); without the mark the element refuses to attach and tells the user.
class TDefaultWindowRuleConditions : public TConditions {
 public:
  std::string_view ModelClassName() const override { return "TDefaultWindowRuleConditions"; }
#if defined(CADRELLE_MODEL_CONFIG)
  // "AddRule" is disabled: exclusions are not rules.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  RefPtr<IUIList> GetListFor(IUIElement* sender) override;
  std::string GetNewItemBaseName() override;
  std::wstring GetMultiSelectionName() override;
#endif

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
};

// The text shown when the default rule's exclusions lack their mark.
inline constexpr std::wstring_view kInvalidRulesFileMessage =
    L"Error: invalid WindowRules.ini. Make sure it's saved in the internal version of "
    L"Configurator.";

// Sets, in every rule of rulesList, the param at the same place below the rule as source is
// below defaultRule, when that rule's value still equals oldValue. Returns how many changed.
int PropagateDefaultSetting(IBOMObject& defaultRule, IBOMObject& rulesList, IBOMObject& source,
                            std::string_view paramName, const Value& oldValue);

}  // namespace cadrelle

#pragma once
// The upgrade rules that change values kept in the registry under HKEY_CURRENT_USER (keys with
// text macros expanded) (docs/config-upgrade.md).
#include <functional>
#include <string>
#include <string_view>

#include "model/options/upgrade/rule_base.h"

namespace cadrelle {

// "CopyToRegistryRule": the source value as a Boolean value TargetParam of the key
// TargetObject (true unless the text is "0").
class TCopyToRegistryRule : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
};

// Base of the two rules that rewrite one sub-param of a registry text holding ";"-separated
// items of "\name=value" pairs; pairs of other names stay as they were.
class TRegistrySubParamRule : public TRule {
 public:
  void Execute(IHierStorage* sourceNode, IBOMObject* targetRoot) override;

 protected:
  void Initialize() override;
  // The new name and value of a pair named SourceSubParam (value without outer braces).
  virtual void RewritePair(std::string& name, std::string& value) = 0;
};

// "ChangeRegistrySubParamValueRule": ValueToSet when the value equals ValueToCheck, else
// ValueToSetElse.
class TChangeRegistrySubParamValueRule : public TRegistrySubParamRule {
 protected:
  void Initialize() override;
  void RewritePair(std::string& name, std::string& value) override;
};

// "ChangeRegistrySubParamRule": the name becomes TargetSubParam.
class TChangeRegistrySubParamRule : public TRegistrySubParamRule {
 protected:
  void Initialize() override;
  void RewritePair(std::string& name, std::string& value) override;
};

// The text with the pairs named subParam rewritten; every item ends with ";".
std::string RewriteSubParams(std::string_view text, std::string_view subParam,
                             const std::function<void(std::string& name, std::string& value)>& rewrite);

}  // namespace cadrelle

#pragma once
// The interfaces of the rule and options model. Operations are only ever appended.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/objectmodel/bom_interfaces.h"
#include "model/rules/model_build.h"
#include "support/windows/window_info.h"

namespace cadrelle {

// A model object switched on and off by its param Enabled.
class IEnabledItem : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{3604C17B-DAE2-4768-BDC9-7B6C751FB754}";
  virtual bool IsEnabled() = 0;
  virtual void SetEnabled(bool value) = 0;
};

// One test of one property of a window.
class ICriterion : public virtual IEnabledItem {
 public:
  static constexpr std::string_view kIID = "{B20D73CA-3DD9-41A0-A498-56ABEBA71EFB}";
  virtual bool MatchesWindow(const TWindowInfo& info) = 0;
  // What the criterion adds to its rule's weight (heavier rules go first).
  virtual int32_t GetWeight() = 0;
  // Negative when this criterion's rule goes before the other's on this criterion alone.
  virtual int32_t CompareTo(ICriterion* other) = 0;
};

// All enabled criteria of a condition must match.
class ICondition : public virtual IEnabledItem {
 public:
  static constexpr std::string_view kIID = "{10B51325-B608-46F2-9FA1-722BB8C37333}";
  virtual bool Matches(const TWindowInfo& info) = 0;
};

// A window rule: which windows (its conditions) and what happens to them.
class IWindowRule : public virtual IEnabledItem {
 public:
  static constexpr std::string_view kIID = "{8F9A0678-FCB1-4240-B806-12E59E3EA6AA}";
  // Any enabled condition matches.
  virtual bool Matches(const TWindowInfo& info) = 0;
  virtual int32_t GetWeight() = 0;
  // Negative when this rule goes before the other.
  virtual int32_t Compare(IWindowRule* other) = 0;
};

#if defined(CADRELLE_MODEL_CENTER)
// A center action or trigger: the text from which the hook libraries build its live object
// (empty when it has none to give).
class ICCItemWithParamString : public virtual IEnabledItem {
 public:
  static constexpr std::string_view kIID = "{73E9D160-7833-43B2-A6DF-274B2C4E3463}";
  virtual std::string GetParamString() = 0;
};

// The same for agents.
class ICCAgent : public virtual IEnabledItem {
 public:
  static constexpr std::string_view kIID = "{7F80B10B-A145-46EC-A0AF-2442407AED54}";
  virtual std::string GetParamString() = 0;
};

// The center's rule root: turns the loaded rules into their parameter texts.
class IRuleRoot : public virtual IBOMObject {
 public:
  static constexpr std::string_view kIID = "{AF4CB205-FF79-4254-9BB9-C89DED34DFC3}";
  virtual void ApplyRules() = 0;
};
#endif

#if defined(CADRELLE_MODEL_CONFIG)
// An object that follows params of other elements (configuration program only).
class IParamChangeSessionOwner : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{DEA45583-B5E0-491F-B429-D518FF00E527}";
  virtual void Subscribe(IUIElement* source, std::string_view paramName) = 0;
  virtual void SubscribedParamChanged(IUIElement* source, std::string_view paramName,
                                      const Value& newValue, const Value& oldValue) = 0;
};
#endif

}  // namespace cadrelle

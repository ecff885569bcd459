#pragma once
// The system exclusions: a fixed built-in list of windows that no rule may touch, loaded only
// by the center and packed before every rule.
#include <string_view>

#include "model/rules/conditions.h"

namespace cadrelle {

class TSystemExclusions : public TModelBaseObject {
 public:
  std::string_view ModelClassName() const override { return "TSystemExclusions"; }

 protected:
  // Creates the child "conditions".
  void Initialize() override;
};

class TSystemExclusionsConditions : public TConditions {
 public:
  std::string_view ModelClassName() const override { return "TSystemExclusionsConditions"; }
#if defined(CADRELLE_MODEL_CONFIG)
  RefPtr<IUIList> GetListFor(IUIElement* sender) override;
  std::string GetNewItemBaseName() override;
  std::wstring GetMultiSelectionName() override;
#endif

 protected:
  void Initialize() override;
};

}  // namespace cadrelle

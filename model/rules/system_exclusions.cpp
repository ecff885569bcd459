#include "model/rules/system_exclusions.h"

#include <string>

#include "model/rules/kind_names.h"
#include "model/rules/model_consts.h"
#include "model/rules/param_values.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/languages/multi_languages.h"
#endif

namespace cadrelle {

void TSystemExclusions::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = kSystemExclusionsType;
  AddNewChild(kSystemExclusionsConditionsType, "conditions");
}

void TSystemExclusionsConditions::Initialize() {
  TConditions::Initialize();
  typeName_ = kSystemExclusionsConditionsType;
  if constexpr (kConfigModel) {
    AddParam("IconValue", Value(std::string("\\icon={\\type=icoresource\\value=ActionsUnload}")), 0);
    AddParam("ControlToContextAssignment", Value(std::string("default=excluded_windows_detail_panel")), 0);
  }
}

#if defined(CADRELLE_MODEL_CONFIG)
RefPtr<IUIList> TSystemExclusionsConditions::GetListFor(IUIElement*) {
  return FindByPath(kSystemExclusionsConditionsPath).Query<IUIList>();
}

std::string TSystemExclusionsConditions::GetNewItemBaseName() {
  return HasParam("new_window_rule_prefix") ? ParamText(*this, "new_window_rule_prefix")
                                            : std::string("System Exclusion");
}

std::wstring TSystemExclusionsConditions::GetMultiSelectionName() {
  return GetLanguageString(L"WRL_MultiSelectionName", L"WRL_MultiSelectionName");
}
#endif

}  // namespace cadrelle

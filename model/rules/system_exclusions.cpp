#include "model/rules/system_exclusions.h"

#include <string>

#include "model/rules/kind_names.h"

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

}  // namespace cadrelle

#include "ui/widgets/forms/form_preferences.h"

#include "foundation/objectmodel/bom_object.h"
#include "foundation/objectmodel/bom_params.h"
#include "ui/widgets/error_report.h"

namespace cadrelle::widgets {

FormPreferenceServices& GetFormPreferenceServices() {
  static FormPreferenceServices services;
  return services;
}

RefPtr<IBOMObject> CreateFormPreferences(std::string_view formName,
                                         const std::vector<std::pair<std::string, Value>>& params) {
  RefPtr<IBOMObject> holder = CreateBOMObject("bomuicontrol", formName);
  if (!holder) holder = RefPtr<IBOMObject>(new TBOMObject());
  std::wstring names;
  for (const auto& [name, value] : params) {
    // A control has some of them already (its place and size).
    if (holder->HasParam(name)) holder->SetParam(name, value);
    else holder->AddParam(name, value, kParamPersistable);
    names += std::wstring(name.begin(), name.end()) + L";";
  }
  if (!names.empty()) names.pop_back();
  if (holder->HasParam("IntersessionParams")) holder->SetParam("IntersessionParams", Value(names));
  else holder->AddParam("IntersessionParams", Value(names), kParamPersistable);
  return holder;
}

namespace form_preferences {

bool Transfer(const std::function<bool(IBOMObject*, IBOMObject*)>& way, IBOMObject* element, IBOMObject* holder) {
  if (!way || !element || !holder) return false;
  bool done = false;
  // A preferences document that cannot take a value costs the form its stored place, not its
  // work.
  Guarded("form preferences", [&] { done = way(element, holder); });
  return done;
}

}  // namespace form_preferences

bool LoadFormPreferences(IBOMObject* element, IBOMObject* holder) {
  return form_preferences::Transfer(GetFormPreferenceServices().load, element, holder);
}

bool SaveFormPreferences(IBOMObject* element, IBOMObject* holder) {
  return form_preferences::Transfer(GetFormPreferenceServices().save, element, holder);
}

}  // namespace cadrelle::widgets

#pragma once
// Params a form keeps from one run of the program to the next. The form holds them in a model
// object named like the form, a plain control ("bomuicontrol") when the program registered
// one, whose "IntersessionParams" names them; the UI root reached from the element the form
// was opened for ("/UI") loads and saves them in its preferences ("UIPreferences.ini").
// The controls library installs the way there (InstallControlServices); without it, or for an
// element that reaches no UI root, a form keeps nothing.
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"
#include "foundation/value/value.h"

namespace cadrelle::widgets {

struct FormPreferenceServices {
  // Each answers false when the element reaches no UI root (nothing was loaded or saved).
  std::function<bool(IBOMObject* element, IBOMObject* holder)> load;
  std::function<bool(IBOMObject* element, IBOMObject* holder)> save;
};

FormPreferenceServices& GetFormPreferenceServices();

// The holder of the params, each with its default, named in this order in its
// "IntersessionParams".
RefPtr<IBOMObject> CreateFormPreferences(std::string_view formName,
                                         const std::vector<std::pair<std::string, Value>>& params);
bool LoadFormPreferences(IBOMObject* element, IBOMObject* holder);
bool SaveFormPreferences(IBOMObject* element, IBOMObject* holder);

}  // namespace cadrelle::widgets

#pragma once
// The center's rule model as the rule benchmarks need it: its classes registered and the
// programs' built-in templates loaded ("res:iniresource/BL_Templates.ini", the archive that
// bench/CMakeLists.txt links into these benchmarks), and documents loaded from their text.
#include <cstdio>
#include <string_view>

#include "foundation/objectmodel/bom_object.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/options/options_registration.h"
#include "model/rules/model_registration.h"
#include "model/rules/rule_kinds_registration.h"

namespace cadrelle::bench {

// A plain root ("App") that holds what the document lists.
inline RefPtr<IBOMObject> LoadDocument(std::string_view xml) {
  RefPtr<IBOMObject> app = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(app.get(), xml);
  return app;
}

// Registers the center's object-model, rule and option classes (then registerMore's) and
// loads the built-in templates; the library that holds them (ReleaseTemplateSet ends them), or
// null after a line that names the benchmark when they did not load.
inline RefPtr<IBOMObject> LoadRuleTemplates(const char* benchmark, void (*registerMore)() = nullptr) {
  RegisterObjectModelClasses(ObjectModelHost::Center);
  RegisterRuleModelClasses();
  RegisterRuleRootClasses();
  RegisterRuleKindClasses();
  RegisterOptionsClasses();
  if (registerMore) registerMore();
  RefPtr<IBOMObject> library =
      LoadDocument(R"(<App><Templates ownstorage="\file=res:iniresource/BL_Templates.ini"/></App>)");
  if (!FindTemplate("WindowRulePredefinedStructure")) {
    std::printf("%s: the built-in templates did not load\n", benchmark);
    return nullptr;
  }
  return library;
}

}  // namespace cadrelle::bench

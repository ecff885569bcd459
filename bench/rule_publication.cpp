// The center's work for each configuration load and publication: the rules' parameter texts
// (ApplyRules) and the packed rule tree, for 10, 100 and 1,000 rules made from the built-in
// templates. Baseline, measured in the same run: copying as many bytes as the mapping holds
// (what handing the rules over costs at the very least). Also printed: the mapping's size.
#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/options/options_registration.h"
#include "model/rules/model_registration.h"
#include "model/rules/rule_kinds_registration.h"
#include "model/rules/rule_root.h"
#include "support/publication/packaged_objects.h"

namespace cadrelle {
namespace {

// Rules over the template, each with a class and a caption criterion, a tenth of them with
// the minimize-on-create agent switched on.
std::string Document(int rules) {
  std::string xml = R"(<App><Options template="OptionsPredefinedStructure"/><BL><window_rules><content>)";
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    xml += "<window_rule name=\"Rule " + n + "\"><conditions><content><condition name=\"DefaultCondition\">"
           "<criterions><content><criterion name=\"WINDOWCLASSNAMECRITERION\" criterion_text=\"Class" + n +
           "\"/><criterion name=\"WINDOWCAPTIONCRITERION\" Enabled=\"-1\" exact_search=\"0\" "
           "criterion_text=\"Report " + n + "\"/></content></criterions></condition></content></conditions>";
    if (i % 10 == 0)
      xml += "<triggers><content><trigger name=\"CreateMessage\"><agents><content>"
             "<agent name=\"RunMode\" Enabled=\"-1\"/></content></agents></trigger></content></triggers>";
    xml += "</window_rule>";
  }
  return xml + "</content></window_rules></BL></App>";
}

struct Loaded {
  RefPtr<IBOMObject> app;
  RefPtr<PackagedObjectList> records = MakeRef<PackagedObjectList>();
  TDorvelWindows* root = nullptr;
};

Loaded Load(const std::string& document) {
  Loaded loaded;
  loaded.app = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(loaded.app.get(), document);
  loaded.root = loaded.app->FindByPath("BL").Query<TDorvelWindows>().get();
  loaded.app.Query<IBOMObjectSlave>()->Attach(nullptr);
  loaded.records->AddPackagedObject(loaded.root, -1);
  return loaded;
}

}  // namespace
}  // namespace cadrelle

int main() {
  using namespace cadrelle;
  RegisterObjectModelClasses(ObjectModelHost::Center);
  RegisterRuleModelClasses();
  RegisterRuleRootClasses();
  RegisterRuleKindClasses();
  RegisterOptionsClasses();
  RefPtr<IBOMObject> library = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(library.get(),
                        R"(<App><Templates ownstorage="\file=res:iniresource/BL_Templates.ini"/></App>)");
  if (!FindTemplate("WindowRulePredefinedStructure")) {
    std::printf("rule_publication: the built-in templates did not load\n");
    return 1;
  }
  int status = 0;
  const int largest = static_cast<int>(bench::Scaled(1000, 100));
  for (int count : {10, 100, 1000}) {
    if (count > largest) break;
    const std::string document = Document(count);
    // ApplyRules changes the tree for good, so every run gets a fresh one, loaded untimed (and
    // so the subject cannot alternate with its baseline round by round).
    double spent = 0;
    int runs = 0;
    std::string mapping;
    while (runs < bench::Rounds() || spent < bench::MinSeconds()) {
      Loaded loaded = Load(document);
      const double t0 = bench::Seconds();
      loaded.root->ApplyRules();
      mapping.assign(PackedMappingSize(*loaded.records), '\0');
      const bool packed = PackMapping(
          *loaded.records, {reinterpret_cast<std::uint8_t*>(mapping.data()), mapping.size()}, nullptr);
      spent += bench::Seconds() - t0;
      ++runs;
      if (!packed) status = 2;
      loaded.app.Query<IBOMObjectSlave>()->Detach();
    }
    std::string copy(mapping.size(), '\0');
    const double baseline = bench::TimePerIteration([&](long n) {
      for (long k = 0; k < n; ++k) {
        copy.assign(mapping);
        if (copy.size() != mapping.size()) status = 3;
      }
    });
    bench::Report("apply and pack " + std::to_string(count) + " rules", runs / spent, 1.0 / baseline,
                  "runs", "(baseline: copying the mapping's bytes)");
    std::printf("  mapping of %d rules: %zu bytes (%.0f bytes a rule); copying is %.0f times as fast\n",
                count, mapping.size(), static_cast<double>(mapping.size()) / count,
                spent / runs / baseline);
  }
  ReleaseTemplateSet();
  return bench::ExitCode(status);
}

// The center's work for each configuration load and publication: the rules' parameter texts
// (ApplyRules) and the packed rule tree, for 10, 100 and 1,000 rules made from the built-in
// templates. Baseline, measured in the same run: copying as many bytes as the mapping holds
// (what handing the rules over costs at the very least). Also printed: the mapping's size.
#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "bench/rule_model.h"
#include "model/rules/rule_root.h"
#include "support/publication/packaged_objects.h"
#include "support/tests/helpers/rule_xml.h"

namespace cadrelle {
namespace {

// Rules over the template, each with a class and a caption criterion, a tenth of them with
// the minimize-on-create agent switched on.
std::string Document(int rules) {
  using namespace testing::rulexml;
  std::string xml;
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    xml += Rule("Rule " + n, Class("Class" + n) + Caption("Report " + n, 0),
                i % 10 == 0 ? "<triggers><content><trigger name=\"CreateMessage\"><agents><content>"
                              "<agent name=\"RunMode\" Enabled=\"-1\"/></content></agents></trigger></content></triggers>"
                            : "");
  }
  return R"(<App><Options template="OptionsPredefinedStructure"/>)" + Bl(xml) + "</App>";
}

struct Loaded {
  RefPtr<IBOMObject> app;
  RefPtr<PackagedObjectList> records = MakeRef<PackagedObjectList>();
  TDorvelWindows* root = nullptr;
};

Loaded Load(const std::string& document) {
  Loaded loaded;
  loaded.app = bench::LoadDocument(document);
  loaded.root = loaded.app->FindByPath("BL").Query<TDorvelWindows>().get();
  loaded.app.Query<IBOMObjectSlave>()->Attach(nullptr);
  loaded.records->AddPackagedObject(loaded.root, -1);
  return loaded;
}

}  // namespace
}  // namespace cadrelle

int main() {
  using namespace cadrelle;
  RefPtr<IBOMObject> library = bench::LoadRuleTemplates("rule_publication");
  if (!library) return 1;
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

// The configuration upgrade: loading an old rule document of 100 and of 1,000 rules (and old
// options) with the built-in templates and upgrading it with the shipped converters from
// "3.0", against loading the same documents alone.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "bench/rule_model.h"
#include "model/options/upgrade/config_upgrade.h"
#include "model/options/upgrade/upgrade_registration.h"
#include "model/rules/param_values.h"

namespace cadrelle {
namespace {

std::string OldDocuments(int rules) {
  std::string text = R"(<App><Options template="OptionsPredefinedStructure" version="3.0"><content>
    <Options name="General" enable_rule_settings_button="0"/>
    <Options name="HotKeys"><content>
      <object name="StartCenter" Enabled="-1" hotkey="Ctrl+Alt+83"/>
      <object name="MyHotKey" Custom="-1" action_name="SendMinimizeMessage" hotkey="Win+77" Enabled="-1"/>
    </content></Options></content></Options>
  <BL version="3.0"><window_rules type="WINDOWRULES"><content>)";
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    text += R"(<window_rule name="rule )" + n + R"(" Enabled="-1" description="rule )" + n + R"(">
      <conditions><content><condition name="DefaultCondition" Enabled="-1"><criterions><content>
        <criterion name="WINDOWCLASSNAMECRITERION" type="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text="Class)" + n + R"("/>
        <criterion name="WINDOWFILENAMECRITERION" type="WINDOWFILENAMECRITERION" Enabled="0" criterion_text=""/>
        <criterion name="WINDOWCAPTIONCRITERION" type="WINDOWCAPTIONCRITERION" Enabled="0" criterion_text="" exact_search="-1"/>
      </content></criterions></condition></content></conditions>
      <triggers><content><trigger name="CaptionButtons" skin="Office2007"><agents><content>
        <agent name="AltMinimize" item_index="1"/><agent name="RuleSettings" item_index="0"/>
        <agent name="Custom" type="CAPTIONBUTTONAGENT" Custom="-1" action_name="RunMode" item_index="2"/>
      </content></agents></trigger></content></triggers></window_rule>)";
  }
  return text + "</content></window_rules></BL></App>";
}

}  // namespace
}  // namespace cadrelle

int main() {
  using namespace cadrelle;
  RefPtr<IBOMObject> library = bench::LoadRuleTemplates("config_upgrade", &RegisterConfigUpgradeClasses);
  if (!library) return 1;
  // The converters stay loaded, as they do across the center's check and upgrade.
  RefPtr<IBOMObject> converters = GetConfigUpgradeRules();
  if (!converters || converters->IsContentEmpty()) {
    std::printf("config_upgrade: the converter document did not load\n");
    return 1;
  }
  for (const int rules : {static_cast<int>(bench::Scaled(100, 10)), static_cast<int>(bench::Scaled(1000, 20))}) {
    const std::string text = OldDocuments(rules);
    // What the figure stands for: every rule converted, both trees at the newest version.
    RefPtr<IBOMObject> check = bench::LoadDocument(text);
    UpgradeConfiguration(check.get());
    RefPtr<IBOMObject> last = check->FindByPath("BL/window_rules/rule " + std::to_string(rules - 1));
    if (!last || ParamText(*check->FindByPath("BL"), "version") != "8.2.1" ||
        ParamText(*check->FindByPath("Options"), "version") != "8.2.1" ||
        ParamText(*last->FindByPath("triggers/CaptionButtons"), "skin") != "Office2007_Blue" ||
        ParamText(*last->FindByPath("triggers/CaptionButtons/agents/Custom"), "operation_name") != "RUNMODE" ||
        check->FindByPath("Options/HotKeys/StartCenter")) {
      std::printf("config_upgrade: the documents were not upgraded\n");
      return 2;
    }
    const std::vector<double> t = bench::TimeAlternating({
        [&](long n) {
          for (long i = 0; i < n; ++i) {
            RefPtr<IBOMObject> app = bench::LoadDocument(text);
            UpgradeConfiguration(app.get());
          }
        },
        [&](long n) {
          for (long i = 0; i < n; ++i) RefPtr<IBOMObject> app = bench::LoadDocument(text);
        },
        // The upgrade alone: in the figure above it is a small part of the load, so ten times its
        // work would hardly show there.
        [&](long n) {
          for (long i = 0; i < n; ++i) {
            RefPtr<IBOMObject> app;
            bench::Untimed([&] { app = bench::LoadDocument(text); });
            UpgradeConfiguration(app.get());
            bench::Untimed([&] { app.reset(); });
          }
        }});
    // No design target: the goals hold today's levels (docs/performance.md); a load of 1,000 rules
    // takes about a second, so a full run times it three times and moves by half with the load.
    // The upgrade alone is held to the load of the same document: since a detached load leaves a
    // template's items unmade, that load takes a third to a half of the time it took, and the
    // upgrade (which makes the copies it reads) about what it took, so the level is about 5 and
    // the quick one 2.6 to 14; its guard, a third of the lowest quick level, still catches ten
    // times the upgrade's work.
    const std::string what = std::to_string(rules) + " rules from 3.0";
    bench::Report("load and upgrade " + what, 1 / t[0], 1 / t[1], "loads", bench::AtLeast(0.4, 0.07));
    bench::Report("upgrade of " + what + " / their load", 1 / t[2], 1 / t[1], "upgrades",
                  bench::AtLeast(4.5, 0.8));
  }
  FreeConfigUpgradeRules();
  ReleaseTemplateSet();
  return bench::ExitCode();
}

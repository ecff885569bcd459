// What a hooked process pays for each window it offers to the rules: MatchWindowRules for one
// window over 200 rules packed by the center (a caption it matches none of, so every rule is
// tried), mixing contained captions, file-name patterns and regular expressions. Baseline in
// the same run: a plain substring scan of the caption over the same 200 criterion texts. Also
// the same walk over 200 rules of one kind each, to show that regular expressions (compiled
// once per publication) stay within a small factor of plain substrings.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/harness.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "hookengine/rules/published_tree.h"
#include "hookengine/rules/rule_matching.h"
#include "model/options/options_registration.h"
#include "model/rules/model_registration.h"
#include "model/rules/rule_kinds_registration.h"
#include "model/rules/rule_root.h"
#include "support/publication/packaged_objects.h"
#include "support/regex/pcre_library.h"

namespace cadrelle {
namespace {

enum class Kind { Contains, Pattern, Regex };

// The criterion text of rule i of a kind, and the criterion's XML.
std::string CriterionText(Kind kind, int i) {
  const std::string n = std::to_string(i);
  switch (kind) {
    case Kind::Contains:
      return "Report " + n + " -";
    case Kind::Pattern:
      return "*\\TOOL" + n + "\\*.EXE";
    default:
      return "^Report " + n + " - (Draft|Final)$";
  }
}

std::string CriterionXml(Kind kind, int i) {
  const std::string text = CriterionText(kind, i);
  if (kind == Kind::Pattern) return "<criterion name=\"WINDOWFILENAMECRITERION\" criterion_text=\"" + text + "\"/>";
  return std::string("<criterion name=\"WINDOWCAPTIONCRITERION\" Enabled=\"-1\" exact_search=\"") +
         (kind == Kind::Regex ? "-2" : "0") + "\" criterion_text=\"" + text + "\"/>";
}

// 200 rules of the kinds in turn, without a default rule: a window that matches none is tried
// against all of them.
std::string Document(const std::vector<Kind>& kinds, std::vector<std::string>& texts) {
  std::string xml = R"(<App><BL><window_rules><content>)";
  for (int i = 0; i < 200; ++i) {
    const Kind kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    texts.push_back(CriterionText(kind, i));
    xml += "<window_rule name=\"Rule " + std::to_string(i) +
           "\"><conditions><content><condition name=\"DefaultCondition\"><criterions><content>" +
           CriterionXml(kind, i) + "</content></criterions></condition></content></conditions></window_rule>";
  }
  return xml + R"(</content></window_rules><window_rule name="DefaultWindowRule" type="DEFAULTWINDOWRULE" Enabled="0"/></BL></App>)";
}

struct Published {
  std::vector<std::string> texts;  // the criterion texts, for the baseline
  std::string mapping;
  std::optional<PackedTreeView> tree;
};

Published Publish(const std::vector<Kind>& kinds) {
  Published published;
  RefPtr<IBOMObject> app = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(app.get(), Document(kinds, published.texts));
  auto root = app->FindByPath("BL").Query<TDorvelWindows>();
  app.Query<IBOMObjectSlave>()->Attach(nullptr);
  root->ApplyRules();
  RefPtr<PackagedObjectList> records = MakeRef<PackagedObjectList>();
  records->AddPackagedObject(root.get(), -1);
  published.mapping.assign(PackedMappingSize(*records), '\0');
  if (PackMapping(*records, {reinterpret_cast<std::uint8_t*>(published.mapping.data()), published.mapping.size()},
                  nullptr))
    published.tree = PackedTreeView::OfMapping(published.mapping.data(), published.mapping.size());
  app.Query<IBOMObjectSlave>()->Detach();
  return published;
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
  if (!IsPcreAvailable()) {
    std::printf("rule_matching: %ls not found next to the program\n", PcreLibraryFileName());
    return 1;
  }
  RefPtr<IBOMObject> library = CreateBOMObject("object", "App");
  LoadBOMObjectFromText(library.get(),
                        R"(<App><Templates ownstorage="\file=res:iniresource/BL_Templates.ini"/></App>)");
  if (!FindTemplate("WindowRulePredefinedStructure")) {
    std::printf("rule_matching: the built-in templates did not load\n");
    return 1;
  }
  // A window that no rule takes: every rule is tried.
  const TWindowInfo window{nullptr, "C:\\PROGRAM FILES\\OFFICE\\WRITER.EXE", "WriterFrame",
                           "Quarterly figures - Report draft (read-only)"};
  const std::string& caption = window.WindowCaption;

  int status = 0;
  struct Set {
    const char* name;
    std::vector<Kind> kinds;
  };
  const Set sets[] = {
      {"match 1 window, 200 mixed rules", {Kind::Contains, Kind::Pattern, Kind::Regex}},
      {"match 1 window, 200 contained-caption rules", {Kind::Contains}},
      {"match 1 window, 200 regex rules", {Kind::Regex}},
  };
  double contained = 0, regex = 0;
  for (const Set& set : sets) {
    const Published published = Publish(set.kinds);
    if (!published.tree || !hook::CheckPublishedTree(*published.tree)) {
      std::printf("rule_matching: the rules were not packed\n");
      return 2;
    }
    RegexPatternCache regexes;
    regexes.SetPublication(1);
    int matched = 0;
    std::size_t found = 0;
    const bench::PairTimes t = bench::TimePair(
        [&](long n) {
          for (long k = 0; k < n; ++k) {
            hook::TRuleInfo info;
            matched += !hook::MatchWindowRules(window, *published.tree, regexes, false, info).empty();
          }
        },
        [&](long n) {
          for (long k = 0; k < n; ++k)
            for (const std::string& text : published.texts) found += caption.find(text) != std::string::npos;
        });
    bench::Report(set.name, 1.0 / t.subject, 1.0 / t.baseline, "windows",
                  "(baseline: substring scan of the 200 texts)");
    if (set.kinds.size() == 1) (set.kinds[0] == Kind::Regex ? regex : contained) = t.subject;
    // Nothing matches, in either way: a match would mean the walk stopped early.
    if (matched != 0 || found != 0) status = 2;
    // And a window made for the last rule gets it.
    hook::TRuleInfo info;
    const Kind last = set.kinds[199 % set.kinds.size()];
    TWindowInfo own = window;
    if (last == Kind::Pattern)
      own.FileName = "C:\\TOOL199\\X.EXE";
    else
      own.WindowCaption = "Report 199 - Final";
    hook::MatchWindowRules(own, *published.tree, regexes, false, info);
    if (info.Name.value_or("") != "Rule 199") status = 2;
  }
  if (contained > 0 && regex > 0)
    std::printf("  200 regex rules take %.2f times as long as 200 contained-caption rules\n", regex / contained);
  ReleaseTemplateSet();
  return bench::ExitCode(status);
}

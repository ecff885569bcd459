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
#include "bench/rule_model.h"
#include "hookengine/rules/published_tree.h"
#include "hookengine/rules/rule_matching.h"
#include "model/rules/rule_root.h"
#include "support/publication/packaged_objects.h"
#include "support/regex/pcre_library.h"
#include "support/tests/helpers/rule_xml.h"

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
  if (kind == Kind::Pattern) return testing::rulexml::File(text);
  return testing::rulexml::Caption(text, kind == Kind::Regex ? -2 : 0);
}

// 200 rules of the kinds in turn, without a default rule: a window that matches none is tried
// against all of them.
std::string Document(const std::vector<Kind>& kinds, std::vector<std::string>& texts) {
  std::string rules;
  for (int i = 0; i < 200; ++i) {
    const Kind kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    texts.push_back(CriterionText(kind, i));
    rules += testing::rulexml::Rule("Rule " + std::to_string(i), CriterionXml(kind, i));
  }
  return "<App>" + testing::rulexml::Bl(rules, testing::rulexml::kDisabledDefaultRule) + "</App>";
}

struct Published {
  std::vector<std::string> texts;  // the criterion texts, for the baseline
  std::string mapping;
  std::optional<PackedTreeView> tree;
};

Published Publish(const std::vector<Kind>& kinds) {
  Published published;
  RefPtr<IBOMObject> app = bench::LoadDocument(Document(kinds, published.texts));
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
  if (!IsPcreAvailable()) {
    std::printf("rule_matching: %ls not found next to the program\n", PcreLibraryFileName());
    return 1;
  }
  RefPtr<IBOMObject> library = bench::LoadRuleTemplates("rule_matching");
  if (!library) return 1;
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
    // Baseline: a substring scan of the 200 texts.
    bench::Report(set.name, 1.0 / t.subject, 1.0 / t.baseline, "windows", bench::AtLeast(0.2));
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

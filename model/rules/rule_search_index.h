#pragma once
// A rule list compiled for FindBestRule: the enabled rules' matching conditions with their
// criteria read once (texts, modes, file patterns upper-cased, regular expressions compiled),
// each rule's order key, and the rules grouped by weight in the order they are searched.
//
// The answer is the one the plain walk gives (the matching rule that goes first, the earlier
// one on a tie), found with less work:
// - A heavier rule always goes first, so only the heaviest matching rules compete: the groups
//   are searched heaviest first and the search ends with the first group that has a match.
// - Inside a group whose rules all compare by the same criteria the same way, rule order is a
//   total order: the group is kept sorted and its first match is the answer. Other groups
//   compare their matches as the plain walk does, in list order.
// Rules of a class other than the plain rule, condition and criterion kinds are matched live.
//
// The index is valid for the object-model generation and the regular-expression library it
// was built with (IsCurrent); any change to any node's params or lists makes it stale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/objectmodel/bom_interfaces.h"
#include "model/rules/model_interfaces.h"
#include "model/rules/window_rules.h"
#include "support/regex/regex.h"
#include "support/windows/window_info.h"

namespace cadrelle {

class RuleSearchIndex {
 public:
  // Compiles the rules of a "window_rules" node (its content items that are rules).
  explicit RuleSearchIndex(IBOMObject& rules);

  // Nothing changed in the object model or the library since the index was built.
  bool IsCurrent() const noexcept;
  // The best rule for the window; info.FileName must be upper-cased already.
  RefPtr<IWindowRule> Find(const TWindowInfo& info) const;

 private:
  enum class Kind : std::uint8_t { Class, File, Caption };
  struct Criterion {
    Kind kind = Kind::Class;
    std::int32_t mode = 0;
    std::string text;  // a file pattern upper-cased
    IRegexPtr regex;
  };
  struct Condition {
    std::vector<Criterion> criteria;  // the ones that count, in list order
  };
  struct Rule {
    RefPtr<IWindowRule> rule;
    RuleOrderKey key;
    std::vector<Condition> conditions;  // the enabled ones that can match
    bool live = false;                  // matched through the rule itself
  };
  struct Group {
    std::int32_t weight = 0;
    bool ordered = false;               // members sorted into rule order
    std::vector<std::size_t> members;   // indexes into rules_
  };
  // What one search needs of the window, computed once.
  struct Subject;

  // The compiled form of a plain rule, or false when it must be matched live.
  static bool CompileRule(IWindowRule& rule, Rule& compiled);
  static bool GroupIsTotallyOrdered(const std::vector<Rule>& rules, const Group& group);
  bool Matches(const Rule& rule, const Subject& subject) const;

  std::vector<Rule> rules_;
  std::vector<Group> groups_;  // heaviest first
  std::uint64_t generation_ = 0;
  std::uint32_t pcreGeneration_ = 0;
  bool pcreAvailable_ = false;
  bool hasRegex_ = false;
};

}  // namespace cadrelle

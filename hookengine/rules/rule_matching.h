#pragma once
// Which published rule a window gets. The center packs its rules in rule order; the first rule
// of a list whose criteria all match wins, an exclusion condition wins with an empty text, and
// the default rule (no criteria) takes every window that reaches it. The result is the rule's
// parameter text, from which the window's extender is built, and a TRuleInfo that names it.
//
// Runs on the UI threads of other programs: nothing here throws, blocks or writes outside
// the caller's strings, whatever the tree holds (docs/rule-publication.md, "Matching").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/publication/packed_rule_tree.h"
#include "support/regex/pattern_cache.h"
#include "support/windows/window_info.h"

namespace cadrelle::hook {

enum class TRuleType { rtNone, rtDefault, rtSpecific, rtExclusion, rtVirtualDesktop, rtBrisola };

// The rule a window matched. Name and SpecialIconStr point into the rules mapping (or to a
// fixed text): they are valid while the caller holds the mapping it matched with.
struct TRuleInfo {
  std::optional<std::string_view> Name;
  TRuleType RuleType = TRuleType::rtNone;
  // The CRC-32 of the rule's parameter text, continued over the list's global trigger text:
  // what identifies the rule a window got, across publications.
  std::uint32_t ParamsCRC = 0;
  bool Enabled = false;
  std::optional<std::string_view> SpecialIconStr;
};

// The rule text of the window (empty when no rule applies; also for an exclusion) and its
// rule info, walking the top-level records of the tree from its first record: rule lists are
// matched, a Brisola record (kind 8) that is on gives explorer's folder windows their rule
// (only when hostIsExplorer), other kinds are skipped, and the walk stops at the first
// non-empty text. A list's global trigger text and, for a rule with an extra list,
// "\special_icons=" and that list are appended to a matched rule's text. A criterion with an
// empty text counts as absent; a rule without criteria that count matches only when it is the
// default rule. Any read that leaves the tree's bounds ends the match with no rule at all.
std::string MatchWindowRules(const TWindowInfo& info, const PackedTreeView& tree, RegexPatternCache& regexes,
                             bool hostIsExplorer, TRuleInfo& ruleInfo) noexcept;

// The skin descriptor of the first rule list; empty when there is none.
std::string GetRulesSkin(const PackedTreeView& tree) noexcept;

// The rule text a Brisola record (kind 8) gives an explorer window: the folder rule with the
// record's folder list.
std::string BrisolaRuleText(std::wstring_view folderList);

}  // namespace cadrelle::hook

#include "hookengine/rules/rule_matching.h"

#include "hookengine/rules/published_tree.h"
#include "support/text/crc32.h"
#include "support/text/hex_text.h"
#include "support/windows/window_matching.h"

namespace cadrelle::hook {

namespace {

constexpr std::string_view kBrisolaRuleName = "Brisola";
constexpr std::string_view kSpecialIconsPair = "\\special_icons=";
// How an enabled default rule's text begins ("31" is the hex text of "1").
constexpr std::string_view kEnabledPrefix = "\\Enabled=31";

enum class CriterionResult { Absent, Match, NoMatch };

// One match over a tree that may be damaged: a read that fails marks the walk broken, and a
// broken walk answers no rule, whatever it found before.
class RuleWalk {
 public:
  RuleWalk(const TWindowInfo& info, const PackedTreeView& tree, RegexPatternCache& regexes, bool hostIsExplorer,
           TRuleInfo& ruleInfo)
      : info_(info), tree_(tree), regexes_(regexes), hostIsExplorer_(hostIsExplorer), ruleInfo_(ruleInfo) {}

  std::string Run() {
    ruleInfo_ = TRuleInfo{};
    std::string text;
    std::optional<PackedRecord> record = tree_.RecordAt(packed::kFirstRecord);
    while (text.empty()) {
      if (!record || !Counted()) return Broken();
      if (record->Kind() == PackedKind::End) break;
      if (record->Kind() == PackedKind::RuleList)
        text = RuleList(*record);
      else if (record->Kind() == PackedKind::FolderList)
        text = Brisola(*record);
      if (broken_) return Broken();
      record = tree_.NextSibling(*record);
    }
    return text;
  }

 private:
  bool Counted() { return ++records_ <= kMaxPublishedRecords; }

  std::string Broken() {
    broken_ = true;
    ruleInfo_ = TRuleInfo{};
    return {};
  }

  std::int32_t Field(const PackedRecord& record, std::size_t field) {
    const std::optional<std::int32_t> value = tree_.Field(record, field);
    if (!value) broken_ = true;
    return value.value_or(0);
  }

  // nullopt for "no string" (offset 0); a damaged string breaks the walk.
  std::optional<std::string_view> String(const PackedRecord& record, std::size_t field) {
    if (Field(record, field) == 0) return std::nullopt;
    std::optional<std::string_view> text = tree_.String(record, field);
    if (!text) broken_ = true;
    return text;
  }

  // Calls visit for up to count children of parent in order until it answers true; the child
  // it stopped at, or nullopt.
  template <class Visit>
  std::optional<PackedRecord> FirstChildWhere(const PackedRecord& parent, std::size_t countField, Visit visit) {
    const std::int32_t count = Field(parent, countField);
    std::optional<PackedRecord> child;
    for (std::int32_t i = 0; i < count && !broken_; ++i) {
      child = i == 0 ? tree_.FirstChild(parent) : NextChildOf(tree_, parent, *child);
      if (!child || !Counted()) {
        broken_ = true;
        break;
      }
      if (visit(*child)) return child;
    }
    return std::nullopt;
  }

  std::string RuleList(const PackedRecord& list) {
    std::optional<std::string_view> ruleText;
    bool matched = false;
    FirstChildWhere(list, packed::kListChildCountField, [&](const PackedRecord& rule) {
      matched = MatchRule(rule, ruleText);
      return matched || broken_;
    });
    if (broken_ || !matched || !ruleText || ruleText->empty()) return {};
    const std::string_view globalText = String(list, packed::kListGlobalTextField).value_or(std::string_view());
    std::string text;
    text.reserve(ruleText->size() + globalText.size() +
                 (ruleInfo_.SpecialIconStr ? kSpecialIconsPair.size() + ruleInfo_.SpecialIconStr->size() : 0));
    text.append(*ruleText).append(globalText);
    ruleInfo_.ParamsCRC = Crc32Update(ruleInfo_.ParamsCRC, globalText);
    if (ruleInfo_.SpecialIconStr) text.append(kSpecialIconsPair).append(*ruleInfo_.SpecialIconStr);
    return text;
  }

  // True when the rule matches; then its text (none for an exclusion) and the rule info are set.
  bool MatchRule(const PackedRecord& rule, std::optional<std::string_view>& ruleText) {
    int counted = 0;
    bool failed = false;
    FirstChildWhere(rule, packed::kRuleCriterionCountField, [&](const PackedRecord& criterion) {
      const CriterionResult result = MatchCriterion(criterion);
      if (result == CriterionResult::Match) ++counted;
      failed = result == CriterionResult::NoMatch;
      return failed;
    });
    if (broken_ || failed) return false;
    if (counted == 0 && rule.Kind() != PackedKind::DefaultRule) return false;

    TRuleInfo info;
    info.Name = String(rule, packed::kRuleNameField);
    info.Enabled = true;
    switch (rule.Kind()) {
      case PackedKind::Rule:
        info.RuleType = TRuleType::rtSpecific;
        break;
      case PackedKind::DefaultRule:
        info.RuleType = TRuleType::rtDefault;
        break;
      case PackedKind::Exclusion:
        info.RuleType = TRuleType::rtExclusion;
        break;
      default:
        broken_ = true;  // a list holds nothing else
        return false;
    }
    ruleText = rule.Kind() == PackedKind::Exclusion ? std::nullopt : String(rule, packed::kRuleTextField);
    if (rule.Kind() == PackedKind::DefaultRule)
      info.Enabled = ruleText && ruleText->starts_with(kEnabledPrefix);
    info.ParamsCRC = ruleInfo_.ParamsCRC ^ static_cast<std::uint32_t>(Field(rule, packed::kRuleTextCrcField));
    info.SpecialIconStr = String(rule, packed::kRuleExtraListField);
    if (broken_) return false;
    ruleInfo_ = info;
    return true;
  }

  CriterionResult MatchCriterion(const PackedRecord& criterion) {
    const PackedKind kind = criterion.Kind();
    if (kind != PackedKind::CaptionCriterion && kind != PackedKind::FileCriterion &&
        kind != PackedKind::ClassCriterion)
      return CriterionResult::NoMatch;
    const std::optional<std::string_view> text = String(criterion, packed::kCriterionTextField);
    if (broken_) return CriterionResult::NoMatch;
    // The center packs no criterion without a text; one in a foreign tree counts as absent,
    // as it does in both programs' rule models.
    if (!text || text->empty()) return CriterionResult::Absent;
    bool matches = false;
    switch (kind) {
      case PackedKind::CaptionCriterion: {
        const std::int32_t mode = Field(criterion, packed::kCaptionModeField);
        if (broken_) break;
        matches = mode == kCaptionRegex ? Regexes().Matches(*text, info_.WindowCaption)
                                        : CaptionTextMatches(info_.WindowCaption, *text, mode, regexes_);
        break;
      }
      case PackedKind::FileCriterion:
        matches = UpperFileNameTextMatches(UpperFileName(), *text);
        break;
      default:
        matches = ClassNameTextMatches(info_.WindowClass, *text);
        break;
    }
    return matches ? CriterionResult::Match : CriterionResult::NoMatch;
  }

  // One entry of the regex library's lock for all regular expressions of the walk, taken at
  // the first one.
  RegexPatternCache::Session& Regexes() {
    if (!regexSession_) regexSession_.emplace(regexes_);
    return *regexSession_;
  }

  // The window's path upper-cased once for all file criteria of the walk.
  const std::string& UpperFileName() {
    if (!upperFileName_) upperFileName_ = UpperCaseAnsi(info_.FileName);
    return *upperFileName_;
  }

  std::string Brisola(const PackedRecord& node) {
    if (!hostIsExplorer_) return {};
    if (Field(node, packed::kFolderFlagField) == 0 || broken_) return {};
    if (info_.WindowClass != "CabinetWClass" && info_.WindowClass != "ExploreWClass") return {};
    std::wstring folders;
    if (Field(node, packed::kFolderTextField) != 0) {
      std::optional<std::wstring> text = tree_.WideString(node, packed::kFolderTextField);
      if (!text) {
        broken_ = true;
        return {};
      }
      folders = std::move(*text);
    }
    std::string text = BrisolaRuleText(folders);
    ruleInfo_.Name = kBrisolaRuleName;
    ruleInfo_.RuleType = TRuleType::rtBrisola;
    ruleInfo_.Enabled = true;
    ruleInfo_.ParamsCRC = Crc32Update(ruleInfo_.ParamsCRC, text);
    return text;
  }

  const TWindowInfo& info_;
  const PackedTreeView& tree_;
  RegexPatternCache& regexes_;
  const bool hostIsExplorer_;
  TRuleInfo& ruleInfo_;
  std::size_t records_ = 0;
  bool broken_ = false;
  std::optional<std::string> upperFileName_;
  std::optional<RegexPatternCache::Session> regexSession_;
};

}  // namespace

std::string BrisolaRuleText(std::wstring_view folderList) {
  return "\\window_rule_name=" + StringToHex(L"Brisola") +
         "\\action=BRISOLAACTION{\\name=Brisola\\path=" + WideBytesToHex(folderList) + "}" +
         "\\action=BLOCKVISIBILITYACTION{\\name=BlockVisibility\\blocking=-1}" +
         "\\action=RECENTFOLDERSACTION{\\name=RecentFolders}";
}

std::string MatchWindowRules(const TWindowInfo& info, const PackedTreeView& tree, RegexPatternCache& regexes,
                             bool hostIsExplorer, TRuleInfo& ruleInfo) noexcept {
  try {
    return RuleWalk(info, tree, regexes, hostIsExplorer, ruleInfo).Run();
  } catch (...) {
    ruleInfo = TRuleInfo{};  // out of memory for the text
    return {};
  }
}

std::string GetRulesSkin(const PackedTreeView& tree) noexcept {
  try {
    const std::optional<PackedRecord> list = FindPackedRecord(tree, packed::kFirstRecord, PackedKind::RuleList);
    if (!list) return {};
    return std::string(tree.String(*list, packed::kListSkinField).value_or(std::string_view()));
  } catch (...) {
    return {};
  }
}

}  // namespace cadrelle::hook

// The center's records of the packed rule tree: criteria, exclusion conditions, rules, the
// default rule and the rule root (docs/rule-publication.md). Pack and GetPackedSize of each
// object walk the same list of children, so the sizes always agree with what is written.
#include "model/rules/rule_packing.h"

#if defined(CADRELLE_MODEL_CENTER)

#include "foundation/log/event_log.h"
#include "foundation/skins/skin_pool.h"
#include "model/rules/conditions.h"
#include "model/rules/criteria.h"
#include "model/rules/default_rule.h"
#include "model/rules/model_consts.h"
#include "model/rules/model_routines.h"
#include "model/rules/rule_root.h"
#include "model/rules/window_rules.h"
#include "support/regex/pcre_library.h"
#include "support/text/crc32.h"
#include "support/windows/window_matching.h"

namespace cadrelle {

namespace {

// The items of a list that are packed: enabled (as the center counts them) and packable.
template <class Enabled>
std::vector<RefPtr<IPackagedObject>> PackedItems(IBOMObject* list) {
  std::vector<RefPtr<IPackagedObject>> items;
  RefPtr<IBOMCollection> content = list ? list->GetContent() : nullptr;
  const int count = content ? content->Count() : 0;
  for (int i = 0; i < count; ++i) {
    RefPtr<Enabled> item = content->QueryItem<Enabled>(i);
    if (!item || !item->IsEnabled()) continue;
    if (RefPtr<IPackagedObject> packed = item.template Query<IPackagedObject>())
      items.push_back(std::move(packed));
  }
  return items;
}

// The descriptors of the center's skins (empty outside the center). Publications and skin
// reloads both run on the main thread, so the size and the packing see the same text.
std::string PublishedSkinsText() {
  TSkinManagerPool* pool = CenterSkinPool();
  return pool ? pool->GetSkinsText() : std::string();
}

std::size_t SizeOf(const std::vector<RefPtr<IPackagedObject>>& items) {
  std::size_t size = 0;
  for (const auto& item : items) size += item->GetPackedSize();
  return size;
}

// Writes the children after the record's own part and stores their count.
void PackChildren(PackCursor& cursor, std::size_t record, std::size_t countField,
                  const std::vector<RefPtr<IPackagedObject>>& children) {
  SetPackedOwnSize(cursor, record);
  for (const auto& child : children) child->Pack(cursor);
  cursor.WriteInt32(record + countField, static_cast<std::int32_t>(children.size()));
  SetPackedTotalSize(cursor, record);
}

// A text as one field of a log line: a line end in it would start a line of its own.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  return line;
}

// A caption pattern that does not compile is packed as it is: every matcher answers "no match"
// for it, so its rule or exclusion takes no window. The log names the item at each publication,
// so a user who wonders why a rule stopped working finds the pattern there. Each pattern is
// compiled once in the model's pattern cache, and only regular-expression captions are asked.
void LogPatternsThatDoNotCompile(std::string_view item, const std::vector<RefPtr<IPackagedObject>>& criteria) {
  for (const auto& packed : criteria) {
    auto* caption = dynamic_cast<TWindowCaptionCriterion*>(packed.get());
    if (!caption || caption->Mode() != kCaptionRegex) continue;
    const std::string pattern = caption->CriterionText();
    if (RegexCompiles(pattern) || !IsEventLoggerEnabled()) continue;
    AppendInitErrorLogItems({"ControlCenter", "RuleDispatcher",
                             IsPcreAvailable() ? "PatternDoesNotCompile" : "NoRegexLibrary", OneLine(item),
                             OneLine(pattern)});
  }
}

}  // namespace

std::vector<RefPtr<IPackagedObject>> PackedCriteria(IBOMObject& owner, std::string_view listPath) {
  return PackedItems<ICriterion>(owner.FindByPath(listPath).get());
}

bool PackRulesMapping(IPackagedObject& records, std::span<std::uint8_t> view) {
  std::string error;
  if (PackMapping(records, view, &error)) return true;
  if (IsEventLoggerEnabled())
    AppendInitErrorLogItems({"ControlCenter", "RuleDispatcher", "PackFailed", error});
  return false;
}

// ------------------------------------------------------------------------------ criteria

void TCriterion::Pack(PackCursor& cursor) {
  const std::size_t record = BeginPackedRecord(cursor, GetPackedKind(), packed::kCriterionHeaderSize);
  PackStringField(cursor, record, packed::kCriterionTextField, CriterionText());
  SetPackedOwnSize(cursor, record);
  SetPackedTotalSize(cursor, record);
}

std::size_t TCriterion::GetPackedSize() {
  return packed::kCriterionHeaderSize + PackedStringSize(CriterionText());
}

void TWindowCaptionCriterion::Pack(PackCursor& cursor) {
  const std::size_t record =
      BeginPackedRecord(cursor, PackedKind::CaptionCriterion, packed::kCaptionCriterionHeaderSize);
  PackStringField(cursor, record, packed::kCriterionTextField, CriterionText());
  cursor.WriteInt32(record + packed::kCaptionModeField, Mode());
  SetPackedOwnSize(cursor, record);
  SetPackedTotalSize(cursor, record);
}

std::size_t TWindowCaptionCriterion::GetPackedSize() {
  return packed::kCaptionCriterionHeaderSize + PackedStringSize(CriterionText());
}

// ---------------------------------------------------------------------------- conditions

void TCondition::Pack(PackCursor& cursor) {
  const std::vector<RefPtr<IPackagedObject>> criteria = PackedCriteria(*this, "criterions");
  LogPatternsThatDoNotCompile(GetName(), criteria);
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::Exclusion, packed::kRuleHeaderSize);
  PackStringField(cursor, record, packed::kRuleNameField, GetName());
  PackChildren(cursor, record, packed::kRuleCriterionCountField, criteria);
}

std::size_t TCondition::GetPackedSize() {
  return packed::kRuleHeaderSize + PackedStringSize(GetName()) +
         SizeOf(PackedCriteria(*this, "criterions"));
}

// --------------------------------------------------------------------------------- rules

void TWindowRule::Pack(PackCursor& cursor) {
  const CompiledParamText& text = CompiledText();
  const std::vector<RefPtr<IPackagedObject>> criteria = PackedCriteria(*this, kRuleCriterionsPath);
  LogPatternsThatDoNotCompile(GetName(), criteria);
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::Rule, packed::kRuleHeaderSize);
  PackStringField(cursor, record, packed::kRuleNameField, GetName());
  PackStringField(cursor, record, packed::kRuleTextField, text.head, text.Tail());
  cursor.WriteInt32(record + packed::kRuleTextCrcField, static_cast<std::int32_t>(text.crc));
  PackStringField(cursor, record, packed::kRuleExtraListField, extraParams_);
  PackChildren(cursor, record, packed::kRuleCriterionCountField, criteria);
}

std::size_t TWindowRule::GetPackedSize() {
  return packed::kRuleHeaderSize + PackedStringSize(GetName()) +
         PackedStringSize(CompiledText().Size()) + PackedStringSize(extraParams_) +
         SizeOf(PackedCriteria(*this, kRuleCriterionsPath));
}

void TDefaultWindowRule::Pack(PackCursor& cursor) {
  const CompiledParamText& text = CompiledText();
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::DefaultRule, packed::kRuleHeaderSize);
  PackStringField(cursor, record, packed::kRuleNameField, GetName());
  PackStringField(cursor, record, packed::kRuleTextField, text.head, text.Tail());
  cursor.WriteInt32(record + packed::kRuleTextCrcField, static_cast<std::int32_t>(text.crc));
  SetPackedOwnSize(cursor, record);
  SetPackedTotalSize(cursor, record);
}

std::size_t TDefaultWindowRule::GetPackedSize() {
  return packed::kRuleHeaderSize + PackedStringSize(GetName()) + PackedStringSize(CompiledText().Size());
}

// ------------------------------------------------------------------------------ the root

std::vector<RefPtr<IPackagedObject>> TDorvelWindows::PackedChildren() {
  std::vector<RefPtr<IPackagedObject>> children =
      PackedItems<ICondition>(FindByPath("SystemExclusions/conditions").get());
  for (auto& rule : PackedItems<IWindowRule>(FindByPath("window_rules").get()))
    children.push_back(std::move(rule));
  auto defaultRule = FindByPath("DefaultWindowRule").Query<TDefaultWindowRule>();
  if (defaultRule && defaultRule->IsEnabled()) {
    for (auto& condition : PackedItems<ICondition>(defaultRule->FindByPath("conditions").get()))
      children.push_back(std::move(condition));
    children.push_back(RefPtr<IPackagedObject>(defaultRule.get()));
  }
  return children;
}

void TDorvelWindows::Pack(PackCursor& cursor) {
  const std::vector<RefPtr<IPackagedObject>> children = PackedChildren();
  const std::string globalText = GetGlobalTriggerText();
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::RuleList, packed::kListHeaderSize);
  PackStringField(cursor, record, packed::kListSkinField, PublishedSkinsText());
  PackStringField(cursor, record, packed::kListGlobalTextField, globalText);
  PackChildren(cursor, record, packed::kListChildCountField, children);
}

std::size_t TDorvelWindows::GetPackedSize() {
  return packed::kListHeaderSize + PackedStringSize(PublishedSkinsText()) +
         PackedStringSize(GetGlobalTriggerText()) + SizeOf(PackedChildren());
}

}  // namespace cadrelle

#endif

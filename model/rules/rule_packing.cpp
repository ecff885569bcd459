// The center's records of the packed rule tree: criteria, exclusion conditions, rules, the
// default rule and the rule root (docs/rule-publication.md). Pack and GetPackedSize of each
// object walk the same list of children, so the sizes always agree with what is written; the
// root's packing writes what its sizing read, through the same record writers.
#include "model/rules/rule_packing.h"

#if defined(CADRELLE_MODEL_CENTER)

#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include "foundation/log/event_log.h"
#include "foundation/objectmodel/model_generation.h"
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

// A criterion's record; a caption's holds its compare mode too.
std::size_t CriterionRecordSize(PackedKind kind, std::string_view text) {
  return (kind == PackedKind::CaptionCriterion ? packed::kCaptionCriterionHeaderSize : packed::kCriterionHeaderSize) +
         PackedStringSize(text);
}

void PackCriterionRecord(PackCursor& cursor, PackedKind kind, std::string_view text, std::int32_t mode) {
  const bool caption = kind == PackedKind::CaptionCriterion;
  const std::size_t record =
      BeginPackedRecord(cursor, kind, caption ? packed::kCaptionCriterionHeaderSize : packed::kCriterionHeaderSize);
  PackStringField(cursor, record, packed::kCriterionTextField, text);
  if (caption) cursor.WriteInt32(record + packed::kCaptionModeField, mode);
  SetPackedOwnSize(cursor, record);
  SetPackedTotalSize(cursor, record);
}

// An exclusion's record up to its criteria.
std::size_t PackExclusionOwnPart(PackCursor& cursor, std::string_view name) {
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::Exclusion, packed::kRuleHeaderSize);
  PackStringField(cursor, record, packed::kRuleNameField, name);
  return record;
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
void LogPatternIfItDoesNotCompile(std::string_view item, std::int32_t mode, std::string_view pattern) {
  if (mode != kCaptionRegex || RegexCompiles(pattern) || !IsEventLoggerEnabled()) return;
  AppendInitErrorLogItems({"ControlCenter", "RuleDispatcher", IsPcreAvailable() ? "PatternDoesNotCompile" : "NoRegexLibrary",
                           OneLine(item), OneLine(pattern)});
}

void LogPatternsThatDoNotCompile(std::string_view item, const std::vector<RefPtr<IPackagedObject>>& criteria) {
  for (const auto& packed : criteria) {
    auto* caption = dynamic_cast<TWindowCaptionCriterion*>(packed.get());
    if (caption && caption->Mode() == kCaptionRegex) LogPatternIfItDoesNotCompile(item, kCaptionRegex, caption->CriterionText());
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

void TCriterion::Pack(PackCursor& cursor) { PackCriterionRecord(cursor, GetPackedKind(), CriterionText(), 0); }

std::size_t TCriterion::GetPackedSize() {
  return packed::kCriterionHeaderSize + PackedStringSize(CriterionText());
}

void TWindowCaptionCriterion::Pack(PackCursor& cursor) {
  PackCriterionRecord(cursor, PackedKind::CaptionCriterion, CriterionText(), Mode());
}

std::size_t TWindowCaptionCriterion::GetPackedSize() {
  return packed::kCaptionCriterionHeaderSize + PackedStringSize(CriterionText());
}

// ---------------------------------------------------------------------------- conditions

void TCondition::Pack(PackCursor& cursor) {
  const std::vector<RefPtr<IPackagedObject>> criteria = PackedCriteria(*this, "criterions");
  LogPatternsThatDoNotCompile(GetName(), criteria);
  const std::size_t record = PackExclusionOwnPart(cursor, GetName());
  PackChildren(cursor, record, packed::kRuleCriterionCountField, criteria);
}

std::size_t TCondition::GetPackedSize() {
  return packed::kRuleHeaderSize + PackedStringSize(GetName()) +
         SizeOf(PackedCriteria(*this, "criterions"));
}

// --------------------------------------------------------------------------------- rules

std::size_t TWindowRule::PackOwnPart(PackCursor& cursor) {
  const CompiledParamText& text = CompiledText();
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::Rule, packed::kRuleHeaderSize);
  PackStringField(cursor, record, packed::kRuleNameField, GetName());
  PackStringField(cursor, record, packed::kRuleTextField, text.head, text.Tail());
  cursor.WriteInt32(record + packed::kRuleTextCrcField, static_cast<std::int32_t>(text.crc));
  PackStringField(cursor, record, packed::kRuleExtraListField, extraParams_);
  return record;
}

std::size_t TWindowRule::PackedOwnSize() {
  // The text first: building it may give the rule its extra params.
  const std::size_t text = PackedStringSize(CompiledText().Size());
  return packed::kRuleHeaderSize + PackedStringSize(GetName()) + text + PackedStringSize(extraParams_);
}

void TWindowRule::Pack(PackCursor& cursor) {
  const std::vector<RefPtr<IPackagedObject>> criteria = PackedCriteria(*this, kRuleCriterionsPath);
  LogPatternsThatDoNotCompile(GetName(), criteria);
  const std::size_t record = PackOwnPart(cursor);
  PackChildren(cursor, record, packed::kRuleCriterionCountField, criteria);
}

std::size_t TWindowRule::GetPackedSize() {
  return PackedOwnSize() + SizeOf(PackedCriteria(*this, kRuleCriterionsPath));
}

std::size_t TDefaultWindowRule::PackOwnPart(PackCursor& cursor) {
  const CompiledParamText& text = CompiledText();
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::DefaultRule, packed::kRuleHeaderSize);
  PackStringField(cursor, record, packed::kRuleNameField, GetName());
  PackStringField(cursor, record, packed::kRuleTextField, text.head, text.Tail());
  cursor.WriteInt32(record + packed::kRuleTextCrcField, static_cast<std::int32_t>(text.crc));
  return record;
}

std::size_t TDefaultWindowRule::PackedOwnSize() {
  return packed::kRuleHeaderSize + PackedStringSize(GetName()) + PackedStringSize(CompiledText().Size());
}

void TDefaultWindowRule::Pack(PackCursor& cursor) {
  const std::size_t record = PackOwnPart(cursor);
  SetPackedOwnSize(cursor, record);
  SetPackedTotalSize(cursor, record);
}

std::size_t TDefaultWindowRule::GetPackedSize() { return PackedOwnSize(); }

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

std::size_t TDorvelWindows::PlanChildren() {
  PackingPlan plan;
  // Read before the walk: whatever the walk itself changes makes the plan stale.
  plan.generation = ObjectModelGeneration();
  std::size_t size = 0;
  const std::vector<RefPtr<IPackagedObject>> children = PackedChildren();
  plan.children.reserve(children.size());
  plan.criteria.reserve(children.size() * 2);
  std::string text;
  for (const auto& child : children) {
    PlannedChild& planned = plan.children.emplace_back();
    IBOMObject* criteriaOwner = nullptr;
    std::string_view criteriaPath;
    if (auto* rule = dynamic_cast<TWindowRule*>(child.get())) {
      planned.rule = rule;
      size += rule->PackedOwnSize();
      if (!dynamic_cast<TDefaultWindowRule*>(rule)) {
        criteriaOwner = rule;
        criteriaPath = kRuleCriterionsPath;
      }
    } else if (auto* exclusion = dynamic_cast<TCondition*>(child.get())) {
      planned.exclusion = exclusion;
      size += packed::kRuleHeaderSize + PackedStringSize(exclusion->GetName());
      criteriaOwner = exclusion;
      criteriaPath = "criterions";
    } else {
      planned.object = child.get();
      size += child->GetPackedSize();
      continue;
    }
    planned.firstCriterion = static_cast<std::uint32_t>(plan.criteria.size());
    // The criteria PackedCriteria gives, read in the same walk: those that count (IsEnabled) and
    // pack (IPackagedObject), in list order.
    const RefPtr<IBOMObject> list = criteriaOwner ? criteriaOwner->FindByPath(criteriaPath) : nullptr;
    const RefPtr<IBOMCollection> content = list ? list->GetContent() : nullptr;
    const int count = content ? content->Count() : 0;
    const auto keepCriterion = [&](PackedKind kind, std::int32_t mode) {
      PlannedCriterion& record = plan.criteria.emplace_back();
      record.kind = kind;
      record.mode = mode;
      record.textAt = static_cast<std::uint32_t>(plan.texts.size());
      record.textLength = static_cast<std::uint32_t>(text.size());
      plan.texts += text;
      size += CriterionRecordSize(kind, text);
    };
    for (int i = 0; i < count; ++i) {
      const RefPtr<ICriterion> item = content->QueryItem<ICriterion>(i);
      if (!item) continue;
      auto* criterion = dynamic_cast<TCriterion*>(item.get());
      // What the criteria's own Pack writes; any other kind of criterion packs itself.
      if (criterion && criterion->GetPackedKind() != PackedKind::CaptionCriterion) {
        if (criterion->CountsWithText(text)) keepCriterion(criterion->GetPackedKind(), 0);
        continue;
      }
      if (auto* caption = dynamic_cast<TWindowCaptionCriterion*>(criterion)) {
        if (caption->CountsWithText(text)) keepCriterion(PackedKind::CaptionCriterion, caption->Mode());
        continue;
      }
      if (!item->IsEnabled()) continue;
      if (RefPtr<IPackagedObject> packed = item.Query<IPackagedObject>()) {
        plan.criteria.emplace_back().object = packed.get();
        size += packed->GetPackedSize();
      }
    }
    planned.criteria = static_cast<std::uint32_t>(plan.criteria.size()) - planned.firstCriterion;
  }
  plan_ = std::move(plan);
  return size;
}

bool TDorvelWindows::PackPlannedChildren(PackCursor& cursor, std::size_t listRecord) {
  const std::optional<PackingPlan> plan = std::exchange(plan_, std::nullopt);
  if (!plan || plan->generation != ObjectModelGeneration()) return false;
  SetPackedOwnSize(cursor, listRecord);
  const std::string_view texts = plan->texts;
  const auto textOf = [texts](const PlannedCriterion& criterion) {
    return texts.substr(criterion.textAt, criterion.textLength);
  };
  for (const PlannedChild& child : plan->children) {
    if (child.object) {
      child.object->Pack(cursor);
      continue;
    }
    const auto criteria = std::span(plan->criteria).subspan(child.firstCriterion, child.criteria);
    const std::string name = child.rule ? child.rule->GetName() : child.exclusion->GetName();
    for (const PlannedCriterion& criterion : criteria)
      if (!criterion.object) LogPatternIfItDoesNotCompile(name, criterion.mode, textOf(criterion));
    const std::size_t start = child.rule ? child.rule->PackOwnPart(cursor) : PackExclusionOwnPart(cursor, name);
    SetPackedOwnSize(cursor, start);
    for (const PlannedCriterion& criterion : criteria) {
      if (criterion.object)
        criterion.object->Pack(cursor);
      else
        PackCriterionRecord(cursor, criterion.kind, textOf(criterion), criterion.mode);
    }
    cursor.WriteInt32(start + packed::kRuleCriterionCountField, static_cast<std::int32_t>(criteria.size()));
    SetPackedTotalSize(cursor, start);
  }
  cursor.WriteInt32(listRecord + packed::kListChildCountField, static_cast<std::int32_t>(plan->children.size()));
  SetPackedTotalSize(cursor, listRecord);
  return true;
}

void TDorvelWindows::Pack(PackCursor& cursor) {
  const std::string globalText = GetGlobalTriggerText();
  const std::size_t record = BeginPackedRecord(cursor, PackedKind::RuleList, packed::kListHeaderSize);
  PackStringField(cursor, record, packed::kListSkinField, PublishedSkinsText());
  PackStringField(cursor, record, packed::kListGlobalTextField, globalText);
  {
    std::lock_guard<std::mutex> guard(planLock_);
    if (PackPlannedChildren(cursor, record)) return;
  }
  PackChildren(cursor, record, packed::kListChildCountField, PackedChildren());
}

std::size_t TDorvelWindows::GetPackedSize() {
  const std::size_t own = packed::kListHeaderSize + PackedStringSize(PublishedSkinsText()) +
                          PackedStringSize(GetGlobalTriggerText());
  std::lock_guard<std::mutex> guard(planLock_);
  return own + PlanChildren();
}

}  // namespace cadrelle

#endif

#include "hookengine/rules/published_tree.h"

namespace cadrelle::hook {

namespace {

class TreeCheck {
 public:
  explicit TreeCheck(const PackedTreeView& tree) : tree_(tree) {}

  bool TopLevel() {
    std::optional<PackedRecord> record = tree_.RecordAt(packed::kFirstRecord);
    while (record && Counted()) {
      switch (record->Kind()) {
        case PackedKind::End:
          return true;
        case PackedKind::RuleList:
          if (!RuleList(*record)) return false;
          break;
        case PackedKind::FolderList:
          if (!FolderList(*record)) return false;
          break;
        default:
          break;  // another writer's record: skipped by the matcher
      }
      record = tree_.NextSibling(*record);
    }
    return false;
  }

 private:
  bool Counted() { return ++records_ <= kMaxPublishedRecords; }

  // 0 (no string) or a string that lies inside the record.
  bool OptionalString(const PackedRecord& record, std::size_t field) {
    const std::optional<std::int32_t> at = tree_.Field(record, field);
    return at && (*at == 0 || tree_.String(record, field));
  }

  // Visits as many children as the count field says; each must lie inside the parent.
  template <class Visit>
  bool Children(const PackedRecord& parent, std::size_t countField, Visit visit) {
    const std::optional<std::int32_t> count = tree_.Field(parent, countField);
    if (!count || *count < 0) return false;
    std::optional<PackedRecord> child;
    for (std::int32_t i = 0; i < *count; ++i) {
      child = i == 0 ? tree_.FirstChild(parent) : NextChildOf(tree_, parent, *child);
      if (!child || !Counted() || !visit(*child)) return false;
    }
    return true;
  }

  bool RuleList(const PackedRecord& list) {
    return OptionalString(list, packed::kListSkinField) &&
           OptionalString(list, packed::kListGlobalTextField) &&
           Children(list, packed::kListChildCountField, [this](const PackedRecord& child) {
             const PackedKind kind = child.Kind();
             return (kind == PackedKind::Rule || kind == PackedKind::DefaultRule ||
                     kind == PackedKind::Exclusion) &&
                    Rule(child);
           });
  }

  bool Rule(const PackedRecord& rule) {
    return OptionalString(rule, packed::kRuleNameField) && OptionalString(rule, packed::kRuleTextField) &&
           tree_.Field(rule, packed::kRuleTextCrcField) &&
           OptionalString(rule, packed::kRuleExtraListField) &&
           Children(rule, packed::kRuleCriterionCountField,
                    [this](const PackedRecord& criterion) { return Criterion(criterion); });
  }

  bool Criterion(const PackedRecord& criterion) {
    switch (criterion.Kind()) {
      case PackedKind::CaptionCriterion:
        return OptionalString(criterion, packed::kCriterionTextField) &&
               tree_.Field(criterion, packed::kCaptionModeField);
      case PackedKind::FileCriterion:
      case PackedKind::ClassCriterion:
        return OptionalString(criterion, packed::kCriterionTextField);
      default:
        return true;  // never matches
    }
  }

  bool FolderList(const PackedRecord& node) {
    const std::optional<std::int32_t> text = tree_.Field(node, packed::kFolderTextField);
    return tree_.Field(node, packed::kFolderFlagField) && text &&
           (*text == 0 || tree_.WideString(node, packed::kFolderTextField));
  }

  const PackedTreeView& tree_;
  std::size_t records_ = 0;
};

}  // namespace

std::optional<PackedRecord> NextChildOf(const PackedTreeView& tree, const PackedRecord& parent,
                                        const PackedRecord& child) noexcept {
  std::optional<PackedRecord> next = tree.NextSibling(child);
  const std::size_t parentEnd = parent.offset + parent.totalSize;
  if (next && (next->offset > parentEnd || next->totalSize > parentEnd - next->offset)) return std::nullopt;
  return next;
}

bool CheckPublishedTree(const PackedTreeView& tree) noexcept {
  try {
    return TreeCheck(tree).TopLevel();
  } catch (...) {
    return false;  // only the copy of a wide string can throw (no memory)
  }
}

}  // namespace cadrelle::hook

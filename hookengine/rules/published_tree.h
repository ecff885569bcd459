#pragma once
// Reading the packed rule tree that the center publishes (layout: support/publication/
// packed_rule_tree.h, docs/rule-publication.md) inside a hooked process. The tree is another
// process's memory: before a publication is used, CheckPublishedTree walks all of it, and the
// matcher still checks every read it makes, so a tree damaged (or changed) later gives no
// rules instead of a crash or an endless walk.
#include <cstddef>
#include <optional>

#include "support/publication/packed_rule_tree.h"

namespace cadrelle::hook {

// Records a walk visits at most: far more than any configuration holds, few enough that a
// foreign tree cannot keep a hooked thread busy.
inline constexpr std::size_t kMaxPublishedRecords = 1u << 18;

// The child after child on its level, only when it lies inside parent (offsets only ever move
// forward: every record is at least 12 bytes).
std::optional<PackedRecord> NextChildOf(const PackedTreeView& tree, const PackedRecord& parent,
                                        const PackedRecord& child) noexcept;

// True when the tree, from its first record, is one the matcher can walk to its end record:
// every record and its children lie inside their parents and the mapping, every count names
// as many children as there are, every string a field names lies inside its record with its
// zero byte, rule lists hold only rules, defaults and exclusions, and no more than
// kMaxPublishedRecords records. Kinds this library does not know are allowed at the top level
// (they are skipped) and as criteria (they never match).
bool CheckPublishedTree(const PackedTreeView& tree) noexcept;

}  // namespace cadrelle::hook

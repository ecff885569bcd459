#pragma once
// The rules and exclusions of a loaded rules tree that hold a caption criterion in
// regular-expression mode whose pattern does not compile: such an item takes no window (the
// criterion matches nothing), so the program says which ones when it loads them.
#include <string>
#include <vector>

#include "model/rules/model_base.h"

namespace cadrelle {

// Names as the user sees them in the lists: a rule's name for its own criteria, an
// exclusion's name for its condition; each once, in the tree's order.
std::vector<std::string> ItemsWithUnusablePatterns(IBOMObject& tree);

// The warning the configuration program shows for them (empty for none).
std::wstring UnusablePatternsWarning(const std::vector<std::string>& items);

}  // namespace cadrelle

#include "hookengine/framework/criteria.h"

namespace cadrelle::hook {

bool TCriterionClasses::AddCriterion(const TCriterionClass* cls, std::string_view name) {
  if (!cls) return false;
  return classes_.Add(cls, false, CollectionKey(name)) != nullptr;
}

TCriterionClasses& CriterionClasses() {
  static TCriterionClasses classes;
  return classes;
}

std::string CriterionToolboxPair(const TCriterionClasses& classes, HWND window) {
  for (int i = 0; i < classes.GetCriterionCount(); ++i) {
    const TCriterionClass* cls = classes.GetCriterion(i);
    if (!cls || !cls->CriterionIsProperWindow || !cls->CriterionIsProperWindow(window)) continue;
    const char* toolbox = cls->ToolboxClassName ? cls->ToolboxClassName() : nullptr;
    return std::string("\\toolbox=") + (toolbox ? toolbox : "");
  }
  return {};
}

}  // namespace cadrelle::hook

#pragma once
// Criterion classes: code that recognises a window as one that needs a special toolbox object
// on its extender. The process's list is consulted when the parameter text of a window's
// extender is built; the library registers no criterion, so the list is empty unless a build
// adds one.
#include <windows.h>

#include <string>
#include <string_view>

#include "hookengine/framework/abstract_item.h"
#include "support/collections/pointer_collection.h"

namespace cadrelle::hook {

// Items of this kind exist for their class-level answers, given by the class reference.
class TAbstractCriterion : public TAbstractItem {};

// A criterion class reference: its two class-level operations.
struct TCriterionClass {
  bool (*CriterionIsProperWindow)(HWND window) = nullptr;
  // Type name of the toolbox object for such a window; empty for none.
  const char* (*ToolboxClassName)() = nullptr;
};

// The class reference of T, which provides static CriterionIsProperWindow(HWND) and
// ToolboxClassName().
template <class T>
const TCriterionClass* CriterionClassOf() {
  static const TCriterionClass cls{&T::CriterionIsProperWindow, &T::ToolboxClassName};
  return &cls;
}

class TCriterionClasses {
 public:
  // Appends under the name; false when the name (ASCII case ignored) is taken or cls is null.
  bool AddCriterion(const TCriterionClass* cls, std::string_view name);
  int GetCriterionCount() const { return classes_.Count(); }
  // A position or a name; null when absent.
  const TCriterionClass* GetCriterion(const ItemIndex& index) const {
    return classes_.GetItems(index);
  }

 private:
  TPointerCollection<const TCriterionClass> classes_;
};

// The process's list.
TCriterionClasses& CriterionClasses();

// The pair the parameter text of the window's extender gains from the first criterion class
// (in list order) that accepts the window: "\toolbox=" + its toolbox type name. Empty when no
// class accepts it.
std::string CriterionToolboxPair(const TCriterionClasses& classes, HWND window);

}  // namespace cadrelle::hook

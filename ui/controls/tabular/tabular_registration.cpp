#include "support/objects/class_registry.h"
#include "ui/controls/tabular/table_items.h"
#include "ui/controls/tabular/tabular_container.h"

namespace cadrelle {

void RegisterTabularClasses() {
  struct Kind {
    TAbstractClass cls;
    const char* name;
  };
  // The element tags name the items too, so a "td" without a type attribute is a cell.
  const Kind kinds[] = {
      {ClassRef<TUITableData>, "td"},        {ClassRef<TUITableData>, "uiTableData"},
      {ClassRef<TUITableRow>, "tr"},         {ClassRef<TUITableRow>, "uiTableRow"},
      {ClassRef<TUITable>, "table"},         {ClassRef<TUITable>, "uiTable"},
      {ClassRef<TUITabularContainerControl>, "tabular"},
      {ClassRef<TUITabularGroupBoxControl>, "tabulargroup"},
  };
  for (const Kind& kind : kinds)
    if (!FindObjectClass(kind.name)) RegisterObjectClass(kind.cls, kind.name);
}

}  // namespace cadrelle

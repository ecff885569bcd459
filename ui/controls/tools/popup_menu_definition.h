#pragma once
// "popupmenu": the definition of a context menu, whose tool items become the entries of the
// popup menu it builds for the control that owns it; "toolitems": a plain list of tool items
// (a group's sub-items).
#include "foundation/objectmodel/bom_object.h"
#include "ui/controls/tool_item_interfaces.h"

namespace cadrelle {

class TUIPopupMenu : public TBOMObject, public virtual IUIPopupMenu {
 public:
  TPopupMenu* BuildPopupMenu(TComponent& owner, int pixelsPerInch) override;

 protected:
  void Initialize() override;
};

class TUIToolItems : public TBOMObject {
 protected:
  void Initialize() override;
};

}  // namespace cadrelle

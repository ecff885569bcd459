#include "ui/controls/tools/popup_menu_definition.h"

#include "support/menus/popup_menu.h"
#include "ui/controls/tools/tool_item.h"

namespace cadrelle {

void TUIPopupMenu::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "popupmenu";
  elementTag_ = "popupmenu";
  contentItemType_ = "toolitem";
  contentItemTag_ = "toolitem";
}

TPopupMenu* TUIPopupMenu::BuildPopupMenu(TComponent& owner, int pixelsPerInch) {
  const int ppi = pixelsPerInch > 0 ? pixelsPerInch : 96;
  auto* menu = MakeOwnedComponent<TPopupMenu>(owner, 1.0, ppi / 96.0);
  try {
    menu->SetName(owner.Name() + L"_popupmenu");
    menu->SetAutoPopup(true);
    const int size = ::MulDiv(16, ppi, 96);
    menu->SetImages(MakeOwnedComponent<TCustomImageList>(owner, size, size));
    for (const RefPtr<IUIToolItem>& item : ContentToolItems(this)) menu->Items()->Add(item->CreateMenuItem(*menu));
  } catch (...) {
    FreeComponent(menu);
    throw;
  }
  return menu;
}

void TUIToolItems::Initialize() {
  TBOMObject::Initialize();
  typeName_ = "toolitems";
  elementTag_ = "toolitems";
  contentItemType_ = "toolitem";
  contentItemTag_ = "toolitem";
}

}  // namespace cadrelle

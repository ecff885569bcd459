#pragma once
// Tool items appear as tool-bar buttons and as menu entries; a popup-menu definition builds a
// popup menu of its tool items for the control that owns it. Methods are only ever appended.
#include <string_view>

#include "support/objects/ref_ptr.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class TComponent;
class TMenuItem;
class TPopupMenu;

namespace widgets {
class ToolBar;
class ToolButton;
}  // namespace widgets

class IUIToolItem : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{F605A444-BEF5-44E2-8D40-FCA9E4AFC4A6}";
  // A new button owned by the item, placed first on the bar.
  virtual widgets::ToolButton* CreateToolButton(widgets::ToolBar& bar) = 0;
  // A new entry owned by the item, showing the images of the menu it is made for (a menu's
  // Images or an entry's SubMenuImages); the caller puts it into that menu.
  virtual TMenuItem* CreateMenuItem(TComponent& menu) = 0;
};

class IUIPopupMenu : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{6AD74A48-8B4F-485C-A41D-5F1FFB5F8AE4}";
  // A new popup menu of the tool items, owned by the owner together with its image list
  // (16 pixels at 96 ppi, scaled to the ppi).
  virtual TPopupMenu* BuildPopupMenu(TComponent& owner, int pixelsPerInch) = 0;
};

}  // namespace cadrelle

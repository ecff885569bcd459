#include "ui/controls/navigation/nav_registration.h"

#include "support/graphics/image_list.h"
#include "support/objects/class_registry.h"
#include "ui/controls/navigation/nav_bar_control.h"
#include "ui/controls/navigation/nav_panel_control.h"
#include "ui/controls/navigation/nav_panel_header_control.h"
#include "ui/controls/navigation/nav_style_manager_control.h"
// Making the navigation bar destroys the widgets its header only names.
#include "ui/widgets/nav_button_bar.h"
#include "ui/widgets/page_scroller.h"

namespace cadrelle {

void RegisterNavigationClasses() {
  if (!FindObjectClass("navbar")) RegisterObjectClass(ClassRef<TUINavigationBarControl>, "navbar");
  if (!FindObjectClass("navpanel")) RegisterObjectClass(ClassRef<TUINavPanelControl>, "navpanel");
  if (!FindObjectClass("navpage")) RegisterObjectClass(ClassRef<TUINavPageControl>, "navpage");
  if (!FindObjectClass("navpanelheader")) RegisterObjectClass(ClassRef<TUINavPanelHeaderControl>, "navpanelheader");
  if (!FindObjectClass("navpanelstylemanager"))
    RegisterObjectClass(ClassRef<TUINavPanelStyleManagerControl>, "navpanelstylemanager");
}

}  // namespace cadrelle

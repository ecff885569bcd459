#include "ui/controls/navigation/nav_registration.h"

#include "support/objects/class_registry.h"
#include "ui/controls/navigation/nav_bar_control.h"
#include "ui/controls/navigation/nav_panel_control.h"
#include "ui/controls/navigation/nav_panel_header_control.h"
#include "ui/controls/navigation/nav_style_manager_control.h"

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

#pragma once
// Registers the navigation controls: "navbar", "navpanel", "navpage", "navpanelheader" and
// "navpanelstylemanager". Call once at start, after the control classes.
namespace cadrelle {

void RegisterNavigationClasses();

}  // namespace cadrelle

#pragma once
// The center's plug-in classes: "plugins" and every plug-in type the center carries.
namespace cadrelle::center {

// Registers the classes once (later calls do nothing); with the other classes at program start.
void RegisterCenterPluginClasses();

}  // namespace cadrelle::center

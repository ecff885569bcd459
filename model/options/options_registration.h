#pragma once
// Registers the option classes under their stored type names (the names of the options tree,
// the registry options, the caption-button, hot-key and mouse options; the configuration
// program also "SPIOPTIONS" and "UserInterfaceOptions"). Call once at program start, after
// RegisterObjectModelClasses; a second call is an error of the class registry.
namespace cadrelle {

void RegisterOptionsClasses();

}  // namespace cadrelle

#pragma once
// Registers the converters and rule types of the configuration upgrade. Call once at program
// start, after RegisterObjectModelClasses and after the UI framework's dataflow classes where
// the program registers them: the general converters the converter document uses ("if_equal",
// "uncond_set", ...) are registered here only when nothing registered them before.
namespace cadrelle {

void RegisterConfigUpgradeClasses();

}  // namespace cadrelle

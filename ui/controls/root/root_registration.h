#pragma once
namespace cadrelle {

// Registers the UI root "UI", the languages element "ML" and the model window "window". Call
// once at start, after the control classes.
void RegisterUIRootClasses();

}  // namespace cadrelle

#pragma once
// The rule-text types of the extension framework itself. Called once at library load, before
// anything is created from rule text; a second call does nothing.
namespace cadrelle::hook {

void RegisterFrameworkItemClasses();

}  // namespace cadrelle::hook

#pragma once
// The variables that hold the items of keyboard shortcuts being run: a shortcut's click may
// free its own item, and the freed item clears every variable here that holds it, so the run
// notices instead of touching freed memory.
namespace cadrelle {

class TMenuItem;

// Registers the variable for the time of a run; false when too many runs are nested (the run
// must not go on then).
bool PushMenuItemVariable(TMenuItem** variable) noexcept;
// Ends the variable's registration (runs on several threads end in any order).
void PopMenuItemVariable(TMenuItem** variable) noexcept;
// Clears every registered variable that holds the item (the item is being freed).
void ClearMenuItemVariables(const TMenuItem* item) noexcept;

}  // namespace cadrelle

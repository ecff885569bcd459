#pragma once
namespace cadrelle {
// Registers "undo_redo" and "navigation_history". Call once at program start.
void RegisterUndoClasses();
}  // namespace cadrelle

#include "ui/core/undo/undo_registration.h"

#include "support/objects/class_registry.h"
#include "ui/core/undo/navigation_history.h"
#include "ui/core/undo/undo_redo_engine.h"

namespace cadrelle {

void RegisterUndoClasses() {
  RegisterObjectClass(ClassRef<TUIUndoRedoEngine>, "undo_redo");
  RegisterObjectClass(ClassRef<TUINavigationHistory>, "navigation_history");
}

}  // namespace cadrelle

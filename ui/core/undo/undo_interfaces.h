#pragma once
// The two histories of a window: the undo engine, which records the user's changes to the
// model (param sets, items added, deleted and moved) and takes them back in groups, and the
// navigation history, which records where the user has been in the window. Both keep a chain
// of steps with the UI context before and after each step. See docs/undo-and-transactions.md.
//
// These interfaces only forward-declare the element types, so the element and the model can
// name them without including the engine.
#include <string_view>

#include "foundation/value/ref_ptr.h"
#include "foundation/value/value.h"

namespace cadrelle {

class IBOMObject;
class IUIElement;

class IUIBaseUndoRedo : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{6669DECF-6A11-4C58-9083-DAAA55D314DC}";

  // Steps recorded between the outermost BeginGroup and its EndGroup are undone and redone
  // as one. Both are ignored while the history is busy (undoing, redoing) or locked.
  virtual void BeginGroup() = 0;
  virtual void EndGroup() = 0;
  // Drops every step.
  virtual void Clear() = 0;
  // The window whose UI context each step captures and restores (a window element; null when
  // none). Held without a counted reference: the window owns its histories.
  virtual RefPtr<IUIElement> GetWindow() = 0;
  virtual void SetWindow(IUIElement* window) = 0;
  // While locked, nothing is recorded and no group is opened (the program's own changes).
  virtual void Lock() = 0;
  // Whether it was locked before this call.
  virtual bool Unlock() = 0;
  virtual bool IsLocked() = 0;
};

// Recording is asked for by the model after the change was stored (param changes) or before
// it is made (list changes). `list` is the list element (it answers IUIList); neighbours are
// the item after the one concerned before the change, or the one before it when it was last,
// null when it was alone. `newPosition` is the place item given to MoveItem.
class IUIUndoRedoEngine : public virtual IUIBaseUndoRedo {
 public:
  static constexpr std::string_view kIID = "{C6ED6DBF-476E-433C-B9C7-6DFA6C9736EF}";

  virtual void RecordParamChange(IBOMObject* object, std::string_view name,
                                 const Value& newValue, const Value& oldValue) = 0;
  virtual void RecordObjectAdded(IUIElement* list, IUIElement* item) = 0;
  virtual void RecordObjectDeleted(IUIElement* list, IUIElement* item,
                                   IUIElement* neighbour) = 0;
  virtual void RecordObjectMoved(IUIElement* list, IUIElement* item, IUIElement* newPosition,
                                 IUIElement* oldPosition) = 0;
  // The saved point: the edit as its window last opened or applied it. Undo and redo that
  // come back to it leave the edit as it was saved, with nothing to apply. A change made while
  // the engine was locked (no step of it) leaves no such point until the next mark.
  virtual void MarkSaved() = 0;
  virtual bool AtSavedPoint() = 0;
};

class IUINavigationHistory : public virtual IUIBaseUndoRedo {
 public:
  static constexpr std::string_view kIID = "{9B1AF0C5-F871-492C-85A1-852BCB3916D7}";
};

}  // namespace cadrelle

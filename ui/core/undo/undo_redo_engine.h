#pragma once
// The undo engine of a window ("undo_redo"): records the user's changes to the model and
// answers "Undo" and "Redo". A step, or a group, keeps the window's UI context from before
// its first change and, for groups, from after its last, and takes the user back there.
#include "ui/core/undo/base_undo_redo.h"

namespace cadrelle {

class TUIUndoRedoEngine : public TUIBaseUndoRedo, public virtual IUIUndoRedoEngine {
 public:
  // --- IUIUndoRedoEngine --- (nothing is recorded while busy or locked)
  void RecordParamChange(IBOMObject* object, std::string_view name, const Value& newValue,
                         const Value& oldValue) override;
  void RecordObjectAdded(IUIElement* list, IUIElement* item) override;
  void RecordObjectDeleted(IUIElement* list, IUIElement* item, IUIElement* neighbour) override;
  void RecordObjectMoved(IUIElement* list, IUIElement* item, IUIElement* newPosition,
                         IUIElement* oldPosition) override;

 protected:
  void Initialize() override;
  void AfterAdd() override;
  void AfterUndo() override;
  void GroupEnded() override;
  void StepsFreed(int from) override;

 private:
  bool Recording() { return !IsBusy() && !IsLocked(); }

  int groupFirst_ = -1;  // the first step recorded in the open group
};

}  // namespace cadrelle

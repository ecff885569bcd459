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
  void MarkSaved() override { savedSerial_ = CurrentSerial(); }
  bool AtSavedPoint() override { return savedSerial_ >= 0 && savedSerial_ == CurrentSerial(); }

 protected:
  void Initialize() override;
  void AfterAdd() override;
  void AfterUndo() override;
  void GroupEnded() override;
  void StepsFreed(int from) override;

 private:
  bool Recording() { return !IsBusy() && !IsLocked(); }
  // Whether a change may be recorded; one the program made while locked forgets the saved
  // point (undo cannot take the edit back there any more).
  bool RecordsChange() {
    if (!IsBusy() && IsLocked()) savedSerial_ = -1;
    return Recording();
  }

  int groupFirst_ = -1;  // the first step recorded in the open group
  int savedSerial_ = -1;  // the step current at the saved point (0: none); -1: no saved point
};

}  // namespace cadrelle

#pragma once
// One recorded change of the undo engine: what to do to take it back and to make it again.
// The navigation history records plain TUIUndoRedoCommand steps, whose contexts alone matter.
//
// The changed object and the list are held without a counted reference (the root shadow of a
// window owns the engine, and a step holding the root would keep the whole tree alive); items
// and neighbours are counted, since a deleted item may live on only in its undo step.
#include <string>
#include <string_view>

#include "foundation/value/value.h"
#include "ui/core/dataflow/node_link.h"
#include "ui/core/element/ui_element_interfaces.h"

namespace cadrelle {

class TUIUndoRedoCommand {
 public:
  explicit TUIUndoRedoCommand(IBOMObject* target = nullptr) : target_(target) {}
  TUIUndoRedoCommand(const TUIUndoRedoCommand&) = delete;
  TUIUndoRedoCommand& operator=(const TUIUndoRedoCommand&) = delete;
  virtual ~TUIUndoRedoCommand() = default;

  virtual void Undo() {}
  virtual void Redo() {}
  // Detaches what the step kept attached (edit shadows that only this step still holds);
  // called when the history goes with its window.
  virtual void ReleaseTarget();
  // Called once when the step is freed; undone tells whether it was undone at that time.
  virtual void Freed(bool undone) {}

  RefPtr<IBOMObject> Target() const { return target_.Get(); }

 private:
  NodeLink target_;
};

class TUIURChangeParamCommand : public TUIUndoRedoCommand {
 public:
  TUIURChangeParamCommand(IBOMObject* target, std::string_view name, Value oldValue,
                          Value newValue);
  void Undo() override;
  void Redo() override;

 private:
  std::string name_;
  Value oldValue_;
  Value newValue_;
};

// Base of the three list changes: the target is the list element. The item's position before
// the change, when known, puts a deleted or moved item back exactly: a neighbour alone cannot,
// since moving onto a place item lands before it from one side and after it from the other.
class TUIURListCommand : public TUIUndoRedoCommand {
 public:
  TUIURListCommand(IUIElement* list, IUIElement* item, int oldIndex = -1);

 protected:
  // The list as IUIList, null when it went or is no list.
  RefPtr<IUIList> List() const;
  // Moves the item back to oldIndex; false when that position is unknown or gone.
  bool MoveBack(IUIList* list);

  RefPtr<IUIElement> item_;
  int oldIndex_;
};

class TUIURAddObjectCommand : public TUIURListCommand {
 public:
  using TUIURListCommand::TUIURListCommand;
  void Undo() override;
  void Redo() override;
  void ReleaseTarget() override;
  // An added item whose addition was undone is out of its list for good once the step goes.
  void Freed(bool undone) override;
};

class TUIURDeleteObjectCommand : public TUIURListCommand {
 public:
  TUIURDeleteObjectCommand(IUIElement* list, IUIElement* item, IUIElement* neighbour,
                           int oldIndex = -1);
  void Undo() override;
  void Redo() override;
  void ReleaseTarget() override;

 private:
  RefPtr<IUIElement> neighbour_;
};

class TUIURMoveObjectCommand : public TUIURListCommand {
 public:
  TUIURMoveObjectCommand(IUIElement* list, IUIElement* item, IUIElement* newPosition,
                         IUIElement* oldPosition, int oldIndex = -1);
  void Undo() override;
  void Redo() override;
  void ReleaseTarget() override;

 private:
  RefPtr<IUIElement> newPosition_;
  RefPtr<IUIElement> oldPosition_;
};

}  // namespace cadrelle

#pragma once
// The mechanism both histories share: a chain of steps with a current position, groups of
// steps undone and redone as one, and the UI context before and after each step. The undo
// engine and the navigation history differ only in what they record and in the hooks below.
#include <memory>
#include <string>
#include <vector>

#include "ui/core/dataflow/node_link.h"
#include "ui/core/element/ui_element.h"
#include "ui/core/undo/undo_commands.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle {

class TUIBaseUndoRedo : public TUIElement, public virtual IUIBaseUndoRedo {
 public:
  // --- IUIBaseUndoRedo ---
  void BeginGroup() override;
  void EndGroup() override;
  void Clear() override;
  RefPtr<IUIElement> GetWindow() override;
  void SetWindow(IUIElement* window) override;
  void Lock() override;
  bool Unlock() override;
  bool IsLocked() override { return lockCount_ > 0; }

  // Take back the last step (its whole group) and make it again; nothing when there is none.
  void Undo();
  void Redo();
  bool CanUndo() const noexcept { return current_ >= 0; }
  bool CanRedo() const noexcept { return current_ + 1 < static_cast<int>(steps_.size()); }
  int StepCount() const noexcept { return static_cast<int>(steps_.size()); }
  bool IsBusy() const noexcept { return busy_; }

  // The commands named after undo and redo: update sets Enabled, execute runs them; both mark
  // the command handled. Other commands are the element's.
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;

  struct Step {
    std::shared_ptr<TUIUndoRedoCommand> command;
    int groupStart = -1;  // on a group's last step: its first
    int groupEnd = -1;    // on a group's first step: its last
    std::string contextBefore;
    std::string contextAfter;
    int serial = 0;  // one of its own for every step ever added, from 1
  };

 protected:
  ~TUIBaseUndoRedo() override;

  // The history goes with its window: every step releases what it kept attached.
  void ClearOwner() override;

  virtual void AfterAdd() {}
  virtual void AfterUndo() {}
  virtual void AfterRedo() {}
  virtual void GroupStarted() {}
  virtual void GroupEnded() {}
  // The steps from index on were freed.
  virtual void StepsFreed(int from) {}

  // Drops the redo part (or, when everything was undone, the whole chain), appends the step
  // and makes it current.
  void AddStep(std::shared_ptr<TUIUndoRedoCommand> command);
  std::string CaptureContext();
  void RestoreContext(const std::string& context);
  // Only while the step exists; every call that runs other code may change the chain.
  Step* StepAt(int index);
  // Frees the steps from index to the end, first to last.
  void FreeSteps(int from);
  // The current step's serial; 0 before the first step (everything undone).
  int CurrentSerial() const noexcept {
    return current_ >= 0 && current_ < static_cast<int>(steps_.size()) ? steps_[current_].serial : 0;
  }

  std::string undoCommandName_ = "-undefined-";
  std::string redoCommandName_ = "-undefined-";
  // 0: the controls and the active control; 1: the controls only.
  int contextMode_ = 0;
  int groupDepth_ = 0;
  int current_ = -1;  // the step Undo takes back next; the redo step is the one after it
  std::string contextAtUndo_;
  std::vector<Step> steps_;

 private:
  NodeLink window_;
  bool releasing_ = false;
  bool busy_ = false;
  int lockCount_ = 0;
  int lastSerial_ = 0;
};

}  // namespace cadrelle

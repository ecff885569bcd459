#include "ui/core/undo/base_undo_redo.h"

#include <utility>

#include "ui/core/undo/ui_context_services.h"

namespace cadrelle {

TUIBaseUndoRedo::~TUIBaseUndoRedo() = default;

// ------------------------------------------------------------------------------- groups

void TUIBaseUndoRedo::BeginGroup() {
  if (busy_ || IsLocked()) return;
  if (groupDepth_++ == 0) GroupStarted();
}

void TUIBaseUndoRedo::EndGroup() {
  if (busy_ || IsLocked() || groupDepth_ == 0) return;
  if (--groupDepth_ == 0) GroupEnded();
}

void TUIBaseUndoRedo::Lock() { ++lockCount_; }

bool TUIBaseUndoRedo::Unlock() {
  if (lockCount_ == 0) return false;
  --lockCount_;
  return true;
}

// -------------------------------------------------------------------------------- window

RefPtr<IUIElement> TUIBaseUndoRedo::GetWindow() {
  return window_.Get().Query<IUIElement>();
}

void TUIBaseUndoRedo::SetWindow(IUIElement* window) { window_.Set(window); }

std::string TUIBaseUndoRedo::CaptureContext() {
  RefPtr<IUIElement> window = GetWindow();
  if (!window) return {};
  return GetUIContextServices().captureContext(window.get(), contextMode_ == 1);
}

void TUIBaseUndoRedo::RestoreContext(const std::string& context) {
  if (RefPtr<IUIElement> window = GetWindow())
    GetUIContextServices().applyContext(window.get(), context);
}

// --------------------------------------------------------------------------------- chain

TUIBaseUndoRedo::Step* TUIBaseUndoRedo::StepAt(int index) {
  if (index < 0 || index >= static_cast<int>(steps_.size())) return nullptr;
  return &steps_[index];
}

void TUIBaseUndoRedo::FreeSteps(int from) {
  if (from < 0) from = 0;
  if (from >= static_cast<int>(steps_.size())) return;
  // The chain is cut first, so that whatever a release runs sees a whole chain.
  std::vector<Step> freed(std::make_move_iterator(steps_.begin() + from),
                          std::make_move_iterator(steps_.end()));
  steps_.erase(steps_.begin() + from, steps_.end());
  const int firstUndone = current_ + 1;
  if (current_ >= from) current_ = from - 1;
  StepsFreed(from);
  const bool releasing = releasing_;
  for (std::size_t i = 0; i < freed.size(); ++i) {
    std::shared_ptr<TUIUndoRedoCommand> command = std::move(freed[i].command);
    if (!command) continue;
    if (releasing) command->ReleaseTarget();
    command->Freed(from + static_cast<int>(i) >= firstUndone);
  }
}

void TUIBaseUndoRedo::AddStep(std::shared_ptr<TUIUndoRedoCommand> command) {
  // With a current step the redo part goes; with none (everything undone) the whole chain.
  FreeSteps(current_ + 1);
  steps_.push_back(Step{std::move(command)});
  steps_.back().serial = ++lastSerial_;
  current_ = static_cast<int>(steps_.size()) - 1;
  AfterAdd();
}

void TUIBaseUndoRedo::Clear() { FreeSteps(0); }

void TUIBaseUndoRedo::ClearOwner() {
  releasing_ = true;
  Clear();
  releasing_ = false;
  window_.Reset();
  TUIElement::ClearOwner();
}

// ---------------------------------------------------------------------------- undo, redo

namespace {

// Runs one step's command with the command kept alive, whatever the step's code does to the
// chain.
void RunUndo(TUIBaseUndoRedo::Step* step) {
  if (!step || !step->command) return;
  std::shared_ptr<TUIUndoRedoCommand> command = step->command;
  command->Undo();
}

void RunRedo(TUIBaseUndoRedo::Step* step) {
  if (!step || !step->command) return;
  std::shared_ptr<TUIUndoRedoCommand> command = step->command;
  command->Redo();
}

class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void TUIBaseUndoRedo::Undo() {
  if (busy_ || !CanUndo()) return;
  const RefPtr<IBOMObject> keepAlive(this);
  BusyScope busy(busy_);
  if (Step* last = StepAt(current_); last && last->groupStart >= 0) {
    const int first = last->groupStart;
    while (current_ > first) {
      RunUndo(StepAt(current_));
      --current_;
    }
  }
  if (!StepAt(current_)) return;
  RunUndo(StepAt(current_));
  contextAtUndo_.clear();
  if (Step* step = StepAt(current_); step && !step->contextBefore.empty()) {
    contextAtUndo_ = CaptureContext();
    const std::string before = step->contextBefore;
    RestoreContext(before);
  }
  AfterUndo();
  if (current_ >= 0) --current_;
}

void TUIBaseUndoRedo::Redo() {
  if (busy_ || !CanRedo()) return;
  const RefPtr<IBOMObject> keepAlive(this);
  BusyScope busy(busy_);
  int redo = current_ + 1;
  if (Step* first = StepAt(redo); first && first->groupEnd >= 0) {
    const int last = first->groupEnd;
    while (redo < last && StepAt(redo)) {
      RunRedo(StepAt(redo));
      current_ = redo++;
    }
  }
  if (!StepAt(redo)) return;
  RunRedo(StepAt(redo));
  if (Step* step = StepAt(redo); step && !step->contextAfter.empty()) {
    const std::string after = step->contextAfter;
    RestoreContext(after);
  }
  current_ = redo;
  AfterRedo();
}

// ------------------------------------------------------------------------------ commands

void TUIBaseUndoRedo::UpdateCommand(IUICommand* command, IUIElement* sender) {
  TUIElement::UpdateCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  bool enabled;
  if (name == undoCommandName_)
    enabled = CanUndo();
  else if (name == redoCommandName_)
    enabled = CanRedo();
  else
    return;
  command->SetEnabled(enabled);
  command->SetHandled(-1);
}

void TUIBaseUndoRedo::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  TUIElement::ExecuteCommand(command, sender);
  if (!command || command->GetHandled() != 0) return;
  const std::string name = command->GetName();
  if (name == undoCommandName_)
    Undo();
  else if (name == redoCommandName_)
    Redo();
  else
    return;
  command->SetHandled(-1);
}

}  // namespace cadrelle

#include "ui/core/undo/navigation_history.h"

#include <algorithm>

#include "ui/core/undo/ui_context_services.h"

namespace cadrelle {

void TUINavigationHistory::Initialize() {
  TUIBaseUndoRedo::Initialize();
  typeName_ = "navigation_history";
  elementTag_ = "navigation_history";
  undoCommandName_ = "Back";
  redoCommandName_ = "Forward";
  contextMode_ = 1;
}

void TUINavigationHistory::SetOwner(IBOMObjectOwner* owner) {
  TUIBaseUndoRedo::SetOwner(owner);
  if (RefPtr<IUIElement> window = GetUIContextServices().asWindow(owner)) SetWindow(window.get());
}

void TUINavigationHistory::GroupStarted() { contextAtGroupStart_ = CaptureContext(); }

void TUINavigationHistory::GroupEnded() {
  const std::string now = CaptureContext();
  if (now.empty() || contextAtGroupStart_.empty() || now == contextAtGroupStart_) return;
  AddStep(std::make_shared<TUIUndoRedoCommand>());
  if (Step* step = StepAt(current_)) step->contextBefore = contextAtGroupStart_;
  Log("UIContextChanged", now);
}

void TUINavigationHistory::AfterUndo() {
  Step* step = StepAt(current_);
  if (!step) return;
  // "Forward" returns to where "Back" was pressed.
  if (!contextAtUndo_.empty()) step->contextAfter = contextAtUndo_;
  Log("Back", step->contextBefore);
}

void TUINavigationHistory::AfterRedo() {
  if (Step* step = StepAt(current_)) Log("Forward", step->contextAfter);
}

void TUINavigationHistory::Log(std::string_view event, const std::string& context) {
  std::string flat = context;
  std::replace(flat.begin(), flat.end(), ';', '_');
  RefPtr<IUIElement> window = GetWindow();
  std::string line = "navigation_history;" + std::string(event) + ";";
  line += window ? window->GetName() : std::string();
  line += ";" + flat;
  GetUIContextServices().logEvent(line);
}

}  // namespace cadrelle

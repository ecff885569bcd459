#pragma once
// The navigation history of a window ("navigation_history"): where the user has been (page,
// tree node, panel), answering "Back" and "Forward". A navigation is a group: a step is added
// when the window's context at the group's end differs from the one at its start.
#include "ui/core/undo/base_undo_redo.h"

namespace cadrelle {

class TUINavigationHistory : public TUIBaseUndoRedo, public virtual IUINavigationHistory {
 protected:
  void Initialize() override;
  // The owner, when it is a window, becomes the history's window.
  void SetOwner(IBOMObjectOwner* owner) override;
  void AfterUndo() override;
  void AfterRedo() override;
  void GroupStarted() override;
  void GroupEnded() override;

 private:
  void Log(std::string_view event, const std::string& context);

  std::string contextAtGroupStart_;
};

}  // namespace cadrelle

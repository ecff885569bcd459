#pragma once
// The drag-to-pick crosshair (foundation/picker/find_window.h) as a widget: a 32 x 32 frame
// of the widget layer whose window holds the picker control, made anew with the frame's
// window. The handlers set here go to every picker the widget makes.
#include <memory>

#include "foundation/picker/find_window.h"
#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

class FindWindowWidget : public WinWidget {
 public:
  FindWindowWidget();
  ~FindWindowWidget() override;

  // The picker while the widget has a window; null otherwise.
  TFindWindow* Picker() noexcept { return picker_.get(); }
  void SetCanSelectMDIWindows(bool value);

  TFindWindow::TBeforeSelectWindowEvent OnBeforeSelectWindow;
  TFindWindow::TAfterSelectWindowEvent OnAfterSelectWindow;
  TFindWindow::TNotifyEvent OnCancelSelectWindow;
  TFindWindow::TNotifyEvent OnStartSelectWindow;
  TFindWindow::TNotifyEvent OnEndSelectWindow;

 protected:
  void HandleCreated() override;
  void HandleDestroying() override;
  void EnabledChanged() override;
  void BoundsChanged(const RECT& previous) override;

 private:
  std::unique_ptr<TFindWindow> picker_;
  bool canSelectMdi_ = false;
};

}  // namespace cadrelle::widgets

#include "ui/widgets/find_window_widget.h"

namespace cadrelle::widgets {

FindWindowWidget::FindWindowWidget() {
  SetBounds(0, 0, kFindWindowSize, kFindWindowSize);
  SetColor(clBtnFace);
}

FindWindowWidget::~FindWindowWidget() { DestroyHandle(); }

void FindWindowWidget::SetCanSelectMDIWindows(bool value) {
  canSelectMdi_ = value;
  if (picker_) picker_->SetCanSelectMDIWindows(value);
}

void FindWindowWidget::HandleCreated() {
  picker_ = std::make_unique<TFindWindow>(HandleIfExists(), 0, 0);
  // Only top-level windows are offered: a rule is about a program's window, not its parts.
  picker_->SetCanSelectChildWindows(false);
  picker_->SetCanSelectMDIWindows(canSelectMdi_);
  picker_->SetEnabled(Enabled());
  // Forwarded through the widget: the handlers may be set or replaced after the window exists.
  picker_->BeforeSelectWindow = [this](TFindWindow& sender, HWND& window, bool& cancel) {
    if (OnBeforeSelectWindow) OnBeforeSelectWindow(sender, window, cancel);
  };
  picker_->AfterSelectWindow = [this](TFindWindow& sender, HWND window) {
    if (OnAfterSelectWindow) OnAfterSelectWindow(sender, window);
  };
  picker_->CancelSelectWindow = [this](TFindWindow& sender) {
    if (OnCancelSelectWindow) OnCancelSelectWindow(sender);
  };
  picker_->StartSelectWindow = [this](TFindWindow& sender) {
    if (OnStartSelectWindow) OnStartSelectWindow(sender);
  };
  picker_->EndSelectWindow = [this](TFindWindow& sender) {
    if (OnEndSelectWindow) OnEndSelectWindow(sender);
  };
  BoundsChanged(BoundsRect());
}

void FindWindowWidget::HandleDestroying() { picker_.reset(); }

void FindWindowWidget::EnabledChanged() {
  WinWidget::EnabledChanged();
  if (picker_) picker_->SetEnabled(Enabled());
}

void FindWindowWidget::BoundsChanged(const RECT& previous) {
  WinWidget::BoundsChanged(previous);
  // The crosshair keeps its size, centred in the frame.
  if (picker_)
    ::SetWindowPos(picker_->Handle(), nullptr, (Width() - kFindWindowSize) / 2, (Height() - kFindWindowSize) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace cadrelle::widgets

#include "ui/widgets/modal/base_modal_form.h"

#include "foundation/base/window_routines.h"
#include "support/components/invalid_operation.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/modal/scale_control_tree.h"

namespace cadrelle::widgets {

TBaseModalForm::TBaseModalForm(HWND parentWindow) : parentWindow_(parentWindow) { SetWndParent(parentWindow); }

TBaseModalForm::~TBaseModalForm() {
  // The window goes with the base class; what its end owes the owner happens now, while this
  // form is still whole.
  FinishModal();
}

void TBaseModalForm::CreateParams(WindowParams& params) {
  Form::CreateParams(params);
  params.parent = parentWindow_;
}

void TBaseModalForm::NcCreate() { EnableNonClientDpiScalingDyn(HandleIfExists()); }

int TBaseModalForm::ShowModal() {
  if (Visible() || !Enabled() || ModalState()) throw EInvalidOperation("Cannot make a visible window modal");
  if (HWND capture = ::GetCapture()) ::SendMessageW(capture, WM_CANCELMODE, 0, 0);
  ::ReleaseCapture();
  SetModalState(true);
  prevActiveWindow_ = ::GetActiveWindow();
  disabledOwner_ = parentWindow_ ? parentWindow_ : prevActiveWindow_;
  HWND window = Handle();
  if (disabledOwner_ == window) disabledOwner_ = nullptr;
  if (disabledOwner_) ::EnableWindow(disabledOwner_, FALSE);
  finishPending_ = true;
  SetModalResult(mrNone);
  Show();
  ::SetActiveWindow(window);
  modalTimer_ = ::SetTimer(window, kModalTimerId, 100, nullptr);
  return 0;
}

LRESULT TBaseModalForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kModalTimerId && ModalState() && ModalResult() != mrNone) {
        EndModal();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (!::IsWindowEnabled(HandleIfExists())) return ::DefWindowProcW(HandleIfExists(), message, wParam, lParam);
      break;
    case WM_DPICHANGED: {
      DefaultHandler(message, wParam, lParam);
      const int newDpi = LOWORD(wParam);
      ScaleControlTree(*this, newDpi, FormPixelsPerInch());
      SetPixelsPerInch(newDpi);
      return 0;
    }
    case WM_DESTROY:
      // Destroyed from outside (its owner went, the program ends): the owner is enabled all
      // the same.
      FinishModal();
      break;
    default:
      break;
  }
  return Form::WndProc(message, wParam, lParam);
}

void TBaseModalForm::EndModal() {
  if (::GetActiveWindow() != HandleIfExists() && !parentWindow_) prevActiveWindow_ = nullptr;
  Hide();
  CloseAction action = CloseAction::caHide;
  DoClose(action);  // the action is not looked at: a modal form always goes
  Release();
  SetModalState(false);
}

void TBaseModalForm::DestroyHandle() {
  FinishModal();
  Form::DestroyHandle();
}

void TBaseModalForm::FinishModal() noexcept {
  if (!finishPending_) return;
  finishPending_ = false;
  if (HWND window = HandleIfExists(); window && modalTimer_) ::KillTimer(window, kModalTimerId);
  modalTimer_ = 0;
  if (ModalResult() != mrNone && onModalResult_)
    Guarded("modal result", [&] { onModalResult_(*this, ModalResult()); });
  if (disabledOwner_) ::EnableWindow(disabledOwner_, TRUE);
  if (prevActiveWindow_ && ::GetActiveWindow() != prevActiveWindow_ && ::IsWindow(prevActiveWindow_))
    ::SetActiveWindow(prevActiveWindow_);
  disabledOwner_ = nullptr;
  prevActiveWindow_ = nullptr;
}

}  // namespace cadrelle::widgets

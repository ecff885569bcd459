#include "ui/widgets/form.h"

#include <algorithm>

#include "support/windows/window_dpi.h"
#include "ui/widgets/application.h"
#include "ui/widgets/button.h"
#include "ui/widgets/error_report.h"

namespace cadrelle::widgets {

Form::Form() : ppi_(static_cast<int>(GetSystemDpi())) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);
}

Form::~Form() {
  // The window goes with the base class, past the reach of HandleDestroying.
  if (HandleAllocated()) Guarded("form destruction", [&] { OnDestroy(*this); });
  if (Application* app = Application::Current()) app->FormGone(this);
}

void Form::CreateParams(WindowParams& params) {
  WinWidget::CreateParams(params);
  params.className = L"CadrelleForm";
  params.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  params.exStyle |= WS_EX_CONTROLPARENT;
  params.parent = wndParent_;
}

void Form::HandleCreated() {
  // The form's DPI is its monitor's from now on.
  const int dpi = static_cast<int>(GetWindowDpi(HandleIfExists()));
  if (dpi > 0 && dpi != ppi_) SetPixelsPerInch(dpi);
}

void Form::HandleDestroying() { OnDestroy(*this); }

void Form::SetPixelsPerInch(int ppi) {
  if (ppi <= 0 || ppi == ppi_) return;
  ppi_ = ppi;
  FontChanged();
}

void Form::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
  const int frameWidth = Width() - clientWidth, frameHeight = Height() - clientHeight;
  SetBounds(Left(), Top(), frameWidth + ::MulDiv(clientWidth, m, d), frameHeight + ::MulDiv(clientHeight, m, d));
  for (Widget* child : Children()) child->ChangeScale(m, d);
}

void Form::Show() {
  Handle();
  SetVisible(true);
}

void Form::Hide() { SetVisible(false); }

void Form::VisibleChanged() {
  if (HWND window = HandleIfExists()) ::ShowWindow(window, Visible() ? SW_SHOW : SW_HIDE);
}

void Form::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  bool canClose = true;
  OnCloseQuery(*this, canClose);
  if (!canClose) return;
  CloseAction action = CloseAction::caHide;
  DoClose(action);
  if (action == CloseAction::caHide) Hide();
  else if (action == CloseAction::caFree) Release();
}

void Form::Release() {
  if (Application* app = Application::Current()) app->ReleaseForm(this);
  else DestroyHandle();
}

bool Form::HandleShortcut(const MSG& message) { return shortcutHandler_ && shortcutHandler_(message); }

namespace form {

bool Accelerate(WinWidget& container, wchar_t key) {
  for (Widget* child : container.Children()) {
    if (!child->Visible() || !child->Enabled()) continue;
    if (child->Accelerate(key)) return true;
    if (auto* windowed = dynamic_cast<WinWidget*>(child); windowed && Accelerate(*windowed, key)) return true;
  }
  return false;
}

}  // namespace form

bool Form::HandleAccelerator(wchar_t key) { return form::Accelerate(*this, key); }

bool Form::ClickButton(Button* button) {
  if (!button || !button->Enabled() || !button->Showing()) return false;
  button->Click();
  return true;
}

void Form::DpiChanged(int newDpi, const RECT& suggested) {
  SetPixelsPerInch(newDpi);
  ::SetWindowPos(HandleIfExists(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Form::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DPICHANGED:
      DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      // The border drag stops where SetBounds would.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const SizeConstraints& limits = Constraints();
      if (limits.minWidth > 0) info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, limits.minWidth);
      if (limits.minHeight > 0) info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, limits.minHeight);
      if (limits.maxWidth > 0) info->ptMaxTrackSize.x = limits.maxWidth;
      if (limits.maxHeight > 0) info->ptMaxTrackSize.y = limits.maxHeight;
      return 0;
    }
    case DM_GETDEFID:
      if (defaultButton_ && defaultButton_->HandleAllocated())
        return MAKELRESULT(defaultButton_->ControlId(), DC_HASDEFID);
      return 0;
    case WM_COMMAND: {
      // A control's own notification first; what is left of IDOK and IDCANCEL (Enter and Esc
      // through IsDialogMessage) goes to the default and the cancel button.
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      const HWND from = reinterpret_cast<HWND>(lParam);
      const bool fromButton = from && dynamic_cast<Button*>(FromHandle(from));
      if (!fromButton && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDOK) ClickButton(defaultButton_);
        else if (LOWORD(wParam) == IDCANCEL) ClickButton(cancelButton_);
      }
      return result;
    }
    default:
      return WinWidget::WndProc(message, wParam, lParam);
  }
}

}  // namespace cadrelle::widgets

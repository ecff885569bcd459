#include "ui/controls/window/main_form.h"

#include "support/geometry/rects.h"
#include "ui/controls/ui_control.h"
#include "ui/controls/window/first_focus.h"
#include "ui/controls/window/tab_order.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/modal/scale_control_tree.h"

namespace cadrelle {

namespace main_form {

HMONITOR MonitorOf(FormDefaultMonitor which) {
  if (which == FormDefaultMonitor::ActiveForm)
    if (HWND active = ::GetActiveWindow()) return ::MonitorFromWindow(active, MONITOR_DEFAULTTOPRIMARY);
  return ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

RECT WorkArea(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ::GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

}  // namespace main_form

TUIMainForm::TUIMainForm(HWND parentWindow) : TBaseModalForm(parentWindow) {
  SetBounds(349, 209, 608, 434);
  widgets::FontDescription font = Font();
  font.name = L"MS Sans Serif";
  font.size = 8;
  SetFont(font);
}

void TUIMainForm::CreateParams(WindowParams& params) {
  TBaseModalForm::CreateParams(params);
  static constexpr DWORD kFrame = WS_OVERLAPPEDWINDOW | WS_POPUP | WS_DLGFRAME;
  params.style &= ~kFrame;
  params.exStyle &= ~(WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME);
  switch (borderStyle_) {
    case FormBorderStyle::None:
      params.style |= WS_POPUP;
      break;
    case FormBorderStyle::Single:
      params.style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
      break;
    case FormBorderStyle::Dialog:
      params.style |= WS_CAPTION | WS_SYSMENU;
      params.exStyle |= WS_EX_DLGMODALFRAME;
      break;
    case FormBorderStyle::ToolWindow:
      params.style |= WS_CAPTION | WS_SYSMENU;
      params.exStyle |= WS_EX_TOOLWINDOW;
      break;
    case FormBorderStyle::SizeToolWin:
      params.style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      params.exStyle |= WS_EX_TOOLWINDOW;
      break;
    case FormBorderStyle::Sizeable:
      params.style |= WS_OVERLAPPEDWINDOW;
      break;
  }
}

void TUIMainForm::SetBorderStyle(FormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  HWND window = HandleIfExists();
  if (!window) return;
  WindowParams params;
  CreateParams(params);
  ::SetWindowLongPtrW(window, GWL_STYLE, (::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) | params.style);
  const LONG_PTR kept = ::GetWindowLongPtrW(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, kept | params.exStyle);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TUIMainForm::SetWindowState(FormWindowState state) {
  windowState_ = state;
  if (HandleAllocated() && Visible()) ApplyWindowState();
}

FormWindowState TUIMainForm::ShownState() const {
  HWND window = HandleIfExists();
  if (!window) return windowState_;
  if (::IsIconic(window)) return FormWindowState::Minimized;
  if (::IsZoomed(window)) return FormWindowState::Maximized;
  return FormWindowState::Normal;
}

void TUIMainForm::ApplyWindowState() {
  static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
  if (ShownState() != windowState_) ::ShowWindow(HandleIfExists(), kShow[static_cast<int>(windowState_)]);
}

bool TUIMainForm::OnNoMonitor() const {
  const RECT bounds = BoundsRect();
  return ::MonitorFromRect(&bounds, MONITOR_DEFAULTTONULL) == nullptr;
}

void TUIMainForm::CenterOver(HWND reference) {
  HMONITOR monitor = reference ? ::MonitorFromWindow(reference, MONITOR_DEFAULTTOPRIMARY)
                               : main_form::MonitorOf(defaultMonitor_);
  const RECT work = main_form::WorkArea(monitor);
  RECT over = work;
  if (RECT owner{}; reference && ::IsWindowVisible(reference) && ::GetWindowRect(reference, &owner)) over = owner;
  RECT placed = RectFromBounds((over.left + over.right - Width()) / 2, (over.top + over.bottom - Height()) / 2,
                               Width(), Height());
  MoveRectInside(work, placed);
  SetBounds(placed.left, placed.top, Width(), Height());
}

void TUIMainForm::FocusControl(HWND control) {
  if (beingShown_) {
    deferredFocus_ = control;
    return;
  }
  deferredFocus_ = nullptr;
  if (!control || !::IsWindow(control)) return;
  focusByDefault_ = false;
  focusOnActivate_ = control;
  ::SetFocus(control);
}

HWND TUIMainForm::LiveFocusOnActivate() const {
  const HWND form = HandleIfExists();
  const HWND focus = focusOnActivate_;
  return focus && form && ::IsChild(form, focus) && ::IsWindowVisible(focus) && ::IsWindowEnabled(focus) ? focus
                                                                                                          : nullptr;
}

void TUIMainForm::FocusFirstTabStop() {
  const HWND form = HandleIfExists();
  ArrangeTabOrder(form);
  const HWND first = FirstTabStop(form);
  focusByDefault_ = true;
  if (!first || first == focusOnActivate_) return;
  focusOnActivate_ = first;
  // As Tab leaves it: an edit's text selected, so that typing replaces it.
  if (::SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageW(first, EM_SETSEL, 0, -1);
}

bool TUIMainForm::FocusStillByDefault() const {
  if (!focusByDefault_) return false;
  const HWND focus = ::GetFocus();
  return !focus || focus == focusOnActivate_ || focus == HandleIfExists() || !::IsChild(HandleIfExists(), focus);
}

void TUIMainForm::ControlsAdded() {
  if (firstFocusPosted_ || !FocusStillByDefault()) return;
  if (const HWND form = HandleIfExists(); form && ::PostMessageW(form, kFirstFocusMessage, 0, 0)) firstFocusPosted_ = true;
}

bool TUIMainForm::Activated(bool minimized) {
  if (!activatedOnce_) {
    activatedOnce_ = true;
    if (!LiveFocusOnActivate()) focusOnActivate_ = FirstActivationFocus(HandleIfExists());
    // Nothing chosen: typing goes to the first control in the order Tab walks, not nowhere.
    if (!LiveFocusOnActivate()) FocusFirstTabStop();
  }
  const HWND focus = LiveFocusOnActivate();
  if (!focus || minimized) return false;
  ::SetFocus(focus);
  return true;
}

bool TUIMainForm::PostRefresh(IUIElement* element, const std::string& name, const Value& value) {
  HWND window = HandleIfExists();
  if (!window) return false;
  const LPARAM token = refreshes_.Push(element, name, value);
  if (::PostMessageW(window, kAsyncRefreshMessage, 0, token)) return true;
  refreshes_.Drop(token);
  return false;
}

bool TUIMainForm::PostCommandsRefresh() {
  const HWND window = HandleIfExists();
  return window && ::PostMessageW(window, kCommandsRefreshMessage, 0, 0);
}

void TUIMainForm::VisibleChanged() {
  if (!Visible()) {
    TBaseModalForm::VisibleChanged();
    OnHide(*this);
    return;
  }
  // The window realizes its controls while the form is being shown; focus requests of that
  // time wait until the form shows (a hidden form's child would take the focus from the
  // active program's window).
  beingShown_ = true;
  try {
    OnShow(*this);
    Handle();
    if (windowState_ == FormWindowState::Normal) TBaseModalForm::VisibleChanged();
    else ApplyWindowState();
  } catch (...) {
    beingShown_ = false;
    throw;
  }
  beingShown_ = false;
  if (HWND focus = deferredFocus_) FocusControl(focus);
}

void TUIMainForm::HandleDpiChange(int newDpi) {
  auto* window = dynamic_cast<TUIControl*>(Owner());
  if (inDpiChange_ || newDpi == FormPixelsPerInch() || !window || (window->GetStateFlags() & kControlCreating)) return;
  const RefPtr<IBOMObject> keep(window);
  inDpiChange_ = true;
  try {
    window->BroadcastEvent(kEventSuspendResizeTracking, 0, nullptr);
    const int oldDpi = FormPixelsPerInch();
    SetPixelsPerInch(newDpi);
    window->BroadcastEvent(kEventDpiChanged, newDpi, reinterpret_cast<void*>(static_cast<intptr_t>(oldDpi)));
    widgets::ScaleControlTree(*this, newDpi, oldDpi);
    window->BroadcastEvent(kEventStoreBounds, 0, nullptr);
  } catch (...) {
    inDpiChange_ = false;
    throw;
  }
  inDpiChange_ = false;
}

LRESULT TUIMainForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DPICHANGED:
      widgets::Guarded("DPI change", [&] { HandleDpiChange(LOWORD(wParam)); });
      return 0;
    case WM_SYSCOMMAND: {
      const UINT command = static_cast<UINT>(wParam & 0xFFF0);
      const bool aligned = GetAlign() != widgets::Align::None;
      if (aligned && command == SC_MOVE && !::IsIconic(HandleIfExists())) return 0;
      const LRESULT result = TBaseModalForm::WndProc(message, wParam, lParam);
      if (aligned && (command == SC_MINIMIZE || command == SC_RESTORE)) RequestParentAlign();
      return result;
    }
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The control the user left comes back with the next activation.
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(HandleIfExists(), focus)) {
          if (focus != focusOnActivate_) focusByDefault_ = false;
          focusOnActivate_ = focus;
        }
        break;
      }
      OnActivate(*this);
      if (Activated(HIWORD(wParam) != 0)) return 0;
      break;
    }
    case WM_PARENTNOTIFY:
      switch (LOWORD(wParam)) {
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_XBUTTONDOWN:
          OnUserClick(*this);
          break;
        default:
          break;
      }
      break;
    case WM_THEMECHANGED: {
      const LRESULT result = TBaseModalForm::WndProc(message, wParam, lParam);
      OnThemeChanged(*this);
      return result;
    }
    case kFirstFocusMessage:
      firstFocusPosted_ = false;
      if (FocusStillByDefault()) {
        const HWND before = focusOnActivate_;
        FocusFirstTabStop();
        if (focusOnActivate_ != before && ::GetActiveWindow() == HandleIfExists()) ::SetFocus(focusOnActivate_);
      }
      return 0;
    case kAsyncRefreshMessage:
      // A token the queue does not hold (another process's post, a stale one) does nothing.
      widgets::Guarded("element refresh", [&] { refreshes_.Deliver(lParam); });
      return 0;
    case kCommandsRefreshMessage:
      widgets::Guarded("commands refresh", [&] {
        if (auto* window = dynamic_cast<TUIControl*>(Owner())) {
          const RefPtr<IBOMObject> keep(window);
          window->UpdateCommands();
        }
      });
      return 0;
    default:
      break;
  }
  return TBaseModalForm::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle

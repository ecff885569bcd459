#include "foundation/picker/find_window.h"

#include <stdexcept>

#include "foundation/picker/window_outline.h"
#include "support/graphics/bitmap.h"
#include "support/graphics/canvas.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {
namespace {

void RegisterPickerClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (::GetClassInfoExW(instance, kFindWindowClassName, &wc)) return;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kFindWindowClassName;
  ::RegisterClassExW(&wc);
}

std::unique_ptr<TBitmap> LoadPicture(HMODULE module, const wchar_t* name) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetHandle(static_cast<HBITMAP>(::LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  // The pictures keep what lies below where they have their bottom-left pixel's colour.
  bitmap->SetTransparent(true);
  return bitmap;
}

}  // namespace

TFindWindow::TFindWindow(HWND parent, int x, int y, HMODULE resources) {
  const HMODULE module = resources ? resources : ::GetModuleHandleW(nullptr);
  on_ = LoadPicture(module, L"FINDWINDOWON");
  off_ = LoadPicture(module, L"FINDWINDOWOFF");
  disabled_ = LoadPicture(module, L"FINDWINDOWDISABLED");
  pickerCursor_ = ::LoadCursorW(module, L"FINDWINDOWCURSOR");
  RegisterPickerClass();
  window_ = ::CreateWindowExW(0, kFindWindowClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y,
                              kFindWindowSize, kFindWindowSize, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window_) throw std::runtime_error("the window picker control could not be created");
  // The procedure is set only now: the class is shared, and no message before this one
  // needs the object.
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TFindWindow::WindowProc));
}

TFindWindow::~TFindWindow() {
  if (!window_) return;
  // A pick under way ends without reports: nobody is left to hear them.
  BeforeSelectWindow = nullptr;
  AfterSelectWindow = nullptr;
  CancelSelectWindow = nullptr;
  StartSelectWindow = nullptr;
  EndSelectWindow = nullptr;
  EndPicking();
  ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(::DefWindowProcW));
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  ::DestroyWindow(window_);
}

bool TFindWindow::Enabled() const noexcept { return ::IsWindowEnabled(window_) != FALSE; }

void TFindWindow::SetEnabled(bool value) {
  ::EnableWindow(window_, value ? TRUE : FALSE);
  ::InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK TFindWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TFindWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    // A failing handler ends the pick; nothing leaves the window procedure.
    self->EndPicking();
    return 0;
  }
}

LRESULT TFindWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!picking_) StartPicking();
      return 0;
    case WM_MOUSEMOVE:
      if (picking_ && ::GetCapture() == window_) {
        // The cursor as it is now: a move message that lags behind (queued, or echoed by a
        // window system) must not take the outline back to where the cursor was.
        POINT point{};
        if (!::GetCursorPos(&point)) {
          point = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
          ::ClientToScreen(window_, &point);
        }
        Track(point);
      }
      return 0;
    case WM_LBUTTONUP:
      if (picking_) EndPicking();
      return 0;
    case WM_RBUTTONUP:
      if (picking_) CancelPicking();
      return 0;
    case WM_GETDLGCODE:
      // Esc belongs to a pick under way; otherwise Tab, Enter and Esc are the dialog's.
      return picking_ ? DLGC_WANTALLKEYS : 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && picking_) {
        CancelPicking();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (picking_) {
        ::SetCursor(pickerCursor_);
        return TRUE;
      }
      break;
    case WM_CAPTURECHANGED:
      // Capture taken away (another window, a system menu, a task switch): the pick cannot
      // go on, and the outline and the cursor must not stay behind.
      if (picking_) {
        if (CancelSelectWindow) CancelSelectWindow(*this);
        EndPicking();
      }
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

void TFindWindow::StartPicking() {
  current_ = nullptr;
  picking_ = true;
  savedCursor_ = ::GetCursor();
  ::SetFocus(window_);  // Escape reaches the control
  ::SetCapture(window_);
  if (pickerCursor_) ::SetCursor(pickerCursor_);
  ::InvalidateRect(window_, nullptr, FALSE);
  if (StartSelectWindow) StartSelectWindow(*this);
}

void TFindWindow::Track(POINT screenPoint) {
  HWND window = ::WindowFromPoint(screenPoint);
  if (!canSelectChildWindows_) window = GetPickableAncestor(window, canSelectMdiWindows_);
  if (window == current_) return;
  bool cancel = false;
  if (BeforeSelectWindow) BeforeSelectWindow(*this, window, cancel);
  if (cancel || !picking_) return;
  InvertWindowFrame(current_);  // a window that went is skipped
  current_ = window;
  InvertWindowFrame(current_);
  if (AfterSelectWindow) AfterSelectWindow(*this, current_);
}

void TFindWindow::CancelPicking() {
  // Leaving capture mode first; the capture change that follows reports the cancel and ends
  // the pick. Should the capture already be gone, it is done here.
  ::SendMessageW(window_, WM_CANCELMODE, 0, 0);
  if (::GetCapture() == window_) ::ReleaseCapture();
  if (picking_) {
    if (CancelSelectWindow) CancelSelectWindow(*this);
    EndPicking();
  }
}

void TFindWindow::EndPicking() {
  if (!picking_) return;
  picking_ = false;  // before the capture goes: its change is no cancel now
  InvertWindowFrame(current_);
  current_ = nullptr;
  if (::GetCapture() == window_) ::ReleaseCapture();
  ::SetCursor(savedCursor_);
  ::InvalidateRect(window_, nullptr, FALSE);
  if (EndSelectWindow) EndSelectWindow(*this);
}

void TFindWindow::Paint() {
  win::PaintDc paint(window_);
  RECT client{};
  ::GetClientRect(window_, &client);
  TBitmap& picture = !Enabled() ? *disabled_ : (picking_ && ::GetCapture() == window_ ? *on_ : *off_);
  TCanvas canvas;
  canvas.SetHandle(paint.get());
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(client);
  if (!picture.Empty()) canvas.StretchDraw(client, picture);
  canvas.SetHandle(nullptr);
}

}  // namespace cadrelle

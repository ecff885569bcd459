#include "ui/controls/commands/select_region_command.h"

#include <algorithm>
#include <string>

#include "foundation/base/window_descriptions.h"
#include "support/text/encoding.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/widgets/error_report.h"

namespace cadrelle {

namespace {

constexpr wchar_t kOverlayClass[] = L"CadrelleRegionOverlay";
constexpr COLORREF kSeeThrough = RGB(255, 255, 255);  // the overlay's colour key
constexpr COLORREF kRegionColour = RGB(0, 255, 0);
constexpr BYTE kOverlayAlpha = 128;
constexpr int kHintOffset = 10;

const wchar_t* RegisterOverlayClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;  // replaced per window once it knows its command
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_SIZEALL);
    wc.lpszClassName = kOverlayClass;
    return ::RegisterClassExW(&wc);
  }();
  return atom ? kOverlayClass : nullptr;
}

void XButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = XBUTTON1;
  ::SendInput(1, &input, sizeof input);
}

std::string PointText(int x, int y) { return std::to_string(x) + "x" + std::to_string(y); }

}  // namespace

void TUISelectRegionCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uiselectregioncommand";
}

TUISelectRegionCommand::~TUISelectRegionCommand() { EndSelection(false); }

void TUISelectRegionCommand::Update() {
  TUIElementActiveCommand::Update();
  SetEnabled(state_ == State::Idle);
}

void TUISelectRegionCommand::ExecuteOn(IUIElement* target) {
  if (state_ != State::Idle || !target) return;
  const wchar_t* name = RegisterOverlayClass();
  if (!name) return;
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  overlay_.reset(::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, name, nullptr, WS_POPUP, left, top,
                                   width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  if (!overlay_) return;
  ::SetWindowLongPtrW(overlay_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(overlay_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TUISelectRegionCommand::OverlayProc));
  ::SetLayeredWindowAttributes(overlay_.get(), kSeeThrough, kOverlayAlpha, LWA_COLORKEY | LWA_ALPHA);
  target_ = RefPtr<IUIElement>(target);
  ::SetWindowPos(overlay_.get(), HWND_TOPMOST, left, top, width, height, SWP_SHOWWINDOW);
  ::SetForegroundWindow(overlay_.get());
  ::SetFocus(overlay_.get());  // Escape reaches the overlay
  // Held while the selection runs: what watches the mouse sees a button down.
  XButton(MOUSEEVENTF_XDOWN);
  xButtonDown_ = true;
  ::SetCapture(overlay_.get());
  ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
  state_ = State::WaitingForButton;
  SetEnabled(false);
}

LRESULT CALLBACK TUISelectRegionCommand::OverlayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TUISelectRegionCommand*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  // An error ends the selection; nothing leaves the window procedure.
  if (!widgets::Guarded("uiselectregioncommand", [&] { result = self->OverlayMessage(window, message, wParam, lParam); })) {
    self->EndSelection();
    return 0;
  }
  return result;
}

LRESULT TUISelectRegionCommand::OverlayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(window, &client);
      HBRUSH white = ::CreateSolidBrush(kSeeThrough);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, white);
      ::DeleteObject(white);
      return 1;
    }
    case WM_MOUSEMOVE:
      if (target_ && state_ != State::Idle) MouseMoved();
      return 0;
    case WM_LBUTTONDOWN:
      if (state_ == State::WaitingForButton) {
        MouseMoved();
        state_ = State::Dragging;
      }
      return 0;
    case WM_LBUTTONUP:
      if (state_ == State::Dragging) {
        MouseMoved();
        StoreResult();
        ::ReleaseCapture();  // its change ends the selection
        EndSelection();
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window) EndSelection();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        EndSelection();
        return 0;
      }
      break;
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
      return TRUE;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void TUISelectRegionCommand::FillRect(const RECT& area, COLORREF colour) {
  HWND window = overlay_.get();
  if (!window) return;
  RECT client = area;
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&client), 2);
  // Inclusive of the far corner: the rectangle covers the pixel under the cursor.
  ++client.right;
  ++client.bottom;
  HDC dc = ::GetDC(window);
  if (!dc) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &client, brush);
  ::DeleteObject(brush);
  ::ReleaseDC(window, dc);
}

RECT TUISelectRegionCommand::Normalized() const noexcept {
  return RECT{std::min(start_.x, current_.x), std::min(start_.y, current_.y), std::max(start_.x, current_.x),
              std::max(start_.y, current_.y)};
}

void TUISelectRegionCommand::MouseMoved() {
  POINT point{};
  ::GetCursorPos(&point);
  if (state_ == State::WaitingForButton) {
    start_ = current_ = point;
  } else {
    FillRect(Normalized(), kSeeThrough);
    current_ = point;
    FillRect(Normalized(), kRegionColour);
  }
  ShowHint();
}

void TUISelectRegionCommand::ShowHint() {
  std::wstring text;
  if (state_ == State::WaitingForButton) {
    text = L"(" + std::to_wstring(current_.x) + L", " + std::to_wstring(current_.y) + L")";
  } else {
    const RECT r = Normalized();
    text = AnsiToWide(RectToText(r)) + L"\r\n" + std::to_wstring(r.right - r.left) + L" x " +
           std::to_wstring(r.bottom - r.top);
  }
  hint_.Show(text, {current_.x, current_.y + kHintOffset});
}

void TUISelectRegionCommand::StoreResult() {
  if (!target_) return;
  const RECT r = Normalized();
  const RefPtr<IUIElement> target = target_;
  const kinds::UndoGroup group(this);
  target->SetParam("left_top", Value(PointText(r.left, r.top)));
  target->SetParam("right_bottom", Value(PointText(r.right, r.bottom)));
}

void TUISelectRegionCommand::EndSelection(bool notify) noexcept {
  if (ending_ || state_ == State::Idle) return;
  ending_ = true;
  if (overlay_) {
    // The window's own messages from here on take the default path.
    ::SetWindowLongPtrW(overlay_.get(), GWLP_USERDATA, 0);
    if (::GetCapture() == overlay_.get()) ::ReleaseCapture();
    overlay_.reset();
  }
  hint_.Destroy();
  if (xButtonDown_) {
    XButton(MOUSEEVENTF_XUP);
    xButtonDown_ = false;
  }
  target_.reset();
  state_ = State::Idle;
  ending_ = false;
  if (!notify) return;
  widgets::Guarded("uiselectregioncommand", [&] {
    SetEnabled(false);
    SetEnabled(true);
  });
}

}  // namespace cadrelle

#include "ui/controls/commands/show_frame_rect_command.h"

#include "foundation/winsize/size_areas.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "ui/controls/control_routines.h"
#include "ui/core/element/param_access.h"

namespace cadrelle {

namespace {

constexpr wchar_t kFrameClassName[] = L"CadrelleFrameRect";
constexpr COLORREF kFrameColour = RGB(0, 255, 0);
constexpr BYTE kFrameAlpha = 127;

LRESULT CALLBACK FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(window, &client);
      const win::Brush brush(::CreateSolidBrush(kFrameColour));
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush.get());
      return 1;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks reach what lies below
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

ATOM FrameWindowClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = FrameWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFrameClassName;
    return ::RegisterClassExW(&wc);
  }();
  return atom;
}

RECT VirtualScreenRect() {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Three nested dotted frames; drawn again at the same place they go (the pen inverts).
void DrawFocusFrames(RECT rect) {
  const win::WindowDc screen(nullptr);
  for (int i = 0; i < 3; ++i) {
    ::DrawFocusRect(screen.get(), &rect);
    ::InflateRect(&rect, 1, 1);
  }
}

}  // namespace

void TUIShowFrameRectCommand::Initialize() {
  TUIElementActiveCommand::Initialize();
  typeName_ = "uishowframerectcommand";
  frame_.reset();
  SetParam("ObjectName", Value(std::string("uielement")));
  AddParam("left_top", Value(std::string("0_0x0_0")), kParamPersistable);
  AddParam("right_bottom", Value(std::string("0_0x0_0")), kParamPersistable);
  AddParam("FrameAction", Value(std::string("hide")), kParamPersistable);
  AddParam("FilledFrame", Value(false), kParamPersistable);
  AddParam("Reverse", Value(true), kParamPersistable);
}

HWND TUIShowFrameRectCommand::ReferenceWindow() {
  // The frame is then placed relative to no window: every failure here only costs that.
  try {
    if (RefPtr<IUIControl> control = FindByPath("../..").Query<IUIControl>())
      return GetWindowHandleOfElement(control.get());
  } catch (const std::exception&) {
  }
  return nullptr;
}

void TUIShowFrameRectCommand::ExecuteOn(IUIElement* target) {
  const HWND reference = ReferenceWindow();
  const std::string leftTop = ParamText(target, ParamText(this, "left_top", "0_0x0_0"), "0_0x0_0");
  const std::string rightBottom = ParamText(target, ParamText(this, "right_bottom", "0_0x0_0"), "0_0x0_0");
  RECT rect{};
  int x = 0, y = 0;
  WinSizeTextToPoint(reference, leftTop, false, false, x, y);
  rect.left = x;
  rect.top = y;
  x = y = 0;
  if (ParamBool(this, "Reverse", true))
    WinSizeTextToPoint(reference, rightBottom, true, true, x, y);
  else
    WinSizeTextToExtent(reference, rightBottom, false, false, x, y);
  rect.right = x;
  rect.bottom = y;

  if (!ParamBool(target, "FilledFrame", true)) {
    DrawFocusFrames(rect);
    return;
  }
  if (frame_) {
    frame_.reset();  // the command toggles
    return;
  }
  ShowFilledFrame(rect);
}

void TUIShowFrameRectCommand::ShowFilledFrame(RECT rect) {
  const RECT screen = VirtualScreenRect();
  if (!::IntersectRect(&rect, &rect, &screen) || !FrameWindowClass()) return;
  frame_.reset(::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kFrameClassName,
                                 L"", WS_POPUP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
  if (!frame_) return;
  ::SetLayeredWindowAttributes(frame_.get(), 0, kFrameAlpha, LWA_ALPHA);
  ::SetWindowPos(frame_.get(), HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

}  // namespace cadrelle

// The screen-edge icon's window procedure: clicks, the drag with snapping, the context menu,
// the middle click, painting, the tooltip's hover preview and the drop that brings the window
// up.
#include "extension/icons/edge_icon.h"

#include <windowsx.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "extension/snap/snap_window_action.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/preview/preview_client.h"
#include "hookengine/subclass/thunk_pool.h"
#include "support/os/host_switches.h"
#include "support/os/theme_bindings.h"
#include "support/win/scoped_dc.h"

namespace cadrelle::hook {
namespace {

constexpr int kDragThreshold = 5;
// How often a drag follows the cursor itself, in milliseconds.
constexpr UINT kFollowInterval = 15;
// The visual style's push button, normal state.
constexpr int kPushButton = 1, kNormalState = 1;
constexpr char kEdgeContext[] = "edge";
// Posted by the drop target: the restore runs outside OLE's call.
constexpr UINT kRestoreForDrop = WM_USER + 1;

using ShellExecuteProc = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

// The hook library imports no shell32: bound on first use and kept.
ShellExecuteProc ShellExecuteBound() noexcept {
  static ShellExecuteProc bound = nullptr;
  if (!bound) {
    if (HMODULE shell = ::LoadLibraryW(L"shell32.dll"))
      bound = reinterpret_cast<ShellExecuteProc>(reinterpret_cast<void*>(::GetProcAddress(shell, "ShellExecuteW")));
  }
  return bound;
}

POINT ClientPoint(LPARAM lParam) noexcept { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

POINT ScreenPoint(HWND window, LPARAM lParam) noexcept {
  POINT point = ClientPoint(lParam);
  ::ClientToScreen(window, &point);
  return point;
}

}  // namespace

void TEdgeIcon::WndProc(HWND window, WindowMessage& message) {
  // A click can end the icon's window, or the action that owns the icon.
  const RefPtr<IIcon> self(this);
  ++procDepth_;
  try {
    HandleMessage(window, message);
  } catch (...) {
    // Nothing crosses the window procedure; the result is what was set.
  }
  if (--procDepth_ == 0 && pendingThunk_) {
    void* thunk = pendingThunk_;
    pendingThunk_ = nullptr;
    FreeObjectInstance(thunk);
  }
}

void TEdgeIcon::HandleMessage(HWND window, WindowMessage& message) {
  const auto defaultResult = [&] {
    message.Result = ::DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
  };
  const UINT msg = message.Msg;
  if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) && toolTipWnd_) {
    // The tip goes away for the click.
    ::SendMessageW(toolTipWnd_, TTM_ACTIVATE, FALSE, 0);
    ::SendMessageW(toolTipWnd_, TTM_ACTIVATE, TRUE, 0);
  }
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (message.WParam == MK_LBUTTON) {
        mouseDownPoint_ = ClientPoint(message.LParam);
        mouseDownPointValid_ = true;
        moving_ = false;
        ::SetCapture(window);
        // The capture need not bring the mouse's messages once the cursor leaves the icon (a
        // program in the background does not hold the mouse under every system, and a fast
        // drag leaves the small icon at once): the drag follows the cursor itself as well,
        // from the press's own place. A press handled late finds the cursor gone on already;
        // taken as followed, that place would never make a step.
        followedCursor_ = ScreenPoint(window, message.LParam);
        ::SetTimer(window, kEdgeIconDragTimer, kFollowInterval, nullptr);
      }
      message.Result = 0;
      return;
    case WM_MOUSEMOVE:
      if (message.WParam == MK_LBUTTON && mouseDownPointValid_) OnMouseMove(message);
      message.Result = 0;
      return;
    case WM_LBUTTONUP:
      if (mouseDownPointValid_) {
        // The drop lands where the button went up, whatever place the last step took.
        if (moving_) DragTo(ClientPoint(message.LParam), message.LParam);
        OnLeftButtonUp();
      }
      message.Result = 0;
      return;
    case WM_LBUTTONDBLCLK:
      if (useDoubleClick_) {
        RestoreByClick(false);
        message.Result = 1;
        return;
      }
      mouseDownPointValid_ = true;
      break;
    case WM_RBUTTONDOWN:
      if (message.WParam == MK_RBUTTON) mouseDownPointValid_ = true;
      message.Result = 0;
      return;
    case WM_RBUTTONUP:
      if (mouseDownPointValid_) {
        mouseDownPointValid_ = false;
        POINT at = ClientPoint(message.LParam);
        ::ClientToScreen(window, &at);
        if (RefPtr<IIconOwner> owner = owner_) owner->PopupMenu(at.x, at.y, true);
      }
      break;
    case WM_MBUTTONDOWN:
      if (message.WParam == MK_MBUTTON) mouseDownPointValid_ = true;
      message.Result = 0;
      return;
    case WM_MBUTTONUP:
      if (mouseDownPointValid_) {
        mouseDownPointValid_ = false;
        StartProgramAgain();
      }
      break;
    case WM_MOVE: {
      // The window's own corner: in preview mode the client area starts a frame further in.
      RECT rect{};
      if (::GetWindowRect(window, &rect)) {
        left_ = rect.left;
        top_ = rect.top;
      }
      break;
    }
    case WM_PAINT:
      if (usePreview_ && preview_ && preview_->PreviewWnd()) {
        ::SendMessageW(preview_->PreviewWnd(), WM_PAINT, 0, 0);
        break;
      } else {
        win::PaintDc paint(window);
        PaintIcon(paint.get());
        message.Result = 0;
        return;
      }
    case WM_ERASEBKGND:
      message.Result = 1;
      return;
    case WM_CLOSE:
      // A task switcher closing the icon: the window comes back, and the icon goes with the
      // restore.
      if (RefPtr<IIconOwner> owner = owner_) owner->IconicModeOff();
      message.Result = 0;
      return;
    case WM_SHOWWINDOW:
      // Someone else hid the icon: it is removed.
      if (!message.WParam && !selfHiding_ && window == wnd_) Hide();
      break;
    case WM_MOUSEACTIVATE:
      message.Result = MA_NOACTIVATE;
      return;
    case WM_NOTIFY:
      if (!usePreview_ && message.LParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
        if (header->code == TTN_SHOW)
          ShowHoverPreview();
        else if (header->code == TTN_POP && preview_)
          preview_->Hide();
      }
      break;
    case WM_TIMER:
      if (message.WParam == kEdgeIconDragTimer) {
        FollowCursor();
        message.Result = 0;
        return;
      }
      ::KillTimer(window, message.WParam);
      if (message.WParam == kEdgeIconSaveTimer) {
        if (RefPtr<IIconOwner> owner = owner_) owner->SaveParamsToRegistry();
      }
      break;
    case WM_THEMECHANGED:
      if (ThemesAvailable()) OpenTheme();
      break;
    case kRestoreForDrop:
      RestoreByClick(permanentIcon_);
      message.Result = 0;
      return;
    default:
      break;
  }
  defaultResult();
}

void TEdgeIcon::OnMouseMove(WindowMessage& message) {
  // A move can report a place the cursor has left (handled late, or made up from an earlier
  // place of the pointer): the icon goes there, and the next look at the cursor takes it on.
  followedCursor_ = ScreenPoint(wnd_, message.LParam);
  DragTo(ClientPoint(message.LParam), message.LParam);
}

void TEdgeIcon::FollowCursor() {
  if (!wnd_ || !mouseDownPointValid_) {
    if (wnd_) ::KillTimer(wnd_, kEdgeIconDragTimer);
    return;
  }
  // The device's button: a release that reached this window has been handled before any timer.
  const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  const bool released = !(::GetAsyncKeyState(button) & 0x8000);
  POINT cursor{};
  const bool moved = ::GetCursorPos(&cursor) && (cursor.x != followedCursor_.x || cursor.y != followedCursor_.y);
  // A release that another window took ends the press where the cursor is: the only word of
  // where the button went up. A press taken late (the cursor already gone on, or the button
  // already up) may have had no step yet: one past the threshold makes it a drag to there, not
  // a click. A drag that is on keeps its last step as its drop.
  if (moved && !(released && moving_)) {
    followedCursor_ = cursor;
    // The press point counts from the client area, which the preview's frame puts further in
    // than the window's corner.
    POINT point = cursor;
    ::ScreenToClient(wnd_, &point);
    DragTo(point, MAKELPARAM(point.x, point.y));
  }
  if (released) OnLeftButtonUp();
}

void TEdgeIcon::DragTo(POINT point, LPARAM pointParam) {
  if (!moving_ && (std::abs(point.x - mouseDownPoint_.x) > kDragThreshold ||
                   std::abs(point.y - mouseDownPoint_.y) > kDragThreshold)) {
    moving_ = true;
    if (snapAction_) {
      // The snap begins where the press was: by now the cursor is past the threshold.
      snapAction_->SetStandaloneCursor(POINT{left_ + mouseDownPoint_.x, top_ + mouseDownPoint_.y});
      TMessage press{WM_NCLBUTTONDOWN, HTCAPTION, pointParam, 0};
      snapAction_->BeforeMessage(press);
      TMessage enter{WM_ENTERSIZEMOVE, 0, 0, 0};
      snapAction_->BeforeMessage(enter);
    }
  }
  if (!moving_) return;
  // The point is where the cursor is in the icon as it stands: the press point there again
  // after the step.
  left_ += point.x - mouseDownPoint_.x;
  top_ += point.y - mouseDownPoint_.y;
  RECT rect{left_, top_, left_ + width_, top_ + height_};
  if (snapAction_) {
    // The cursor is at the press point of the icon as it stands after the step.
    snapAction_->SetStandaloneCursor(POINT{left_ + mouseDownPoint_.x, top_ + mouseDownPoint_.y});
    TMessage step{WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect), 0};
    snapAction_->BeforeMessage(step);
  }
  left_ = rect.left;
  top_ = rect.top;
  ApplyPosition();
  if (wnd_) ::SetTimer(wnd_, kEdgeIconSaveTimer, 1000, nullptr);
}

void TEdgeIcon::OnLeftButtonUp() {
  mouseDownPointValid_ = false;
  if (wnd_) ::KillTimer(wnd_, kEdgeIconDragTimer);
  ::ReleaseCapture();
  if (moving_) {
    moving_ = false;
    if (snapAction_) {
      TMessage exit{WM_EXITSIZEMOVE, 0, 0, 0};
      snapAction_->BeforeMessage(exit);
    }
    return;
  }
  if (!useDoubleClick_) RestoreByClick(false);
}

void TEdgeIcon::RestoreByClick(bool keepVisible) {
  RefPtr<IIconOwner> owner = owner_;
  if (!owner) return;
  // Where the click (or the drag over the icon) happened: the cursor may have moved on.
  const DWORD at = ::GetMessagePos();
  MoveMainWindowToIcon(POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
  owner->LeftMouseClick(kEdgeContext, keepVisible);
}

void TEdgeIcon::MoveMainWindowToIcon(POINT cursor) {
  if (permanentIcon_ || saveIconPosition_ || !owner_) return;
  if (owner_->MainWndState() != 0) return;
  const HWND window = owner_->MainWnd();
  WINDOWPLACEMENT placement{sizeof placement};
  if (!window || !::GetWindowPlacement(window, &placement)) return;
  placement.flags = 0;
  // The normal position counts from the work area's corner, except for a tool window.
  RECT work{}, monitorRect{};
  if (!(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    const HMONITOR monitor = ::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    work = MMCGetDesktopMonitorWorkRect(monitor);
    monitorRect = MMCGetDesktopMonitorRect(monitor);
  }
  const LONG left = cursor.x - mainWndTopLeftDelta_.x - (work.left - monitorRect.left);
  const LONG top = cursor.y - mainWndTopLeftDelta_.y - (work.top - monitorRect.top);
  RECT& normal = placement.rcNormalPosition;
  ::OffsetRect(&normal, left - normal.left, top - normal.top);
  // Only the place: the placement's own show command would show the hidden window (minimized)
  // before the restore, which would then take it for a restore by its program.
  if (!::IsWindowVisible(window)) placement.showCmd = SW_HIDE;
  ::SetWindowPlacement(window, &placement);
}

void TEdgeIcon::StartProgramAgain() {
  const std::wstring& path = GetHostExePath();
  if (path.empty()) return;
  const std::wstring::size_type slash = path.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
  if (ShellExecuteProc shellExecute = ShellExecuteBound())
    shellExecute(nullptr, nullptr, path.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL);
}

void TEdgeIcon::ShowHoverPreview() {
  if (!preview_ || !wnd_) return;
  const int size = 2 * ::GetSystemMetrics(SM_CXMINIMIZED);
  preview_->Show(size, size, [this](RECT& rect, LPARAM) {
    RECT icon{}, tip{};
    ::GetWindowRect(wnd_, &icon);
    if (toolTipWnd_) ::GetWindowRect(toolTipWnd_, &tip);
    preview_->PlacePreviewWindowRectNearIconAndTooltip(icon, tip, rect);
  });
}

void TEdgeIcon::PaintIcon(HDC dc) {
  if (!dc) return;
  RECT face{0, 0, width_, height_};
  ::FillRect(dc, &face, ::GetSysColorBrush(COLOR_WINDOW));
  const ThemeFunctions& api = ThemeApi();
  if (theme_ && api.DrawThemeBackground) {
    if (api.IsThemeBackgroundPartiallyTransparent && api.DrawThemeParentBackground &&
        api.IsThemeBackgroundPartiallyTransparent(theme_, kPushButton, kNormalState))
      api.DrawThemeParentBackground(wnd_, dc, &face);
    api.DrawThemeBackground(theme_, dc, kPushButton, kNormalState, &face, nullptr);
  } else {
    ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  if (icon_)
    ::DrawIconEx(dc, (width_ - iconWidth_) / 2, (height_ - iconHeight_) / 2, icon_.get(), iconWidth_, iconHeight_, 0,
                 nullptr, DI_NORMAL);
}

HRESULT TEdgeIcon::DropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD*) {
  // The window comes up so that the data can be dropped on it; the icon goes with the
  // restore, which must not end OLE's registration inside OLE's own call.
  if (icon_.wnd_) ::PostMessageW(icon_.wnd_, kRestoreForDrop, 0, 0);
  return S_OK;
}

}  // namespace cadrelle::hook

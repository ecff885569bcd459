// The screen-edge icon: its settings, its window's life (the window, tooltip, preview, snap
// action and drop target), where it is placed, and what the hidden window's messages change.
#include "extension/icons/edge_icon.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <utility>

#include "extension/snap/snap_window_action.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/preview/preview_client.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/utility_window.h"
#include "support/geometry/rects.h"
#include "support/os/dwm_bindings.h"
#include "support/os/library_module.h"
#include "support/os/theme_bindings.h"
#include "support/windows/window_services.h"
#include "support/windows/window_text.h"
#include "support/windows/window_transparency.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kTextTimeout = 100;
constexpr int kIconBorder = 6;
constexpr char kSnapParams[] = "\\snap_to_borders=-1\\snap_to_windows=-1\\snap_margin=10";

// Once per process (per copy of the library): the procedure is the system's, every window is
// subclassed at once.
bool EnsureIconClass(HMODULE module) noexcept {
  WNDCLASSEXW found{sizeof found};
  if (::GetClassInfoExW(module, kEdgeIconClass, &found)) return true;
  WNDCLASSEXW wc{sizeof wc};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = module;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kEdgeIconClass;
  return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The tool record in the size that ends with lParam (what every comctl32 version reads).
TOOLINFOW ToolInfo(HWND window, const std::wstring& text) noexcept {
  TOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(window);
  info.lpszText = const_cast<wchar_t*>(text.c_str());
  return info;
}

}  // namespace

TEdgeIcon::TEdgeIcon() {
  // Large until the owner says otherwise (the minimize action makes it small).
  useLargeIcon_ = true;
  iconWidth_ = ::GetSystemMetrics(SM_CXICON);
  iconHeight_ = ::GetSystemMetrics(SM_CYICON);
  width_ = iconWidth_ + kIconBorder;
  height_ = iconHeight_ + kIconBorder;
}

TEdgeIcon::~TEdgeIcon() {
  DestroyToolTip();
  DestroyIconWindow();
  CloseTheme();
}

// --- Settings ---

void TEdgeIcon::SetLeft(int value) {
  if (value == left_) return;
  left_ = value;
  ApplyPosition();
}

void TEdgeIcon::SetTop(int value) {
  if (value == top_) return;
  top_ = value;
  ApplyPosition();
}

void TEdgeIcon::SetTransparency(int percent) {
  if (percent == transparency_) return;
  transparency_ = percent;
  ApplyPosition();
}

void TEdgeIcon::SetKeepIconOnTop(bool value) {
  wndTopMode_ = value ? HWND_TOPMOST : nullptr;
  ApplyPosition();
}

void TEdgeIcon::ResetIconSize() {
  iconWidth_ = ::GetSystemMetrics(useLargeIcon_ ? SM_CXICON : SM_CXSMICON);
  iconHeight_ = ::GetSystemMetrics(useLargeIcon_ ? SM_CYICON : SM_CYSMICON);
  width_ = iconWidth_ + kIconBorder;
  height_ = iconHeight_ + kIconBorder;
}

void TEdgeIcon::SetUseLargeIcon(bool value) {
  if (value == useLargeIcon_) return;
  useLargeIcon_ = value;
  ResetIconSize();
  previewSizeFactor_ = value ? 2 : 1;
  if (imageTaken_) SetIcon(OwnerIcon());
  if (wnd_ && ::IsWindowVisible(wnd_)) {
    Hide();
    Show();
  }
}

void TEdgeIcon::SetUsePreview(bool value) {
  if (value == usePreview_) return;
  usePreview_ = value;
  if (!value) ResetIconSize();
  if (wnd_ && ::IsWindowVisible(wnd_)) {
    Hide();
    Show();
  }
}

void TEdgeIcon::SetIcon(HICON icon) {
  TMinimizedIcon::SetIcon(icon);
  if (wnd_) {
    ::InvalidateRect(wnd_, nullptr, FALSE);
    ::UpdateWindow(wnd_);
  }
}

void TEdgeIcon::Init(const RefPtr<IIconOwner>& owner) {
  OpenTheme();
  TMinimizedIcon::Init(owner);
}

HICON TEdgeIcon::OwnerIcon() {
  if (!owner_) return nullptr;
  return useLargeIcon_ ? owner_->GetLargeIcon() : owner_->GetIcon();
}

// --- Theme ---

void TEdgeIcon::OpenTheme() {
  CloseTheme();
  if (ThemesAvailable() && ThemeApi().OpenThemeData) theme_ = ThemeApi().OpenThemeData(wnd_, L"button");
}

void TEdgeIcon::CloseTheme() {
  if (theme_ && ThemeApi().CloseThemeData) ThemeApi().CloseThemeData(theme_);
  theme_ = nullptr;
}

// --- The window ---

bool TEdgeIcon::CreateIconWindow() {
  const HMODULE module = LibraryModule();
  if (!EnsureIconClass(module)) return false;
  // A tool window alone does not keep a window off every taskbar (Wine's lists any unowned
  // one): the icon has a hidden owner of its own, which is never minimized with a program's
  // window as the hidden window would be.
  ownerWnd_ = CreateUtilityWindow(WindowMethod{}, nullptr, nullptr, WS_POPUP, WS_EX_TOOLWINDOW);
  wnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kEdgeIconClass, L"", WS_POPUP | (usePreview_ ? WS_DLGFRAME : 0), 0, 0,
                           width_, height_, ownerWnd_, nullptr, module, nullptr);
  if (!wnd_) {
    DestroyUtilityWindow(ownerWnd_);
    return false;
  }
  wndProc_ = MakeObjectInstance(BindWindowMethod<&TEdgeIcon::WndProc>(this));
  if (!wndProc_) {
    ::DestroyWindow(std::exchange(wnd_, nullptr));
    DestroyUtilityWindow(ownerWnd_);
    return false;
  }
  ::SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wndProc_));
  if (DwmIsCompositionEnabledDyn()) DwmExcludeFromPeek(wnd_);
  snapAction_ = TAbstractObject::Create<TSnapWindowAction>(kSnapParams);
  if (snapAction_) snapAction_->StandaloneUseOn(wnd_);
  CreatePreview();
  // A thread already in another apartment keeps it: then there is no drop target, and
  // nothing is undone at the end that this icon did not do.
  oleInitialized_ = SUCCEEDED(::OleInitialize(nullptr));
  if (oleInitialized_) dropTargetRegistered_ = SUCCEEDED(::RegisterDragDrop(wnd_, &dropTarget_));
  return true;
}

void TEdgeIcon::DestroyIconWindow() {
  if (wnd_) {
    if (dropTargetRegistered_) ::RevokeDragDrop(wnd_);
    dropTargetRegistered_ = false;
    if (oleInitialized_) ::OleUninitialize();
    oleInitialized_ = false;
    preview_.reset();
    snapAction_.reset();
    const HWND window = std::exchange(wnd_, nullptr);
    ::DestroyWindow(window);
    if (::IsWindow(window)) ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
  }
  DestroyUtilityWindow(ownerWnd_);
  if (void* thunk = std::exchange(wndProc_, nullptr)) {
    // Called from the window's own procedure: the thunk goes back once that call returns.
    if (procDepth_ > 0)
      pendingThunk_ = thunk;
    else
      FreeObjectInstance(thunk);
  }
}

void TEdgeIcon::CreatePreview() {
  const HWND source = OwnerWindow();
  if (!usePreview_) {
    // The hover preview beside the icon.
    preview_ = std::make_unique<TPreviewClientWindow>(nullptr, wnd_);
    preview_->SetWnd(source);
    return;
  }
  preview_ = std::make_unique<TPreviewClientWindow>(wnd_);
  preview_->SetWnd(source);
  const int size = ::GetSystemMetrics(SM_CXMINIMIZED) * previewSizeFactor_;
  preview_->Show(size, size);
  const SIZE shown = preview_->PreviewSize();
  RECT rect{0, 0, shown.cx, shown.cy};
  RECT framed = rect;
  ::AdjustWindowRectEx(&framed, WS_POPUP | WS_DLGFRAME, FALSE, WS_EX_TOOLWINDOW);
  // The system draws a thumbnail relative to the whole window.
  if (DwmIsCompositionEnabledDyn()) ::OffsetRect(&rect, -framed.left, -framed.top);
  preview_->RepositionWindow(rect);
  width_ = framed.right - framed.left;
  height_ = framed.bottom - framed.top;
}

void TEdgeIcon::CreateToolTip() {
  static bool controlsReady = false;
  if (!controlsReady) {
    // The tooltip class comes with the common controls, made ready on first use only: the
    // library does no needless work in the programs it is loaded into.
    InitCommonControlsAll();
    controlsReady = true;
  }
  toolTipWnd_ = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, wnd_, nullptr,
                                  LibraryModule(), nullptr);
  if (!toolTipWnd_) return;
  TOOLINFOW info = ToolInfo(wnd_, toolTipText_);
  ::SendMessageW(toolTipWnd_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  ::SendMessageW(toolTipWnd_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  ::SendMessageW(toolTipWnd_, TTM_ACTIVATE, TRUE, 0);
}

void TEdgeIcon::DestroyToolTip() {
  if (toolTipWnd_) ::DestroyWindow(std::exchange(toolTipWnd_, nullptr));
}

void TEdgeIcon::Show() {
  if (wnd_ || !owner_) return;
  const RefPtr<IIcon> self(this);
  TakeImage();
  if (!CreateIconWindow()) return;
  if (usePreview_ && (!preview_ || preview_->PreviewSize().cx <= 0 || preview_->PreviewSize().cy <= 0)) {
    // No picture of the window to be had: the icon shows the window's icon instead.
    DestroyIconWindow();
    usePreview_ = false;
    ResetIconSize();
    if (!CreateIconWindow()) return;
  }
  PlaceIcon();
  ApplyPosition();
  ::ShowWindow(wnd_, SW_SHOWNOACTIVATE);
  CreateToolTip();
  iconCreated_ = true;
}

void TEdgeIcon::Hide() {
  if (!wnd_) return;
  const RefPtr<IIcon> self(this);
  const bool wasHiding = std::exchange(selfHiding_, true);
  ::ShowWindow(wnd_, SW_HIDE);
  DestroyToolTip();
  DestroyIconWindow();
  selfHiding_ = wasHiding;
  iconCreated_ = false;
}

void TEdgeIcon::PlaceIcon() {
  const RECT last = owner_ ? owner_->MainWndRect() : RECT{};
  if (permanentIcon_ || saveIconPosition_) {
    if (left_ == kEdgeIconNoPosition || top_ == kEdgeIconNoPosition) {
      // Beside the window's right edge, vertically centred.
      left_ = last.right - width_;
      top_ = last.top + (last.bottom - last.top - height_) / 2;
    }
    RECT rect{left_, top_, left_ + width_, top_ + height_};
    MoveRectInside(MMCGetDesktopMonitorWorkRectForRect(rect), rect);
    left_ = rect.left;
    top_ = rect.top;
    return;
  }
  // Under the cursor, wherever that is: the window comes back where the icon was dragged to.
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) return;
  left_ = cursor.x - width_ / 2;
  top_ = cursor.y - height_ / 2;
  mainWndTopLeftDelta_ = POINT{cursor.x - last.left, cursor.y - last.top};
}

void TEdgeIcon::ApplyPosition() {
  if (!wnd_) return;
  HWND insertAfter = wndTopMode_;
  // Off the top of the normal windows, a window kept on top before would stay there.
  if (!insertAfter && (::GetWindowLongPtrW(wnd_, GWL_EXSTYLE) & WS_EX_TOPMOST)) insertAfter = HWND_NOTOPMOST;
  ::SetWindowPos(wnd_, insertAfter, left_, top_, width_, height_, SWP_NOACTIVATE);
  if (transparency_ != 0)
    SetWindowTransparency(wnd_, transparency_);
  else if (::GetWindowLongPtrW(wnd_, GWL_EXSTYLE) & WS_EX_LAYERED)
    RemoveWindowTransparency(wnd_);
}

void TEdgeIcon::AfterMessage(TMessage& message, bool) {
  if (!owner_) return;
  // An icon that never showed takes both when it first does.
  if (!imageTaken_ && (message.Msg == WM_SETTEXT || message.Msg == WM_SETICON)) return;
  if (message.Msg == WM_SETTEXT) {
    toolTipText_ = GetWindowTextTimeoutW(OwnerWindow(), kTextTimeout);
    if (toolTipWnd_) {
      TOOLINFOW info = ToolInfo(wnd_, toolTipText_);
      ::SendMessageW(toolTipWnd_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    }
  } else if (message.Msg == WM_SETICON && message.LParam != 0) {
    SetIcon(OwnerIcon());
  } else if (message.Msg == Messages().ServiceMessage && wnd_ &&
             (message.WParam == service::DisplaysChanged || message.WParam == service::WorkAreaChanged)) {
    RECT rect{left_, top_, left_ + width_, top_ + height_};
    if (MoveRectInside(MMCGetDesktopMonitorWorkRectForWindow(wnd_), rect)) {
      left_ = rect.left;
      top_ = rect.top;
      ApplyPosition();
    }
  }
}

// --- Drop target ---

HRESULT TEdgeIcon::DropTarget::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// OLE's references keep the icon itself alive.
ULONG TEdgeIcon::DropTarget::AddRef() {
  icon_.AddRef();
  return 2;
}

ULONG TEdgeIcon::DropTarget::Release() {
  icon_.Release();
  return 1;
}

}  // namespace cadrelle::hook

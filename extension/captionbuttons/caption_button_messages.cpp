// The caption-button trigger's message handling: what the window's messages change in the
// layout, the activation look, the floating window and the painting, before and after the
// window's own procedure; the ribbon child, property changes and skin changes.
#include <windowsx.h>

#include "extension/captionbuttons/caption_button_hosts.h"
#include "extension/captionbuttons/caption_button_trigger.h"
#include "hookengine/messages/library_messages.h"
#include "support/os/dwm_bindings.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/text/brace_lists.h"
#include "support/windows/own_caption_read.h"
#include "support/windows/window_class.h"
#include "support/windows/window_dpi.h"
#include "support/windows/window_geometry.h"
#include "support/windows/window_hit_test.h"
#include "support/windows/window_owners.h"
#include "support/windows/window_transparency.h"

namespace cadrelle::hook {
namespace {

constexpr UINT kMessage0xAE = 0xAE;       // WM_NCUAHDRAWCAPTION
constexpr UINT kMessage0x8BAE = 0x8BAE;
constexpr UINT kMessage0x889A = 0x889A;
constexpr UINT kWmDpiChanged = 0x02E0;
constexpr UINT kWmDwmCompositionChanged = 0x031E;
constexpr UINT kWmDwmColorizationColorChanged = 0x0320;

bool IsSizingBorder(int code) { return code >= HTLEFT && code <= HTBOTTOMRIGHT; }

}  // namespace

void TEACaptionButtonTrigger::CloseToggleWindowIfOpen() {
  if (!toggleWindowOpened_) return;
  if (toggleWindow_) ::InvalidateRect(toggleWindow_, nullptr, TRUE);
  OnToggleButtonClick();
  if (isComposition_) Draw();
}

RefPtr<IEACaptionButtonAgent> TEACaptionButtonTrigger::HitTestAgents(POINT point) {
  RefPtr<IEACaptionButtonAgent> hit;
  ForEachButtonAgent([&](const RefPtr<IEACaptionButtonAgent>& agent) {
    if (agent && ParamVisible(agent, true) && agent->MouseOnButton(point.x, point.y)) hit = agent;
    return hit != nullptr;
  });
  if (hit) return hit;
  if (IsToggleButtonVisible() && toggleAgent_->MouseOnButton(point.x, point.y)) return toggleAgent_;
  return nullptr;
}

// A client press of a window that draws its caption in its client area: the button under it
// gets it as the non-client press it would be in a standard caption. The point is the press's
// own (the cursor may have moved on since it was queued).
bool TEACaptionButtonTrigger::HandleClientClick(TMessage& message) {
  HWND window = Wnd();
  if (!window) return false;
  POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  ::ClientToScreen(window, &point);
  const LRESULT hit = SendNcHitTest(window, point);
  if (hit != HTCAPTION) {
    if (hit != HTCLIENT || !PointInCaptionBar(point, window) || IsSizingBorder(NonClientHitTest(point, window)))
      return false;
  }
  RefPtr<IEACaptionButtonAgent> agent = HitTestAgents(point);
  RefPtr<IMessageHandler> handler = agent.Query<IMessageHandler>();
  if (!handler) return false;
  TMessage nc{ClientToNonClientMouseMessage(message.Msg), HTCAPTION, MAKELPARAM(point.x, point.y), 0};
  const bool handled = handler->BeforeMessage(nc);
  if (handled) message.Result = 0;
  return handled;
}

bool TEACaptionButtonTrigger::BeforeMessage(TMessage& message) {
  const UINT msg = message.Msg;
  if (msg != WM_ACTIVATE) StepToggleWindowIfDue();
  if (msg == Messages().ServiceMessage && msg != 0) return HandleColourService(message);
  switch (msg) {
    case WM_CLOSE:
      isFloatingWindowHiding_ = true;
      break;
    case WM_NCPAINT:
      UpdateButtonsLayout();
      break;
    case WM_INITMENUPOPUP:
    case WM_UNINITMENUPOPUP:
      if (reinterpret_cast<HMENU>(message.WParam) == ::GetSystemMenu(Wnd(), FALSE))
        systemMenuShown_ = msg == WM_INITMENUPOPUP;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return HandleClientClick(message);
    case WM_THEMECHANGED:
      if (ThemesAvailable()) OpenTheme();
      RefreshMetrics();
      break;
    case kWmDwmCompositionChanged:
      UpdateCompositionState();
      break;
    case WM_WINDOWPOSCHANGED:
    case kWmDpiChanged:
    case WM_DISPLAYCHANGE:
      // Hit tests that the window's own handling of these causes see its new DPI.
      frameScale_ = 0;
      break;
    default:
      break;
  }
  return false;
}

void TEACaptionButtonTrigger::HandleServiceAfter(TMessage& message) {
  switch (message.WParam) {
    case service::ExtenderAttached:
      Draw();
      break;
    case service::CaptionButtonsChanged:
      if (message.LParam != 1) break;
      RefreshColoursAfterSkinChange();
      Changed();
      if (isComposition_) Draw();
      else UpdateMainWindowFrame(0);
      break;
    case service::RefreshFrameColours:
      RefreshFrameColours();
      break;
    case service::CreateToggleWindow:
      CreateToggleWindow();
      break;
    case service::DestroyToggleWindow:
      DestroyToggleWindow();
      break;
    case service::DisplaysChanged:
      if (floatingWindow_ && GetWindowShowState(Wnd()) == 2) {
        HWND window = Wnd();
        RECT r{};
        ::GetWindowRect(window, &r);
        if (HWND parent = ::GetAncestor(window, GA_PARENT); parent && parent != ::GetDesktopWindow())
          ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      } else {
        Changed();
        Draw();
      }
      CloseToggleWindowIfOpen();
      break;
    default:
      break;
  }
}

void TEACaptionButtonTrigger::AfterMessage(TMessage& message, bool) {
  const UINT msg = message.Msg;
  HWND window = Wnd();
  if (!window) return;
  if (msg == Messages().ServiceMessage && msg != 0) {
    HandleServiceAfter(message);
    return;
  }
  switch (msg) {
    case WM_MOVE:
      UpdateFloatingWindowPosition(nullptr);
      break;
    case WM_SIZE: {
      RECT r{};
      ::GetWindowRect(window, &r);
      const int width = r.right - r.left;
      if (width != prevWindowWidth_ || isMozillaWindow_) {
        prevWindowWidth_ = width;
        UpdateButtonsLayout();
        if (DrawExpected()) {
          if (floatingWindow_ && UpdateFloatingWindowPosition(nullptr)) {
            RecreateFloatingWindowBitmap();
            if (GetWindowShowState(window) == 2) {
              Changed();
              Draw();
            }
          }
          UpdateMainWindowFrame(0);
        }
      }
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(message.WParam) != WA_INACTIVE) {
        windowActive_ = wa_Active;
      } else {
        HWND other = reinterpret_cast<HWND>(message.LParam);
        if (!other) other = ::GetForegroundWindow();
        if (IsOwnerRelated(window, other)) {
          windowActive_ = wa_Active;
        } else {
          windowActive_ = wa_Inactive;
          CloseToggleWindowIfOpen();
        }
      }
      StartAccessibilityCheck();
      Draw();
      break;
    case WM_SETREDRAW:
    case WM_SHOWWINDOW:
      if (floatingWindowReady_) SyncFloatingWindowVisibility(WindowVisibleNotMinimized());
      break;
    case WM_SETTEXT:
      Draw();
      SlackCaptionChanged();
      break;
    case WM_GETTEXT:
      // The buttons paint again because a reader may draw the caption over them next; the
      // library's own matching reads the caption and draws nothing.
      if (OwnCaptionRead::Underway(window)) break;
      Draw();
      if (!(OSFlags().IsWinXPOrGreater && theme_)) getTextTimer_.Start(Handler(), 10, [this] {
        getTextTimer_.Stop();
        Draw();
      });
      break;
    case WM_PAINT:
      if (isMozillaWindow_ || (Handler() && Handler()->IsGoogleChromeWindow())) Draw();
      break;
    case WM_SETTINGCHANGE:
    case kWmDpiChanged:
    case WM_THEMECHANGED:
      RefreshMetrics();
      if (floatingWindowReady_) {
        RefPtr<IWindowHandler> handler = Handler();
        floatingWindowHeight_ = ::MulDiv(GetCaptionHeight(window, 2), handler ? handler->GetWindowNonClientDPI() : 96,
                                         static_cast<int>(GetSystemDpi()));
        Changed();
      }
      break;
    case kWmDwmColorizationColorChanged:
      Changed();
      break;
    case WM_DISPLAYCHANGE:
      // A new colour depth: the paint bitmaps are made again for it.
      paintBuffer_.Reset();
      frameScale_ = 0;
      break;
    case WM_ACTIVATEAPP:
      if (!message.WParam) windowActive_ = wa_Inactive;
      break;
    case WM_MOUSEACTIVATE: {
      const UINT button = HIWORD(message.LParam);
      POINT cursor{};
      if ((button == WM_LBUTTONDOWN || button == WM_RBUTTONDOWN || button == WM_MBUTTONDOWN) && IsToggleButtonVisible() &&
          !(::GetCursorPos(&cursor) && CursorOnToggleOrSqueezed(cursor)))
        CloseToggleWindowIfOpen();
      break;
    }
    case WM_WINDOWPOSCHANGING:
      if (floatingWindowReady_ && message.LParam) FloatingWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(message.LParam));
      break;
    case WM_WINDOWPOSCHANGED:
      frameScale_ = 0;  // on another monitor the window may have another DPI
      FollowWithToggleWindow();
      if (message.LParam) FloatingWindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(message.LParam));
      break;
    case WM_STYLECHANGED: {
      const auto* change = reinterpret_cast<const STYLESTRUCT*>(message.LParam);
      SlackStyleChanged();
      if (!change) break;
      const DWORD flipped = change->styleOld ^ change->styleNew;
      if (message.WParam == static_cast<WPARAM>(GWL_EXSTYLE)) {
        if (flipped & WS_EX_TOOLWINDOW) PostService(service::CaptionButtonsChanged, 1);
        if (flipped & WS_EX_CONTEXTHELP) {
          Changed();
          UpdateMainWindowFrame(0);
        } else {
          Draw();
        }
      } else if (flipped & 0xB0000) {
        Changed();
        UpdateMainWindowFrame(0);
      } else {
        Draw();
      }
      break;
    }
    case WM_GETICON:
    case WM_SETICON:
    case WM_NCPAINT:
    case kMessage0xAE:
    case kMessage0x8BAE:
      Draw();
      break;
    case WM_NCACTIVATE:
      if (message.WParam) {
        windowActive_ = wa_Active;
      } else if (message.Result) {
        windowActive_ = wa_Inactive;
        CloseToggleWindowIfOpen();
      } else {
        windowActive_ = wa_Active;
      }
      StartAccessibilityCheck();
      if (shouldPickColorFromWindow_) PostService(service::RecomputeColourScheme);
      Draw();
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
      if (!IsToggleButtonVisible()) break;
      const POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      POINT cursor{};
      const bool onSqueezed = ::GetCursorPos(&cursor) && CursorOnToggleOrSqueezed(cursor) &&
                              !toggleAgent_->MouseOnButton(cursor.x, cursor.y);
      if (!toggleAgent_->MouseOnButton(at.x, at.y) && !onSqueezed) CloseToggleWindowIfOpen();
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_ENTERSIZEMOVE:
      CloseToggleWindowIfOpen();
      break;
    case WM_SYSCOMMAND:
      if (isMozillaWindow_ && (message.WParam & 0xFFF0) == SC_MAXIMIZE) {
        RECT client{};
        ::GetClientRect(window, &client);
        ::PostMessageW(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(client.right, client.bottom));
      }
      break;
    case kWmDwmCompositionChanged:
      drawTimer_.Stop();
      Changed();
      if (isComposition_) {
        StartFloatingWindowCreateTimer();
      } else {
        floatingCreateTimer_.Stop();
        DestroyFloatingWindow();
      }
      if (toggleWindow_ && !OSFlags().IsWin8OrGreater)
        ::SetWindowLongPtrW(toggleWindow_, GWL_STYLE, WS_POPUP | (isComposition_ ? WS_THICKFRAME : 0));
      UpdateDrawTimer();
      break;
    case kMessage0x889A: {
      RefPtr<IWindowHandler> handler = Handler();
      if (handler && handler->IsTabbedContainerWindow() && isComposition_ && GetWindowShowState(window) == 2) {
        Changed();
        Draw();
      }
      break;
    }
    default:
      break;
  }
}

// ---- the ribbon child --------------------------------------------------------------------------

void TEACaptionButtonTrigger::WindowSubclassed() {
  RefPtr<IWindowHandler> handler = Handler();
  HWND window = Wnd();
  HWND ribbon = handler ? handler->GetOffice2007MenuBarWnd() : nullptr;
  hasNetUIHWnd_ = GetWindowClassName(window) != kNuiDialogClass && ribbon &&
                  SameTextAscii(GetNormalizedClassName(ribbon), std::wstring_view(L"NetUIHWND"));
  if (OSFlags().IsWin10OrGreater && CaptionButtonHosts().msoLoaded && GetHostVersionMajor() > 14)
    shouldPickColorFromWindow_ = true;
  if (hasNetUIHWnd_) StartAccessibilityCheck();
  if (floatingWindowReady_) SyncFloatingWindowVisibility(WindowVisibleNotMinimized());
  Draw();
}

bool TEACaptionButtonTrigger::BeforeChildMessage(HWND, TMessage& message) {
  if (message.Msg == WM_WINDOWPOSCHANGING) return false;
  bool handled = BeforeMessage(message);
  if (IsToggleButtonVisible())
    if (RefPtr<IMessageHandler> toggle = toggleAgent_.Query<IMessageHandler>()) handled = toggle->BeforeMessage(message) || handled;
  ForEachButtonAgent([&](const RefPtr<IEACaptionButtonAgent>& agent) {
    if (RefPtr<IMessageHandler> h = agent.Query<IMessageHandler>()) handled = h->BeforeMessage(message) || handled;
    return false;
  });
  return handled;
}

void TEACaptionButtonTrigger::AfterChildMessage(HWND, TMessage& message, bool beforeHandled) {
  if (message.Msg == WM_WINDOWPOSCHANGING) return;
  AfterMessage(message, beforeHandled);
  if (IsToggleButtonVisible())
    if (RefPtr<IMessageHandler> toggle = toggleAgent_.Query<IMessageHandler>()) toggle->AfterMessage(message, beforeHandled);
  ForEachButtonAgent([&](const RefPtr<IEACaptionButtonAgent>& agent) {
    if (RefPtr<IMessageHandler> h = agent.Query<IMessageHandler>()) h->AfterMessage(message, beforeHandled);
    return false;
  });
  if (message.Msg == WM_PAINT) Draw();
}

// ---- properties and skins -------------------------------------------------------------------

void TEACaptionButtonTrigger::OnPropChanged(std::string_view name, std::uintptr_t value) {
  if (!IsAttached()) return;
  if (SameTextAscii(name, std::string_view("FirstTimeTransparencyApplied"))) {
    initToggleWindowTransparency_ = true;
    if (toggleWindow_ && ::IsWindowVisible(toggleWindow_)) {
      SetWindowTransparency(toggleWindow_, 100);
      ::RedrawWindow(toggleWindow_, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE);
      SetWindowTransparency(toggleWindow_, 0);
    }
  } else if (SameTextAscii(name, std::string_view("CurrentWindowTransparency"))) {
    ApplyToggleWindowTransparency();
    const int percent = static_cast<int>(static_cast<std::intptr_t>(value));
    floatingWindowTransparency_ = 255 - percent * 255 / 100;
    Draw();
  } else if (SameTextAscii(name, std::string_view("ForceDisableComposition"))) {
    if (HWND window = Wnd()) ::SendMessageW(window, kWmDwmCompositionChanged, 0, 0);
  }
}

void TEACaptionButtonTrigger::OnSkinChanged(const std::string& skinName) {
  if (!SameTextAscii(skinName, skinName_)) return;
  RefPtr<TIconManager> set = pool_ ? pool_->GetIconManager(skinName_) : nullptr;
  {
    win::CriticalSectionLock lock(iconLock_);
    iconManager_.swap(set);
  }
  // The window's thread relays the buttons out and repaints them.
  if (IsAttached()) PostService(service::CaptionButtonsChanged, 1);
}

void TEACaptionButtonTrigger::OnDestroy() {
  RefPtr<TIconManager> gone;
  win::CriticalSectionLock lock(iconLock_);
  iconManager_.swap(gone);
}

}  // namespace cadrelle::hook

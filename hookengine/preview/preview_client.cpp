#include "hookengine/preview/preview_client.h"

#include <atomic>
#include <string_view>

#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/subclass/utility_window.h"
#include "support/os/dwm_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "support/windows/visible_window_rect.h"
#include "support/windows/window_owners.h"

namespace cadrelle::hook {
namespace {

std::atomic<HWND> g_serviceWindow{nullptr};

// n / d rounded to the nearest integer, halves to the even one (d > 0, n >= 0).
long long RoundHalfEven(long long n, long long d) noexcept {
  long long q = n / d;
  const long long r2 = 2 * (n % d);
  if (r2 > d || (r2 == d && (q & 1))) ++q;
  return q;
}

bool CompositionOn() noexcept { return DwmIsCompositionEnabledDyn(); }

DWORD StyleOf(HWND window) noexcept { return static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)); }
DWORD ExStyleOf(HWND window) noexcept { return static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)); }

}  // namespace

SIZE FitPreviewSize(SIZE source, int maxWidth, int maxHeight) noexcept {
  if (source.cx <= 0 || source.cy <= 0 || maxWidth <= 0 || maxHeight <= 0) return SIZE{0, 0};
  long long w = maxWidth, h = maxHeight;
  if (h * source.cx < w * source.cy)
    w = RoundHalfEven(h * source.cx, source.cy);
  else
    h = RoundHalfEven(w * source.cy, source.cx);
  // A preview never enlarges its source.
  if (source.cx < w && source.cy < h) return source;
  return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

HWND TPreviewClientWindow::ServiceWindow() noexcept {
  HWND service = g_serviceWindow.load(std::memory_order_acquire);
  if (service && ::IsWindow(service)) return service;
  service = ::FindWindowExW(HWND_MESSAGE, nullptr, kPreviewServiceClass, nullptr);
  g_serviceWindow.store(service, std::memory_order_release);
  return service;
}

bool SendToPreviewService(UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* answer) noexcept {
  const HWND service = TPreviewClientWindow::ServiceWindow();
  if (!service) return false;
  DWORD_PTR result = 0;
  const bool answered = ::SendMessageTimeoutW(service, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                              preview::kServiceTimeoutMs, &result) != 0;
  if (answer) *answer = answered ? result : 0;
  return answered;
}

TPreviewClientWindow::TPreviewClientWindow(HWND parent, HWND popupOwner) noexcept
    : parentWnd_(parent), popupOwnerWnd_(popupOwner) {}

TPreviewClientWindow::~TPreviewClientWindow() {
  UnregisterThumbnail();
  DestroyUtilityWindow(previewWnd_);
}

bool TPreviewClientWindow::IsPreviewServiceActive() noexcept { return CompositionOn() || ServiceWindow() != nullptr; }

void TPreviewClientWindow::SetWnd(HWND window) noexcept {
  HWND result = window;
  wchar_t name[16] = {};
  const bool sdiTab = window && OSFlags().IsWin7OrGreater && CompositionOn() &&
                      ::GetClassNameW(window, name, 16) > 0 && std::wstring_view(name) == L"MS-SDIb";
  if (!sdiTab && window) {
    if (const HWND frame = FindSdiMainWindow(window)) result = frame;
  }
  if (result != wnd_) changed_ = true;
  wnd_ = result;
}

void TPreviewClientWindow::Update(bool useLastActivePopup) noexcept {
  if (CompositionOn()) return;
  SendToPreviewService(preview::Prepare, reinterpret_cast<WPARAM>(wnd_), useLastActivePopup ? 1 : 0, nullptr);
}

bool TPreviewClientWindow::CreatePreviewWindow() noexcept {
  const WindowMethod method = BindWindowMethod<&TPreviewClientWindow::WndProc>(this);
  if (parentWnd_) {
    previewWnd_ = CreateUtilityWindow(method, parentWnd_, nullptr, WS_CHILD | WS_CLIPSIBLINGS, WS_EX_TOOLWINDOW);
    // Never seen itself: the picture goes into the parent.
    if (previewWnd_) ::SetWindowRgn(previewWnd_, ::CreateRectRgn(0, 0, 0, 0), FALSE);
  } else {
    previewWnd_ = CreateUtilityWindow(method, popupOwnerWnd_, nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_THICKFRAME,
                                      WS_EX_PALETTEWINDOW);
  }
  return previewWnd_ != nullptr;
}

SIZE TPreviewClientWindow::SourceSize() const noexcept {
  SIZE size{0, 0};
  if (CompositionOn()) {
    if (!thumbnailId_ || FAILED(DwmQueryThumbnailSourceSizeDyn(thumbnailId_, &size))) return SIZE{0, 0};
    return size;
  }
  DWORD_PTR answer = 0;
  if (!SendToPreviewService(preview::Size, reinterpret_cast<WPARAM>(wnd_), 0, &answer)) return SIZE{0, 0};
  const auto packed = static_cast<DWORD>(answer);
  return SIZE{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
}

void TPreviewClientWindow::Show(int maxWidth, int maxHeight, const TAdjustWindowPositionProc& adjust, LPARAM lParam,
                                const POINT* point) {
  if (!IsPreviewServiceActive()) return;
  if (!previewWnd_ && !CreatePreviewWindow()) return;
  if (CompositionOn()) DwmExcludeFromPeek(previewWnd_);
  if (!::IsWindowVisible(previewWnd_) || changed_) {
    Update(true);
    if (CompositionOn()) SetUpThumbnail();
  }
  size_ = SourceSize();
  if (size_.cx <= 0 || size_.cy <= 0) return;
  const SIZE fitted = FitPreviewSize(size_, maxWidth, maxHeight);
  if (fitted.cx != previewSize_.cx || fitted.cy != previewSize_.cy) {
    previewSize_ = fitted;
    changed_ = true;
  }
  RECT rect{0, 0, fitted.cx, fitted.cy};
  ::AdjustWindowRectEx(&rect, StyleOf(previewWnd_), FALSE, ExStyleOf(previewWnd_));
  if (adjust)
    adjust(rect, lParam);
  else if (point)
    ::OffsetRect(&rect, point->x, point->y);
  if (!parentWnd_) RepositionWindow(rect);
  if (changed_) {
    ::InvalidateRect(previewWnd_, nullptr, TRUE);
    changed_ = false;
  }
  if (eventSet_) {
    TRACKMOUSEEVENT track{sizeof track, TME_CANCEL | TME_HOVER | TME_LEAVE, previewWnd_, 0};
    ::TrackMouseEvent(&track);
    eventSet_ = false;
  }
}

void TPreviewClientWindow::Hide() noexcept {
  if (previewWnd_) ::ShowWindow(previewWnd_, SW_HIDE);
  UnregisterThumbnail();
}

bool TPreviewClientWindow::IsVisible() const noexcept { return previewWnd_ && ::IsWindowVisible(previewWnd_); }

void TPreviewClientWindow::RepositionWindow(const RECT& rect) noexcept {
  if (!previewWnd_) return;
  ::SetWindowPos(previewWnd_, parentWnd_ ? insertAfterWnd_ : HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateThumbnailDestination();
}

bool TPreviewClientWindow::IsSizeNormal() const noexcept {
  DWORD_PTR answer = 0;
  if (!SendToPreviewService(preview::SizeNormal, reinterpret_cast<WPARAM>(wnd_), 0, &answer)) return false;
  return (answer & 0xFF) == 1;
}

void TPreviewClientWindow::PlacePreviewWindowRectNearIconAndTooltip(const RECT& iconRect, const RECT& toolTipRect,
                                                                    RECT& windowRect) const noexcept {
  RECT both{};
  ::UnionRect(&both, &iconRect, &toolTipRect);
  RECT area = MMCGetDesktopMonitorWorkRectForRect(iconRect);
  if (previewWnd_) AdjustRectByFrameBounds(previewWnd_, area, -1);
  const int edge = ::GetSystemMetrics(SM_CYEDGE);
  const LONG width = windowRect.right - windowRect.left, height = windowRect.bottom - windowRect.top;
  windowRect = RECT{iconRect.left, both.bottom + edge, iconRect.left + width, both.bottom + edge + height};
  if (windowRect.left < area.left) ::OffsetRect(&windowRect, area.left - windowRect.left, 0);
  if (windowRect.right > area.right) ::OffsetRect(&windowRect, area.right - windowRect.right, 0);
  if (windowRect.bottom > area.bottom) {
    windowRect.bottom = both.top - edge;
    windowRect.top = windowRect.bottom - height;
  }
}

// --- DWM thumbnail (composition on) ---

bool TPreviewClientWindow::RegisterThumbnail() noexcept {
  HTHUMBNAIL thumbnail = 0;
  if (FAILED(DwmRegisterThumbnailDyn(parentWnd_ ? parentWnd_ : previewWnd_, wnd_, &thumbnail))) return false;
  thumbnailId_ = thumbnail;
  return true;
}

void TPreviewClientWindow::SetUpThumbnail() noexcept {
  UnregisterThumbnail();
  if (!RegisterThumbnail()) return;
  DWORD state = 0;
  const HRESULT usable = DwmOrdinal114Dyn(thumbnailId_, &state);
  if (FAILED(usable) || state == 2 || state == 3) {
    // The system has no picture of this window: its main frame may have one.
    if (const HWND frame = FindSdiMainWindow(wnd_)) {
      UnregisterThumbnail();
      wnd_ = frame;
      if (!RegisterThumbnail()) return;
    }
  }
  DWM_THUMBNAIL_PROPERTIES properties{};
  properties.dwFlags = DWM_TNP_VISIBLE | DWM_TNP_OPACITY | DWM_TNP_SOURCECLIENTAREAONLY;
  properties.fVisible = TRUE;
  properties.opacity = 255;
  properties.fSourceClientAreaOnly = TRUE;
  DwmUpdateThumbnailPropertiesDyn(thumbnailId_, &properties);
}

void TPreviewClientWindow::UnregisterThumbnail() noexcept {
  if (!thumbnailId_) return;
  DwmUnregisterThumbnailDyn(thumbnailId_);
  thumbnailId_ = 0;
}

void TPreviewClientWindow::UpdateThumbnailDestination() noexcept {
  if (!thumbnailId_ || !previewWnd_) return;
  DWM_THUMBNAIL_PROPERTIES properties{};
  properties.dwFlags = DWM_TNP_RECTDESTINATION;
  if (parentWnd_) {
    RECT parent{}, own{};
    ::GetWindowRect(parentWnd_, &parent);
    ::GetWindowRect(previewWnd_, &own);
    ::OffsetRect(&own, -parent.left, -parent.top);
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    // Too wide for the source's aspect: narrowed and centred.
    if (size_.cx > 0 && size_.cy > 0 && static_cast<long long>(width) * size_.cy > static_cast<long long>(height) * size_.cx) {
      const LONG narrowed = static_cast<LONG>(static_cast<long long>(height) * size_.cx / size_.cy);
      own.left += (width - narrowed) / 2;
      own.right = own.left + narrowed;
    }
    properties.rcDestination = own;
  } else {
    properties.rcDestination = RECT{0, 0, previewSize_.cx, previewSize_.cy};
  }
  const HWND owner = ::GetWindow(wnd_, GW_OWNER);
  const DWORD style = StyleOf(wnd_);
  if (owner && ((style & WS_THICKFRAME) || ::IsZoomed(wnd_)) && !::IsIconic(wnd_) && ::IsWindowVisible(wnd_)) {
    RECT client{}, ownerRect{};
    ::GetClientRect(wnd_, &client);
    ::MapWindowPoints(wnd_, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::GetWindowRect(owner, &ownerRect);
    ::OffsetRect(&client, -ownerRect.left, -ownerRect.top);
    properties.rcSource = client;
    properties.dwFlags |= DWM_TNP_RECTSOURCE;
  }
  DwmUpdateThumbnailPropertiesDyn(thumbnailId_, &properties);
}

// --- The preview window ---

void TPreviewClientWindow::Forward(UINT mouseMessage) const noexcept {
  if (ownerWnd_) ::PostMessageW(ownerWnd_, preview::Forwarded, mouseMessage, static_cast<LPARAM>(id_));
}

void TPreviewClientWindow::WndProc(HWND window, WindowMessage& message) {
  switch (message.Msg) {
    case WM_PAINT:
      if (!CompositionOn()) {
        win::PaintDc paint(window);
        if (paintingEnabled_) SendToPreviewService(preview::Paint, reinterpret_cast<WPARAM>(wnd_),
                                                   reinterpret_cast<LPARAM>(window), nullptr);
        message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (CompositionOn()) {
        if (!parentWnd_) {
          RECT client{};
          ::GetClientRect(window, &client);
          ::FillRect(reinterpret_cast<HDC>(message.WParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
        }
        message.Result = 1;
        return;
      }
      break;
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      message.Result = 1;
      return;
    case WM_MOUSEMOVE:
      if (ownerWnd_) {
        if (!parentWnd_ && !eventSet_) {
          TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, window, hoverDelay_};
          eventSet_ = ::TrackMouseEvent(&track) != FALSE;
        }
        Forward(message.Msg);
        message.Result = 0;
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEHOVER:
      if (ownerWnd_) {
        Forward(message.Msg);
        message.Result = 0;
        return;
      }
      break;
    case WM_MOUSELEAVE:
      if (ownerWnd_) {
        Forward(message.Msg);
        eventSet_ = false;
        message.Result = 0;
        return;
      }
      break;
    case WM_NCHITTEST:
      message.Result = parentWnd_ ? HTTRANSPARENT : HTCLIENT;
      return;
    case WM_MOUSEACTIVATE:
      message.Result = MA_NOACTIVATE;
      return;
    default:
      break;
  }
  message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
}

}  // namespace cadrelle::hook

#include "center/plugins/preview_service_plugin.h"

#include <algorithm>

#include "center/core/handler_window_ids.h"
#include "center/plugins/preview_windows.h"
#include "foundation/base/desktop_windows.h"
#include "foundation/messages/declarations.h"
#include "hookengine/subclass/utility_window.h"
#include "support/os/dwm_bindings.h"
#include "support/os/product_names.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/text/packed_values.h"
#include "support/win/scoped_dc.h"
#include "support/windows/window_icons.h"
#include "support/windows/window_owners.h"

namespace cadrelle::center {
namespace {

constexpr UINT kAnswerTimeoutMs = 100;
constexpr int kGreyFrom = 176;
constexpr int kGreyTo = 255;
constexpr int kSizeWithoutPlacementWidth = 50;
constexpr int kSizeWithoutPlacementHeight = 40;
#ifndef DI_NOMIRROR
constexpr UINT DI_NOMIRROR = 0x0010;
#endif

std::mutex serviceLock;
RefPtr<IPreviewService> currentService;

void SetCurrentService(RefPtr<IPreviewService> service) {
  std::lock_guard<std::mutex> guard(serviceLock);
  currentService = std::move(service);
}

// Clears the process-wide service only when it is this one.
void ClearCurrentService(const IPreviewService* service) {
  RefPtr<IPreviewService> released;
  std::lock_guard<std::mutex> guard(serviceLock);
  if (currentService.get() == service) released.swap(currentService);
}

UINT WinEventMessage() {
  const UINT message = GetSuiteNames().winEventMessage;
  if (message) return message;
  static const UINT registered = ::RegisterWindowMessageW(kWinEventMessageName);
  return registered;
}

std::int32_t KeyOf(HWND window) { return static_cast<std::int32_t>(PackedHandle(window)); }

void CALLBACK PreviewWinEvent(HWINEVENTHOOK, DWORD, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  if (objectId != OBJID_WINDOW || childId != CHILDID_SELF) return;
  const RefPtr<IPreviewService> service = CurrentPreviewService();
  if (!service || !IsPreviewableWindow(window)) return;
  // The callback is a kind of window procedure: nothing escapes it.
  try {
    service->ScheduleUpdate(window, kPreviewEventDelay);
  } catch (...) {
  }
}

bool Answers(HWND window) {
  DWORD_PTR answer = 0;
  return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer) != 0;
}

// The normal size of the window's last active popup: its placement, or the maximized screen
// size when it is maximized.
SIZE NormalSize(HWND window) {
  const HWND popup = ::GetLastActivePopup(window);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!popup || !::GetWindowPlacement(popup, &placement)) return {0, 0};
  if (placement.showCmd == SW_SHOWMAXIMIZED || ::IsZoomed(popup))
    return {::GetSystemMetrics(SM_CXMAXIMIZED), ::GetSystemMetrics(SM_CYMAXIMIZED)};
  return {placement.rcNormalPosition.right - placement.rcNormalPosition.left,
          placement.rcNormalPosition.bottom - placement.rcNormalPosition.top};
}

// The icon of the window, centred at the system icon size halved until it fits.
void DrawWindowIcon(HDC dc, const RECT& rect, HWND window) {
  win::Icon icon(GetWindowLargeIcon(window, Answers(window)));
  if (!icon) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  int size = std::max(::GetSystemMetrics(SM_CXICON), 1);
  while (size > 1 && (size > width || size > height)) size /= 2;
  ::DrawIconEx(dc, rect.left + (width - size) / 2, rect.top + (height - size) / 2, icon.get(), size, size, 0, nullptr,
               DI_NORMAL | DI_NOMIRROR);
}

BOOL CALLBACK PreviewEveryWindow(HWND window, LPARAM service) {
  if (IsPreviewableWindow(window)) reinterpret_cast<IPreviewService*>(service)->GetOrCreatePreview(window);
  return TRUE;
}

struct OwnedPreviewSearch {
  IPreviewService* service;
  HWND owner;
  DWORD processId;
  RefPtr<IWindowPreviewItem> found;
};

BOOL CALLBACK FindOwnedPreview(HWND candidate, LPARAM data) {
  auto& search = *reinterpret_cast<OwnedPreviewSearch*>(data);
  if (!::IsWindowVisible(candidate) || !IsOwnedBy(candidate, search.owner) ||
      !IsWindowOfProcess(candidate, search.processId))
    return TRUE;
  search.found = search.service->FindPreview(candidate);
  return search.found ? FALSE : TRUE;
}

}  // namespace

RefPtr<IPreviewService> CurrentPreviewService() {
  std::lock_guard<std::mutex> guard(serviceLock);
  return currentService;
}

TPreviewServicePlugin::~TPreviewServicePlugin() = default;

void TPreviewServicePlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "PreviewServicePlugin";
}

void TPreviewServicePlugin::SetOwner(IBOMObjectOwner* owner) {
  TPlugin::SetOwner(owner);
  if (!IsAttached()) return;
  const RefPtr<ICCApplication> application = Application();
  if (!application) return;
  application->AddWindowMessageListener(RefPtr<ICCWindowMessageListener>(this));
  if (const auto subscriptions = application.Query<ICCSubscriptions>()) {
    subscriptions->Subscribe(RefPtr<ICCMessageHandler>(this));
    subscribed_ = true;
  }
}

void TPreviewServicePlugin::ClearOwner() {
  ClearCurrentService(this);
  StopPreviewService();
  if (const RefPtr<ICCApplication> application = Application()) {
    if (subscribed_) {
      if (const auto subscriptions = application.Query<ICCSubscriptions>()) subscriptions->Unsubscribe(this);
    }
    application->RemoveWindowMessageListener(this);
  }
  subscribed_ = false;
  TPlugin::ClearOwner();
}

int TPreviewServicePlugin::Notify(std::int32_t code, const std::string&, std::string&,
                                  const RequestContext& context) {
  // Only the center's own broadcasts start and stop the service.
  if (!context.fromCenter) return kNotifyNothing;
  switch (code) {
    case kBroadcastClosing:
    case kBroadcastSuspended:
      ClearCurrentService(this);
      break;
    case kBroadcastResumed:
    case kBroadcastStarted:
      SetCurrentService(RefPtr<IPreviewService>(this));
      break;
    case kBroadcastConfigReloaded:
      break;
    default:
      return kNotifyNothing;
  }
  const RefPtr<ICCApplication> application = Application();
  if (application && application->IsMainThread()) {
    UpdateState();
  } else if (const HWND window = GetHandlerWindow()) {
    ::PostMessageW(window, kPreviewStateMessage, 0, 0);
  }
  return kNotifyHandled;
}

void TPreviewServicePlugin::SettingsChanged(bool reloadConfig) {
  if (reloadConfig) return;
  if (const HWND window = GetHandlerWindow()) ::PostMessageW(window, kPreviewStateMessage, 0, 0);
}

void TPreviewServicePlugin::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  if (message == kPreviewStateMessage || message == WM_DWMCOMPOSITIONCHANGED) {
    if (Options()) UpdateState();
    return;
  }
  if (message == WinEventMessage() && (wParam == EVENT_OBJECT_CREATE || wParam == EVENT_OBJECT_SHOW)) {
    const HWND window = reinterpret_cast<HWND>(lParam);
    if (IsPreviewableWindow(window)) ScheduleUpdate(window, eventDelay_);
  }
}

void TPreviewServicePlugin::UpdateState() {
  Value enabled;
  ReadOption("Enabled", Value(false), enabled);
  bool on = false;
  try {
    on = enabled.ToBool();
  } catch (...) {
  }
  const bool active = IsCenterRunning() && on && OSFlags().IsWinXPOrGreater && !DwmIsCompositionEnabledDyn();
  if (active) {
    StartPreviewService();
  } else {
    StopPreviewService();
  }
}

RefPtr<IGCCollection> TPreviewServicePlugin::Previews() {
  std::lock_guard<std::mutex> guard(previewsLock_);
  return previews_;
}

void TPreviewServicePlugin::StartPreviewService() {
  if (serviceWindow_) return;
  RefPtr<IGCCollection> previews = Previews();
  if (!previews) {
    previews = MakeRef<TGCObjectCollection>();
    previews->StartCollecting(nullptr);
    std::lock_guard<std::mutex> guard(previewsLock_);
    previews_ = previews;
  }
  serviceWindow_ = hook::CreateUtilityWindow(hook::BindWindowMethod<&TPreviewServicePlugin::ServiceWindowProc>(this),
                                             HWND_MESSAGE, kPreviewServiceWindowClass, WS_POPUP, WS_EX_TOOLWINDOW);
  if (!serviceWindow_) {
    Log("StartService", {"failed"});
    return;
  }
  // Clients of lower integrity (hooked programs) may ask; the size query answers nothing more
  // than any program can read from the window itself, so it passes too.
  for (UINT message = kPreviewSetWindow; message <= kPreviewHasSize; ++message) {
    if (!ChangeWindowMessageFilterExDyn(serviceWindow_, message, MSGFLT_ALLOW, nullptr))
      ChangeWindowMessageFilterDyn(message, MSGFLT_ADD);
  }
  ::EnumWindows(&PreviewEveryWindow, reinterpret_cast<LPARAM>(static_cast<IPreviewService*>(this)));
  InstallWinEventHooks();
}

void TPreviewServicePlugin::StopPreviewService() {
  hook::DestroyUtilityWindow(serviceWindow_);
  RemoveWinEventHooks();
  RefPtr<IGCCollection> previews;
  {
    std::lock_guard<std::mutex> guard(previewsLock_);
    previews.swap(previews_);
  }
  if (previews) {
    previews->StopCollecting();
    previews->Clear();
  }
}

void TPreviewServicePlugin::InstallWinEventHooks() {
  if (!moveSizeHook_)
    moveSizeHook_ = ::SetWinEventHook(EVENT_SYSTEM_MOVESIZEEND, EVENT_SYSTEM_MOVESIZEEND, nullptr, &PreviewWinEvent, 0,
                                      0, WINEVENT_OUTOFCONTEXT);
  if (!restoreHook_)
    restoreHook_ = ::SetWinEventHook(EVENT_SYSTEM_MINIMIZEEND, EVENT_SYSTEM_MINIMIZEEND, nullptr, &PreviewWinEvent, 0,
                                     0, WINEVENT_OUTOFCONTEXT);
}

void TPreviewServicePlugin::RemoveWinEventHooks() {
  if (moveSizeHook_ && ::UnhookWinEvent(moveSizeHook_)) moveSizeHook_ = nullptr;
  if (restoreHook_ && ::UnhookWinEvent(restoreHook_)) restoreHook_ = nullptr;
}

RefPtr<IWindowPreviewItem> TPreviewServicePlugin::GetOrCreatePreview(HWND window) {
  const RefPtr<IGCCollection> previews = Previews();
  if (!previews || !window || !::IsWindow(window)) return nullptr;
  RefPtr<IWindowPreviewItem> item;
  bool created = false;
  previews->Lock();
  try {
    item = previews->GetItem(KeyOf(window)).Query<IWindowPreviewItem>();
    if (!item) {
      item = MakeRef<TWindowPreviewItem>(window);
      previews->Add(item, KeyOf(window));
      created = true;
    }
  } catch (...) {
    previews->Unlock();
    throw;
  }
  previews->Unlock();
  // Captured outside the lock: the sweeper never waits for a window that paints slowly.
  if (!created) {
    item->Update();
  } else if (IsPreviewableWindow(window)) {
    ScheduleUpdate(window, eventDelay_);
  }
  return item;
}

RefPtr<IWindowPreviewItem> TPreviewServicePlugin::FindPreview(HWND window) {
  const RefPtr<IGCCollection> previews = Previews();
  if (!previews || !window) return nullptr;
  RefPtr<IWindowPreviewItem> item = previews->GetItem(KeyOf(window)).Query<IWindowPreviewItem>();
  return item && item->IsValid() ? item : nullptr;
}

void TPreviewServicePlugin::ScheduleUpdate(HWND window, UINT delayMs) {
  if (!serviceWindow_ || !window) return;
  if (delayMs == kPreviewEventDelay) delayMs = eventDelay_;
  const auto id = reinterpret_cast<UINT_PTR>(window);
  if (delayMs > 0) {
    ::SetTimer(serviceWindow_, id, delayMs, nullptr);
  } else {
    ::PostMessageW(serviceWindow_, WM_TIMER, id, 0);
  }
}

RefPtr<IWindowPreviewItem> TPreviewServicePlugin::FindPreviewForWindow(HWND window, DWORD processId) {
  if (!IsWindowOfProcess(window, processId)) return nullptr;
  HWND base = window;
  if (const HWND frame = FindSdiMainWindow(window); frame && IsWindowOfProcess(frame, processId)) base = frame;
  const HWND popup = ::GetLastActivePopup(base);
  if (IsWindowOfProcess(popup, processId)) {
    if (auto item = FindPreview(popup)) return item;
  }
  if (popup != base) {
    if (auto item = FindPreview(base)) return item;
  }
  OwnedPreviewSearch search{static_cast<IPreviewService*>(this), base, processId, nullptr};
  ::EnumWindows(&FindOwnedPreview, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void TPreviewServicePlugin::ServiceWindowProc(HWND window, hook::WindowMessage& message) {
  const HWND source = reinterpret_cast<HWND>(message.WParam);
  message.Result = 0;
  switch (message.Msg) {
    case kPreviewSetWindow: {
      const HWND preview = reinterpret_cast<HWND>(message.LParam);
      if (!IsWindowOfProcess(preview, WindowProcessId(source))) return;
      if (const auto item = GetOrCreatePreview(source)) item->SetPreviewWindow(preview);
      return;
    }
    case kPreviewClearWindow:
      if (const auto item = GetOrCreatePreview(source)) item->SetPreviewWindow(nullptr);
      return;
    case kPreviewRequestUpdate: {
      HWND target = source;
      if (message.LParam) {
        const auto item = FindPreviewForWindow(source, WindowProcessId(source));
        target = item ? item->GetWindow() : ::GetLastActivePopup(source);
      }
      if (target && ::IsWindow(target)) ScheduleUpdate(target, requestDelay_);
      return;
    }
    case kPreviewPaint:
      message.Result = Paint(source, reinterpret_cast<HWND>(message.LParam));
      return;
    case kPreviewGetSize:
      message.Result = SizeOf(source);
      return;
    case kPreviewHasSize:
      message.Result = HasSize(source);
      return;
    case WM_TIMER: {
      ::KillTimer(window, message.WParam);
      GetOrCreatePreview(source);
      return;
    }
    default:
      message.Result = ::DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
  }
}

LRESULT TPreviewServicePlugin::SizeOf(HWND source) {
  int width = 0, height = 0;
  if (const auto item = FindPreviewForWindow(source, WindowProcessId(source))) {
    item->GetSize(width, height);
  } else {
    const SIZE size = NormalSize(source);
    width = size.cx;
    height = size.cy;
  }
  if (width <= 0 || height <= 0) {
    width = kSizeWithoutPlacementWidth;
    height = kSizeWithoutPlacementHeight;
  }
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(width, height)));
}

LRESULT TPreviewServicePlugin::HasSize(HWND source) {
  if (FindPreviewForWindow(source, WindowProcessId(source))) return 1;
  const SIZE size = NormalSize(source);
  return size.cx > 0 && size.cy > 0 ? 1 : 0;
}

LRESULT TPreviewServicePlugin::Paint(HWND source, HWND preview) {
  const DWORD processId = WindowProcessId(source);
  if (!IsWindowOfProcess(preview, processId)) return 0;
  RECT rect{};
  if (!::GetClientRect(preview, &rect)) return 0;
  // A child preview window is drawn into its parent, through the parent's own context (the
  // child itself may be invisible).
  HWND target = preview;
  const HWND parent = ::GetAncestor(preview, GA_PARENT);
  if ((::GetWindowLongPtrW(preview, GWL_STYLE) & WS_CHILD) && parent && parent != ::GetDesktopWindow()) {
    if (!IsWindowOfProcess(parent, processId)) return 0;
    ::MapWindowPoints(preview, parent, reinterpret_cast<POINT*>(&rect), 2);
    target = parent;
  }
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 1;
  win::WindowDc dc(target);
  if (!dc) return 0;
  // Drawn off screen first and copied in one go, so the preview never flickers.
  win::MemoryDc buffer(::CreateCompatibleDC(dc.get()));
  win::Bitmap picture(::CreateCompatibleBitmap(dc.get(), width, height));
  if (!buffer || !picture) return 0;
  {
    win::SelectObjectScope select(buffer.get(), picture.get());
    if (::GetLayout(dc.get()) & LAYOUT_RTL) ::SetLayout(buffer.get(), LAYOUT_RTL);
    const RECT local{0, 0, width, height};
    if (const auto item = FindPreviewForWindow(source, processId)) {
      item->Draw(buffer.get(), local);
    } else {
      FillGreyGradient(buffer.get(), local, kGreyFrom, kGreyTo);
      DrawWindowIcon(buffer.get(), local, source);
    }
    ::SetLayout(buffer.get(), 0);
    ::BitBlt(dc.get(), rect.left, rect.top, width, height, buffer.get(), 0, 0, SRCCOPY);
  }
  return 1;
}

}  // namespace cadrelle::center

#pragma once
// The preview service ("/plugins/PreviewService"): while desktop composition is off (the
// system's thumbnails are there otherwise), keeps a captured picture of every suitable
// top-level window, refreshes it a while after the window was created, shown, moved, sized or
// restored, and paints it, scaled, into the preview windows of the hook libraries. Clients talk
// to its message-only window "kzr_PreviewServiceWindow".
//
// A request is served only when the source window, the preview window (and its parent, which
// is painted when the preview window is a child) and every window the lookup moves to belong
// to one process: a program can have only its own windows painted into its own windows.
#include <windows.h>

#include <mutex>
#include <string_view>

#include "center/collections/gc_collection.h"
#include "center/core/window_message_listener.h"
#include "center/plugins/plugin.h"
#include "center/plugins/window_preview_item.h"
#include "support/windows/window_method.h"
#include "support/windows/preview_service_protocol.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

inline constexpr const char* kPreviewServiceWindowClass = preview_service::kWindowClass;

// Messages of the service window (support/windows/preview_service_protocol.h).
inline constexpr UINT kPreviewSetWindow = preview_service::kSetPreviewWindow;
inline constexpr UINT kPreviewClearWindow = preview_service::kClearPreviewWindow;
inline constexpr UINT kPreviewRequestUpdate = preview_service::kRequestUpdate;
inline constexpr UINT kPreviewPaint = preview_service::kPaint;
inline constexpr UINT kPreviewGetSize = preview_service::kGetSize;
inline constexpr UINT kPreviewHasSize = preview_service::kHasSize;

// The delay of ScheduleUpdate that stands for the service's delay after a window event.
inline constexpr UINT kPreviewEventDelay = 0xFFFFFFFF;

class IPreviewService : public virtual IUnknownLike {
 public:
  // The window's item: an existing one is captured again at once; a new one is added and,
  // for a suitable window, captured a while later. Null when the window is gone.
  virtual RefPtr<IWindowPreviewItem> GetOrCreatePreview(HWND window) = 0;
  // The window's item when it has a valid picture, else null.
  virtual RefPtr<IWindowPreviewItem> FindPreview(HWND window) = 0;
  // A capture of the window after the delay (timers keyed by the window merge requests);
  // with 0 at once, posted. Nothing while the service does not run.
  virtual void ScheduleUpdate(HWND window, UINT delayMs) = 0;
};

// The service of the running plug-in: set while the center runs, cleared while it is
// suspended or closing. The WinEvent callback uses it.
RefPtr<IPreviewService> CurrentPreviewService();

class TPreviewServicePlugin : public TPlugin,
                              public virtual IPreviewService,
                              public virtual ICCWindowMessageListener {
 public:
  std::string_view ModelClassName() const override { return "TPreviewServicePlugin"; }

  // --- IPreviewService ---
  RefPtr<IWindowPreviewItem> GetOrCreatePreview(HWND window) override;
  RefPtr<IWindowPreviewItem> FindPreview(HWND window) override;
  void ScheduleUpdate(HWND window, UINT delayMs) override;

  // Broadcasts 2, 3, 10, 11 and 33: the process-wide service follows the center's state and
  // the service is started or stopped (on the main thread; posted from elsewhere).
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override;
  // --- ICCWindowMessageListener: windows the hook libraries saw appear, the posted state
  // check and changes of desktop composition ---
  void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void SettingsChanged(bool reloadConfig) override;

  // Runs the service when the center runs, the option "Enabled" is on and composition is off.
  void UpdateState();
  void StartPreviewService();
  void StopPreviewService();

  bool IsActive() const noexcept { return serviceWindow_ != nullptr; }
  HWND ServiceWindow() const noexcept { return serviceWindow_; }
  // The previews (tests); null while the service does not run.
  RefPtr<IGCCollection> Previews();
  // The delays before a capture after a window event and after a client's request (tests
  // shorten them).
  void SetDelays(UINT afterEventMs, UINT afterRequestMs) noexcept {
    eventDelay_ = afterEventMs;
    requestDelay_ = afterRequestMs;
  }

  // The preview to paint for the window: that of its program's main frame for a document
  // window, of its last active popup, of itself, or of the first visible window it owns;
  // only windows of the process are considered.
  RefPtr<IWindowPreviewItem> FindPreviewForWindow(HWND window, DWORD processId);

 protected:
  ~TPreviewServicePlugin() override;
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  void ServiceWindowProc(HWND window, hook::WindowMessage& message);
  LRESULT Paint(HWND source, HWND preview);
  LRESULT SizeOf(HWND source);
  LRESULT HasSize(HWND source);
  void InstallWinEventHooks();
  void RemoveWinEventHooks();

  std::mutex previewsLock_;  // the reference; the collection locks itself
  RefPtr<IGCCollection> previews_;
  HWND serviceWindow_ = nullptr;
  HWINEVENTHOOK moveSizeHook_ = nullptr;
  HWINEVENTHOOK restoreHook_ = nullptr;
  UINT eventDelay_ = 2000;
  UINT requestDelay_ = 50;
  bool subscribed_ = false;
};

}  // namespace cadrelle::center

// The receivers "ControlCenter" and "" of the center application. Notify runs on the
// messenger server's thread while the sender waits: it only posts to the handler window or
// hands back data. Reloads run on the handler window's thread, which owns the object tree.
#include <charconv>

#include "center/core/center_app.h"
#include "center/core/window_region.h"
#include "foundation/app/app_routines.h"
#include "foundation/base/packed_readers.h"
#include "foundation/base/paths.h"
#include "foundation/base/shell_routines.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "support/text/encoding.h"

namespace cadrelle::center {
namespace {

constexpr std::int32_t kSetWindowRegionCode = 51;

// The reload flags of code 4: a decimal number, 0 when the text is none.
std::int32_t ReloadFlags(const std::string& data) {
  std::int32_t flags = 0;
  const char* end = data.data() + data.size();
  const auto [ptr, error] = std::from_chars(data.data(), end, flags);
  return error == std::errc() && ptr == end ? flags : 0;
}

void LogException(std::string_view where, std::string_view message) {
  if (IsEventLoggerEnabled()) AppendInitErrorLogItems({"ControlCenter", "TCCApp", "Exception", message, where});
}

}  // namespace

int TCCApp::Notify(std::int32_t code, const std::string& data, std::string& result, const RequestContext& context) {
  const HWND window = HandlerWindow();
  switch (code) {
    case kCenterCommandReload:
    case kCenterCommandOptions:
      // The object tree belongs to the handler window's thread: the work goes there, queued in
      // the order the requests came, before the sender has its answer.
      QueueDeferredWork(code, data);
      return kNotifyHandled;
    case kCenterCommandUnload:
      ::PostMessageW(window, WM_COMMAND, kCommandClose, 0);
      return kNotifyHandled;
    case kCenterCommandSuspend:
      // Only a change of the wanted state posts the toggle, so two requests in a row (before
      // the first one ran) cannot undo each other.
      if (!wantRunning_.exchange(false)) return kNotifyNothing;
      ::PostMessageW(window, WM_COMMAND, kCommandSuspendResume, 0);
      return kNotifyHandled;
    case kCenterCommandResume:
      if (!started_ || wantRunning_.exchange(true)) return kNotifyNothing;
      ::PostMessageW(window, WM_COMMAND, kCommandSuspendResume, 0);
      return kNotifyHandled;
    case kCenterCommandFetchContext: {
      std::lock_guard<std::mutex> lock(pendingLock_);
      result = std::move(pendingContext_);
      pendingContext_.clear();
      return kNotifyHandled;
    }
    case kSetWindowRegionCode: {
      // The region of a window only its own, verified process may ask for; the work waits
      // for the reply, so that a hung window never holds up the server.
      HWND target = nullptr;
      if (!UnpackFirstWindow(data, target)) return kNotifyNothing;
      if (!context.verified || !WindowBelongsTo(target, context.senderProcessId)) return kNotifyRefused;
      return kNotifyDeferred;
    }
    default:
      break;
  }
  if (!running_) {
    result.clear();
    return kNotifyHandled;
  }
  bool handled = false;
  bool refused = false;
  win::CriticalSectionLock lock(subscriberLock_);
  const std::vector<RefPtr<ICCMessageHandler>> subscribers = subscribers_;
  for (const auto& subscriber : subscribers) {
    try {
      const int answer = subscriber->Notify(code, data, result, context);
      handled = handled || answer == kNotifyHandled;
      refused = refused || answer == kNotifyRefused;
    } catch (const std::exception& e) {
      LogException("Notify", e.what());
    } catch (...) {
      LogException("Notify", "unknown exception");
    }
  }
  return handled ? kNotifyHandled : refused ? kNotifyRefused : kNotifyNothing;
}

void TCCApp::ProcessDeferred(std::int32_t code, const std::string& data) {
  if (code == kSetWindowRegionCode) SetWindowRegion(data);
}

void TCCApp::QueueDeferredWork(std::int32_t code, const std::string& data) {
  {
    std::lock_guard<std::mutex> lock(deferredLock_);
    deferred_.push_back(DeferredWork{code, data});
  }
  if (const HWND window = HandlerWindow()) ::PostMessageW(window, kRunDeferredWorkMessage, 0, 0);
}

void TCCApp::RunDeferredWork() {
  // A reload that shows a message box pumps messages: work posted meanwhile waits for the
  // loop below instead of starting a second reload inside the first.
  if (runningDeferred_) return;
  runningDeferred_ = true;
  for (;;) {
    DeferredWork work;
    {
      std::lock_guard<std::mutex> lock(deferredLock_);
      if (deferred_.empty()) break;
      work = std::move(deferred_.front());
      deferred_.pop_front();
    }
    try {
      RunDeferred(work);
    } catch (const std::exception& e) {
      LogException("ProcessDeferred", e.what());
    } catch (...) {
      LogException("ProcessDeferred", "unknown exception");
    }
  }
  runningDeferred_ = false;
}

void TCCApp::RunDeferred(const DeferredWork& work) {
  const HWND window = HandlerWindow();
  if (work.code == kCenterCommandReload) {
    const std::wstring folder = AnsiToWide(work.data);
    if (!folder.empty() && FolderExists(folder)) {
      wchar_t full[MAX_PATH * 2] = {};
      const DWORD n = ::GetFullPathNameW(folder.c_str(), MAX_PATH * 2, full, nullptr);
      SetConfigFolder(IncludeTrailingBackslashW(n > 0 && n < MAX_PATH * 2 ? std::wstring(full) : folder));
      ReloadConfiguration(true);
    } else {
      ReloadConfiguration(false);
    }
    NotifyBroadcastSubscribers(kBroadcastConfigReloaded, "1");
    ::PostMessageW(window, WM_TIMER, kTrimTimer, 0);
    return;
  }
  const std::int32_t flags = ReloadFlags(work.data);
  if (flags == 0) return;
  if (flags & 2) ApplySettings((flags & 1) != 0);
  if (flags & 1) {
    ReloadConfiguration(true);
    NotifyBroadcastSubscribers(kBroadcastConfigReloaded, work.data);
    ::PostMessageW(window, WM_TIMER, kTrimTimer, 0);
  }
}

}  // namespace cadrelle::center

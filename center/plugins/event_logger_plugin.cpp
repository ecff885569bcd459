#include "center/plugins/event_logger_plugin.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "center/core/handler_window_ids.h"
#include "center/messenger/center_server.h"
#include "foundation/lock/file_access_mutex.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/net/net_texts.h"
#include "foundation/value/date_time.h"

namespace cadrelle::center {
namespace {

constexpr char kEnabledOption[] = "Enabled";
constexpr char kLastSendOption[] = "LastSendDateTime";
constexpr std::uint64_t kMinimumLogToSend = 1000;
constexpr double kMsPerDay = 86400000.0;

template <class T, class F>
T OptionOr(TPlugin& plugin, std::string_view name, const Value& fallback, F convert, T otherwise) {
  Value value;
  plugin.ReadOption(name, fallback, value);
  try {
    return convert(value);
  } catch (...) {
    return otherwise;
  }
}

bool IsWindowThread(HWND window) { return ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId(); }

}  // namespace

std::string SanitizeClientLogLine(std::string_view text) {
  std::string line(text.substr(0, kMaxClientLogLine));
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return line;
}

double TEventLoggerPlugin::Now() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  DateTimeParts parts;
  parts.year = t.wYear;
  parts.month = t.wMonth;
  parts.day = t.wDay;
  parts.hour = t.wHour;
  parts.minute = t.wMinute;
  parts.second = t.wSecond;
  parts.millisecond = t.wMilliseconds;
  return EncodeDateTime(parts);
}

void TEventLoggerPlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "EventLoggerPlugin";
  firstCheck_ = true;
}

void TEventLoggerPlugin::SetOwner(IBOMObjectOwner* owner) {
  TPlugin::SetOwner(owner);
  if (!IsAttached()) return;
  const RefPtr<ICCApplication> application = Application();
  if (!application) return;
  RegisterMessageHandler("EventLogger", RefPtr<ICCMessageHandler>(this), VerifiedSendersOnly());
  application->AddWindowMessageListener(RefPtr<ICCWindowMessageListener>(this));
  UpdateUploadTimer();
}

void TEventLoggerPlugin::ClearOwner() {
  if (const RefPtr<ICCApplication> application = Application()) {
    if (const HWND window = application->GetHandlerWindow(); window && IsWindowThread(window)) {
      ::KillTimer(window, kEventLoggerTimer);
    }
    application->RemoveWindowMessageListener(this);
  }
  UnregisterMessageHandler(this);
  applied_ = false;
  planned_ = 0;
  TPlugin::ClearOwner();
}

int TEventLoggerPlugin::Notify(std::int32_t code, const std::string& data, std::string&, const RequestContext&) {
  // The registry value the option mirrors: readable from the server's thread.
  if (code == kClientLogLineCode && IsEventLoggerEnabled()) AppendInitErrorLog(SanitizeClientLogLine(data), true);
  return kNotifyHandled;
}

void TEventLoggerPlugin::AfterConfigReload(bool reloadOptions) {
  TPlugin::AfterConfigReload(reloadOptions);
  UpdateUploadTimer();
}

void TEventLoggerPlugin::SettingsChanged(bool reloadConfig) {
  TPlugin::SettingsChanged(reloadConfig);
  UpdateUploadTimer();
}

bool TEventLoggerPlugin::UploadSwitchedOn() {
  auto toBool = [](const Value& v) { return v.ToBool(); };
  return OptionOr<bool>(*this, kEnabledOption, Value(true), toBool, true) &&
         OptionOr<bool>(*this, kUploadEnabledOption, Value(false), toBool, false) && !Target().host.empty();
}

UploadTarget TEventLoggerPlugin::Target() {
  UploadTarget target;
  target.enabled = OptionOr<bool>(*this, kUploadEnabledOption, Value(false), [](const Value& v) { return v.ToBool(); },
                                  false);
  target.host = OptionOr<std::string>(*this, kUploadHostOption, Value(std::string()),
                                      [](const Value& v) { return v.ToAnsi(); }, std::string());
  const std::int64_t port = OptionOr<std::int64_t>(*this, kUploadPortOption, Value(std::int32_t{0}),
                                                   [](const Value& v) { return v.ToInt64(); }, 0);
  target.port = port > 0 && port <= 65535 ? static_cast<INTERNET_PORT>(port) : 0;
  return target;
}

void TEventLoggerPlugin::UpdateUploadTimer() {
  const bool on = UploadSwitchedOn();
  if (on == applied_) return;
  applied_ = on;
  if (on) {
    firstCheck_ = true;
    Plan(delays_.firstCheck);
  } else {
    Plan(0);
  }
}

void TEventLoggerPlugin::Plan(UINT ms) {
  const HWND window = GetHandlerWindow();
  if (!window) return;
  planned_ = ms;
  if (!IsWindowThread(window)) {
    ::PostMessageW(window, kEventLoggerPlanMessage, ms, 0);
  } else if (ms) {
    ::SetTimer(window, kEventLoggerTimer, ms, nullptr);
  } else {
    ::KillTimer(window, kEventLoggerTimer);
  }
}

bool TEventLoggerPlugin::HasLogToSend() {
  const std::wstring path = ConfigFolder() + kCenterEventsLogName;
  TFileAccessMutex lock(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return size > kMinimumLogToSend;
}

void TEventLoggerPlugin::CheckUpload() {
  Plan(0);
  if (!UploadSwitchedOn() || uploading_) return;
  const double now = Now();
  double last = OptionOr<double>(*this, kLastSendOption, Value::Date(0), [](const Value& v) { return v.ToDate(); }, 0);
  if (last == 0) {
    // Nothing was ever sent: the first period counts from the first check with uploading on.
    last = now;
    WriteOption(kLastSendOption, Value::Date(now));
  }
  // A date in the future (a clock set back) waits no longer than one period.
  const double due = std::min(last, now) + delays_.periodDays;
  UINT interval = 0;
  if (now < due) {
    const double left = std::max(1.0, std::round((due - now) * kMsPerDay));
    interval = static_cast<UINT>(std::min<double>(left, delays_.maxTimerStep));
  } else if (firstCheck_) {
    interval = delays_.firstCheck;
  } else {
    interval = delays_.retry;
    if (net::IsInternetOnline() && HasLogToSend()) {
      StartUpload();
      interval = 0;
    }
  }
  firstCheck_ = false;
  if (interval) Plan(interval);
}

void TEventLoggerPlugin::StartUpload() {
  uploading_ = true;
  const UploadTarget target = Target();
  const net::UploadLimits limits = limits_;
  RefPtr<TEventLoggerPlugin> self(this);
  try {
    std::thread([self, target, limits] {
      UploadResult result;
      try {
        result = RunScheduledUpload(target, limits);
      } catch (...) {
        result.success = false;
        result.error = "Exception;0";
      }
      {
        std::lock_guard<std::mutex> guard(self->finishedLock_);
        self->finished_ = result;
      }
      const HWND window = self->GetHandlerWindow();
      if (!window || !::PostMessageW(window, kEventLoggerUploadDoneMessage, 0, 0)) {
        // The center is going: the outcome is only logged.
        self->uploading_ = false;
        AppendInitErrorLog(std::string("ControlCenter;TEventLoggerPlugin;") +
                               (result.success ? "SendDataSucceeded;" + result.status
                                               : "SendDataFailed;" + result.error + ";" + result.status),
                           true);
      }
    }).detach();
  } catch (...) {
    uploading_ = false;
    UploadFinished(false, "Thread;0", "");
  }
}

void TEventLoggerPlugin::UploadFinished(bool success, const std::string& error, const std::string& status) {
  uploading_ = false;
  const double now = Now();
  if (success) {
    WriteOption(kLastSendOption, Value::Date(now));
    Plan(static_cast<UINT>(std::min<double>(delays_.periodDays * kMsPerDay, delays_.maxTimerStep)));
    AppendInitErrorLog("ControlCenter;TEventLoggerPlugin;SendDataSucceeded;" + status, true);
  } else {
    WriteOption(kLastSendOption, Value::Date(now - delays_.failureBackDays));
    const double left = (delays_.periodDays - delays_.failureBackDays) * kMsPerDay;
    Plan(static_cast<UINT>(std::max(1.0, std::min<double>(left, delays_.maxTimerStep))));
    AppendInitErrorLog("ControlCenter;TEventLoggerPlugin;SendDataFailed;" + error + ";" + status, true);
  }
}

void TEventLoggerPlugin::WindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) {
  if (message == WM_TIMER && wParam == kEventLoggerTimer) {
    CheckUpload();
  } else if (message == kEventLoggerPlanMessage) {
    Plan(static_cast<UINT>(wParam));
  } else if (message == kEventLoggerUploadDoneMessage) {
    std::optional<UploadResult> result;
    {
      std::lock_guard<std::mutex> guard(finishedLock_);
      result.swap(finished_);
    }
    if (result) UploadFinished(result->success, result->error, result->status);
  }
}

}  // namespace cadrelle::center

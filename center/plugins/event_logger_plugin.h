#pragma once
// The event logger ("/plugins/EventLogger"): appends the lines the hook libraries send
// (receiver "EventLogger", code 75) to the center's event log while "Enabled" is on, and, only
// when the user switched uploading on and named a host, sends the logs there once every 30
// days (event_log_upload.h). Timer 22 of the handler window plans the checks; it is never armed
// for more than a day at once, the due date being checked again when it fires.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "center/core/window_message_listener.h"
#include "center/plugins/event_log_upload.h"
#include "center/plugins/plugin.h"

namespace cadrelle::center {

inline constexpr UINT_PTR kEventLoggerTimer = 22;
inline constexpr std::int32_t kClientLogLineCode = 75;
// A line from a client is cut to this many bytes.
inline constexpr std::size_t kMaxClientLogLine = 4096;

// The plan's delays (tests shorten them).
struct EventLoggerDelays {
  UINT firstCheck = 5000;         // after start or after switching on
  UINT retry = 3600000;           // due, but offline or nothing to send
  double periodDays = 30;         // between uploads
  double failureBackDays = 29;    // a failure leaves "LastSendDateTime" this far back
  UINT maxTimerStep = 86400000;   // the longest wait armed at once
};

// A client's text as one line: control characters (line breaks, tabs) become blanks and the
// text is cut to kMaxClientLogLine bytes.
std::string SanitizeClientLogLine(std::string_view text);

class TEventLoggerPlugin : public TPlugin, public virtual ICCWindowMessageListener {
 public:
  std::string_view ModelClassName() const override { return "TEventLoggerPlugin"; }

  // Code 75: the line, time-stamped, when event logging is on. Every code answers 1.
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override;
  // Timer 22, and the plug-in's own posted messages.
  void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void AfterConfigReload(bool reloadOptions) override;
  void SettingsChanged(bool reloadConfig) override;

  // Uploading counts as on when "Enabled", "UploadEnabled" and a host are there; switching it
  // on plans the first check, switching it off kills the timer.
  void UpdateUploadTimer();
  // Timer 22: plans the next check or starts the upload.
  void CheckUpload();
  // "CenterEvents.log" holds more than 1000 bytes.
  bool HasLogToSend();
  // On the handler window's thread, after the worker ended.
  void UploadFinished(bool success, const std::string& error, const std::string& status);

  // Tests.
  void SetDelays(const EventLoggerDelays& delays) { delays_ = delays; }
  void SetUploadLimits(const net::UploadLimits& limits) { limits_ = limits; }
  // The interval last armed (0 when the timer was killed).
  UINT PlannedInterval() const noexcept { return planned_.load(); }
  bool UploadRunning() const noexcept { return uploading_.load(); }
  // Now as the options keep date-times (days since 30 December 1899, local time).
  static double Now();

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  bool UploadSwitchedOn();
  UploadTarget Target();
  // Sets (ms > 0) or kills timer 22 on the handler window's thread; posted from elsewhere.
  void Plan(UINT ms);
  void StartUpload();

  EventLoggerDelays delays_;
  net::UploadLimits limits_;
  bool applied_ = false;
  bool firstCheck_ = true;
  std::atomic<UINT> planned_{0};
  std::atomic<bool> uploading_{false};
  std::mutex finishedLock_;
  std::optional<UploadResult> finished_;
};

}  // namespace cadrelle::center

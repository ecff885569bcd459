#pragma once
// This process's messenger client registered with a stand-in center (messenger_test_host), so
// that the event-log lines the code under test writes reach the center's EventLogger, where
// the test reads them. Event logging is on while the object lives.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "hookengine/messenger/event_log_client.h"
#include "hookengine/messenger/messenger_client.h"
#include "support/win/unique_handle.h"

namespace cadrelle::testing {

class LoggingClient {
 public:
  LoggingClient()
      : client_(messenger::MessengerClient::Create()), waiter_(std::make_shared<RegistrationWaiter>()) {
    client_->RegisterServerMessageDispatcher(waiter_);
    client_->ResumeClientThread();
  }
  ~LoggingClient() {
    messenger::SetEventLogEnabled(false);
    client_->UnregisterServerMessageDispatcher();
    client_->Done();
    messenger::MessengerClient::ReleaseCurrent();
  }
  LoggingClient(const LoggingClient&) = delete;
  LoggingClient& operator=(const LoggingClient&) = delete;

  // Registered with the main center; logging is then switched on.
  bool WaitRegistered() {
    if (!waiter_->Wait()) return false;
    messenger::SetEventLogEnabled(true);
    return true;
  }

 private:
  // Signals when the client is registered with the main center.
  class RegistrationWaiter : public messenger::ServerMessageDispatcher {
   public:
    RegistrationWaiter() : registered_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    void OnMessageFromServer(HWND, const std::wstring&, std::int32_t, const std::string&) override {}
    void OnClientRegistered(HWND, messenger::ServerInstance instance) override {
      if (instance == messenger::ServerInstance::kMain) ::SetEvent(registered_.get());
    }
    void OnClientUnregistered(messenger::ServerInstance) override {}
    void OnUnloading() override {}
    bool Wait() { return ::WaitForSingleObject(registered_.get(), 20000) == WAIT_OBJECT_0; }

   private:
    win::Handle registered_;
  };

  std::shared_ptr<messenger::MessengerClient> client_;
  std::shared_ptr<RegistrationWaiter> waiter_;
};

// "<process id>;<thread id>;" as the lines of this thread start (8 upper-case hex digits each).
inline std::string EventLogPrefix() {
  char prefix[32];
  std::snprintf(prefix, sizeof(prefix), "%08X;%08X;", static_cast<unsigned>(::GetCurrentProcessId()),
                static_cast<unsigned>(::GetCurrentThreadId()));
  return prefix;
}

}  // namespace cadrelle::testing

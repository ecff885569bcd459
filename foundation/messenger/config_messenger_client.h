#pragma once
// The configuration program's messenger client: a one-way requester on the program's main
// thread. It sends commands to named receivers inside the center and hands the center's
// answers back to their requesters; it never registers with the server, never takes server
// commands and has no thread of its own.
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "support/messenger/message_sender.h"
#include "support/messenger/pending_requests.h"
#include "support/messenger/wire_format.h"

namespace cadrelle {

class ConfigMessengerClient {
 public:
  // Creates the client window on the calling thread and publishes the client (Current).
  static std::shared_ptr<ConfigMessengerClient> Create();
  static std::shared_ptr<ConfigMessengerClient> Current() noexcept;
  static void ReleaseCurrent() noexcept;

  ConfigMessengerClient(const ConfigMessengerClient&) = delete;
  ConfigMessengerClient& operator=(const ConfigMessengerClient&) = delete;
  // Destroys the window; queued requests are dropped without telling their senders.
  ~ConfigMessengerClient();

  // Delivers (or gives up) before it returns. Receiver and data are ANSI bytes. A requester
  // without a sender gets nothing back; with one it gets OnMessageProcessed when the center's
  // reply arrives (the thread must pump messages) or OnSendMessageFailed at once.
  void SendMessage(std::string_view receiver, std::int32_t commandCode,
                   std::string_view commandData, std::uintptr_t dataId,
                   std::shared_ptr<messenger::MessageSender> sender,
                   messenger::ServerInstance instance = messenger::ServerInstance::kMain);

  bool IsServerWindowAlive(messenger::ServerInstance instance) const noexcept;
  HWND GetServerWnd(messenger::ServerInstance instance) const noexcept;
  bool IsActive() const noexcept { return active_; }
  HWND GetClientWnd() const noexcept { return wnd_; }
  void SetServerWnd(messenger::ServerInstance instance, HWND wnd) noexcept;
  std::size_t PendingCount() const;

 private:
  ConfigMessengerClient();
  bool CreateClientWindow();
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void HandleCopyData(LPARAM lParam);
  void Deliver(std::uint32_t id, ULONG_PTR copyDataCode);

  bool active_ = false;
  HWND wnd_ = nullptr;
  messenger::PendingRequests requests_{::GetTickCount()};
  std::array<HWND, messenger::kServerInstanceCount> serverWnd_{};
};

}  // namespace cadrelle

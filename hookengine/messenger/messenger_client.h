#pragma once
// The hook library's messenger client: one per process. It owns a thread with a message-only
// window, finds and registers with the center's messenger server, delivers requests, hands
// replies back to their senders and server commands to one dispatcher, and watches the
// center's process so that the library drops its work when the center goes away.
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "support/messenger/message_sender.h"
#include "support/messenger/pending_requests.h"
#include "support/messenger/wire_format.h"

namespace cadrelle::messenger {

class ServerMessageRedirector {
 public:
  virtual ~ServerMessageRedirector() = default;
  virtual void OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver,
                                   std::int32_t commandCode, const std::string& commandData) = 0;
};

// Receives the server's commands and the client's registration notices.
class ServerMessageDispatcher : public ServerMessageRedirector {
 public:
  virtual void OnClientRegistered(HWND messengerWnd, ServerInstance instance) = 0;
  virtual void OnClientUnregistered(ServerInstance instance) = 0;
  virtual void OnUnloading() = 0;
};

enum ClientState : int {
  kStateEnded = -1,
  kStateNew = 0,
  kStateSuspended = 1,
  kStateResumed = 2,
  kStateStarting = 3,
  kStateConnected = 4,
  kStateServerGone = 5,
  kStateRestarting = 6,
};

class MessengerClient : public MessageSender,
                        public std::enable_shared_from_this<MessengerClient> {
 public:
  // Creates the process's client, publishes it (Current) and starts its thread suspended.
  static std::shared_ptr<MessengerClient> Create();
  static std::shared_ptr<MessengerClient> Current() noexcept;
  // Drops the process-wide reference (module end).
  static void ReleaseCurrent() noexcept;

  MessengerClient(const MessengerClient&) = delete;
  MessengerClient& operator=(const MessengerClient&) = delete;
  ~MessengerClient() override;

  // Queues a request; nothing at all while the client is not active. Receiver and data are
  // ANSI bytes.
  void SendMessage(std::string_view receiver, std::int32_t commandCode,
                   std::string_view commandData, std::uintptr_t dataId,
                   std::shared_ptr<MessageSender> sender,
                   ServerInstance instance = ServerInstance::kMain);
  // The same with texts, converted to the system ANSI code page.
  void SendMessage(std::wstring_view receiver, std::int32_t commandCode,
                   std::wstring_view commandData, std::uintptr_t dataId,
                   std::shared_ptr<MessageSender> sender,
                   ServerInstance instance = ServerInstance::kMain);

  void RegisterServerMessageDispatcher(std::shared_ptr<ServerMessageDispatcher> dispatcher);
  void UnregisterServerMessageDispatcher();

  int GetState() const noexcept { return state_.load(); }
  void SetState(int state) noexcept { state_.store(state); }
  // True only once the client has ended and a main server window of another process exists.
  bool NeedRestart() const noexcept;
  // Starts a new client thread after the old one ended (called from a hook procedure).
  void Restart();

  DWORD GetServerThreadId() const noexcept { return serverThreadId_.load(); }
  DWORD GetClientThreadId() const noexcept { return clientThreadId_.load(); }
  DWORD GetServerProcessId() const noexcept { return serverProcessId_.load(); }
  // Marks a window as belonging to this process for the server's commands.
  void SetWindowProcess(HWND window) const noexcept;
  // Reports every pending request with a sender as failed, then drops all of them.
  void CancelPendingMessages();
  // Inactive, unregistered from both servers, dispatcher told, thread asked to end.
  void Done();
  bool IsServerWindowAlive(ServerInstance instance) const noexcept;
  HWND GetServerWnd(ServerInstance instance) const noexcept;
  bool IsActive() const noexcept { return active_.load(); }
  // True while the client's thread waits on the center's process (it sees the center's end
  // at once) rather than checking the server window on a timer.
  bool WatchesServerProcess() const noexcept { return hasProcessHandle_.load(); }

  // Internal operations used by the client thread, its window and the hook procedures.
  HWND GetClientWnd() const noexcept { return clientWnd_.load(); }
  bool IsClientRegistered(ServerInstance instance) const noexcept;
  void ResumeClientThread() noexcept;
  void UpdateServerWnd(ServerInstance instance) noexcept;
  size_t PendingCount() const;
  // The key this client's requests carry to the center (client_key.h); nothing while the
  // center holds none of it. And how many of the center's questions it answered yes.
  std::optional<ClientKey> HandedKey() const { return requests_.Key(); }
  std::uint64_t ProofsGiven() const { return requests_.ProofsGiven(); }
  // Whether the center gave this client a reply area with its key, and how many replies came
  // in their sends' answers from there (reply_area.h).
  bool HasReplyArea() const { return requests_.HasReplyArea(); }
  std::uint64_t RepliesInAnswer() const { return requests_.RepliesInAnswer(); }

  // The client's own sender: a server command arrives here (code 2).
  void OnMessageProcessed(std::int32_t commandCode, std::uintptr_t dataId,
                          const std::string& result) override;
  void OnSendMessageFailed(std::int32_t commandCode, std::uintptr_t dataId) override;

 private:
  struct ThreadStart;

  MessengerClient();

  void StartClientThread();
  static DWORD WINAPI ThreadProc(void* param);
  static DWORD WINAPI WatchdogProc(void* param);
  void RunThread();
  void RunConnectedLoop(HANDLE serverProcess);
  void RunTimerLoop();
  void WaitForIdleLibrary();

  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void HandleHandshake(WPARAM wParam, LPARAM lParam);
  void HandleCopyData(WPARAM wParam, LPARAM lParam);
  void Deliver(std::uint32_t id, ULONG_PTR copyDataCode);
  bool CreateClientWindow();
  void DestroyClientWindow();
  void SetClientWnd(HWND wnd) noexcept;

  void RegisterClient(ServerInstance instance);
  void ClientRegistered(ServerInstance instance);
  void ClientUnregistered(ServerInstance instance);
  void NotifyUnloading();
  void RepostQueuedMessages();
  HANDLE QueryServerProcessHandle() noexcept;
  std::shared_ptr<ServerMessageDispatcher> Dispatcher() const;
  bool CommandSourceAccepted(WPARAM wParam) const noexcept;

  std::atomic<bool> active_{false};
  std::atomic<HWND> clientWnd_{nullptr};
  PendingRequests requests_{::GetTickCount()};
  std::array<std::atomic<bool>, kServerInstanceCount> registered_{};
  std::array<std::atomic<HWND>, kServerInstanceCount> serverWnd_{};
  std::mutex threadLock_;
  HANDLE threadHandle_ = nullptr;
  mutable std::mutex dispatcherLock_;
  std::shared_ptr<ServerMessageDispatcher> dispatcher_;
  bool runningInConsole_ = false;
  std::atomic<int> state_{kStateNew};
  std::atomic<DWORD> serverProcessId_{0};
  std::atomic<DWORD> serverThreadId_{0};
  std::atomic<DWORD> clientThreadId_{0};
  std::atomic<bool> hasProcessHandle_{false};
  // Set once the thread has said it unloads: the hellos still queued before its quit find a
  // client that ends, not one to register.
  std::atomic<bool> ending_{false};
};

// True when the process's client exists and the thread is its client thread or the main
// server's thread (the hook procedures leave those threads alone).
bool IsMessengerThread(DWORD threadId) noexcept;
// The same for a client the caller already holds (null: false).
bool IsMessengerThread(const MessengerClient* client, DWORD threadId) noexcept;

}  // namespace cadrelle::messenger

#pragma once
// The center's end of the messenger: a thread with the message-only window
// "kzr_MessengerServerWindow", the list of registered client processes and the handlers by
// receiver name. Requests are handled on the server thread while the sender waits; a hook
// client's reply comes back in its send's answer (reply_area.h), and other replies, commands
// and deferred work go out from a bounded pool of workers so that neither the server thread
// nor the center's main thread ever waits on a client.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "center/messenger/message_handler.h"
#include "center/messenger/refusal_log.h"
#include "center/messenger/worker_pool.h"
#include "support/messenger/client_key.h"
#include "support/messenger/reply_area.h"
#include "support/messenger/wire_format.h"

namespace cadrelle::center {

// Who may send which codes to a receiver. Checked by the server before the receiver is
// called; a refused request reaches no receiver and is logged once per sender and kind.
struct HandlerAccess {
  // Codes the center only broadcasts to its own subscribers: never taken from a message.
  std::vector<std::int32_t> centerOnlyCodes;
  // Codes only the system's own programs may send (commands that control the center: exit,
  // reload, reading the pending context): a verified sender that runs from the center's
  // folder and is not the center's own process.
  bool allCodesOwnProgramsOnly = false;
  std::vector<std::int32_t> ownProgramCodes;
  // Codes only a verified sender may send (the hook libraries' reports and requests).
  bool allCodesVerifiedOnly = false;
  std::vector<std::int32_t> verifiedCodes;
  bool RequiresOwnProgram(std::int32_t code) const noexcept;
  bool IsCenterOnly(std::int32_t code) const noexcept;
  bool RequiresVerified(std::int32_t code) const noexcept;
};

class MessengerServer {
 public:
  struct Options {
    std::size_t maxWorkers = 8;
    // A command to every client goes out to all of them at once, on as many workers as there
    // are clients up to this many (a second wave would wait for the first one's sends).
    std::size_t maxBroadcastWorkers = 64;
    std::size_t maxQueuedJobs = 4096;
    UINT sweepIntervalMs = 1000;
  };

  MessengerServer();
  explicit MessengerServer(const Options& options);
  MessengerServer(const MessengerServer&) = delete;
  MessengerServer& operator=(const MessengerServer&) = delete;
  // Stops the thread (when running) and finishes the queued work.
  ~MessengerServer();

  // Starts the server thread; returns when its window exists (false when it could not be made).
  bool Start();
  // Ends the message loop, destroys the window and joins the thread.
  void Stop();

  HWND Window() const noexcept { return window_.load(); }
  DWORD ThreadId() const noexcept { return threadId_.load(); }

  // While not accepting, every request and registration is answered with 4 and nothing is sent.
  void SetAccepting(bool accepting) noexcept { accepting_ = accepting; }
  bool IsAccepting() const noexcept { return accepting_.load(); }
  // Registrations are refused (4) while the application is not running (starting up or
  // suspended); requests are still served.
  void SetApplicationRunning(bool running) noexcept { applicationRunning_ = running; }

  // Adds the handler under the receiver name (case-insensitive; empty = default receiver);
  // a name already present is not added again.
  void RegisterHandler(std::string_view name, std::shared_ptr<MessageHandler> handler,
                       HandlerAccess access = {});
  // Removes every entry that holds this handler.
  void UnregisterHandler(const std::shared_ptr<MessageHandler>& handler);

  // Sends a command to every registered client, each from a worker of its own (up to
  // Options::maxBroadcastWorkers at once).
  void Broadcast(std::string_view name, std::int32_t code, std::string_view data);
  // Sends a command to the process the window belongs to (or asks to be addressed as).
  void SendToWindow(HWND window, std::string_view name, std::int32_t code,
                    std::string_view data);
  void SendToProcess(DWORD processId, HWND window, std::string_view name, std::int32_t code,
                     std::string_view data);

  // Registers the hook-library client windows found among the message-only windows and
  // posts a greeting to every client window.
  void GreetClients();
  // Empties the client list and posts goodbye to each; with keep the list is kept for
  // PostFinalToKeptClients.
  void SayGoodbye(bool keep);
  void PostFinalToKeptClients();
  void RemoveClient(DWORD processId);

  bool IsClientRegistered(DWORD processId) const;
  HWND ClientWindow(DWORD processId) const;
  std::size_t ClientCount() const;

  // Where dropped and refused messages are reported (default: the debugger output).
  void SetLogSink(std::function<void(const std::string&)> sink);
  // Decides whether a process runs one of the system's own programs (default: its program
  // file lies in the same folder as the center's).
  void SetOwnProgramTest(std::function<bool(DWORD processId)> test);

  // Waits until the workers have delivered everything queued so far (tests, shutdown).
  void WaitForWorkers();

 private:
  struct ClientItem {
    HWND window = nullptr;
    bool lastIdValid = false;
    std::int32_t lastId = 0;
    // Proves the requests that carry it; handed over once by the client of this window.
    std::optional<messenger::ClientKey> key;
    // Where the replies to its keyed requests go (reply_area.h); given once per key. Shared:
    // the server thread writes it outside the lock while a sweep or goodbye may drop the entry.
    std::shared_ptr<messenger::ReplyAreaWriter> area;
    // The request whose reply the area holds: a retried delivery of it is answered from there.
    std::int32_t areaId = 0;
    // The area's handle in the client's process until the client shows that the answer naming
    // it arrived (its first request that reads the area); nothing once it did.
    HANDLE areaInClient = nullptr;
  };
  struct HandlerEntry {
    std::shared_ptr<MessageHandler> handler;
    HandlerAccess access;
  };

  void ThreadBody(HANDLE ready);
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleRegister(LPARAM lParam);
  LRESULT HandleRequest(WPARAM wParam, LPARAM lParam);
  // A registered client's key, taken once its registered window proved the handover.
  // The [process id, key] frame of a key handover or a reply area request; a malformed one is
  // logged as what it claimed to be and yields nothing.
  std::optional<messenger::KeyHandover> ReadHandoverFrame(const std::string& bytes, const char* what);
  LRESULT TakeClientKey(const std::string& bytes);
  // Whether the key is the one the registered process handed over.
  bool HoldsKey(DWORD processId, const messenger::ClientKey& key) const;
  // A reply area for the registered client whose key the frame carries; answers its handle in
  // the client's process (AreaHandleAnswer), or 0.
  LRESULT GiveReplyArea(const std::string& bytes);
  // Writes the reply into the client's area; true when the sender may read it there.
  bool ReplyInArea(DWORD processId, std::int32_t id, const std::string& frame);
  // Whether the client's area holds the reply to this request (a retried delivery).
  bool AreaHoldsReply(DWORD processId, std::int32_t id) const;
  // What a keyed request that carries its client's key says of the area's handle: one that
  // reads the area, that the answer naming the handle arrived; one of the plain kind that
  // names the client's window, that it was lost (a client with an area names its window only
  // in requests that read it). A lost handle is closed in the client's process, and the area
  // dropped.
  void SettleAreaHandle(DWORD processId, const messenger::ClientKey& key, bool readsArea, HWND replyTo);
  // Closes the handle in the client's process while it still names the area's section.
  void CloseLostAreaHandle(DWORD processId, HANDLE inClient, messenger::ReplyAreaWriter& area);
  void Sweep();
  void Log(const std::string& text);
  // Logs a refused request the first time this sender is refused at this receiver for this
  // kind of reason.
  void LogRefusal(const messenger::RequestFrame& request, int kind, const std::string& text);
  bool IsOwnProgram(DWORD processId);
  // Asks the window (on the server thread, while the sender waits in its send) whether the
  // frame is one its process is sending now; true when it answered the one-time value.
  bool ProveSender(HWND prover, const std::string& frame);
  // threadLimit: the jobs of a broadcast may take more workers than the pool's own limit;
  // targetProcess (commands): the send happens only while the target belongs to it.
  void Deliver(HWND target, ULONG_PTR code, std::string payload,
               std::shared_ptr<MessageHandler> deferred, std::int32_t command,
               std::string commandData, std::size_t threadLimit = 0, DWORD targetProcess = 0);
  void SendCommand(DWORD processId, HWND window, std::string_view name, std::int32_t code,
                   std::string_view data, std::size_t threadLimit);
  std::map<DWORD, ClientItem> SnapshotClients() const;

  Options options_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<DWORD> threadId_{0};
  DWORD creatingThreadId_ = 0;
  std::thread thread_;
  std::atomic<bool> accepting_{false};
  std::atomic<bool> applicationRunning_{false};
  std::atomic<bool> broadcasting_{false};

  mutable std::mutex handlerLock_;
  std::map<std::string, HandlerEntry> handlers_;  // keyed by the upper-cased name

  mutable std::mutex clientLock_;
  std::map<DWORD, ClientItem> clients_;
  std::map<DWORD, ClientItem> keptGoodbye_;
  bool hasKeptGoodbye_ = false;

  std::mutex configLock_;
  std::function<void(const std::string&)> logSink_;
  std::function<bool(DWORD)> ownProgramTest_;
  RefusalLog refusals_;
  std::mt19937 proofValues_{std::random_device{}() ^ ::GetTickCount()};  // the server thread's only

  std::unique_ptr<WorkerPool> workers_;
};

// Opens the process with duplicate rights and gives it a SYNCHRONIZE-only handle of this
// process; 0 on any failure.
HANDLE DuplicateCenterProcessHandle(DWORD processId) noexcept;

// True when the process's program file lies in the given folder (compared ignoring case).
bool ProcessRunsFromFolder(DWORD processId, const std::wstring& folder);

}  // namespace cadrelle::center

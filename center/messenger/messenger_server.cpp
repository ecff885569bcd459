#include "center/messenger/messenger_server.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "support/messenger/sender_proof.h"
#include "support/os/product_names.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

using messenger::HandshakeMessage;

namespace {

constexpr UINT_PTR kSweepTimerId = 1;

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::wstring LowerPath(std::wstring path) {
  for (wchar_t& c : path) c = static_cast<wchar_t>(::towlower(c));
  return path;
}

std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring OwnProgramFolder() {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  return FolderOf(std::wstring(path, n));
}

bool HasClass(HWND window, const wchar_t* className) noexcept {
  wchar_t name[64] = {};
  return ::GetClassNameW(window, name, 64) && std::wcscmp(name, className) == 0;
}

// Why a request was refused; a sender's refusals are logged once per receiver and reason.
enum RefusalKind : int {
  kRefusedReplyWindow = 1,
  kRefusedCenterOnly,
  kRefusedOwnProgram,
  kRefusedUnverified,
  kRefusedByReceiver,
  kDroppedFrameKind,
  kDroppedMalformed,
  kRefusedUnproven,
  kRefusedKeyStranger,
};

const char* RefusalReason(int kind) {
  switch (kind) {
    case kRefusedCenterOnly: return "only the center itself sends this";
    case kRefusedOwnProgram: return "not one of the system's programs";
    case kRefusedUnverified: return "the sender is not verified";
    case kRefusedUnproven: return "the sender did not prove the request its own";
    case kRefusedKeyStranger: return "a key frame from a process that is not a registered client";
    default: return "refused by the receiver";
  }
}

// The line of a refused request; the receiver name comes from the sender and goes into a
// log whose fields are split at semicolons.
std::string RefusedCommandText(const messenger::RequestFrame& request, std::string_view reason) {
  std::string receiver = request.receiver.substr(0, 64);
  for (char& c : receiver)
    if (static_cast<unsigned char>(c) < 0x20 || c == ';' || c == '\'') c = ' ';
  return "refused: command " + std::to_string(request.code) + " to '" + receiver + "' from process " +
         std::to_string(request.senderProcessId) + ": " + std::string(reason);
}

// Closes a handle in another process (opened PROCESS_DUP_HANDLE). Moved into this process and
// closed here: Wine refuses DUPLICATE_CLOSE_SOURCE without a target process.
void CloseHandleInProcess(HANDLE process, HANDLE value) noexcept {
  HANDLE moved = nullptr;
  if (::DuplicateHandle(process, value, ::GetCurrentProcess(), &moved, 0, FALSE,
                        DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS))
    ::CloseHandle(moved);
}

DWORD WindowProcess(HWND window) noexcept {
  DWORD pid = 0;
  if (!window || !::GetWindowThreadProcessId(window, &pid)) return 0;
  return pid;
}

}  // namespace

bool RequestContext::SenderOwnsWindow(HWND window) const noexcept {
  return window && senderProcessId != 0 &&
         messenger::AddressedProcessOf(window) == senderProcessId;
}

bool RequestContext::VerifiedSenderOwnsWindow(HWND window) const noexcept {
  return VerifiedSenderOwnsWindow(window, nullptr);
}

bool RequestContext::VerifiedSenderOwnsWindow(HWND window, bool* exists) const noexcept {
  DWORD owner = 0;
  const bool live = window && ::GetWindowThreadProcessId(window, &owner) != 0;
  if (exists) *exists = live;
  return verified && live && senderProcessId != 0 && owner == senderProcessId;
}

namespace {
bool Lists(const std::vector<std::int32_t>& codes, std::int32_t code) noexcept {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}
}  // namespace

bool HandlerAccess::RequiresOwnProgram(std::int32_t code) const noexcept {
  return allCodesOwnProgramsOnly || Lists(ownProgramCodes, code);
}

bool HandlerAccess::IsCenterOnly(std::int32_t code) const noexcept { return Lists(centerOnlyCodes, code); }

bool HandlerAccess::RequiresVerified(std::int32_t code) const noexcept {
  return allCodesVerifiedOnly || Lists(verifiedCodes, code);
}

HANDLE DuplicateCenterProcessHandle(DWORD processId) noexcept {
  if (processId == 0) return nullptr;
  win::Handle target(::OpenProcess(PROCESS_DUP_HANDLE, FALSE, processId));
  if (!target) return nullptr;
  HANDLE duplicated = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), target.get(), &duplicated,
                         SYNCHRONIZE, FALSE, 0))
    return nullptr;
  return duplicated;
}

bool ProcessRunsFromFolder(DWORD processId, const std::wstring& folder) {
  if (processId == 0 || folder.empty()) return false;
  win::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return false;
  return LowerPath(FolderOf(std::wstring(path, size))) == LowerPath(folder);
}

MessengerServer::MessengerServer() : MessengerServer(Options{}) {}

MessengerServer::MessengerServer(const Options& options)
    : options_(options),
      creatingThreadId_(::GetCurrentThreadId()),
      workers_(std::make_unique<WorkerPool>(options.maxWorkers, options.maxQueuedJobs)) {}

MessengerServer::~MessengerServer() {
  Stop();
  workers_.reset();  // finishes what is queued
}

// ---- thread and window ----------------------------------------------------------------------

bool MessengerServer::Start() {
  if (thread_.joinable()) return Window() != nullptr;
  win::Handle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ready) return false;
  HANDLE readyEvent = ready.get();
  thread_ = std::thread([this, readyEvent] { ThreadBody(readyEvent); });
  ::WaitForSingleObject(readyEvent, INFINITE);
  if (!Window()) {
    thread_.join();
    return false;
  }
  return true;
}

void MessengerServer::Stop() {
  if (!thread_.joinable()) return;
  if (HWND wnd = Window()) ::PostMessageW(wnd, WM_CLOSE, 0, 0);
  if (DWORD tid = ThreadId()) ::PostThreadMessageW(tid, WM_QUIT, 0, 0);
  thread_.join();
  accepting_ = false;
}

void MessengerServer::ThreadBody(HANDLE ready) {
  threadId_ = ::GetCurrentThreadId();
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &MessengerServer::WndProc;
  wc.hInstance = instance;
  wc.lpszClassName = messenger::kServerWindowClass;
  ::RegisterClassExW(&wc);  // fails harmlessly when an earlier server registered it
  HWND wnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, messenger::kServerWindowClass, L"", WS_POPUP, 0,
                               0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  if (!wnd) {
    threadId_ = 0;
    ::SetEvent(ready);
    return;
  }
  messenger::AllowMessengerMessages(wnd);
  ::SetTimer(wnd, kSweepTimerId, options_.sweepIntervalMs, nullptr);
  window_ = wnd;
  ::SetEvent(ready);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  ::KillTimer(wnd, kSweepTimerId);
  window_ = nullptr;
  ::SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
  ::DestroyWindow(wnd);
  threadId_ = 0;
}

LRESULT CALLBACK MessengerServer::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    if (msg == WM_NCCREATE) {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<MessengerServer*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self) return self->HandleMessage(wnd, msg, wParam, lParam);
  } catch (...) {
    return 0;
  }
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT MessengerServer::HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT handshake = HandshakeMessage();
  if (handshake && msg == handshake) {
    if (wParam == messenger::kHandshakeRegister) return HandleRegister(lParam);
    if (wParam == messenger::kHandshakeProcessHandle)
      return reinterpret_cast<LRESULT>(DuplicateCenterProcessHandle(static_cast<DWORD>(lParam)));
    return 0;
  }
  switch (msg) {
    case WM_CLOSE:
      ::PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      return 1;
    case WM_ENDSESSION:
      return 0;
    case WM_COPYDATA:
      return HandleRequest(wParam, lParam);
    case WM_TIMER:
      if (wParam == kSweepTimerId) Sweep();
      return 0;
    default:
      return ::DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

// ---- registration ---------------------------------------------------------------------------

LRESULT MessengerServer::HandleRegister(LPARAM lParam) {
  if (!accepting_ || !applicationRunning_) return messenger::kRegisterRefused;
  HWND client = reinterpret_cast<HWND>(lParam);
  if (!client || !::IsWindow(client)) return messenger::kRegisterNoClient;
  const DWORD pid = WindowProcess(client);
  // Only hook-library client windows register; any other window would make the server send
  // its commands to a stranger.
  if (pid == 0 || !HasClass(client, kMessengerClientClassName))
    return messenger::kRegisterNoClient;
  std::lock_guard<std::mutex> lock(clientLock_);
  auto it = clients_.find(pid);
  if (it != clients_.end()) {
    // Another window is another client: the key of the one before proves nothing now, and its
    // area goes with it.
    if (it->second.window != client) {
      it->second.key.reset();
      it->second.area.reset();
      it->second.areaInClient = nullptr;
    }
    it->second.window = client;
  } else {
    ClientItem item;
    item.window = client;
    clients_.emplace(pid, item);
  }
  return messenger::kRegistered;
}

void MessengerServer::Sweep() {
  std::lock_guard<std::mutex> lock(clientLock_);
  for (auto it = clients_.begin(); it != clients_.end();) {
    if (WindowProcess(it->second.window) != it->first)
      it = clients_.erase(it);
    else
      ++it;
  }
}

bool MessengerServer::IsClientRegistered(DWORD processId) const {
  std::lock_guard<std::mutex> lock(clientLock_);
  return clients_.count(processId) != 0;
}

HWND MessengerServer::ClientWindow(DWORD processId) const {
  std::lock_guard<std::mutex> lock(clientLock_);
  auto it = clients_.find(processId);
  return it == clients_.end() ? nullptr : it->second.window;
}

std::size_t MessengerServer::ClientCount() const {
  std::lock_guard<std::mutex> lock(clientLock_);
  return clients_.size();
}

std::map<DWORD, MessengerServer::ClientItem> MessengerServer::SnapshotClients() const {
  std::lock_guard<std::mutex> lock(clientLock_);
  return clients_;
}

// ---- handlers -------------------------------------------------------------------------------

void MessengerServer::RegisterHandler(std::string_view name,
                                      std::shared_ptr<MessageHandler> handler,
                                      HandlerAccess access) {
  if (!handler) return;
  std::lock_guard<std::mutex> lock(handlerLock_);
  handlers_.emplace(UpperAscii(name), HandlerEntry{std::move(handler), std::move(access)});
}

void MessengerServer::UnregisterHandler(const std::shared_ptr<MessageHandler>& handler) {
  std::lock_guard<std::mutex> lock(handlerLock_);
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    if (it->second.handler == handler)
      it = handlers_.erase(it);
    else
      ++it;
  }
}

void MessengerServer::SetLogSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(configLock_);
  logSink_ = std::move(sink);
}

void MessengerServer::SetOwnProgramTest(std::function<bool(DWORD)> test) {
  std::lock_guard<std::mutex> lock(configLock_);
  ownProgramTest_ = std::move(test);
}

void MessengerServer::LogRefusal(const messenger::RequestFrame& request, int kind, const std::string& text) {
  const auto verdict = refusals_.Note(request.senderProcessId, UpperAscii(request.receiver), kind);
  if (verdict == RefusalLog::Verdict::kSkip) return;
  Log(text);
  if (verdict == RefusalLog::Verdict::kLogLast) Log("refused: further refusals are not logged");
}

void MessengerServer::Log(const std::string& text) {
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(configLock_);
    sink = logSink_;
  }
  try {
    if (sink)
      sink(text);
    else
      ::OutputDebugStringA(("messenger server: " + text + "\n").c_str());
  } catch (...) {
  }
}

bool MessengerServer::IsOwnProgram(DWORD processId) {
  std::function<bool(DWORD)> test;
  {
    std::lock_guard<std::mutex> lock(configLock_);
    test = ownProgramTest_;
  }
  if (test) return test(processId);
  static const std::wstring folder = OwnProgramFolder();
  return ProcessRunsFromFolder(processId, folder);
}

// ---- requests -------------------------------------------------------------------------------

LRESULT MessengerServer::HandleRequest(WPARAM wParam, LPARAM lParam) {
  if (!accepting_) return messenger::kRequestNotAccepted;
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!cds) return 0;
  const ULONG_PTR copyCode = cds->dwData;
  const std::string bytes = messenger::CopyDataBytes(lParam);
  HWND replyTo = reinterpret_cast<HWND>(wParam);

  if (copyCode == messenger::kCopyDataKeyHandover) return TakeClientKey(bytes);
  if (copyCode == messenger::kCopyDataReplyAreaRequest) return GiveReplyArea(bytes);
  // A keyed request: the key and the request frame inside, which everything below reads (the
  // question, when the key does not serve, asks about that frame).
  std::optional<messenger::KeyedRequest> keyedFrame;
  const bool readsArea = copyCode == messenger::kCopyDataKeyedAreaRequest;
  if (copyCode == messenger::kCopyDataKeyedRequest || readsArea) {
    keyedFrame = messenger::ReadKeyedRequest(bytes);
    if (!keyedFrame) {
      if (refusals_.Note(static_cast<DWORD>(bytes.size()), "", kDroppedMalformed) != RefusalLog::Verdict::kSkip)
        Log("dropped: malformed keyed request of " + std::to_string(bytes.size()) + " bytes");
      return 1;
    }
  } else if (copyCode != messenger::kCopyDataRequest) {
    // Frames nobody can be held to account for are logged once per kind, not once each.
    if (refusals_.Note(static_cast<DWORD>(copyCode), "", kDroppedFrameKind) != RefusalLog::Verdict::kSkip)
      Log("dropped: unknown frame kind " + std::to_string(copyCode));
    return 1;
  }
  const std::string& frame = keyedFrame ? keyedFrame->frame : bytes;
  // The reply goes back as the reply to a plain request, which is what a client reads.
  const ULONG_PTR replyCode = keyedFrame ? messenger::kCopyDataRequest : copyCode;
  const messenger::RequestFrame request = messenger::ReadRequest(frame);
  if (!request.complete) {
    // Without all fields the sender cannot be checked, so nothing goes back either.
    if (refusals_.Note(static_cast<DWORD>(bytes.size()), "", kDroppedMalformed) != RefusalLog::Verdict::kSkip)
      Log("dropped: malformed request of " + std::to_string(bytes.size()) + " bytes");
    return 1;
  }

  // Only a registered client hands over a key, so only one sends keyed requests. A key proves
  // the request when it is the one its process handed over; one with the id -1 is asked about
  // all the same, since only the id tells a retried delivery from the first.
  bool keyed = false;
  if (keyedFrame) {
    if (!IsClientRegistered(request.senderProcessId)) {
      LogRefusal(request, kRefusedKeyStranger, RefusedCommandText(request, RefusalReason(kRefusedKeyStranger)));
      return 0;
    }
    keyed = request.id != messenger::kNoRequestId && HoldsKey(request.senderProcessId, keyedFrame->key);
    // Before the answer: once its send returned, a client that lost its area's handle no
    // longer has it.
    SettleAreaHandle(request.senderProcessId, keyedFrame->key, readsArea, replyTo);
  }
  const auto proven = [&](HWND prover) { return keyed || ProveSender(prover, frame); };

  RequestContext context;
  context.senderProcessId = request.senderProcessId;
  // The window that can prove the sender: the named reply window, or for a request that wants
  // no reply the registered client window of the process it names (checked at registration,
  // swept when it changes hands).
  HWND prover = nullptr;
  // The reply can come back in the send's answer: the registered client names its own window,
  // proved by its key, and reads its area.
  bool answerInArea = false;
  if (replyTo) {
    // Anyone can send WM_COPYDATA: a named reply window must belong to the process the
    // request names, or the server would answer (and act for) a stranger.
    bool known = false;
    {
      std::lock_guard<std::mutex> lock(clientLock_);
      auto it = clients_.find(request.senderProcessId);
      known = it != clients_.end() && it->second.window == replyTo;
    }
    answerInArea = known && keyed && readsArea;
    if (!known &&
        (WindowProcess(replyTo) != request.senderProcessId || request.senderProcessId == 0)) {
      LogRefusal(request, kRefusedReplyWindow,
                 "refused: reply window does not belong to process " + std::to_string(request.senderProcessId));
      return 0;
    }
    prover = replyTo;
    context.senderWindow = replyTo;
    context.verified = true;
  } else if (request.senderProcessId != 0) {
    std::lock_guard<std::mutex> lock(clientLock_);
    auto it = clients_.find(request.senderProcessId);
    if (it != clients_.end()) prover = it->second.window;
  }

  // The duplicate test; the id becomes the process's last one only once the request passed
  // its receiver's rules, so that a stranger naming the process cannot make its next request
  // look like a duplicate.
  bool duplicate = false;
  const bool tracksId = request.id != messenger::kNoRequestId && request.senderProcessId != 0;
  if (tracksId) {
    std::lock_guard<std::mutex> lock(clientLock_);
    auto it = clients_.find(request.senderProcessId);
    duplicate = it != clients_.end() && it->second.lastIdValid && it->second.lastId == request.id;
  }

  std::string result;
  bool deferred = false;
  std::shared_ptr<MessageHandler> handler;
  LRESULT answer = 1;
  if (duplicate) {
    // Its first delivery's answer may not have reached the client (its send gave up): the
    // area still holds that reply.
    if (answerInArea && AreaHoldsReply(request.senderProcessId, request.id)) answer = messenger::kRepliedInArea;
    replyTo = nullptr;
  } else {
    HandlerEntry entry;
    {
      std::lock_guard<std::mutex> lock(handlerLock_);
      auto it = handlers_.find(UpperAscii(request.receiver));
      if (it != handlers_.end()) entry = it->second;
    }
    int refusal = 0;
    if (entry.handler) {
      if (entry.access.IsCenterOnly(request.code)) {
        refusal = kRefusedCenterOnly;
      } else if (entry.access.RequiresOwnProgram(request.code)) {
        // A request can name the center's own window and process id: the center never sends
        // its own commands through the messenger, so that claim is refused too.
        if (request.senderProcessId == ::GetCurrentProcessId() || !IsOwnProgram(request.senderProcessId))
          refusal = kRefusedOwnProgram;
        else if (!prover)
          refusal = kRefusedUnverified;
        else if (!proven(prover))
          refusal = kRefusedUnproven;
        context.verified = context.ownProgram = refusal == 0;
      } else if (entry.access.RequiresVerified(request.code)) {
        if (!prover)
          refusal = kRefusedUnverified;
        else if (!proven(prover))
          refusal = kRefusedUnproven;
        context.verified = refusal == 0;
      }
      if (context.verified && !context.senderWindow) context.senderWindow = prover;
    }
    if (refusal) {
      LogRefusal(request, refusal, RefusedCommandText(request, RefusalReason(refusal)));
      entry.handler = nullptr;
      // The named window said that it did not send this: a reply would hand it a result (under
      // an id the stranger chose) for a request of its own.
      if (refusal == kRefusedUnproven) replyTo = nullptr;
    } else if (tracksId) {
      std::lock_guard<std::mutex> lock(clientLock_);
      auto it = clients_.find(request.senderProcessId);
      if (it != clients_.end()) {
        it->second.lastId = request.id;
        it->second.lastIdValid = true;
      }
    }
    if (entry.handler) {
      handler = entry.handler;
      int answer = kNotifyNothing;
      try {
        answer = handler->Notify(request.code, request.data, result, context);
      } catch (...) {
        answer = kNotifyNothing;
      }
      deferred = answer == kNotifyDeferred;
      if (answer == kNotifyRefused) {
        LogRefusal(request, kRefusedByReceiver, RefusedCommandText(request, RefusalReason(kRefusedByReceiver)));
        result.clear();
      }
    }
  }

  std::string payload;
  if (replyTo) payload = messenger::PackReply(request.id, result);
  // No second message and no worker: the client reads the reply once its send returned.
  if (replyTo && answerInArea && ReplyInArea(request.senderProcessId, request.id, payload)) {
    answer = messenger::kRepliedInArea;
    replyTo = nullptr;
    payload.clear();
  }
  ::ReplyMessage(answer);

  if (replyTo || deferred) {
    Deliver(replyTo, replyCode, std::move(payload), deferred ? handler : nullptr, request.code,
            deferred ? request.data : std::string());
  }
  return answer;
}

void MessengerServer::Deliver(HWND target, ULONG_PTR code, std::string payload,
                              std::shared_ptr<MessageHandler> deferred, std::int32_t command,
                              std::string commandData, std::size_t threadLimit, DWORD targetProcess) {
  HWND server = Window();
  auto job = [target, code, server, payload = std::move(payload), deferred = std::move(deferred),
              command, commandData = std::move(commandData), targetProcess] {
    // A command goes only to a window that still belongs to the client's process (the
    // sweep drops a client whose window changed hands, but only once a second).
    if (target && (!targetProcess || WindowProcess(target) == targetProcess)) {
      // Patient: sent once, and a client's thread that sat idle counts as hung while it wakes.
      messenger::SendCopyData(target, reinterpret_cast<WPARAM>(server), code, payload,
                              messenger::kServerSendTimeoutMs, nullptr, messenger::kSendPatient);
    }
    if (deferred) {
      try {
        deferred->ProcessDeferred(command, commandData);
      } catch (...) {
      }
    }
  };
  if (!workers_->Submit(std::move(job), threadLimit)) Log("dropped: worker queue full");
}

std::optional<messenger::KeyHandover> MessengerServer::ReadHandoverFrame(const std::string& bytes,
                                                                        const char* what) {
  auto handover = messenger::ReadKeyHandover(bytes);
  if (!handover &&
      refusals_.Note(static_cast<DWORD>(bytes.size()), "", kDroppedMalformed) != RefusalLog::Verdict::kSkip)
    Log(std::string("dropped: malformed ") + what + " of " + std::to_string(bytes.size()) + " bytes");
  return handover;
}

LRESULT MessengerServer::TakeClientKey(const std::string& bytes) {
  const auto handover = ReadHandoverFrame(bytes, "key handover");
  if (!handover) return 0;
  const DWORD pid = handover->senderProcessId;
  const HWND prover = ClientWindow(pid);
  int refusal = 0;
  if (!prover)
    refusal = kRefusedKeyStranger;
  else if (!ProveSender(prover, bytes))
    refusal = kRefusedUnproven;
  if (refusal) {
    if (refusals_.Note(pid, "", refusal) != RefusalLog::Verdict::kSkip)
      Log("refused: key handover from process " + std::to_string(pid) + ": " + RefusalReason(refusal));
    return 0;
  }
  std::lock_guard<std::mutex> lock(clientLock_);
  auto it = clients_.find(pid);
  // Registered again with another window while the question was out: that client hands over
  // its own key.
  if (it == clients_.end() || it->second.window != prover) return 0;
  it->second.key = handover->key;
  // The client asks for an area with each new key and reads none from before.
  it->second.area.reset();
  it->second.areaInClient = nullptr;
  return messenger::kKeyTaken;
}

LRESULT MessengerServer::GiveReplyArea(const std::string& bytes) {
  const auto request = ReadHandoverFrame(bytes, "reply area request");
  if (!request) return 0;
  const DWORD pid = request->senderProcessId;
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    auto it = clients_.find(pid);
    // One area per key: a second request would leave the client reading an area that the
    // server no longer writes.
    if (it != clients_.end() && it->second.key && !it->second.area &&
        messenger::SameKey(*it->second.key, request->key))
      window = it->second.window;
  }
  if (!window) {
    if (refusals_.Note(pid, "", kRefusedKeyStranger) != RefusalLog::Verdict::kSkip)
      Log("refused: reply area for process " + std::to_string(pid) + ": not a registered client with this key");
    return 0;
  }
  auto area = std::make_shared<messenger::ReplyAreaWriter>();
  win::Handle client(::OpenProcess(PROCESS_DUP_HANDLE, FALSE, pid));
  HANDLE inClient = nullptr;
  // The client's handle maps the area for reading only, and the server reads nothing from it.
  if (!area->Valid() || !client ||
      !::DuplicateHandle(::GetCurrentProcess(), area->Section(), client.get(), &inClient, FILE_MAP_READ, FALSE, 0))
    return 0;
  std::lock_guard<std::mutex> lock(clientLock_);
  auto it = clients_.find(pid);
  if (it == clients_.end() || it->second.window != window || it->second.area ||
      !it->second.key || !messenger::SameKey(*it->second.key, request->key)) {
    CloseHandleInProcess(client.get(), inClient);
    return 0;
  }
  it->second.area = std::move(area);
  it->second.areaId = messenger::kNoRequestId;
  // The client may give up its send before this answer comes and never learn the value.
  it->second.areaInClient = inClient;
  return messenger::AreaHandleAnswer(inClient);
}

bool MessengerServer::ReplyInArea(DWORD processId, std::int32_t id, const std::string& frame) {
  std::shared_ptr<messenger::ReplyAreaWriter> area;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    auto it = clients_.find(processId);
    if (it == clients_.end() || !it->second.area) return false;
    area = it->second.area;
  }
  if (!area->Write(id, frame)) return false;
  std::lock_guard<std::mutex> lock(clientLock_);
  auto it = clients_.find(processId);
  if (it != clients_.end() && it->second.area == area) it->second.areaId = id;
  return true;
}

bool MessengerServer::AreaHoldsReply(DWORD processId, std::int32_t id) const {
  std::lock_guard<std::mutex> lock(clientLock_);
  auto it = clients_.find(processId);
  return it != clients_.end() && it->second.area && it->second.areaId == id;
}

void MessengerServer::SettleAreaHandle(DWORD processId, const messenger::ClientKey& key, bool readsArea,
                                       HWND replyTo) {
  HANDLE lost = nullptr;
  std::shared_ptr<messenger::ReplyAreaWriter> area;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    auto it = clients_.find(processId);
    // Only the client's key says anything of the client's handle: a stranger's frame in its
    // name leaves it alone.
    if (it == clients_.end() || !it->second.areaInClient || !it->second.key ||
        !messenger::SameKey(*it->second.key, key))
      return;
    if (readsArea) {
      // The client holds the handle knowingly now and closes it itself with its key.
      it->second.areaInClient = nullptr;
      return;
    }
    // A request that wants no reply names no window whether the client holds an area or not.
    if (!replyTo || replyTo != it->second.window) return;
    lost = std::exchange(it->second.areaInClient, nullptr);
    area = std::move(it->second.area);
  }
  // The client reads no area under this key: the server writes none for it any more.
  if (area) CloseLostAreaHandle(processId, lost, *area);
}

void MessengerServer::CloseLostAreaHandle(DWORD processId, HANDLE inClient, messenger::ReplyAreaWriter& area) {
  win::Handle client(::OpenProcess(PROCESS_DUP_HANDLE, FALSE, processId));
  HANDLE copy = nullptr;
  if (!client ||
      !::DuplicateHandle(client.get(), inClient, ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return;
  // A client that got the answer but could not map the area closed the handle itself, and the
  // value may name something else of its own by now: only a value through which a mark just
  // written into the area reads back is the area's, and only that one is closed.
  const messenger::ReplyAreaReader seen(copy);
  const auto markId = static_cast<std::int32_t>(proofValues_());
  std::string mark(8, '\0');
  for (char& c : mark) c = static_cast<char>(proofValues_());
  if (!seen.Valid() || !area.Write(markId, mark) || seen.Read(markId) != mark) return;
  CloseHandleInProcess(client.get(), inClient);
}

bool MessengerServer::HoldsKey(DWORD processId, const messenger::ClientKey& key) const {
  std::lock_guard<std::mutex> lock(clientLock_);
  auto it = clients_.find(processId);
  return it != clients_.end() && it->second.key && messenger::SameKey(*it->second.key, key);
}

bool MessengerServer::ProveSender(HWND prover, const std::string& frame) {
  // A value the window's procedure cannot know beforehand, and never 1 (what a window answers
  // to every WM_COPYDATA it takes).
  const auto value = static_cast<std::int32_t>(0x10000u + proofValues_() % 0x7FFE0000u);
  return messenger::AskSenderProof(prover, Window(), value, frame);
}

void MessengerServer::WaitForWorkers() { workers_->WaitIdle(); }

// ---- commands -------------------------------------------------------------------------------

void MessengerServer::Broadcast(std::string_view name, std::int32_t code, std::string_view data) {
  if (!accepting_) return;
  const auto snapshot = SnapshotClients();
  const std::size_t workers = std::min(snapshot.size(), options_.maxBroadcastWorkers);
  broadcasting_ = true;
  try {
    // The snapshot's process ids, not a look at each client window from here: that look
    // (a trip to the window system per client) is made by each command's worker, side by
    // side, before its send (Deliver).
    for (const auto& [pid, item] : snapshot) SendCommand(pid, item.window, name, code, data, workers);
  } catch (...) {
    broadcasting_ = false;
    throw;
  }
  broadcasting_ = false;
}

void MessengerServer::SendToWindow(HWND window, std::string_view name, std::int32_t code,
                                   std::string_view data) {
  if (!accepting_ || !window) return;
  const DWORD pid = messenger::AddressedProcessOf(window);
  if (pid == 0) return;
  SendToProcess(pid, window, name, code, data);
}

void MessengerServer::SendToProcess(DWORD processId, HWND window, std::string_view name,
                                    std::int32_t code, std::string_view data) {
  SendCommand(processId, window, name, code, data, 0);
}

void MessengerServer::SendCommand(DWORD processId, HWND window, std::string_view name, std::int32_t code,
                                  std::string_view data, std::size_t threadLimit) {
  if (!accepting_ || processId == 0) return;
  HWND target = ClientWindow(processId);
  if (!target) return;
  std::string payload = messenger::PackCommand(PackedHandle(window), name, code, data);
  const DWORD caller = ::GetCurrentThreadId();
  if (caller == ThreadId() || caller == creatingThreadId_ || broadcasting_) {
    Deliver(target, messenger::kCopyDataCommand, std::move(payload), nullptr, 0, {}, threadLimit, processId);
  } else {
    messenger::SendCopyData(target, reinterpret_cast<WPARAM>(Window()),
                            messenger::kCopyDataCommand, payload,
                            messenger::kServerSendTimeoutMs, nullptr, messenger::kSendPatient);
  }
}

// ---- greetings ------------------------------------------------------------------------------

void MessengerServer::GreetClients() {
  HWND server = Window();
  const UINT handshake = HandshakeMessage();
  if (!server || !handshake) return;
  const WPARAM hello = MAKEWPARAM(messenger::kHandshakeHello, 0);
  HWND candidate = nullptr;
  // Bounded walk over the message-only windows of the desktop.
  for (int i = 0; i < 100000; ++i) {
    candidate = ::FindWindowExW(HWND_MESSAGE, candidate, nullptr, nullptr);
    if (!candidate) break;
    if (HasClass(candidate, kMessengerClientClassName)) {
      DWORD_PTR answer = 0;
      ::SendMessageTimeoutW(server, handshake, messenger::kHandshakeRegister,
                            reinterpret_cast<LPARAM>(candidate), messenger::kSendPatient,
                            messenger::kHandshakeTimeoutMs, &answer);
      ::PostMessageW(candidate, handshake, hello, reinterpret_cast<LPARAM>(server));
    } else if (HasClass(candidate, kConfigMessengerClientClassName)) {
      ::PostMessageW(candidate, handshake, hello, reinterpret_cast<LPARAM>(server));
    }
  }
}

void MessengerServer::SayGoodbye(bool keep) {
  std::map<DWORD, ClientItem> snapshot;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    snapshot.swap(clients_);
    if (keep) {
      keptGoodbye_ = snapshot;
      hasKeptGoodbye_ = true;
    }
  }
  const UINT handshake = HandshakeMessage();
  for (const auto& [pid, item] : snapshot)
    ::PostMessageW(item.window, handshake, MAKEWPARAM(messenger::kHandshakeGoodbye, 0), 0);
}

void MessengerServer::PostFinalToKeptClients() {
  std::map<DWORD, ClientItem> kept;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    if (!hasKeptGoodbye_) return;
    kept.swap(keptGoodbye_);
    hasKeptGoodbye_ = false;
  }
  const UINT handshake = HandshakeMessage();
  for (const auto& [pid, item] : kept)
    ::PostMessageW(item.window, handshake, messenger::kHandshakeQuit, 0);
}

void MessengerServer::RemoveClient(DWORD processId) {
  if (!accepting_) return;
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    auto it = clients_.find(processId);
    if (it == clients_.end()) return;
    window = it->second.window;
    clients_.erase(it);
  }
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutW(window, HandshakeMessage(), MAKEWPARAM(messenger::kHandshakeGoodbye, 0),
                        0, SMTO_BLOCK | SMTO_ABORTIFHUNG, messenger::kHandshakeTimeoutMs,
                        &answer);
}

}  // namespace cadrelle::center

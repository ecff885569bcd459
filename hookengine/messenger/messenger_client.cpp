#include "hookengine/messenger/messenger_client.h"

#include <utility>
#include <vector>

#include "support/objects/process_current.h"
#include "support/os/busy_counter.h"
#include "support/os/library_module.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"

namespace cadrelle::messenger {

namespace {

constexpr wchar_t kClientWindowClass[] = L"kzr_MessengerClientWindow";
constexpr DWORD kWatchdogIntervalMs = 10000;
constexpr UINT kServerCheckIntervalMs = 5000;
// All retries of one delivery together stay within a few seconds, so that a hung or busy
// center never holds up the requests queued behind it for long.
constexpr DWORD kDeliveryBudgetMs = 3000;
constexpr int kMaxDeliveryTries = 1000;

ProcessCurrent<MessengerClient> g_current;

void LogDropped(const char* what) noexcept { ::OutputDebugStringA(what); }

// Takes a reference on the library for a thread that must outlive the caller; null when the
// code lives in the program itself.
HMODULE PinOwnLibrary() noexcept {
  HMODULE module = LibraryModule();
  if (!module || module == ::GetModuleHandleW(nullptr)) return nullptr;
  HMODULE pinned = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&LibraryModule), &pinned);
  return pinned;
}

[[noreturn]] void LeaveThread(HMODULE pinned, DWORD code) noexcept {
  if (pinned) ::FreeLibraryAndExitThread(pinned, code);
  ::ExitThread(code);
}

bool RegisterClientClass() noexcept {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = LibraryModule();
  wc.lpszClassName = kClientWindowClass;
  if (::RegisterClassExW(&wc)) return true;
  if (::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  // An earlier copy of the library may have left its class behind; take it over.
  ::UnregisterClassW(kClientWindowClass, wc.hInstance);
  return ::RegisterClassExW(&wc) != 0;
}

}  // namespace

MessengerClient::MessengerClient() {
  HWND console = ::GetConsoleWindow();
  runningInConsole_ = console != nullptr;
}

MessengerClient::~MessengerClient() = default;

std::shared_ptr<MessengerClient> MessengerClient::Create() {
  std::shared_ptr<MessengerClient> client(new MessengerClient());
  g_current.Set(client);
  client->UpdateServerWnd(ServerInstance::kMain);
  if (client->IsServerWindowAlive(ServerInstance::kMain)) client->active_ = true;
  client->StartClientThread();
  return client;
}

std::shared_ptr<MessengerClient> MessengerClient::Current() noexcept {
  return g_current.Get();
}

void MessengerClient::ReleaseCurrent() noexcept {
  g_current.Release();
}

bool IsMessengerThread(DWORD threadId) noexcept {
  return IsMessengerThread(MessengerClient::Current().get(), threadId);
}

bool IsMessengerThread(const MessengerClient* client, DWORD threadId) noexcept {
  return client && threadId != 0 &&
         (threadId == client->GetClientThreadId() || threadId == client->GetServerThreadId());
}

// ---- sending --------------------------------------------------------------------------------

void MessengerClient::SendMessage(std::string_view receiver, std::int32_t commandCode,
                                  std::string_view commandData, std::uintptr_t dataId,
                                  std::shared_ptr<MessageSender> sender, ServerInstance instance) {
  if (!active_) return;
  HWND wnd = nullptr;
  // Read under the requests' lock: a window made since then reposts what is still queued.
  const auto id = requests_.Add(receiver, commandCode, commandData, dataId, std::move(sender), instance, [&] {
    wnd = clientWnd_.load();
    return wnd != nullptr;
  });
  // A duplicate id (only after the counter wrapped past a request still pending) was refused.
  if (!id) return;
  // The window went away in between; the thread's start reposts what is still queued.
  if (wnd && !::PostMessageW(wnd, kDeliverMessage, *id, kCopyDataRequest)) requests_.Unqueue(*id);
}

void MessengerClient::SendMessage(std::wstring_view receiver, std::int32_t commandCode,
                                  std::wstring_view commandData, std::uintptr_t dataId,
                                  std::shared_ptr<MessageSender> sender, ServerInstance instance) {
  if (!active_) return;
  SendMessage(std::string_view(WideToAnsi(receiver)), commandCode,
              std::string_view(WideToAnsi(commandData)), dataId, std::move(sender), instance);
}

void MessengerClient::Deliver(std::uint32_t id, ULONG_PTR copyDataCode) {
  requests_.Deliver(
      id, copyDataCode, [this](ServerInstance instance) { return GetServerWnd(instance); },
      // A request that nobody waits for names no window, so that no reply comes for it (the
      // server answers every request that names one): the center proves its sender by asking
      // this client's registered window instead (sender_proof.h).
      [this](bool hasSender) { return hasSender ? reinterpret_cast<WPARAM>(GetClientWnd()) : WPARAM{0}; },
      {kMaxDeliveryTries, kDeliveryBudgetMs});
}

void MessengerClient::RepostQueuedMessages() {
  HWND wnd = GetClientWnd();
  if (!wnd) return;
  requests_.RepostUndelivered([wnd](std::uint32_t id, ULONG_PTR code) {
    return ::PostMessageW(wnd, kDeliverMessage, id, static_cast<LPARAM>(code)) != FALSE;
  });
}

void MessengerClient::CancelPendingMessages() { requests_.CancelAll(); }

size_t MessengerClient::PendingCount() const { return requests_.Count(); }

// ---- registration ---------------------------------------------------------------------------

void MessengerClient::RegisterServerMessageDispatcher(
    std::shared_ptr<ServerMessageDispatcher> dispatcher) {
  std::lock_guard<std::mutex> lock(dispatcherLock_);
  dispatcher_ = std::move(dispatcher);
}

void MessengerClient::UnregisterServerMessageDispatcher() {
  std::shared_ptr<ServerMessageDispatcher> old;
  std::lock_guard<std::mutex> lock(dispatcherLock_);
  old.swap(dispatcher_);
}

std::shared_ptr<ServerMessageDispatcher> MessengerClient::Dispatcher() const {
  std::lock_guard<std::mutex> lock(dispatcherLock_);
  return dispatcher_;
}

bool MessengerClient::IsServerWindowAlive(ServerInstance instance) const noexcept {
  HWND wnd = GetServerWnd(instance);
  return wnd && ::IsWindow(wnd);
}

HWND MessengerClient::GetServerWnd(ServerInstance instance) const noexcept {
  const int i = static_cast<int>(instance);
  return i >= 0 && i < kServerInstanceCount ? serverWnd_[i].load() : nullptr;
}

bool MessengerClient::IsClientRegistered(ServerInstance instance) const noexcept {
  const int i = static_cast<int>(instance);
  return i >= 0 && i < kServerInstanceCount && registered_[i].load();
}

void MessengerClient::UpdateServerWnd(ServerInstance instance) noexcept {
  HWND wnd = FindServerWindow(instance);
  serverWnd_[static_cast<int>(instance)] = wnd;
  if (instance != ServerInstance::kMain) return;
  DWORD pid = 0;
  DWORD tid = wnd ? ::GetWindowThreadProcessId(wnd, &pid) : 0;
  serverProcessId_ = wnd ? pid : 0;
  serverThreadId_ = tid;
}

void MessengerClient::RegisterClient(ServerInstance instance) {
  HWND server = GetServerWnd(instance);
  HWND client = GetClientWnd();
  const UINT handshake = HandshakeMessage();
  if (!server || !client || !handshake) return;
  DWORD_PTR answer = 0;
  // Patient: a refusal lasts until a greeting, and the server's thread, idle for a while,
  // counts as hung while the first of several clients that start together wakes it.
  if (!::SendMessageTimeoutW(server, handshake, kHandshakeRegister,
                             reinterpret_cast<LPARAM>(client), kSendPatient,
                             kHandshakeTimeoutMs, &answer))
    answer = 0;
  // Every answer but 1 means refused (not ready, suspended, or no client behind the window):
  // requests are then dropped until a greeting registers the client.
  if (static_cast<LRESULT>(answer) == kRegistered)
    ClientRegistered(instance);
  else if (instance == ServerInstance::kMain)
    active_ = false;
}

void MessengerClient::ClientRegistered(ServerInstance instance) {
  registered_[static_cast<int>(instance)] = true;
  if (instance == ServerInstance::kMain) {
    active_ = true;
    // Before the dispatcher hears of it: what it sends on registration then carries the key.
    requests_.HandOverKey(GetServerWnd(instance));
  }
  if (auto dispatcher = Dispatcher()) {
    try {
      dispatcher->OnClientRegistered(GetClientWnd(), instance);
    } catch (...) {
    }
  }
}

void MessengerClient::ClientUnregistered(ServerInstance instance) {
  registered_[static_cast<int>(instance)] = false;
  if (instance == ServerInstance::kMain) {
    active_ = false;
    requests_.DropKey();
  }
  if (auto dispatcher = Dispatcher()) {
    try {
      dispatcher->OnClientUnregistered(instance);
    } catch (...) {
    }
  }
}

void MessengerClient::NotifyUnloading() {
  if (auto dispatcher = Dispatcher()) {
    try {
      dispatcher->OnUnloading();
    } catch (...) {
    }
  }
}

HANDLE MessengerClient::QueryServerProcessHandle() noexcept {
  HWND server = GetServerWnd(ServerInstance::kMain);
  const UINT handshake = HandshakeMessage();
  if (!server || !handshake) return nullptr;
  DWORD_PTR answer = 0;
  if (!::SendMessageTimeoutW(server, handshake, kHandshakeProcessHandle,
                             static_cast<LPARAM>(::GetCurrentProcessId()),
                             SMTO_BLOCK | SMTO_ABORTIFHUNG, kHandshakeTimeoutMs, &answer))
    return nullptr;
  return reinterpret_cast<HANDLE>(answer);
}

bool MessengerClient::NeedRestart() const noexcept {
  if (state_.load() != kStateEnded) return false;
  HWND server = FindServerWindow(ServerInstance::kMain);
  if (!server) return false;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(server, &pid);
  return pid != 0 && pid != serverProcessId_.load();
}

void MessengerClient::SetWindowProcess(HWND window) const noexcept {
  const ATOM atom = WindowProcessAtom();
  if (atom && window)
    ::SetPropW(window, MAKEINTATOM(atom),
               reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(::GetCurrentProcessId())));
}

void MessengerClient::Done() {
  active_ = false;
  for (ServerInstance instance : {ServerInstance::kShell, ServerInstance::kMain})
    if (IsClientRegistered(instance)) ClientUnregistered(instance);
  NotifyUnloading();
  if (HWND wnd = GetClientWnd()) ::PostMessageW(wnd, WM_QUIT, 0, 0);
  CancelPendingMessages();
}

void MessengerClient::OnMessageProcessed(std::int32_t commandCode, std::uintptr_t /*dataId*/,
                                         const std::string& result) {
  if (commandCode != static_cast<std::int32_t>(kCopyDataCommand)) return;
  auto dispatcher = Dispatcher();
  if (!dispatcher) return;
  auto command = ReadCommand(result);
  if (!command) {
    LogDropped("messenger client: malformed server command dropped\n");
    return;
  }
  dispatcher->OnMessageFromServer(
      HandleFromPacked<HWND>(command->receiverWindow),
      AnsiToWide(command->receiver), command->code, command->data);
}

void MessengerClient::OnSendMessageFailed(std::int32_t /*commandCode*/, std::uintptr_t dataId) {
  if (!active_) return;
  if (dataId >= static_cast<std::uintptr_t>(kServerInstanceCount)) return;
  const auto instance = static_cast<ServerInstance>(dataId);
  if (IsClientRegistered(instance)) ClientUnregistered(instance);
  if (instance == ServerInstance::kMain)
    if (HWND wnd = GetClientWnd()) ::PostMessageW(wnd, HandshakeMessage(), kHandshakeQuit, 0);
}

// ---- thread ---------------------------------------------------------------------------------

struct MessengerClient::ThreadStart {
  std::shared_ptr<MessengerClient> client;
  HMODULE pinned = nullptr;
};

void MessengerClient::StartClientThread() {
  auto start = std::make_unique<ThreadStart>();
  start->client = shared_from_this();
  start->pinned = PinOwnLibrary();
  std::unique_lock<std::mutex> lock(threadLock_);
  DWORD tid = 0;
  HANDLE thread = ::CreateThread(nullptr, 0, &MessengerClient::ThreadProc, start.get(),
                                 CREATE_SUSPENDED, &tid);
  if (!thread) {
    if (start->pinned) ::FreeLibrary(start->pinned);
    state_ = kStateEnded;
    return;
  }
  start.release();
  threadHandle_ = thread;
  clientThreadId_ = tid;
  int expected = kStateNew;
  state_.compare_exchange_strong(expected, kStateSuspended);
  lock.unlock();
  if (runningInConsole_) {
    ResumeClientThread();
  } else if (state_.load() == kStateSuspended) {
    auto watchdog = std::make_unique<ThreadStart>();
    watchdog->client = nullptr;
    watchdog->pinned = PinOwnLibrary();
    HANDLE h = ::CreateThread(nullptr, 0, &MessengerClient::WatchdogProc, watchdog.get(), 0,
                              nullptr);
    if (h) {
      watchdog.release();
      ::CloseHandle(h);
    } else if (watchdog->pinned) {
      ::FreeLibrary(watchdog->pinned);
    }
  }
}

DWORD WINAPI MessengerClient::WatchdogProc(void* param) {
  HMODULE pinned = nullptr;
  {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(param));
    pinned = start->pinned;
    try {
      for (;;) {
        ::Sleep(kWatchdogIntervalMs);
        auto client = Current();
        if (!client) break;
        client->ResumeClientThread();
        const int state = client->GetState();
        if (state != kStateSuspended && state != kStateRestarting) break;
      }
    } catch (...) {
    }
  }
  LeaveThread(pinned, 0);
}

void MessengerClient::ResumeClientThread() noexcept {
  std::lock_guard<std::mutex> lock(threadLock_);
  const int state = state_.load();
  if ((state != kStateSuspended && state != kStateRestarting) || !threadHandle_) return;
  state_ = kStateResumed;
  for (;;) {
    const DWORD previous = ::ResumeThread(threadHandle_);
    if (previous == static_cast<DWORD>(-1) || previous <= 1) break;
  }
}

void MessengerClient::Restart() {
  std::unique_lock<std::mutex> lock(threadLock_);
  if (state_.load() != kStateEnded || threadHandle_) return;
  state_ = kStateRestarting;
  const DWORD oldThread = clientThreadId_.load();
  lock.unlock();
  if (oldThread) ::PostThreadMessageW(oldThread, HandshakeMessage(), kHandshakeStopWaiting, 0);
  StartClientThread();
  ResumeClientThread();
}

DWORD WINAPI MessengerClient::ThreadProc(void* param) {
  HMODULE pinned = nullptr;
  {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(param));
    pinned = start->pinned;
    try {
      start->client->RunThread();
    } catch (...) {
      start->client->state_ = kStateEnded;
    }
  }
  LeaveThread(pinned, 0);
}

void MessengerClient::RunThread() {
  state_ = kStateStarting;
  ending_ = false;
  {
    std::lock_guard<std::mutex> lock(threadLock_);
    if (threadHandle_) ::CloseHandle(threadHandle_);
    threadHandle_ = nullptr;
  }
  if (CreateClientWindow()) {
    if (!IsServerWindowAlive(ServerInstance::kMain)) UpdateServerWnd(ServerInstance::kMain);
    if (IsServerWindowAlive(ServerInstance::kMain) &&
        !IsClientRegistered(ServerInstance::kMain))
      RegisterClient(ServerInstance::kMain);
    HANDLE process = nullptr;
    if (DWORD pid = serverProcessId_.load()) process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) process = QueryServerProcessHandle();
    RepostQueuedMessages();
    state_ = kStateConnected;
    if (process) {
      hasProcessHandle_ = true;
      RunConnectedLoop(process);
      ::CloseHandle(process);
    } else {
      hasProcessHandle_ = false;
      RunTimerLoop();
    }
    DestroyClientWindow();
  }
  CancelPendingMessages();
  state_ = kStateEnded;
  WaitForIdleLibrary();
}

void MessengerClient::RunConnectedLoop(HANDLE serverProcess) {
  HWND wnd = GetClientWnd();
  const UINT handshake = HandshakeMessage();
  while (state_.load() == kStateConnected) {
    const DWORD r = ::MsgWaitForMultipleObjectsEx(1, &serverProcess, INFINITE, QS_ALLINPUT,
                                                  MWMO_INPUTAVAILABLE);
    if (r != WAIT_OBJECT_0 + 1) {
      // The center's process ended (or the wait failed): drop the registration and end.
      ::SendMessageW(wnd, handshake, MAKEWPARAM(kHandshakeGoodbye, 0), 0);
      ::SendMessageW(wnd, handshake, kHandshakeQuit, 0);
      state_ = kStateServerGone;
      break;
    }
    // No second look at the process handle here: the wait reports a signalled handle before
    // any input (the lowest index wins), so a center that ended is seen at the next wait, and
    // each look is a trip to the kernel on every request's path.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        state_ = kStateServerGone;
        break;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

void MessengerClient::RunTimerLoop() {
  HWND wnd = GetClientWnd();
  ::SetTimer(wnd, 0, kServerCheckIntervalMs, nullptr);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  state_ = kStateServerGone;
}

void MessengerClient::WaitForIdleLibrary() {
  // The library may be unloaded once this thread ends: wait until no hook procedure or
  // library thread of this process is inside its code, unless a restart says stop.
  const UINT handshake = HandshakeMessage();
  while (GetBusyCount() > 0) {
    MSG msg;
    if (handshake &&
        ::PeekMessageW(&msg, reinterpret_cast<HWND>(-1), handshake, handshake, PM_REMOVE) &&
        msg.wParam == kHandshakeStopWaiting)
      break;
    ::Sleep(100);
  }
}

// ---- window ---------------------------------------------------------------------------------

bool MessengerClient::CreateClientWindow() {
  if (!RegisterClientClass()) return false;
  HWND wnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kClientWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                               HWND_MESSAGE, nullptr, LibraryModule(), nullptr);
  if (!wnd) return false;
  ::SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessengerClient::WndProc));
  ::SendMessageW(wnd, WM_NULL, 0, 0);
  SetClientWnd(wnd);
  return true;
}

void MessengerClient::DestroyClientWindow() {
  HWND wnd = GetClientWnd();
  SetClientWnd(nullptr);
  if (!wnd) return;
  ::SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
  ::SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
  ::SendMessageW(wnd, WM_NULL, 0, 0);
  ::DestroyWindow(wnd);
  ::UnregisterClassW(kClientWindowClass, LibraryModule());
}

void MessengerClient::SetClientWnd(HWND wnd) noexcept {
  clientWnd_ = wnd;
  if (wnd) AllowMessengerMessages(wnd);
}

LRESULT CALLBACK MessengerClient::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BusyScope busy;
  try {
    auto* self = reinterpret_cast<MessengerClient*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self) return self->HandleMessage(wnd, msg, wParam, lParam);
  } catch (...) {
    if (msg == WM_COPYDATA) return 1;
    return 0;
  }
  return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT MessengerClient::HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const UINT handshake = HandshakeMessage();
  if (handshake && msg == handshake) {
    HandleHandshake(wParam, lParam);
    return 0;
  }
  switch (msg) {
    case WM_COPYDATA:
      // The server asks, while this thread waits in its delivery, whether a frame is ours.
      if (const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam); cds && cds->dwData == kCopyDataProof)
        return requests_.AnswerProof(lParam);
      HandleCopyData(wParam, lParam);
      return 1;
    case kDeliverMessage:
      Deliver(static_cast<std::uint32_t>(wParam), static_cast<ULONG_PTR>(lParam));
      return 0;
    case WM_QUERYENDSESSION:
      return 1;
    case WM_ENDSESSION:
      active_ = false;
      return 0;
    case WM_TIMER:
      if (wParam == 0 && !hasProcessHandle_.load() &&
          !IsServerWindowAlive(ServerInstance::kMain)) {
        ::KillTimer(wnd, 0);
        serverWnd_[0] = nullptr;
        ::SendMessageW(wnd, handshake, MAKEWPARAM(kHandshakeGoodbye, 0), 0);
        ::SendMessageW(wnd, handshake, kHandshakeQuit, 0);
      }
      return 0;
    default:
      return ::DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

void MessengerClient::HandleHandshake(WPARAM wParam, LPARAM lParam) {
  const int code = LOWORD(wParam);
  const int index = HIWORD(wParam);
  if (code == static_cast<int>(kHandshakeQuit)) {
    ending_ = true;
    NotifyUnloading();
    ::PostQuitMessage(0);
    return;
  }
  if (index < 0 || index >= kServerInstanceCount) return;
  const auto instance = static_cast<ServerInstance>(index);
  if (code == static_cast<int>(kHandshakeGoodbye)) {
    if (IsClientRegistered(instance)) ClientUnregistered(instance);
    return;
  }
  if (code != static_cast<int>(kHandshakeHello)) return;
  // A center that greets a thread which is ending would be taken as the one last known, and
  // NeedRestart then never starts a thread for it: the process would stay without a center
  // while that center runs, its requests kept for a thread that is gone. Left alone, the ended
  // client restarts with it at the next hook call.
  if (ending_.load()) return;
  HWND announced = reinterpret_cast<HWND>(lParam);
  // Anyone on the desktop can post this message: take a greeting only from a server window
  // of the right class that belongs to a center.
  if (!IsTrustedServerWindow(announced, instance)) {
    LogDropped("messenger client: greeting from an untrusted window ignored\n");
    return;
  }
  if (announced == GetServerWnd(instance)) {
    if (::IsWindow(announced) && !IsClientRegistered(instance)) ClientRegistered(instance);
    return;
  }
  if (IsClientRegistered(instance)) ClientUnregistered(instance);
  serverWnd_[index] = announced;
  if (instance == ServerInstance::kMain) {
    DWORD pid = 0;
    serverThreadId_ = ::GetWindowThreadProcessId(announced, &pid);
    serverProcessId_ = pid;
  }
  if (::IsWindow(announced)) ClientRegistered(instance);
}

bool MessengerClient::CommandSourceAccepted(WPARAM wParam) const noexcept {
  // Commands count only while this client is registered with a server; a server that names
  // its window must name one this client is registered with.
  HWND from = reinterpret_cast<HWND>(wParam);
  for (int i = 0; i < kServerInstanceCount; ++i) {
    if (!registered_[i].load()) continue;
    if (!from || from == serverWnd_[i].load()) return true;
  }
  return false;
}

void MessengerClient::HandleCopyData(WPARAM wParam, LPARAM lParam) {
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!cds) return;
  const ULONG_PTR code = cds->dwData;
  std::string bytes = CopyDataBytes(lParam);
  // The sender waits for nothing of what follows.
  ::ReplyMessage(1);
  auto id = ReadFirstId(bytes);
  if (!id) {
    LogDropped("messenger client: unreadable frame dropped\n");
    return;
  }
  if (code == kCopyDataRequest) {
    if (!requests_.Reply(static_cast<std::uint32_t>(*id), bytes))
      LogDropped("messenger client: malformed reply dropped\n");
    return;
  }
  if (!CommandSourceAccepted(wParam)) {
    LogDropped("messenger client: command while not registered ignored\n");
    return;
  }
  try {
    OnMessageProcessed(static_cast<std::int32_t>(code), static_cast<std::uintptr_t>(-1), bytes);
  } catch (...) {
  }
}

}  // namespace cadrelle::messenger

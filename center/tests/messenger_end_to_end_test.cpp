// The messenger between real processes: a stand-in center running the real server and
// several processes running the hook library's client.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/messenger/client_key.h"
#include "support/messenger/reply_area.h"
#include "support/messenger/sender_proof.h"
#include "support/messenger/wire_format.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using testing::ChildProcess;
using testing::ProgramFolder;

std::string Str(const std::optional<std::string>& line) { return line.value_or("<none>"); }

class MessengerEndToEnd : public ::testing::Test {
 protected:
  std::unique_ptr<ChildProcess> StartHost(bool accept = true) {
    auto host = std::make_unique<ChildProcess>();
    EXPECT_TRUE(host->Start(ProgramFolder() + L"messenger_test_host.exe")) << host->Transcript();
    auto ready = host->WaitFor("ready ");
    EXPECT_TRUE(ready.has_value()) << host->Transcript();
    if (ready) serverWindow_ = testing::Split(*ready)[1];
    if (accept) {
      EXPECT_TRUE(host->Ask("accept", "accepting").has_value());
    }
    return host;
  }

  std::unique_ptr<ChildProcess> StartClient(const std::wstring& exe = L"",
                                            const std::wstring& args = L"") {
    auto client = std::make_unique<ChildProcess>();
    EXPECT_TRUE(
        client->Start(exe.empty() ? ProgramFolder() + L"messenger_test_client.exe" : exe, args))
        << client->Transcript();
    EXPECT_TRUE(client->WaitFor("pid ").has_value());
    return client;
  }

  static std::string Pid(ChildProcess& process) { return std::to_string(process.Pid()); }

  static std::string ClientWindow(ChildProcess& client) {
    return testing::Split(Str(client.Ask("wnd", "wnd ")))[1];
  }

  // Polls the client's state line until it starts with the expected text.
  static bool WaitForState(ChildProcess& client, const std::string& expected,
                           DWORD timeoutMs = 15000) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
      if (Str(client.Ask("state", "state ")).rfind("state " + expected, 0) == 0) return true;
      ::Sleep(100);
    }
    return false;
  }

  // Polls the server's client count until it is the expected one (the server sweeps clients
  // that ended on a timer).
  static bool WaitForClientCount(ChildProcess& host, int expected, DWORD timeoutMs = 15000) {
    const std::string line = "clients " + std::to_string(expected);
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < timeoutMs) {
      if (Str(host.Ask("clients", "clients ")) == line) return true;
      ::Sleep(100);
    }
    return false;
  }

  // A fence before counting what a client did not get: the client window handles frames one
  // after the other, so once a later frame sent straight to it is answered, every frame sent
  // to it before has been handled; the round trip through its standard input then puts the
  // lines those wrote ahead of the answer.
  static void FenceClient(ChildProcess& client, HWND clientWindow) {
    // A reply nobody waits for: the client only looks it up.
    EXPECT_TRUE(messenger::SendCopyData(clientWindow, 0, messenger::kCopyDataRequest,
                                        messenger::PackReply(0x7FFFFFF0, "fence"), 5000));
    EXPECT_TRUE(client.Ask("state", "state ").has_value());
  }

  // The server's fence: every frame its workers had queued has been delivered (the client's
  // fence then makes sure it was handled). The server answers a request before it queues the
  // request's reply, so a sender runs on while the job is not queued yet: a message sent to the
  // server window after the request is handled once that request's handling has returned, and
  // only then are the workers drained.
  void FenceServer(ChildProcess& host) {
    DWORD_PTR ignored = 0;
    EXPECT_NE(::SendMessageTimeoutW(testing::ParseHandle(serverWindow_), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored),
              0);
    EXPECT_EQ(Str(host.Ask("drain", "drained")), "drained");
  }

  std::string serverWindow_;
};

TEST_F(MessengerEndToEnd, RequestsGetSynchronousAndDeferredRepliesFromSeveralClients) {
  auto host = StartHost();
  std::vector<std::unique_ptr<ChildProcess>> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(StartClient());
  for (auto& client : clients) ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  EXPECT_EQ(Str(host->Ask("clients", "clients ")), "clients 3");

  for (size_t i = 0; i < clients.size(); ++i) {
    ChildProcess& client = *clients[i];
    const std::string word = "hello" + std::to_string(i);
    client.Send("send Echo 1 " + word + " 1 sync");
    EXPECT_EQ(Str(client.WaitFor("reply sync")), "reply sync 7 echo:" + word);
    EXPECT_EQ(Str(host->WaitFor("notify Echo 1 " + word)),
              "notify Echo 1 " + word + " " + Pid(client) + " 1");
  }

  ChildProcess& client = *clients[0];
  // Deferred: the reply comes first, the deferred work after the sender was released.
  client.Send("send Deferred 5 work 1 later");
  EXPECT_EQ(Str(client.WaitFor("reply later")), "reply later 7 later");
  EXPECT_EQ(Str(host->WaitFor("deferred ")), "deferred 5 work");
  // No reply wanted: the request names no window, so none comes (to a receiver without rules
  // the sender is only claimed; one with rules proves it through the client's registered
  // window: OnlyTheSenderItselfProvesARequest).
  client.Send("send Echo 2 quiet 0 noreply");
  EXPECT_EQ(Str(host->WaitFor("notify Echo 2 quiet")), "notify Echo 2 quiet " + Pid(client) + " 0");
  EXPECT_TRUE(WaitForState(client, "4 active 1 pending 0"));
  // A receiver that nobody registered still answers, with an empty result.
  client.Send("send Nobody 1 x 1 unknown");
  EXPECT_EQ(Str(client.WaitFor("reply unknown")), "reply unknown 7 -");
  // A handler that throws: its result so far still reaches the sender.
  client.Send("send Throwing 1 x 1 thrower");
  EXPECT_EQ(Str(client.WaitFor("reply thrower")), "reply thrower 7 partial");
  // Receiver names are compared without regard to case.
  client.Send("send eCHO 3 case 1 case");
  EXPECT_EQ(Str(client.WaitFor("reply case")), "reply case 7 echo:case");
  EXPECT_EQ(client.Count("failed"), 0);
}

TEST_F(MessengerEndToEnd, RequestQueuedBeforeTheClientThreadRunsIsDeliveredAtItsStart) {
  auto host = StartHost();
  // The thread stays suspended until the process's first hook call.
  auto client = StartClient(L"", L"--suspended");
  client->Send("send Echo 1 queued 1 queued");
  EXPECT_EQ(Str(client->Ask("state", "state ")), "state 1 active 1 pending 1");
  client->Ask("resume", "resumed");
  EXPECT_TRUE(client->WaitFor("registered 0").has_value());
  EXPECT_EQ(Str(client->WaitFor("reply queued")), "reply queued 7 echo:queued");
  EXPECT_TRUE(WaitForState(*client, "4 active 1 pending 0"));
}

TEST_F(MessengerEndToEnd, CommandsAndBroadcastsReachRegisteredClientsOnce) {
  auto host = StartHost();
  auto first = StartClient();
  auto second = StartClient();
  ASSERT_TRUE(first->WaitFor("registered 0").has_value());
  ASSERT_TRUE(second->WaitFor("registered 0").has_value());
  const std::string firstWnd = ClientWindow(*first);
  const std::string secondWnd = ClientWindow(*second);

  host->Ask("broadcast plugins/RuleDispatcher 2 -", "broadcast-sent");
  EXPECT_EQ(Str(first->WaitFor("command ")), "command plugins/RuleDispatcher 2 - " + firstWnd);
  EXPECT_EQ(Str(second->WaitFor("command ")), "command plugins/RuleDispatcher 2 - " + secondWnd);

  host->Ask("sendto " + Pid(*first) + " - 82 displays", "sendto-sent");
  EXPECT_EQ(Str(first->WaitFor("command ")), "command - 82 displays 0");
  // A process that is not registered gets nothing.
  host->Ask("sendto " + std::to_string(host->Pid()) + " - 83 nobody", "sendto-sent");
  FenceServer(*host);
  FenceClient(*first, testing::ParseHandle(firstWnd));
  FenceClient(*second, testing::ParseHandle(secondWnd));
  EXPECT_EQ(first->Count("command "), 2);
  EXPECT_EQ(second->Count("command "), 1);
}

// The clients a center greets are the ones that started while it was not running yet: they
// found its window, were refused and wait on its process, inactive, until the greeting
// registers them. (A client that finds no center at all ends at its first look for the server
// window, 5 s on: AClientThatFindsNoCenterEndsAtItsCheckAndRestartsWithOne.)
TEST_F(MessengerEndToEnd, ClientsStartedBeforeTheCenterRunsAreGreeted) {
  auto host = StartHost(false);
  auto early = StartClient();
  auto alsoEarly = StartClient();
  EXPECT_TRUE(WaitForState(*early, "4 active 0 pending 0"));
  EXPECT_TRUE(WaitForState(*alsoEarly, "4 active 0 pending 0"));
  EXPECT_EQ(Str(early->Ask("watch", "watch ")), "watch 1");
  // Refused, the client is not active and queues nothing.
  early->Send("send Echo 1 lost 1 lost");
  EXPECT_TRUE(WaitForState(*early, "4 active 0 pending 0"));

  host->Ask("accept", "accepting");
  ASSERT_TRUE(early->WaitFor("registered 0").has_value()) << early->Transcript();
  ASSERT_TRUE(alsoEarly->WaitFor("registered 0").has_value());
  EXPECT_EQ(Str(host->Ask("clients", "clients ")), "clients 2");
  early->Send("send Echo 1 greeted 1 after");
  EXPECT_EQ(Str(early->WaitFor("reply after")), "reply after 7 echo:greeted")
      << "client:\n" << early->Transcript() << "host:\n" << host->Transcript();
  EXPECT_EQ(early->Count("reply lost"), 0);
}

// Without a center the client has no process to wait on and looks for the server window on a
// timer; at the first look that finds none it ends. Its hooks start it again once a center runs
// (what the restart of a hook procedure does), and it registers.
TEST_F(MessengerEndToEnd, AClientThatFindsNoCenterEndsAtItsCheckAndRestartsWithOne) {
  auto client = StartClient();
  client->Send("send Echo 1 lost 1 lost");
  EXPECT_TRUE(client->WaitFor("unloading", 60000).has_value()) << client->Transcript();
  ASSERT_TRUE(WaitForState(*client, "-1 active 0 pending 0"));
  EXPECT_EQ(Str(client->Ask("watch", "watch ")), "watch 0");
  EXPECT_EQ(Str(client->Ask("restart", "restart ")), "restart 0");

  auto host = StartHost();
  EXPECT_EQ(Str(client->Ask("restart", "restart ")), "restart 1");
  ASSERT_TRUE(client->WaitFor("registered 0").has_value()) << client->Transcript();
  client->Send("send Echo 1 late 1 late");
  EXPECT_EQ(Str(client->WaitFor("reply late")), "reply late 7 echo:late");
  EXPECT_EQ(client->Count("reply lost"), 0);
  EXPECT_EQ(client->Count("registered 0"), 1);
}

// The first center runs, not accepting yet, before the client starts: the client finds its
// window and waits on its process until the greeting. (One started after the client raced the
// client's first look for it, 5 s on: under load the client ended before the greeting and
// never registered.)
TEST_F(MessengerEndToEnd, ClientEndsWithItsCenterAndRestartsWithANewOne) {
  std::unique_ptr<ChildProcess> client;
  {
    auto host = StartHost(false);
    client = StartClient();
    host->Ask("accept", "accepting");
    ASSERT_TRUE(client->WaitFor("registered 0").has_value()) << client->Transcript();
    host->Kill();
  }
  EXPECT_TRUE(client->WaitFor("unregistered 0").has_value()) << client->Transcript();
  EXPECT_TRUE(client->WaitFor("unloading").has_value());
  ASSERT_TRUE(WaitForState(*client, "-1 active 0"));
  EXPECT_EQ(Str(client->Ask("restart", "restart ")), "restart 0");  // no new center yet

  auto host = StartHost();
  EXPECT_EQ(Str(client->Ask("restart", "restart ")), "restart 1");
  ASSERT_TRUE(client->WaitFor("registered 0").has_value()) << client->Transcript();
  client->Send("send Echo 1 again 1 again");
  EXPECT_EQ(Str(client->WaitFor("reply again")), "reply again 7 echo:again");

  // An orderly close says goodbye and then final.
  host->Ask("close", "closed");
  EXPECT_TRUE(client->WaitFor("unregistered 0").has_value());
  EXPECT_TRUE(client->WaitFor("unloading").has_value());
}

// A center that greets the client while its thread ends (here: at its first look, which
// found no center) is not taken: the thread is gone a moment later, and a client that had
// taken it as its center would never start again for it. The ended client starts with it
// at the restart instead.
TEST_F(MessengerEndToEnd, AGreetingWhileTheClientEndsLeavesItToTheRestart) {
  auto client = StartClient();
  EXPECT_EQ(Str(client->Ask("holdunload", "holding")), "holding");
  // The client thread now stays inside its end until released.
  ASSERT_TRUE(client->WaitFor("unloading", 60000).has_value()) << client->Transcript();
  auto host = StartHost();  // its greeting is posted to the client's window by "accepting"
  EXPECT_EQ(Str(client->Ask("release", "released")), "released");
  // The thread takes the greeting before its quit, so once it ended the greeting was handled.
  ASSERT_TRUE(WaitForState(*client, "-1 active 0 pending 0")) << client->Transcript();
  EXPECT_EQ(client->Count("registered 0"), 0) << client->Transcript();
  EXPECT_EQ(Str(client->Ask("restart", "restart ")), "restart 1");
  ASSERT_TRUE(client->WaitFor("registered 0").has_value()) << client->Transcript();
  client->Send("send Echo 1 back 1 back");
  EXPECT_EQ(Str(client->WaitFor("reply back")), "reply back 7 echo:back");
}

TEST_F(MessengerEndToEnd, AClientThatWatchesItsCentersProcessEndsWithItAtOnce) {
  // A client that starts while the center runs waits on the center's process and sees its end
  // at once; only a client without the process looks for the server window, every 5 s.
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  ASSERT_EQ(Str(client->Ask("watch", "watch ")), "watch 1");
  host->Kill();
  EXPECT_TRUE(client->WaitFor("unregistered 0", 3000).has_value()) << client->Transcript();
  EXPECT_TRUE(client->WaitFor("unloading").has_value());
  EXPECT_TRUE(WaitForState(*client, "-1 active 0"));
}

TEST_F(MessengerEndToEnd, SuspendedCenterRefusesRegistrationUntilResumed) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  host->Ask("suspend", "suspended");
  EXPECT_TRUE(client->WaitFor("unregistered 0").has_value());
  auto late = StartClient();
  EXPECT_TRUE(WaitForState(*late, "4 active 0"));
  EXPECT_EQ(late->Count("registered"), 0);
  host->Ask("resume", "resumed");
  EXPECT_TRUE(late->WaitFor("registered 0").has_value());
  EXPECT_TRUE(client->WaitFor("registered 0").has_value());
}

TEST_F(MessengerEndToEnd, EventLogLinesTravelOnlyWhileSwitchedOn) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  client->Ask("log first off", "logged");
  client->Ask("log second", "logged");
  auto line = host->WaitFor("notify EventLogger 75 ");
  ASSERT_TRUE(line.has_value());
  char pidHex[16];
  std::snprintf(pidHex, sizeof(pidHex), "%08X;", static_cast<unsigned>(client->Pid()));
  const auto words = testing::Split(*line);
  EXPECT_EQ(words[3].substr(0, 9), pidHex);
  EXPECT_EQ(words[3].substr(18), "second");
  EXPECT_EQ(host->Count("notify EventLogger"), 1);
}

TEST_F(MessengerEndToEnd, ServerAnswersDuplicatesAndRefusals) {
  auto host = StartHost(false);
  auto client = StartClient();
  const std::string frame = [&] {
    const std::string bytes = messenger::PackRequest(
        500, messenger::PackRequestBody("Echo", 1, "dup", static_cast<std::uint32_t>(client->Pid())));
    std::string hex;
    char digits[3];
    for (unsigned char c : bytes) {
      std::snprintf(digits, sizeof(digits), "%02x", c);
      hex += digits;
    }
    return hex;
  }();
  // While the center does not accept, requests are answered 4 and nothing is handled.
  EXPECT_EQ(Str(client->Ask("raw " + serverWindow_ + " 0 1 " + frame, "raw ")), "raw 4");
  host->Ask("accept", "accepting");
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  const std::string window = ClientWindow(*client);
  // The same request id twice from a registered process is handled once; both sends get 1.
  EXPECT_EQ(Str(client->Ask("raw " + serverWindow_ + " " + window + " 1 " + frame, "raw ")), "raw 1");
  EXPECT_EQ(Str(client->Ask("raw " + serverWindow_ + " " + window + " 1 " + frame, "raw ")), "raw 1");
  EXPECT_TRUE(host->WaitFor("notify Echo 1 dup").has_value());
  // The server handles a request before answering it, and the host writes its lines in
  // order: after this round trip a second notice would have been read.
  EXPECT_TRUE(host->Ask("clients", "clients ").has_value());
  EXPECT_EQ(host->Count("notify Echo 1 dup"), 1);

  // Registration answers: not a window, and not a messenger client window.
  HWND server = testing::ParseHandle(serverWindow_);
  const UINT handshake = messenger::HandshakeMessage();
  DWORD_PTR answer = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(server, handshake, messenger::kHandshakeRegister, 12345,
                                    SMTO_BLOCK, 2000, &answer));
  EXPECT_EQ(answer, 3u);
  HWND plain = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
  ASSERT_TRUE(::SendMessageTimeoutW(server, handshake, messenger::kHandshakeRegister,
                                    reinterpret_cast<LPARAM>(plain), SMTO_BLOCK, 2000, &answer));
  EXPECT_EQ(answer, 3u);
  ::DestroyWindow(plain);
  // The process handle the center hands out lets a client wait for the center's end.
  ASSERT_TRUE(::SendMessageTimeoutW(server, handshake, messenger::kHandshakeProcessHandle,
                                    ::GetCurrentProcessId(), SMTO_BLOCK, 2000, &answer));
  HANDLE centerProcess = reinterpret_cast<HANDLE>(answer);
  ASSERT_NE(centerProcess, nullptr);
  EXPECT_EQ(::WaitForSingleObject(centerProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // A removed client is told goodbye.
  host->Ask("remove " + Pid(*client), "removed");
  EXPECT_TRUE(client->WaitFor("unregistered 0").has_value());
  EXPECT_EQ(Str(host->Ask("clients", "clients ")), "clients 0");
  host->Kill();
  EXPECT_EQ(::WaitForSingleObject(centerProcess, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  ::CloseHandle(centerProcess);
}

// The ids of the reply frames that reach a window of this process, on a thread of its own
// that only answers them.
// A message-only window of the class on a thread of its own that only dispatches its messages;
// its procedure finds the owner in GWLP_USERDATA. Declared after what the procedure reads, so
// the thread has ended before that goes.
class MessageWindowThread {
 public:
  MessageWindowThread(const wchar_t* className, WNDPROC proc, void* owner) {
    std::promise<HWND> made;
    std::future<HWND> result = made.get_future();
    thread_ = std::thread([=, this, made = std::move(made)]() mutable {
      WNDCLASSW wc{};
      wc.lpfnWndProc = proc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = className;
      ::RegisterClassW(&wc);  // fails harmlessly when an earlier window of this process made it
      const HWND own = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         wc.hInstance, nullptr);
      ::SetWindowLongPtrW(own, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
      threadId_ = ::GetCurrentThreadId();
      made.set_value(own);
      MSG msg;
      while (own && ::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
      if (own) ::DestroyWindow(own);
    });
    window_ = result.get();
  }
  ~MessageWindowThread() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  MessageWindowThread(const MessageWindowThread&) = delete;
  MessageWindowThread& operator=(const MessageWindowThread&) = delete;
  HWND Window() const { return window_; }

 private:
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
};

// The ids of the reply frames that reach a window of this process, on a thread of its own
// that only answers them.
class ReplyRecorder {
 public:
  HWND Window() const { return window_.Window(); }
  std::vector<std::int32_t> Ids() {
    std::lock_guard<std::mutex> lock(lock_);
    return ids_;
  }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ReplyRecorder*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
      const auto id = messenger::ReadFirstId(messenger::CopyDataBytes(lParam));
      std::lock_guard<std::mutex> lock(self->lock_);
      self->ids_.push_back(id.value_or(0));
      return 1;
    }
    return ::DefWindowProcW(w, message, wParam, lParam);
  }

  std::mutex lock_;
  std::vector<std::int32_t> ids_;
  MessageWindowThread window_{L"CadrelleReplyRecorder", &Proc, this};
};

// Every request that names a window gets its reply frame, also one with the id -1: a peer
// written from the wire contract waits for it (the duplicate test: ServerAnswersDuplicates...).
TEST_F(MessengerEndToEnd, EveryRequestThatNamesAWindowIsAnsweredAlsoOneWithoutAnId) {
  auto host = StartHost();
  ReplyRecorder recorder;
  ASSERT_NE(recorder.Window(), nullptr);
  const HWND server = testing::ParseHandle(serverWindow_);
  const std::string pid = std::to_string(::GetCurrentProcessId());
  struct Case {
    std::int32_t id;
    const char* data;
  };
  for (const Case& c : {Case{messenger::kNoRequestId, "noid"}, Case{77, "withid"}}) {
    const std::string frame =
        messenger::PackRequest(c.id, messenger::PackRequestBody("Echo", 1, c.data, ::GetCurrentProcessId()));
    LRESULT answer = 0;
    ASSERT_TRUE(messenger::SendCopyData(server, reinterpret_cast<WPARAM>(recorder.Window()),
                                        messenger::kCopyDataRequest, frame, 5000, &answer));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Str(host->WaitFor("notify Echo 1 " + std::string(c.data))),
              "notify Echo 1 " + std::string(c.data) + " " + pid + " 1");
    // The reply goes out on a worker after the request was handled, and two workers keep no
    // order between them (the second reply came first once): every reply the workers had
    // queued has been sent before the next request, and a send returns once handled.
    FenceServer(*host);
  }
  EXPECT_EQ(recorder.Ids(), (std::vector<std::int32_t>{messenger::kNoRequestId, 77}));
}

// ---- safety ---------------------------------------------------------------------------------

TEST_F(MessengerEndToEnd, SenderMustOwnTheReplyWindowAndTheWindowsItActsOn) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  const std::string ownWindow = ClientWindow(*client);

  // A request that names this client's window as reply window but claims another process.
  EXPECT_EQ(Str(client->Ask("sendas " + std::to_string(host->Pid()) + " Echo 1 spoof", "sendas ")),
            "sendas 0");
  EXPECT_TRUE(host->WaitFor("log refused: reply window").has_value());
  EXPECT_EQ(host->Count("notify Echo 1 spoof"), 0);

  client->Send("send WindowOp 1 " + ownWindow + " 1 own");
  EXPECT_EQ(Str(client->WaitFor("reply own")), "reply own 7 done");
  client->Send("send WindowOp 1 " + serverWindow_ + " 1 foreign");
  EXPECT_EQ(Str(client->WaitFor("reply foreign")), "reply foreign 7 refused");
}

// A request is acted on only when the window that can prove its sender says that the frame is
// its own: the client's request is proven by its window whether it names it (a reply wanted)
// or not (the server asks its registered window). The same requests sent by another process in
// the client's name, with its window or without, are refused and logged once.
TEST_F(MessengerEndToEnd, OnlyTheSenderItselfProvesARequest) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  const std::string pid = Pid(*client);
  for (const char* reply : {"0", "1"}) {
    client->Send(std::string("send - 2 own") + reply + " " + reply + " tag" + reply);
    EXPECT_EQ(Str(host->WaitFor(std::string("notify Default 2 own") + reply)),
              std::string("notify Default 2 own") + reply + " " + pid + " 1 own");
  }
  EXPECT_EQ(Str(client->WaitFor("reply tag1")), "reply tag1 7 ok");

  const HWND server = testing::ParseHandle(serverWindow_);
  const HWND clientWindow = testing::ParseHandle(ClientWindow(*client));
  std::int32_t id = 900;
  for (const HWND named : {clientWindow, HWND{}}) {
    const std::string frame = messenger::PackRequest(
        id++, messenger::PackRequestBody("", 2, "forged", static_cast<std::uint32_t>(client->Pid())));
    LRESULT answer = 0;
    ASSERT_TRUE(messenger::SendCopyData(server, reinterpret_cast<WPARAM>(named), messenger::kCopyDataRequest, frame,
                                        5000, &answer));
    EXPECT_EQ(answer, 1);
  }
  EXPECT_TRUE(host->WaitFor("log refused: command 2 to '' from process " + pid).has_value());
  FenceServer(*host);
  FenceClient(*client, clientWindow);
  EXPECT_TRUE(host->Ask("clients", "clients ").has_value());
  EXPECT_EQ(host->Count("notify Default 2 forged"), 0);
  EXPECT_EQ(host->Count("log refused: command 2 to '' from process " + pid +
                        ": the sender did not prove the request its own"),
            1);
}

// A client hands its key over once as it registers, and the server asks about that handover;
// its requests then carry the key and are acted on without a question, with a reply window
// and without (what the hook library's events cost).
TEST_F(MessengerEndToEnd, AClientsKeyProvesItsRequestsWithoutAQuestion) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  EXPECT_NE(Str(client->Ask("key", "key ")), "key -");
  EXPECT_EQ(Str(client->Ask("proofs", "proofs ")), "proofs 1");
  const std::string pid = Pid(*client);
  for (const char* reply : {"0", "1"}) {
    client->Send(std::string("send - 2 keyed") + reply + " " + reply + " tag" + reply);
    EXPECT_EQ(Str(host->WaitFor(std::string("notify Default 2 keyed") + reply)),
              std::string("notify Default 2 keyed") + reply + " " + pid + " 1 own");
  }
  EXPECT_EQ(Str(client->WaitFor("reply tag1")), "reply tag1 7 ok");
  EXPECT_EQ(Str(client->Ask("proofs", "proofs ")), "proofs 1");
}

messenger::ClientKey KeyOf(ChildProcess& client) {
  const std::string line = Str(client.Ask("key", "key "));
  const std::string bytes = testing::FromHex(line.substr(4));
  messenger::ClientKey key{};
  EXPECT_EQ(bytes.size(), key.size()) << line;
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  return key;
}

// A keyed request whose key is not the one its named process handed over is asked about, and
// the client says it did not send it: a made-up key, another client's (stolen) key, and the
// client's own key from before it registered again. A keyed request in the name of a process
// that is no registered client is refused outright. None is acted on; the client's own still is.
TEST_F(MessengerEndToEnd, ARequestWithAWrongOrStolenKeyIsRefused) {
  auto host = StartHost();
  auto client = StartClient();
  auto other = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  ASSERT_TRUE(other->WaitFor("registered 0").has_value());
  const messenger::ClientKey stale = KeyOf(*client);
  host->Ask("suspend", "suspended");
  ASSERT_TRUE(client->WaitFor("unregistered 0").has_value());
  host->Ask("resume", "resumed");
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  ASSERT_TRUE(other->WaitFor("registered 0").has_value());
  const messenger::ClientKey own = KeyOf(*client);
  const messenger::ClientKey stolen = KeyOf(*other);
  ASSERT_NE(own, stale);
  messenger::ClientKey madeUp{};
  madeUp.fill(0x5A);

  const HWND server = testing::ParseHandle(serverWindow_);
  const HWND clientWindow = testing::ParseHandle(ClientWindow(*client));
  const auto clientPid = static_cast<std::uint32_t>(client->Pid());
  struct Case {
    const messenger::ClientKey& key;
    std::uint32_t pid;
    HWND named;
    const char* data;
  };
  const Case cases[] = {{madeUp, clientPid, nullptr, "madeup"},
                        {madeUp, clientPid, clientWindow, "madeupwindow"},
                        {stolen, clientPid, nullptr, "stolen"},
                        {stale, clientPid, nullptr, "stale"},
                        {madeUp, ::GetCurrentProcessId(), nullptr, "stranger"}};
  std::int32_t id = 700;
  for (const Case& c : cases) {
    const std::string frame = messenger::PackRequest(id++, messenger::PackRequestBody("", 2, c.data, c.pid));
    EXPECT_TRUE(messenger::SendCopyData(server, reinterpret_cast<WPARAM>(c.named), messenger::kCopyDataKeyedRequest,
                                        messenger::PackKeyedRequest(c.key, frame), 5000))
        << c.data;
  }
  const std::string refused = "log refused: command 2 to '' from process ";
  EXPECT_TRUE(host->WaitFor(refused + std::to_string(::GetCurrentProcessId()) +
                            ": a key frame from a process that is not a registered client")
                  .has_value());
  client->Send("send - 2 genuine 1 genuine");
  EXPECT_EQ(Str(host->WaitFor("notify Default 2 genuine")),
            "notify Default 2 genuine " + Pid(*client) + " 1 own");
  EXPECT_EQ(Str(client->WaitFor("reply genuine")), "reply genuine 7 ok");
  FenceServer(*host);
  EXPECT_EQ(host->Count("notify Default 2 "), 1);
  EXPECT_EQ(host->Count(refused + Pid(*client) + ": the sender did not prove the request its own"), 1);
}

// A client that holds a key gets a reply area with it, and the replies to its requests come
// back in its sends' answers, in the order of its requests; a reply beyond the area comes as a
// message, and deferred work still runs after the reply.
TEST_F(MessengerEndToEnd, AKeyedClientsRepliesComeInItsSendsAnswersFromItsArea) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  EXPECT_EQ(Str(client->Ask("answered", "answered ")), "answered 0 area 1");

  // Queued at once: each reply comes in its own delivery, before the next one goes.
  for (int i = 1; i <= 5; ++i) client->Send("send Echo 1 order" + std::to_string(i) + " 1 o" + std::to_string(i));
  ASSERT_TRUE(client->WaitFor("reply o5").has_value());
  std::vector<std::string> replies;
  const std::string transcript = client->Transcript();
  for (std::size_t at = 0; at < transcript.size();) {
    const std::size_t end = std::min(transcript.find('\n', at), transcript.size());
    std::string line = transcript.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("reply o", 0) == 0) replies.push_back(line);
    at = end + 1;
  }
  EXPECT_EQ(replies, (std::vector<std::string>{"reply o1 7 echo:order1", "reply o2 7 echo:order2", "reply o3 7 echo:order3",
                                               "reply o4 7 echo:order4", "reply o5 7 echo:order5"}));
  EXPECT_EQ(Str(client->Ask("answered", "answered ")), "answered 5 area 1");

  client->Send("send Deferred 5 work 1 later");
  EXPECT_EQ(Str(client->WaitFor("reply later")), "reply later 7 later");
  EXPECT_EQ(Str(host->WaitFor("deferred ")), "deferred 5 work");
  EXPECT_EQ(Str(client->Ask("answered", "answered ")), "answered 6 area 1");

  const std::string big(messenger::kReplyAreaSize, 'y');
  client->Send("send Echo 1 " + big + " 1 big");
  EXPECT_EQ(Str(client->WaitFor("reply big")), "reply big 7 echo:" + big);
  EXPECT_EQ(Str(client->Ask("answered", "answered ")), "answered 6 area 1");
  EXPECT_EQ(client->Count("failed"), 0);
}

// The area answers only the client's keyed requests that say they read it: a retried delivery
// of one is answered from the area again and acted on once, a frame with a key that is not the
// client's gets its reply as a message, and nobody gets a second area for the key, nor one
// without it (the test takes the client's key, as a thief that could read its memory would).
TEST_F(MessengerEndToEnd, TheReplyAreaAnswersTheClientsKeyedRequestsAndARetryOfThem) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  ASSERT_EQ(Str(client->Ask("answered", "answered ")), "answered 0 area 1");
  const messenger::ClientKey key = KeyOf(*client);
  messenger::ClientKey madeUp{};
  madeUp.fill(0x5A);
  const HWND server = testing::ParseHandle(serverWindow_);
  const HWND clientWindow = testing::ParseHandle(ClientWindow(*client));
  const auto pid = static_cast<std::uint32_t>(client->Pid());
  const auto send = [&](ULONG_PTR kind, const std::string& bytes) {
    LRESULT answer = -1;
    EXPECT_TRUE(messenger::SendCopyData(server, reinterpret_cast<WPARAM>(clientWindow), kind, bytes, 5000, &answer));
    return answer;
  };
  const auto keyed = [&](const messenger::ClientKey& k, std::int32_t id, const char* data) {
    return messenger::PackKeyedRequest(k, messenger::PackRequest(id, messenger::PackRequestBody("Echo", 1, data, pid)));
  };

  struct Case {
    const char* name;
    ULONG_PTR kind;
    std::string bytes;
    LRESULT answer;
  };
  const Case cases[] = {
      {"a request that reads the area", messenger::kCopyDataKeyedAreaRequest, keyed(key, 800, "first"),
       messenger::kRepliedInArea},
      {"its retried delivery", messenger::kCopyDataKeyedAreaRequest, keyed(key, 800, "first"), messenger::kRepliedInArea},
      {"a keyed request of the plain kind", messenger::kCopyDataKeyedRequest, keyed(key, 801, "plain"), 1},
      {"a made-up key", messenger::kCopyDataKeyedAreaRequest, keyed(madeUp, 802, "madeup"), 1},
      {"a second area for the key", messenger::kCopyDataReplyAreaRequest, messenger::PackKeyHandover(pid, key), 0},
      {"an area for a made-up key", messenger::kCopyDataReplyAreaRequest, messenger::PackKeyHandover(pid, madeUp), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(send(c.kind, c.bytes), c.answer) << c.name;
  EXPECT_TRUE(host->WaitFor("log refused: reply area for process " + Pid(*client)).has_value());
  FenceServer(*host);
  FenceClient(*client, clientWindow);
  EXPECT_EQ(host->Count("notify Echo 1 first"), 1);
  EXPECT_EQ(host->Count("notify Echo 1 plain"), 1);
  // The client did not send the made-up one and said so; a receiver without rules takes it as
  // only claimed.
  EXPECT_EQ(Str(host->WaitFor("notify Echo 1 madeup")), "notify Echo 1 madeup " + Pid(*client) + " 1");
  // The client's own requests still come back in its area.
  client->Send("send Echo 1 own 1 own");
  EXPECT_EQ(Str(client->WaitFor("reply own")), "reply own 7 echo:own");
  EXPECT_EQ(Str(client->Ask("answered", "answered ")), "answered 1 area 1");
}

// This process as a hook client that speaks the messenger by hand: a window of the client
// class on a thread of its own, which answers the server's questions about the frames this
// process has in flight and keeps the ids of the replies that reach it as messages.
class HandMadeClient {
 public:
  HWND Window() const { return window_.Window(); }
  messenger::FramesInFlight& InFlight() { return inFlight_; }
  // Whether the reply to the request id came as a message within 5 s.
  bool WaitForReply(std::int32_t id) {
    std::unique_lock<std::mutex> lock(lock_);
    return replied_.wait_for(lock, std::chrono::seconds(5),
                             [&] { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); });
  }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HandMadeClient*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (message == WM_COPYDATA && self && cds) {
      if (cds->dwData == messenger::kCopyDataProof) return self->inFlight_.Answer(lParam);
      if (cds->dwData == messenger::kCopyDataRequest) {
        const auto id = messenger::ReadFirstId(messenger::CopyDataBytes(lParam));
        {
          std::lock_guard<std::mutex> lock(self->lock_);
          self->ids_.push_back(id.value_or(0));
        }
        self->replied_.notify_all();
      }
      return 1;
    }
    return ::DefWindowProcW(w, message, wParam, lParam);
  }

  messenger::FramesInFlight inFlight_;
  std::mutex lock_;
  std::condition_variable replied_;
  std::vector<std::int32_t> ids_;
  MessageWindowThread window_{kMessengerClientClassName, &Proc, this};
};

// A client whose send for an area gave up before the answer came never learns the handle the
// server put into its process. Its first keyed request that names its window without reading
// an area proves that loss: the server closes the handle in the client's process before it
// answers, and drops the area. Nothing else closes it: a stranger's request in the client's
// name with a key of its own, a request after the client read its area (it holds the handle
// knowingly), or one from a client that got the answer but closed the handle itself, when the
// value now names another object of its own.
TEST_F(MessengerEndToEnd, AnAreaHandleWhoseAnswerWasLostIsClosedInTheClientByItsNextKeyedRequest) {
  auto host = StartHost();
  HandMadeClient client;
  ASSERT_NE(client.Window(), nullptr);
  const HWND server = testing::ParseHandle(serverWindow_);
  DWORD_PTR registered = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(server, messenger::HandshakeMessage(), messenger::kHandshakeRegister,
                                    reinterpret_cast<LPARAM>(client.Window()), SMTO_BLOCK, 5000, &registered));
  ASSERT_EQ(static_cast<LRESULT>(registered), messenger::kRegistered);
  const auto pid = static_cast<std::uint32_t>(::GetCurrentProcessId());
  const WPARAM named = reinterpret_cast<WPARAM>(client.Window());
  messenger::ClientKey madeUp{};
  madeUp.fill(0x5A);
  const auto keyed = [&](const messenger::ClientKey& k, std::int32_t id) {
    return messenger::PackKeyedRequest(
        k, messenger::PackRequest(id, messenger::PackRequestBody("Echo", 1, "req" + std::to_string(id), pid)));
  };
  const auto isOpen = [](HANDLE handle) {
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
  };
  using CompareObjects = BOOL(WINAPI*)(HANDLE, HANDLE);
  const auto compareObjects = reinterpret_cast<CompareObjects>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CompareObjectHandles")));
  ASSERT_NE(compareObjects, nullptr) << "this system cannot tell whether two handles name one object";
  // Whether the value still names the object of the witness: a closed value is no handle, or
  // one of another object that took it.
  const auto sameObject = [&](HANDLE value, HANDLE witness) {
    if (isOpen(value)) return compareObjects(value, witness) != FALSE;
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    return false;
  };

  // What the client did with the answer that named its area's handle.
  enum class Answer { kLost, kRead, kClosedAndValueTakenAgain };
  struct Case {
    const char* name;
    Answer answer;
    bool ownKey;  // the keyed request of the plain kind carries the client's key
    bool closed;  // that request closed the value in this process
    LRESULT laterAreaRequest;  // the answer to a request that reads the area after it
  };
  const Case cases[] = {
      {"the answer lost, the client's request", Answer::kLost, true, true, 1},
      {"the answer lost, a stranger's request with a made-up key", Answer::kLost, false, false,
       messenger::kRepliedInArea},
      {"the area read, then a request of the plain kind", Answer::kRead, true, false, messenger::kRepliedInArea},
      {"the handle closed by the client, its value taken again", Answer::kClosedAndValueTakenAgain, true, false, 1},
  };
  std::int32_t id = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case with a key and an area of its own.
    const auto key = messenger::MakeClientKey();
    ASSERT_TRUE(key.has_value());
    const std::string handover = messenger::PackKeyHandover(pid, *key);
    LRESULT answer = 0;
    {
      messenger::FramesInFlight::Sending sending(client.InFlight(), handover);
      ASSERT_TRUE(messenger::SendCopyData(server, 0, messenger::kCopyDataKeyHandover, handover, 5000, &answer));
    }
    ASSERT_EQ(answer, messenger::kKeyTaken);
    ASSERT_TRUE(messenger::SendCopyData(server, 0, messenger::kCopyDataReplyAreaRequest, handover, 5000, &answer));
    const HANDLE value = messenger::AreaHandleFromAnswer(answer);
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(isOpen(value));

    std::unique_ptr<messenger::ReplyAreaReader> area;
    // What the value names in this process when the plain request comes.
    HANDLE held = value;
    std::vector<win::Handle> spare;
    if (c.answer == Answer::kRead) {
      area = std::make_unique<messenger::ReplyAreaReader>(value);
      ASSERT_TRUE(area->Valid());
      const std::int32_t read = id++;
      ASSERT_TRUE(messenger::SendCopyData(server, named, messenger::kCopyDataKeyedAreaRequest, keyed(*key, read), 5000,
                                          &answer));
      ASSERT_EQ(answer, messenger::kRepliedInArea);
      const auto frame = area->Read(read);
      ASSERT_TRUE(frame.has_value());
      EXPECT_EQ(messenger::ReadReply(*frame)->result, "echo:req" + std::to_string(read));
    } else if (c.answer == Answer::kClosedAndValueTakenAgain) {
      // As a client whose view of the area could not be made: the handle goes with the view,
      // and the next object this process makes takes the freed value.
      ASSERT_TRUE(::CloseHandle(value));
      held = nullptr;
      for (int i = 0; i < 64 && !held; ++i) {
        win::Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(event);
        if (event.get() == value)
          held = event.release();
        else
          spare.push_back(std::move(event));
      }
      ASSERT_EQ(held, value) << "the freed value was not taken again";
    }

    // What the value names now, in a handle of its own: a closed value can be taken again at
    // once by another thread of this process (in 6 of 16 runs beside a load of two processes).
    HANDLE copy = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), held, ::GetCurrentProcess(), &copy, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS));
    const win::Handle witness(copy);
    const std::int32_t plain = id++;
    ASSERT_TRUE(messenger::SendCopyData(server, named, messenger::kCopyDataKeyedRequest,
                                        keyed(c.ownKey ? *key : madeUp, plain), 5000, &answer));
    EXPECT_EQ(answer, 1);
    // The send returned after the server's handling: a close would have come by now.
    EXPECT_EQ(sameObject(held, witness.get()), !c.closed);
    if (c.ownKey) {
      EXPECT_TRUE(client.WaitForReply(plain));
    }
    const std::int32_t later = id++;
    ASSERT_TRUE(messenger::SendCopyData(server, named, messenger::kCopyDataKeyedAreaRequest, keyed(*key, later), 5000,
                                        &answer));
    EXPECT_EQ(answer, c.laterAreaRequest);
    if (answer != messenger::kRepliedInArea) {
      EXPECT_TRUE(client.WaitForReply(later));
    }
    if (!area && !c.closed) ::CloseHandle(held);
  }
}

TEST_F(MessengerEndToEnd, CenterControlCodesOnlyFromTheSystemsOwnPrograms) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  client->Send("send - 2 reload 1 ctl");
  EXPECT_EQ(Str(client->WaitFor("reply ctl")), "reply ctl 7 ok");
  EXPECT_EQ(Str(host->WaitFor("notify Default 2 reload")),
            "notify Default 2 reload " + Pid(*client) + " 1 own");
  // Without a reply window the sender cannot be checked: refused.
  const std::string anonymous = messenger::PackRequest(
      messenger::kNoRequestId, messenger::PackRequestBody("", 3, "exit", static_cast<std::uint32_t>(client->Pid())));
  EXPECT_TRUE(messenger::SendCopyData(testing::ParseHandle(serverWindow_), 0, messenger::kCopyDataRequest, anonymous,
                                      2000));
  EXPECT_TRUE(host->WaitFor("log refused: command 3").has_value());
  // Codes that do not control the center are open to every client.
  client->Send("send - 33 notice 0 open");
  EXPECT_TRUE(host->WaitFor("notify Default 33 notice").has_value());

  // The same client program run from another folder is not one of the system's programs.
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"cadrelle_foreign_client\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring copy = folder + L"messenger_test_client.exe";
  ASSERT_TRUE(::CopyFileW((ProgramFolder() + L"messenger_test_client.exe").c_str(), copy.c_str(),
                          FALSE));
  {
    auto foreign = StartClient(copy);
    ASSERT_TRUE(foreign->WaitFor("registered 0").has_value());
    foreign->Send("send - 2 reload 1 ctl");
    EXPECT_EQ(Str(foreign->WaitFor("reply ctl")), "reply ctl 7 -");
    EXPECT_TRUE(host->WaitFor("log refused: command 2").has_value());
    EXPECT_EQ(host->Count("notify Default 2"), 1);
  }
  ::DeleteFileW(copy.c_str());
  ::RemoveDirectoryW(folder.c_str());
}

TEST_F(MessengerEndToEnd, MalformedFramesAreDroppedAndLogged) {
  auto host = StartHost();
  auto client = StartClient();
  auto other = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  ASSERT_TRUE(other->WaitFor("registered 0").has_value());
  const std::string clientWindow = ClientWindow(*client);

  // To the server: empty, truncated, a length word past the end, an unknown frame kind.
  const char* frames[][2] = {{"1", "-"},
                             {"1", "04000000"},
                             {"1", "0400000001000000ffffff7f41"},
                             {"1", "04000000010000000400000045636"},
                             {"9", "0400000001000000"}};
  for (const auto& frame : frames)
    EXPECT_TRUE(client->Ask(std::string("raw ") + serverWindow_ + " 0 " + frame[0] + " " + frame[1],
                            "raw ")
                    .has_value());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(host->WaitFor("log dropped").has_value()) << i;
  // To a client: an unreadable command frame and an unreadable reply.
  EXPECT_EQ(Str(other->Ask("raw " + clientWindow + " 0 2 0400000001", "raw ")), "raw 1");
  EXPECT_EQ(Str(other->Ask("raw " + clientWindow + " 0 1 ffffffff", "raw ")), "raw 1");

  client->Send("send Echo 1 alive 1 alive");
  EXPECT_EQ(Str(client->WaitFor("reply alive")), "reply alive 7 echo:alive");
  EXPECT_EQ(client->Count("command"), 0);
}

TEST_F(MessengerEndToEnd, ClientsIgnoreStrangeGreetingsAndUnregisteredCommands) {
  auto host = StartHost();
  auto client = StartClient();
  ASSERT_TRUE(client->WaitFor("registered 0").has_value());
  HWND clientWindow = testing::ParseHandle(ClientWindow(*client));

  // A window of the server class in a process that is not the center.
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = messenger::kServerWindowClass;
  ::RegisterClassW(&wc);
  HWND impostor = ::CreateWindowExW(0, messenger::kServerWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                    HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(impostor, nullptr);
  ::PostMessageW(clientWindow, messenger::HandshakeMessage(),
                 MAKEWPARAM(messenger::kHandshakeHello, 0), reinterpret_cast<LPARAM>(impostor));
  // A command frame from a window that is not the client's server.
  const std::string command = messenger::PackCommand(0, "plugins/RuleDispatcher", 2, "fake");
  EXPECT_TRUE(messenger::SendCopyData(clientWindow, reinterpret_cast<WPARAM>(impostor),
                                      messenger::kCopyDataCommand, command, 2000));
  client->Send("send Echo 1 still 1 still");
  EXPECT_EQ(Str(client->WaitFor("reply still")), "reply still 7 echo:still");
  EXPECT_EQ(client->Count("unregistered"), 0);
  EXPECT_EQ(client->Count("command"), 0);

  // Once the center has said goodbye, commands are not taken even without a sender window.
  host->Ask("suspend", "suspended");
  ASSERT_TRUE(client->WaitFor("unregistered 0").has_value());
  EXPECT_TRUE(messenger::SendCopyData(clientWindow, 0, messenger::kCopyDataCommand, command, 2000));
  FenceClient(*client, clientWindow);
  EXPECT_EQ(client->Count("command"), 0);
  ::DestroyWindow(impostor);
  ::UnregisterClassW(messenger::kServerWindowClass, wc.hInstance);
}

TEST_F(MessengerEndToEnd, AClientThatEndsIsSweptAndItsProcessIdServesNoOneElse) {
  auto host = StartHost();
  auto doomed = StartClient();
  auto other = StartClient();
  ASSERT_TRUE(doomed->WaitFor("registered 0").has_value());
  ASSERT_TRUE(other->WaitFor("registered 0").has_value());
  EXPECT_EQ(Str(host->Ask("clients", "clients ")), "clients 2");
  const std::string deadPid = Pid(*doomed);
  doomed->Kill();
  EXPECT_TRUE(WaitForClientCount(*host, 1)) << host->Transcript();

  // Another process's window named as the reply window of the dead process: refused.
  EXPECT_EQ(Str(other->Ask("sendas " + deadPid + " Echo 1 ghost", "sendas ")), "sendas 0");
  EXPECT_EQ(Str(host->WaitFor("log refused: reply window")),
            "log refused: reply window does not belong to process " + deadPid);
  EXPECT_EQ(host->Count("notify Echo 1 ghost"), 0);
  // The survivor is still served.
  other->Send("send Echo 1 alive 1 alive");
  EXPECT_EQ(Str(other->WaitFor("reply alive")), "reply alive 7 echo:alive");
}

// Clients of the other bitness. The harness tells whether this machine runs that bitness
// (CADRELLE_RUNS_32 / CADRELLE_RUNS_64); where it does, a client that does not start fails.
TEST_F(MessengerEndToEnd, ClientsOfBothBitnessesShareOneServer) {
  const int otherBits = CADRELLE_BITS == 64 ? 32 : 64;
  const std::wstring otherTree = otherBits == 32 ? L"win32" : L"win64";
  const char* runs = std::getenv(otherBits == 32 ? "CADRELLE_RUNS_32" : "CADRELLE_RUNS_64");
  if (!runs) GTEST_SKIP() << "not run through scripts/wine-run.sh: nobody says whether the other bitness runs";
  if (std::string(runs) != "1") GTEST_SKIP() << "this machine cannot run " << otherBits << "-bit programs";
  std::wstring folder = ProgramFolder();  // ...\build\winNN\bin\ (under Wine: Z:\...)
  folder = folder.substr(0, folder.size() - 1);
  folder = folder.substr(0, folder.find_last_of(L'\\'));
  folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
  const std::wstring otherClient = folder + otherTree + L"\\bin\\messenger_test_client.exe";
  ASSERT_NE(::GetFileAttributesW(otherClient.c_str()), INVALID_FILE_ATTRIBUTES)
      << "the other tree's client is not built (make test builds both trees)";
  auto host = StartHost();
  auto probe = StartClient(otherClient);
  ASSERT_TRUE(probe->WaitFor("registered 0").has_value()) << probe->Transcript();
  auto same = StartClient();
  ASSERT_TRUE(same->WaitFor("registered 0").has_value());
  probe->Send("send Echo 1 other 1 o");
  same->Send("send Echo 1 same 1 s");
  EXPECT_EQ(Str(probe->WaitFor("reply o")), "reply o 7 echo:other");
  EXPECT_EQ(Str(same->WaitFor("reply s")), "reply s 7 echo:same");
  host->Ask("broadcast - 83 areas", "broadcast-sent");
  EXPECT_TRUE(probe->WaitFor("command - 83 areas").has_value());
  EXPECT_TRUE(same->WaitFor("command - 83 areas").has_value());
}

}  // namespace
}  // namespace cadrelle::center

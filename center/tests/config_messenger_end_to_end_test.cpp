// The configuration program's messenger client and the center-command routines against the
// real server in a stand-in center process.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/app/app_routines.h"
#include "foundation/messenger/config_messenger_client.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/recording_sender.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using testing::ChildProcess;
using testing::RecordingSender;

using testing::PumpUntil;

std::unique_ptr<ChildProcess> StartHost() {
  auto host = std::make_unique<ChildProcess>();
  EXPECT_TRUE(host->Start(testing::ProgramFolder() + L"messenger_test_host.exe"));
  EXPECT_TRUE(host->WaitFor("ready ").has_value());
  EXPECT_TRUE(host->Ask("accept", "accepting").has_value());
  return host;
}

std::string Self() { return std::to_string(::GetCurrentProcessId()); }

// Counts the WM_COPYDATA messages a window of this thread has handled (replies, stray ones
// too), so a test can wait until the server's answers are all in.
class HandledCopyData {
 public:
  explicit HandledCopyData(HWND window)
      : hook_(::SetWindowsHookExW(WH_CALLWNDPROCRET, &Proc, nullptr, ::GetCurrentThreadId())) {
    window_ = window;
    count_ = 0;
  }
  bool Hooked() const { return static_cast<bool>(hook_); }
  int Count() const { return count_; }

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && message->hwnd == window_ && message->message == WM_COPYDATA) ++count_;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline HWND window_ = nullptr;
  static inline int count_ = 0;
  win::Hook hook_;
};

TEST(ConfigMessengerEndToEnd, RequestsRepliesAndCenterCommands) {
  auto host = StartHost();
  auto client = ConfigMessengerClient::Create();
  ASSERT_TRUE(client->IsServerWindowAlive(messenger::ServerInstance::kMain));

  auto sender = std::make_shared<RecordingSender>();
  client->SendMessage("Echo", 1, "cfg", 9, sender);
  EXPECT_EQ(client->PendingCount(), 1u);  // waits for its reply
  ASSERT_TRUE(PumpUntil([&] { return !sender->events.empty(); }));
  EXPECT_EQ(sender->events[0], "processed 1 9 echo:cfg");
  EXPECT_EQ(client->PendingCount(), 0u);

  // Center commands name the client window, so the center can tell they come from one of the
  // system's own programs; nobody waits for their outcome, and the client drops the replies
  // that the server sends to every request naming a window.
  HandledCopyData replies(client->GetClientWnd());
  ASSERT_TRUE(replies.Hooked());
  SendCenterCommand(kCenterCommandOptions, "1");
  EXPECT_EQ(host->WaitFor("notify Default 4").value_or(""),
            "notify Default 4 1 " + Self() + " 1");
  SendCenterCommand(kCenterCommandReload, "");
  EXPECT_EQ(host->WaitFor("notify Default 2").value_or(""),
            "notify Default 2 - " + Self() + " 1 own");
  EXPECT_EQ(client->PendingCount(), 0u);
  // The fence: the host's workers have sent everything they had (asked from another thread,
  // while this one takes what is sent to its window); both replies came and were dropped, and
  // the center's question whether the reload is the client's own (a code that only the
  // system's programs send: sender_proof.h).
  std::atomic<bool> drained{false};
  std::thread fence([&] { drained = host->Ask("drain", "drained").has_value(); });
  const bool fenced = PumpUntil([&] { return drained.load(); });
  fence.join();
  ASSERT_TRUE(fenced);
  EXPECT_EQ(replies.Count(), 3);
  EXPECT_EQ(client->PendingCount(), 0u);
  ConfigMessengerClient::ReleaseCurrent();
  client.reset();

  // Without a client the command goes straight to the server window.
  SendCenterCommand(kCenterCommandUnload, "");
  EXPECT_EQ(host->WaitFor("notify Default 3").value_or(""),
            "notify Default 3 - " + Self() + " 1 own");
}

TEST(ConfigMessengerEndToEnd, ACenterStartedLaterAnnouncesItself) {
  auto client = ConfigMessengerClient::Create();
  auto sender = std::make_shared<RecordingSender>();
  client->SendMessage("Echo", 1, "early", 1, sender);
  ASSERT_EQ(sender->events.size(), 1u);
  EXPECT_EQ(sender->events[0], "failed 1 1");

  auto host = StartHost();
  ASSERT_TRUE(PumpUntil(
      [&] { return client->IsServerWindowAlive(messenger::ServerInstance::kMain); }));
  // Greeted, not registered: the server keeps no config client in its list.
  EXPECT_EQ(host->Ask("clients", "clients ").value_or(""), "clients 0");
  client->SendMessage("Echo", 1, "late", 2, sender);
  ASSERT_TRUE(PumpUntil([&] { return sender->events.size() == 2; }));
  EXPECT_EQ(sender->events[1], "processed 1 2 echo:late");
  ConfigMessengerClient::ReleaseCurrent();
}

}  // namespace
}  // namespace cadrelle::center

// The configuration program's messenger client and the center-command routines against the
// real server in a stand-in center process.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/app/app_routines.h"
#include "foundation/messenger/config_messenger_client.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/recording_sender.h"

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
  // system's own programs.
  SendCenterCommand(kCenterCommandOptions, "1");
  EXPECT_EQ(host->WaitFor("notify Default 4").value_or(""),
            "notify Default 4 1 " + Self() + " 1");
  SendCenterCommand(kCenterCommandReload, "");
  EXPECT_EQ(host->WaitFor("notify Default 2").value_or(""),
            "notify Default 2 - " + Self() + " 1 own");
  EXPECT_EQ(client->PendingCount(), 0u);
  PumpUntil([] { return false; }, 200);  // the stray replies of those are dropped quietly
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

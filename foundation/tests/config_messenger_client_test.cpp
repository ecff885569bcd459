#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/messenger/config_messenger_client.h"
#include "support/messenger/wire_format.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/recording_sender.h"

namespace cadrelle {
namespace {

using testing::RecordingSender;

class ConfigMessengerClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = ConfigMessengerClient::Create();
    ASSERT_TRUE(client_->IsActive());
    ASSERT_NE(client_->GetClientWnd(), nullptr);
    // This test runs without a center.
    ASSERT_FALSE(client_->IsServerWindowAlive(messenger::ServerInstance::kMain));
  }
  void TearDown() override {
    ConfigMessengerClient::ReleaseCurrent();
    client_.reset();
  }
  std::shared_ptr<ConfigMessengerClient> client_;
};

TEST_F(ConfigMessengerClientTest, WithoutACenterRequestsFailAtOnce) {
  auto sender = std::make_shared<RecordingSender>();
  client_->SendMessage("ControlCenter", 12, "", 77, sender);
  ASSERT_EQ(sender->events.size(), 1u);
  EXPECT_EQ(sender->events[0], "failed 12 77");
  client_->SendMessage("", 2, "", 0, nullptr);
  EXPECT_EQ(client_->PendingCount(), 0u);
}

TEST_F(ConfigMessengerClientTest, IgnoresCommandsStrayRepliesAndStrangeGreetings) {
  HWND wnd = client_->GetClientWnd();
  LRESULT answer = 0;
  // A server command is acknowledged and otherwise ignored; so is a reply nobody waits for.
  ASSERT_TRUE(messenger::SendCopyData(wnd, 0, messenger::kCopyDataCommand,
                                      messenger::PackCommand(0, "x", 1, "y"), 1000, &answer));
  EXPECT_EQ(answer, 1);
  ASSERT_TRUE(messenger::SendCopyData(wnd, 0, messenger::kCopyDataRequest,
                                      messenger::PackReply(12345, "r"), 1000, &answer));
  EXPECT_EQ(answer, 1);
  ASSERT_TRUE(messenger::SendCopyData(wnd, 0, messenger::kCopyDataRequest, "\x01", 1000, &answer));
  // A greeting that names a window which is not a center's server window.
  HWND stranger = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, nullptr, nullptr);
  ::PostMessageW(wnd, messenger::HandshakeMessage(), MAKEWPARAM(messenger::kHandshakeHello, 0),
                 reinterpret_cast<LPARAM>(stranger));
  // The greeting was posted to a window of this thread: handled once the queue is empty.
  testing::PumpPosted();
  EXPECT_EQ(client_->GetServerWnd(messenger::ServerInstance::kMain), nullptr);
  // A delivery request from another thread is not taken either.
  EXPECT_EQ(client_->PendingCount(), 0u);
  ::DestroyWindow(stranger);
}

}  // namespace
}  // namespace cadrelle

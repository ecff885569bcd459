#include "support/messenger/pending_requests.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/win/unique_handle.h"

namespace cadrelle::messenger {
namespace {

class RecordingSender : public MessageSender {
 public:
  void OnMessageProcessed(std::int32_t, std::uintptr_t dataId, const std::string& result) override {
    outcomes.push_back("reply " + std::to_string(dataId) + " " + result);
  }
  void OnSendMessageFailed(std::int32_t, std::uintptr_t dataId) override {
    outcomes.push_back("failed " + std::to_string(dataId));
  }
  std::vector<std::string> outcomes;
};

HWND MessageWindow() {
  return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

TEST(PendingRequests, DeliveryToNoWindowOrAGoneOneFailsAtOnceAndAnAnsweredOneWaitsForItsReply) {
  HWND live = MessageWindow();
  HWND gone = MessageWindow();
  ASSERT_TRUE(live && gone);
  ::DestroyWindow(gone);
  struct Case {
    const char* name;
    HWND server;
    std::vector<std::string> afterDelivery;
    std::size_t pendingAfterDelivery;
  };
  const Case cases[] = {
      {"no server window", nullptr, {"failed 7"}, 0},
      {"a server window that is gone", gone, {"failed 7"}, 0},
      {"a server window that answers", live, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PendingRequests requests(100);
    auto sender = std::make_shared<RecordingSender>();
    const auto id = requests.Add("Receiver", 1, "data", 7, sender, ServerInstance::kMain);
    ASSERT_TRUE(id);
    // Limits that retry for nearly a minute while the window lives: a window that is gone
    // must end the delivery after its first try.
    win::Handle delivered(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread delivery([&] {
      requests.Deliver(
          *id, kCopyDataRequest, [&](ServerInstance) { return c.server; }, [](bool) { return WPARAM{0}; },
          {1000, 0});
      ::SetEvent(delivered.get());
    });
    // The live window belongs to this thread: the sends to it are answered while it waits.
    HANDLE done = delivered.get();
    DWORD waited = WAIT_TIMEOUT;
    for (;;) {
      waited = ::MsgWaitForMultipleObjects(1, &done, FALSE, 5000, QS_SENDMESSAGE);
      if (waited != WAIT_OBJECT_0 + 1) break;
      MSG msg;
      ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "the delivery did not end within 5 s";
    delivery.join();
    EXPECT_EQ(sender->outcomes, c.afterDelivery);
    EXPECT_EQ(requests.Count(), c.pendingAfterDelivery);
    if (c.pendingAfterDelivery) {
      EXPECT_TRUE(requests.Reply(*id, PackReply(static_cast<std::int32_t>(*id), "ok")));
      EXPECT_EQ(sender->outcomes, std::vector<std::string>{"reply 7 ok"});
      EXPECT_EQ(requests.Count(), 0u);
    }
  }
  ::DestroyWindow(live);
}

}  // namespace
}  // namespace cadrelle::messenger

#include "support/messenger/pending_requests.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/messenger/client_key.h"
#include "support/messenger/reply_area.h"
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

// What reached a window of this thread: each frame's id and the window it named.
std::vector<std::pair<std::int32_t, WPARAM>> g_frames;

LRESULT CALLBACK RecordFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    g_frames.emplace_back(ReadFirstId(CopyDataBytes(lParam)).value_or(0), wParam);
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Every request travels under its own id, so that the server's duplicate test catches a retry;
// the window it names is the one replyTo gives for whether it has a sender (the hook library's
// client names none when nobody waits for a reply).
TEST(PendingRequests, EveryRequestTravelsUnderItsIdWithTheWindowReplyToGives) {
  HWND server = MessageWindow();
  ASSERT_TRUE(server);
  ::SetWindowLongPtrW(server, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordFrame));
  const WPARAM sender = 0x1234;
  PendingRequests requests(300);
  const auto quiet = requests.Add("Receiver", 1, "quiet", 0, nullptr, ServerInstance::kMain);
  const auto asked = requests.Add("Receiver", 1, "asked", 0, std::make_shared<RecordingSender>(), ServerInstance::kMain);
  ASSERT_TRUE(quiet && asked);
  g_frames.clear();
  // The window belongs to this thread: each send is a call of its procedure.
  for (const std::uint32_t id : {*quiet, *asked})
    requests.Deliver(
        id, kCopyDataRequest, [&](ServerInstance) { return server; },
        [&](bool hasSender) { return hasSender ? sender : WPARAM{0}; }, {1, 0});
  const std::vector<std::pair<std::int32_t, WPARAM>> expected{{static_cast<std::int32_t>(*quiet), 0},
                                                              {static_cast<std::int32_t>(*asked), sender}};
  EXPECT_EQ(g_frames, expected);
  // The quiet one is done; the other waits for its reply.
  EXPECT_EQ(requests.Count(), 1u);
  ::DestroyWindow(server);
}

// A stand-in center on this thread for the reply area: it takes the key, gives an area or not,
// and answers a request that reads the area with the reply it writes there under the id it is
// told (the request's own, or another one).
struct AreaServer {
  bool givesArea = true;
  bool writesOwnId = true;
  std::unique_ptr<ReplyAreaWriter> area;
  std::vector<ULONG_PTR> requestKinds;
};
AreaServer* g_areaServer = nullptr;

LRESULT CALLBACK AreaServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return ::DefWindowProcW(window, message, wParam, lParam);
  AreaServer& server = *g_areaServer;
  const ULONG_PTR kind = reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData;
  if (kind == kCopyDataKeyHandover) return kKeyTaken;
  if (kind == kCopyDataReplyAreaRequest) {
    if (!server.givesArea) return 1;  // what a server without areas answers to any frame
    server.area = std::make_unique<ReplyAreaWriter>();
    HANDLE reader = nullptr;
    if (!server.area->Valid() || !::DuplicateHandle(::GetCurrentProcess(), server.area->Section(), ::GetCurrentProcess(),
                                                    &reader, FILE_MAP_READ, FALSE, 0))
      return 0;
    return AreaHandleAnswer(reader);
  }
  server.requestKinds.push_back(kind);
  if (kind != kCopyDataKeyedAreaRequest) return 1;
  const auto keyed = ReadKeyedRequest(CopyDataBytes(lParam));
  const std::int32_t id = keyed ? ReadFirstId(keyed->frame).value_or(0) : 0;
  server.area->Write(server.writesOwnId ? id : id + 1, PackReply(id, "echo"));
  return kRepliedInArea;
}

// With an area, the reply comes in the send's answer and the sender has it when the delivery
// returns; an answer that says so while the area holds another request's reply fails the
// request instead of leaving it to wait for good; without an area (a server that gives none)
// the request goes as before and waits for its reply as a message.
TEST(PendingRequests, AReplyInTheAreaReachesItsSenderWithTheDelivery) {
  struct Case {
    const char* name;
    bool givesArea;
    bool writesOwnId;
    std::vector<std::string> afterDelivery;
    std::size_t pendingAfterDelivery;
    ULONG_PTR kind;
  };
  const Case cases[] = {
      {"the reply in the area", true, true, {"reply 7 echo"}, 0, kCopyDataKeyedAreaRequest},
      {"another request's reply in the area", true, false, {"failed 7"}, 0, kCopyDataKeyedAreaRequest},
      {"a server that gives no area", false, true, {}, 1, kCopyDataKeyedRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaServer server;
    server.givesArea = c.givesArea;
    server.writesOwnId = c.writesOwnId;
    g_areaServer = &server;
    HWND window = MessageWindow();
    ASSERT_TRUE(window);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AreaServerProc));
    PendingRequests requests(500);
    ASSERT_TRUE(requests.HandOverKey(window));
    EXPECT_EQ(requests.HasReplyArea(), c.givesArea);
    auto sender = std::make_shared<RecordingSender>();
    const auto id = requests.Add("Receiver", 1, "data", 7, sender, ServerInstance::kMain);
    ASSERT_TRUE(id);
    // The window belongs to this thread: the send is a call of its procedure.
    requests.Deliver(
        *id, kCopyDataRequest, [&](ServerInstance) { return window; }, [](bool) { return WPARAM{0x1234}; }, {1, 0});
    EXPECT_EQ(server.requestKinds, std::vector<ULONG_PTR>{c.kind});
    EXPECT_EQ(sender->outcomes, c.afterDelivery);
    EXPECT_EQ(requests.Count(), c.pendingAfterDelivery);
    EXPECT_EQ(requests.RepliesInAnswer(), c.afterDelivery == std::vector<std::string>{"reply 7 echo"} ? 1u : 0u);
    ::DestroyWindow(window);
    g_areaServer = nullptr;
  }
}

}  // namespace
}  // namespace cadrelle::messenger

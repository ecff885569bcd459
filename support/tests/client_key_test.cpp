#include "support/messenger/client_key.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/messenger/pending_requests.h"
#include "support/messenger/reply_area.h"
#include "support/messenger/sender_proof.h"
#include "support/messenger/wire_format.h"
#include "support/tests/helpers/message_window_thread.h"
#include "support/text/packed_values.h"

namespace cadrelle::messenger {
namespace {

ClientKey CountingKey(unsigned char first) {
  ClientKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(first + i);
  return key;
}

TEST(ClientKey, FramesReadBackOnlyWhenWhole) {
  const ClientKey key = CountingKey(7);
  const std::string frame = PackRequest(5, PackRequestBody("Receiver", 2, "data", 42));
  const std::string handover = PackKeyHandover(42, key);
  const std::string keyed = PackKeyedRequest(key, frame);
  ASSERT_TRUE(ReadKeyHandover(handover));
  EXPECT_EQ(ReadKeyHandover(handover)->senderProcessId, 42u);
  EXPECT_EQ(ReadKeyHandover(handover)->key, key);
  ASSERT_TRUE(ReadKeyedRequest(keyed));
  EXPECT_EQ(ReadKeyedRequest(keyed)->key, key);
  EXPECT_EQ(ReadKeyedRequest(keyed)->frame, frame);

  const std::string shortKey(15, 'k'), longKey(17, 'k');
  const std::string unreadable[] = {
      std::string(),
      handover.substr(0, handover.size() - 1),
      handover + "x",
      PackValues({42, std::string_view(shortKey)}),
      PackValues({42, std::string_view(longKey)}),
      PackValues({42}),
  };
  for (const std::string& bytes : unreadable) EXPECT_FALSE(ReadKeyHandover(bytes)) << bytes.size();
  const std::string unreadableKeyed[] = {
      std::string(),
      keyed.substr(0, keyed.size() - 1),
      keyed + "x",
      PackValues({std::string_view(shortKey), std::string_view(frame)}),
      PackValues({std::string_view(longKey), std::string_view(frame)}),
      PackValues({std::string_view(frame)}),
  };
  for (const std::string& bytes : unreadableKeyed) EXPECT_FALSE(ReadKeyedRequest(bytes)) << bytes.size();
}

TEST(ClientKey, KeysAreFreshAndCompareWhole) {
  const auto first = MakeClientKey();
  const auto second = MakeClientKey();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(SameKey(*first, *first));
  for (std::size_t i = 0; i < ClientKey{}.size(); ++i) {
    ClientKey changed = *first;
    changed[i] ^= 0x01;
    EXPECT_FALSE(SameKey(*first, changed)) << i;
  }
}

// A stand-in server on a thread of its own: records each frame's kind and bytes; a handover is
// asked about (as the center does) and answered as the server's kind says.
struct KeyTakingServer {
  bool takesKeys = false;
  std::vector<ULONG_PTR> kinds;
  std::vector<std::string> frames;
  std::vector<bool> handoversProven;
};
KeyTakingServer* g_keyServer = nullptr;
HWND g_keyClientWindow = nullptr;
PendingRequests* g_keyClient = nullptr;

LRESULT CALLBACK KeyServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA && g_keyServer) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const std::string bytes = CopyDataBytes(lParam);
    g_keyServer->kinds.push_back(data->dwData);
    g_keyServer->frames.push_back(bytes);
    if (data->dwData == kCopyDataKeyHandover) {
      const bool proven = AskSenderProof(g_keyClientWindow, window, 0x5151, bytes);
      g_keyServer->handoversProven.push_back(proven);
      return g_keyServer->takesKeys && proven ? kKeyTaken : 1;
    }
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK KeyClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA && g_keyClient) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    return data && data->dwData == kCopyDataProof ? g_keyClient->AnswerProof(lParam) : 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The client hands its key over once, answering the question about the handover while it waits;
// a server that takes it gets the next request as a keyed frame with the plain frame inside, and
// a server that does not know keys (it answers 1, like every frame) gets plain frames as before.
TEST(ClientKey, AClientCarriesItsKeyOnlyToAServerThatTookIt) {
  for (const bool takesKeys : {true, false}) {
    KeyTakingServer fake;
    fake.takesKeys = takesKeys;
    g_keyServer = &fake;
    const testing::MessageWindowThread server(&KeyServerProc);
    const HWND serverWindow = server.Window();
    ASSERT_TRUE(serverWindow);

    PendingRequests requests(90);
    g_keyClient = &requests;
    g_keyClientWindow = testing::MessageOnlyWindow(&KeyClientProc);
    ASSERT_TRUE(g_keyClientWindow);
    EXPECT_EQ(requests.HandOverKey(serverWindow), takesKeys);
    EXPECT_EQ(requests.Key().has_value(), takesKeys);
    const auto id = requests.Add("Receiver", 2, "data", 0, nullptr, ServerInstance::kMain);
    ASSERT_TRUE(id);
    requests.Deliver(
        *id, kCopyDataRequest, [&](ServerInstance) { return serverWindow; }, [](bool) { return WPARAM{0}; },
        {1, 0});

    // A server that took the key is asked for a reply area with it (this one answers 1, as a
    // server without areas does, so the request goes keyed as before).
    ASSERT_EQ(fake.kinds.size(), takesKeys ? 3u : 2u);
    EXPECT_EQ(fake.kinds[0], kCopyDataKeyHandover);
    EXPECT_EQ(fake.handoversProven, std::vector<bool>{true});
    const auto handover = ReadKeyHandover(fake.frames[0]);
    ASSERT_TRUE(handover);
    EXPECT_EQ(handover->senderProcessId, ::GetCurrentProcessId());
    const std::string plain = PackRequest(static_cast<std::int32_t>(*id),
                                          PackRequestBody("Receiver", 2, "data", ::GetCurrentProcessId()));
    if (takesKeys) {
      EXPECT_EQ(fake.kinds[1], kCopyDataReplyAreaRequest);
      EXPECT_EQ(fake.frames[1], fake.frames[0]);
      EXPECT_FALSE(requests.HasReplyArea());
      EXPECT_EQ(fake.kinds[2], kCopyDataKeyedRequest);
      const auto keyed = ReadKeyedRequest(fake.frames[2]);
      ASSERT_TRUE(keyed);
      EXPECT_EQ(keyed->key, handover->key);
      EXPECT_EQ(keyed->frame, plain);
    } else {
      EXPECT_EQ(fake.kinds[1], kCopyDataRequest);
      EXPECT_EQ(fake.frames[1], plain);
    }
    // Once the registration ends, the requests go plain again.
    requests.DropKey();
    EXPECT_FALSE(requests.Key());

    g_keyClient = nullptr;
    g_keyServer = nullptr;
    ::DestroyWindow(g_keyClientWindow);
    g_keyClientWindow = nullptr;
  }
}

}  // namespace
}  // namespace cadrelle::messenger

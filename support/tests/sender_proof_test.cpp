#include "support/messenger/sender_proof.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/messenger/pending_requests.h"
#include "support/messenger/wire_format.h"
#include "support/tests/helpers/message_window_thread.h"
#include "support/tests/helpers/pump.h"

namespace cadrelle::messenger {
namespace {

// The client's side: a window of the test's thread that answers from the client's requests.
PendingRequests* g_proofClient = nullptr;

LRESULT CALLBACK ProofClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    return data && data->dwData == kCopyDataProof && g_proofClient ? g_proofClient->AnswerProof(lParam) : 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The server's side, on a thread of its own as in the center: for each request it asks the
// window it names about the frame (twice), and about the frame with one more byte.
struct ProofAsker {
  std::vector<LRESULT> answers;
  std::string lastFrame;
};
ProofAsker* g_proofAsker = nullptr;

// The value when the window confirmed the frame, else 0.
LRESULT AskProof(HWND window, std::int32_t value, const std::string& frame) {
  return AskSenderProof(window, nullptr, value, frame) ? value : 0;
}

LRESULT CALLBACK ProofServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA && g_proofAsker) {
    const std::string frame = CopyDataBytes(lParam);
    const HWND sender = reinterpret_cast<HWND>(wParam);
    g_proofAsker->lastFrame = frame;
    g_proofAsker->answers.push_back(AskProof(sender, 0x12345, frame));
    g_proofAsker->answers.push_back(AskProof(sender, 0x23456, frame));
    g_proofAsker->answers.push_back(AskProof(sender, 0x34567, frame + "x"));
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// While a client delivers a request, the thread that waits in the send answers the server's
// question with its one-time value, once per delivery, and only for the very frame; once the
// delivery is over it no longer claims the frame. A client that waited without taking what is
// sent to its thread (SMTO_BLOCK) could answer nothing.
TEST(SenderProof, TheSendingThreadConfirmsItsOwnFrameOnceWhileItSends) {
  ProofAsker asker;
  g_proofAsker = &asker;
  const testing::MessageWindowThread server(&ProofServerProc);
  const HWND serverWindow = server.Window();
  ASSERT_TRUE(serverWindow);

  PendingRequests requests(40);
  g_proofClient = &requests;
  const HWND clientWindow = testing::MessageOnlyWindow(&ProofClientProc);
  ASSERT_TRUE(clientWindow);
  const auto id = requests.Add("Receiver", 2, "data", 0, nullptr, ServerInstance::kMain);
  ASSERT_TRUE(id);
  requests.Deliver(
      *id, kCopyDataRequest, [&](ServerInstance) { return serverWindow; },
      [&](bool) { return reinterpret_cast<WPARAM>(clientWindow); }, {1, 0});
  EXPECT_EQ(asker.answers, (std::vector<LRESULT>{0x12345, 0, 0}));
  // After the delivery, from another thread as before, and a question that is no question.
  std::atomic<LRESULT> late{-1}, garbled{-1};
  testing::PumpPosted();  // this thread answers again (a thread that took no message for 5 s counts as hung)
  std::thread asking([&] {
    late = AskProof(clientWindow, 0x45678, asker.lastFrame);
    LRESULT answer = -1;
    if (SendCopyData(clientWindow, 0, kCopyDataProof, "\x01", 5000, &answer)) garbled = answer;
  });
  EXPECT_TRUE(testing::PumpUntil([&] { return garbled.load() != -1; }));
  asking.join();
  EXPECT_EQ(late.load(), 0);
  EXPECT_EQ(garbled.load(), 0);

  g_proofClient = nullptr;
  g_proofAsker = nullptr;
  ::DestroyWindow(clientWindow);
}

}  // namespace
}  // namespace cadrelle::messenger

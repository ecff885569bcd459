#pragma once
// The requests a messenger client has taken and not finished, by message id: each waits for its
// delivery to a server (its packed body, sent once) and, when it has a sender, for the server's
// reply. Both clients (the hook library's and the configuration program's) keep their requests
// here; every member may be called from any thread, and no sender is called under the lock.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/messenger/client_key.h"
#include "support/messenger/message_sender.h"
#include "support/messenger/reply_area.h"
#include "support/messenger/sender_proof.h"
#include "support/messenger/wire_format.h"

namespace cadrelle::messenger {

class PendingRequests {
 public:
  explicit PendingRequests(std::uint32_t firstId) noexcept : nextId_(firstId) {}
  PendingRequests(const PendingRequests&) = delete;
  PendingRequests& operator=(const PendingRequests&) = delete;

  // Takes a request, its body packed now, under the next id. queueNow runs under the lock and
  // says whether the caller posts its delivery at once (then RepostUndelivered leaves it alone).
  // Nothing when that id is still taken (only after the counter wrapped past a request that is
  // still pending).
  std::optional<std::uint32_t> Add(std::string_view receiver, std::int32_t commandCode,
                                   std::string_view commandData, std::uintptr_t dataId,
                                   std::shared_ptr<MessageSender> sender, ServerInstance instance,
                                   const std::function<bool()>& queueNow = {});

  // How long a delivery keeps trying: at most maxTries sends, and (budgetMs not 0) no new try
  // once that much time has passed.
  struct DeliveryLimits {
    int maxTries = 1;
    DWORD budgetMs = 0;
  };
  // Delivers the request once: its frame, under its id, goes to the server window of its
  // instance (serverOf) as WM_COPYDATA with the window that replyTo(it has a sender) names
  // (0: no reply wanted), the calling thread answering the server's question for the proof of
  // the sender meanwhile (AnswerProof, from its window), again after a pause
  // while that window lives, within the limits. A failed delivery is reported to the request's
  // sender and dropped; a delivered one stays for its reply when it has a sender. Nothing
  // happens for a request that is gone or was delivered already.
  void Deliver(std::uint32_t id, ULONG_PTR copyDataCode, const std::function<HWND(ServerInstance)>& serverOf,
               const std::function<WPARAM(bool hasSender)>& replyTo, DeliveryLimits limits);

  // The server's reply frame to the request id: the request is done, and its sender gets the
  // result. False when the frame holds no readable reply (dropped all the same).
  bool Reply(std::uint32_t id, std::string_view bytes);

  // The delivery post of the request did not go out: RepostUndelivered posts it again.
  void Unqueue(std::uint32_t id);
  // Posts again every request that waits for its delivery without a post outstanding;
  // post(id, copyDataCode) says whether the post went out.
  void RepostUndelivered(const std::function<bool(std::uint32_t id, ULONG_PTR copyDataCode)>& post);
  // The answer of the client's window to the server's question whether a frame is one that
  // this client is sending now (sender_proof.h).
  LRESULT AnswerProof(LPARAM copyData);
  // Hands a new key over to the main instance's server window (client_key.h), answering the
  // server's question about the handover meanwhile; once the server took it, the requests to
  // that instance carry it. Then asks for a reply area (reply_area.h), where the replies to
  // those requests come back in their sends' answers. False, and no key, when it was not taken
  // (a server without keys, one that is not accepting, or no answer within the handshake's
  // time); a key without an area when the server gave none (its replies come as messages).
  bool HandOverKey(HWND server);
  // The server no longer holds the key or the area (the client's registration ended).
  void DropKey();
  // Whether the server handed over a reply area with the key.
  bool HasReplyArea() const;
  // How many replies came in the answer of their request's send.
  std::uint64_t RepliesInAnswer() const { return repliesInAnswer_.load(); }
  // The key the requests carry; nothing while none was taken.
  std::optional<ClientKey> Key() const;
  // How many of the server's questions this client answered yes.
  std::uint64_t ProofsGiven() const { return inFlight_.Confirmed(); }
  // Reports every request with a sender as failed, then drops them all.
  void CancelAll();
  std::size_t Count() const;

 private:
  struct Request {
    std::int32_t commandCode = 0;
    std::uintptr_t dataId = 0;
    std::shared_ptr<MessageSender> sender;
    std::string commandBuffer;  // the packed request without its id; emptied once sent
    ULONG_PTR messageCode = kCopyDataRequest;
    ServerInstance instance = ServerInstance::kMain;
    bool queued = false;  // a delivery post is outstanding
  };

  mutable std::mutex lock_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Request>> requests_;
  FramesInFlight inFlight_;
  std::uint32_t nextId_;
  std::optional<ClientKey> key_;
  // Shared with a delivery that reads it while the registration may end on another thread.
  std::shared_ptr<const ReplyAreaReader> area_;
  std::atomic<std::uint64_t> repliesInAnswer_{0};
};

}  // namespace cadrelle::messenger

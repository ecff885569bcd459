#include "support/messenger/pending_requests.h"

#include <utility>

namespace cadrelle::messenger {

std::optional<std::uint32_t> PendingRequests::Add(std::string_view receiver, std::int32_t commandCode,
                                                  std::string_view commandData, std::uintptr_t dataId,
                                                  std::shared_ptr<MessageSender> sender, ServerInstance instance,
                                                  const std::function<bool()>& queueNow) {
  auto request = std::make_unique<Request>();
  request->commandCode = commandCode;
  request->dataId = dataId;
  request->sender = std::move(sender);
  request->commandBuffer = PackRequestBody(receiver, commandCode, commandData, ::GetCurrentProcessId());
  request->instance = instance;
  std::lock_guard<std::mutex> lock(lock_);
  const std::uint32_t id = nextId_;
  Request* raw = request.get();
  if (!requests_.emplace(id, std::move(request)).second) return std::nullopt;
  ++nextId_;
  if (queueNow) raw->queued = queueNow();
  return id;
}

void PendingRequests::Deliver(std::uint32_t id, ULONG_PTR copyDataCode,
                              const std::function<HWND(ServerInstance)>& serverOf,
                              const std::function<WPARAM(bool hasSender)>& replyTo, DeliveryLimits limits) {
  ServerInstance instance;
  std::string body;
  bool hasSender;
  std::optional<ClientKey> key;
  std::shared_ptr<const ReplyAreaReader> area;
  {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = requests_.find(id);
    if (it == requests_.end() || it->second->commandBuffer.empty()) return;  // sent already
    Request& request = *it->second;
    request.queued = false;
    instance = request.instance;
    body = std::move(request.commandBuffer);
    request.commandBuffer.clear();
    hasSender = request.sender != nullptr;
    if (instance == ServerInstance::kMain && copyDataCode == kCopyDataRequest) {
      key = key_;
      if (key) area = area_;
    }
  }
  bool delivered = false;
  // The reply read from the area, when the server answered that it wrote it there.
  std::optional<std::string> answered;
  HWND server = serverOf(instance);
  // No look at the window before the first try: a send to a window that is gone fails at
  // once, and each look at another process's window is a trip to the window manager.
  if (server) {
    // Every request carries its id, so that the server's duplicate test catches a retry that
    // reached it twice. Whether a window goes with it is the client's (replyTo): the server
    // answers every request that names one.
    const std::string frame = PackRequest(static_cast<std::int32_t>(id), body);
    const WPARAM from = replyTo(hasSender);
    // With a key the server takes the frame without a question, unless it no longer holds the
    // key; then it asks about the frame inside.
    const std::string keyed = key ? PackKeyedRequest(*key, frame) : std::string();
    const ULONG_PTR kind = !key ? copyDataCode : area && from ? kCopyDataKeyedAreaRequest : kCopyDataKeyedRequest;
    const DWORD start = ::GetTickCount();
    // While the frame is on its way the server may ask this client whether it sends it.
    FramesInFlight::Sending sending(inFlight_, frame);
    for (int attempt = 0; attempt < limits.maxTries; ++attempt) {
      LRESULT answer = 0;
      if (SendCopyData(server, from, kind, key ? keyed : frame, kDeliveryTimeoutMs, &answer, kSendAnswering)) {
        // A reply that the answer says is in the area and is not there would never come: the
        // sender hears of a failure instead of waiting for good.
        const bool inArea = kind == kCopyDataKeyedAreaRequest && answer == kRepliedInArea;
        if (inArea) answered = area->Read(static_cast<std::int32_t>(id));
        delivered = !inArea || answered.has_value();
        break;
      }
      if (!::IsWindow(server) || (limits.budgetMs && ::GetTickCount() - start >= limits.budgetMs)) break;
      ::Sleep(kRetryPauseMs);
    }
  }
  if (answered) {
    ++repliesInAnswer_;
    Reply(id, *answered);
    return;
  }
  std::shared_ptr<MessageSender> failed;
  std::int32_t code = 0;
  std::uintptr_t dataId = 0;
  {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    code = it->second->commandCode;
    dataId = it->second->dataId;
    if (!delivered) failed = std::move(it->second->sender);
    if (!delivered || !hasSender) requests_.erase(it);
  }
  if (failed) {
    try {
      failed->OnSendMessageFailed(code, dataId);
    } catch (...) {
    }
  }
}

bool PendingRequests::Reply(std::uint32_t id, std::string_view bytes) {
  std::shared_ptr<MessageSender> sender;
  std::int32_t commandCode = 0;
  std::uintptr_t dataId = 0;
  {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = requests_.find(id);
    if (it == requests_.end()) return true;
    sender = std::move(it->second->sender);
    commandCode = it->second->commandCode;
    dataId = it->second->dataId;
    requests_.erase(it);
  }
  if (!sender) return true;
  const auto reply = ReadReply(bytes);
  if (!reply) return false;
  try {
    sender->OnMessageProcessed(commandCode, dataId, reply->result);
  } catch (...) {
  }
  return true;
}

void PendingRequests::Unqueue(std::uint32_t id) {
  std::lock_guard<std::mutex> lock(lock_);
  auto it = requests_.find(id);
  if (it != requests_.end()) it->second->queued = false;
}

void PendingRequests::RepostUndelivered(const std::function<bool(std::uint32_t id, ULONG_PTR copyDataCode)>& post) {
  std::lock_guard<std::mutex> lock(lock_);
  for (auto& [id, request] : requests_) {
    if (request->queued || request->commandBuffer.empty()) continue;
    if (post(id, request->messageCode)) request->queued = true;
  }
}

void PendingRequests::CancelAll() {
  std::unordered_map<std::uint32_t, std::unique_ptr<Request>> cancelled;
  {
    std::lock_guard<std::mutex> lock(lock_);
    cancelled.swap(requests_);
  }
  for (auto& [id, request] : cancelled) {
    if (!request->sender) continue;
    try {
      request->sender->OnSendMessageFailed(request->commandCode, request->dataId);
    } catch (...) {
    }
  }
}

LRESULT PendingRequests::AnswerProof(LPARAM copyData) { return inFlight_.Answer(copyData); }

bool PendingRequests::HandOverKey(HWND server) {
  DropKey();
  const auto key = MakeClientKey();
  if (!server || !key) return false;
  const std::string frame = PackKeyHandover(::GetCurrentProcessId(), *key);
  LRESULT answer = 0;
  {
    // The server asks the registered window whether this handover is its own.
    FramesInFlight::Sending sending(inFlight_, frame);
    if (!SendCopyData(server, 0, kCopyDataKeyHandover, frame, kHandshakeTimeoutMs, &answer, kSendAnswering) ||
        answer != kKeyTaken)
      return false;
  }
  // The area is asked for with the key, which alone proves this request; a server without
  // areas answers 1, one that gives none 0.
  std::shared_ptr<const ReplyAreaReader> area;
  LRESULT areaAnswer = 0;
  if (SendCopyData(server, 0, kCopyDataReplyAreaRequest, frame, kHandshakeTimeoutMs, &areaAnswer, kSendBlocking)) {
    if (HANDLE section = AreaHandleFromAnswer(areaAnswer)) {
      auto reader = std::make_shared<const ReplyAreaReader>(section);
      if (reader->Valid()) area = std::move(reader);
    }
  }
  std::lock_guard<std::mutex> lock(lock_);
  key_ = key;
  area_ = std::move(area);
  return true;
}

void PendingRequests::DropKey() {
  std::lock_guard<std::mutex> lock(lock_);
  key_.reset();
  area_.reset();
}

bool PendingRequests::HasReplyArea() const {
  std::lock_guard<std::mutex> lock(lock_);
  return area_ != nullptr;
}

std::optional<ClientKey> PendingRequests::Key() const {
  std::lock_guard<std::mutex> lock(lock_);
  return key_;
}

std::size_t PendingRequests::Count() const {
  std::lock_guard<std::mutex> lock(lock_);
  return requests_.size();
}

}  // namespace cadrelle::messenger

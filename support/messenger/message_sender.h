#pragma once
// What a messenger client hands the outcome of a request to. Both clients (the hook library's
// and the configuration program's) take senders of this kind.
#include <cstdint>
#include <string>

namespace cadrelle::messenger {

// Implemented by every object that sends requests and wants their outcome. Callbacks run on
// the client's thread.
class MessageSender {
 public:
  virtual ~MessageSender() = default;
  virtual void OnMessageProcessed(std::int32_t commandCode, std::uintptr_t dataId,
                                  const std::string& result) = 0;
  virtual void OnSendMessageFailed(std::int32_t commandCode, std::uintptr_t dataId) = 0;
};

}  // namespace cadrelle::messenger

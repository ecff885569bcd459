#pragma once
// A message sender that notes what its messages came to: "processed <code> <data id> <result>"
// or "failed <code> <data id>", in order.
#include <cstdint>
#include <string>
#include <vector>

#include "support/messenger/message_sender.h"

namespace cadrelle::testing {

struct RecordingSender : messenger::MessageSender {
  void OnMessageProcessed(std::int32_t code, std::uintptr_t dataId, const std::string& result) override {
    events.push_back("processed " + std::to_string(code) + " " + std::to_string(dataId) + " " + result);
  }
  void OnSendMessageFailed(std::int32_t code, std::uintptr_t dataId) override {
    events.push_back("failed " + std::to_string(code) + " " + std::to_string(dataId));
  }
  std::vector<std::string> events;
};

}  // namespace cadrelle::testing

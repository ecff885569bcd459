#include "support/messenger/sender_proof.h"

#include <algorithm>

#include "support/messenger/wire_format.h"
#include "support/text/packed_values.h"

namespace cadrelle::messenger {

std::string PackProofQuestion(std::int32_t value, std::string_view frame) {
  return PackValues({value, frame});
}

std::optional<ProofQuestion> ReadProofQuestion(std::string_view bytes) {
  ProofQuestion question;
  std::size_t pos = 0;
  if (!UnpackInteger(bytes, pos, question.value) || !UnpackAnsiString(bytes, pos, question.frame))
    return std::nullopt;
  return question;
}

FramesInFlight::Sending::Sending(FramesInFlight& owner, std::string_view frame) : owner_(owner) {
  std::lock_guard<std::mutex> lock(owner_.lock_);
  key_ = owner_.nextKey_++;
  owner_.frames_.push_back(Entry{key_, std::string(frame), false});
}

FramesInFlight::Sending::~Sending() {
  std::lock_guard<std::mutex> lock(owner_.lock_);
  auto& frames = owner_.frames_;
  frames.erase(std::remove_if(frames.begin(), frames.end(), [&](const Entry& e) { return e.key == key_; }),
               frames.end());
}

LRESULT FramesInFlight::Answer(LPARAM copyData) {
  const auto question = ReadProofQuestion(CopyDataBytes(copyData));
  if (!question || question->value == 0) return 0;
  std::lock_guard<std::mutex> lock(lock_);
  for (Entry& entry : frames_) {
    if (entry.confirmed || entry.frame != question->frame) continue;
    entry.confirmed = true;
    ++confirmed_;
    return question->value;
  }
  return 0;
}

std::uint64_t FramesInFlight::Confirmed() const {
  std::lock_guard<std::mutex> lock(lock_);
  return confirmed_;
}

bool AskSenderProof(HWND window, HWND server, std::int32_t value, std::string_view frame) noexcept {
  try {
    LRESULT answer = 0;
    return SendCopyData(window, reinterpret_cast<WPARAM>(server), kCopyDataProof, PackProofQuestion(value, frame),
                        kProofTimeoutMs, &answer, SMTO_BLOCK) &&
           answer == value;
  } catch (...) {
    return false;
  }
}

}  // namespace cadrelle::messenger

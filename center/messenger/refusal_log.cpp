#include "center/messenger/refusal_log.h"

namespace cadrelle::center {

RefusalLog::Verdict RefusalLog::Note(DWORD processId, std::string_view receiver, int kind) {
  std::lock_guard<std::mutex> lock(lock_);
  auto key = std::make_tuple(processId, std::string(receiver.substr(0, 64)), kind);
  if (seen_.count(key)) return Verdict::kSkip;
  if (seen_.size() >= limit_) {
    if (full_) return Verdict::kSkip;
    full_ = true;
    return Verdict::kLogLast;
  }
  seen_.insert(std::move(key));
  return Verdict::kLog;
}

}  // namespace cadrelle::center

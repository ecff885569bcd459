#pragma once
// Which refused requests the center has logged already. Any process can send the center
// requests as fast as it likes: a refusal is logged the first time a sender is refused for a
// reason (an unverified sender, a code only the center sends, ...) at a receiver, and a sender that makes up new process ids cannot grow the list without
// bound (past the limit one last line says that refusals are no longer logged).
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace cadrelle::center {

class RefusalLog {
 public:
  enum class Verdict { kLog, kLogLast, kSkip };

  explicit RefusalLog(std::size_t limit = 4096) : limit_(limit) {}
  // kLog for the first refusal of this sender and kind at this receiver (case as given);
  // kLogLast for the first one that no longer fits (the caller says that no more follow);
  // kSkip otherwise.
  Verdict Note(DWORD processId, std::string_view receiver, int kind);

 private:
  std::mutex lock_;
  std::set<std::tuple<DWORD, std::string, int>> seen_;
  std::size_t limit_;
  bool full_ = false;
};

}  // namespace cadrelle::center

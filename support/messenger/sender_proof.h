#pragma once
// How a sender proves to the center that a request is its own. A request names a process id
// and, usually, a window of that process; anyone can name both. Before the center acts on a
// request that changes rules, options or the registry of windows, or acts on a window, it asks
// the sender's messenger window, while the sender still waits in its send, whether this exact
// frame is one that it is sending now: the question carries a one-time value, and only the
// window's own procedure can make the send of the question return it. A client keeps the
// frames it is sending in a FramesInFlight and answers from there, once per frame and send.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadrelle::messenger {

// dwData of the question, server to a client window: [one-time value (int32), the request
// frame as the server received it].
inline constexpr ULONG_PTR kCopyDataProof = 3;
// How long the server waits for an answer. The sender is blocked in its own send meanwhile
// and answers at once; a window that does not is no sender of the request.
inline constexpr UINT kProofTimeoutMs = 500;

struct ProofQuestion {
  std::int32_t value = 0;
  std::string frame;
};

std::string PackProofQuestion(std::int32_t value, std::string_view frame);
std::optional<ProofQuestion> ReadProofQuestion(std::string_view bytes);

// The request frames a client is sending now. Thread-safe; the question is answered on the
// thread of the client's window, which is the sending thread (or one that waits for it).
class FramesInFlight {
 public:
  // Holds a frame while it is being sent (all tries of one delivery): it is confirmed at most
  // once, so a frame that reached the server twice is acted on once.
  class Sending {
   public:
    Sending(FramesInFlight& owner, std::string_view frame);
    ~Sending();
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

   private:
    FramesInFlight& owner_;
    std::uint64_t key_;
  };

  // The answer to a question that reached a window of the client (lParam of its WM_COPYDATA):
  // the question's one-time value when it names a frame being sent and not confirmed yet, else 0.
  LRESULT Answer(LPARAM copyData);
  // How many questions were answered with their value.
  std::uint64_t Confirmed() const;

 private:
  struct Entry {
    std::uint64_t key = 0;
    std::string frame;
    bool confirmed = false;
  };
  mutable std::mutex lock_;
  std::vector<Entry> frames_;
  std::uint64_t nextKey_ = 1;
  std::uint64_t confirmed_ = 0;
};

// The server's side: asks the window (its thread is the one that waits in the send of the
// frame) whether the frame is its own; true when it answered the one-time value. Without
// SMTO_ABORTIFHUNG: a sender whose thread took no message for 5 s counts as hung until it
// waits in its send, and the question can come before it does.
bool AskSenderProof(HWND window, HWND server, std::int32_t value, std::string_view frame) noexcept;

}  // namespace cadrelle::messenger

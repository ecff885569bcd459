#pragma once
// A hook client's reply area: the reply to its request comes back in the answer of the request's
// own send instead of as a second message. Once its key was taken (client_key.h) the client asks
// the center for an area; the center makes a section of its own, keeps it mapped for writing and
// gives the client's process a handle that maps it for reading. For a keyed request that names
// the client's registered window and says that its client reads the area, the server writes the
// reply frame into the area before it answers the send, and answers kRepliedInArea; the client
// reads the frame from there once its send returned. A reply that does not fit goes as a message, as to every other sender.
//
// Only one thread of a client sends, one request at a time, and the server writes the area only
// while it handles that client's request: the area is never written while the client reads it.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/win/unique_handle.h"

namespace cadrelle::messenger {

// dwData of the client's request for an area, client to server: [sender process id, key], the
// key handover's fields (client_key.h), sent once the key was taken.
inline constexpr ULONG_PTR kCopyDataReplyAreaRequest = 6;
// A keyed request (client_key.h: [key, request frame]) from a client that reads its replies in
// its area: the server may write the reply there. A keyed request of the plain kind gets its
// reply as a message, so a client that holds no area (its request for one was not answered in
// time) is never answered in one it does not read.
inline constexpr ULONG_PTR kCopyDataKeyedAreaRequest = 7;
// The server's answer to such a request whose reply frame it wrote into the client's area.
inline constexpr LRESULT kRepliedInArea = 3;
// The area's size: an id, a length and a reply frame of at most kReplyAreaSize - 8 bytes.
inline constexpr std::size_t kReplyAreaSize = 16384;

// The answer that hands the client the area's handle in its process. Handle values are
// multiples of four; the answer is the value with 2 in its two low bits, which none of the
// server's other answers to a frame (0, 1, 4) has.
LRESULT AreaHandleAnswer(HANDLE handleInClient) noexcept;
// The handle an answer names; null for any other answer.
HANDLE AreaHandleFromAnswer(LRESULT answer) noexcept;

// The server's writable view of an area.
class ReplyAreaWriter {
 public:
  // A new section of kReplyAreaSize mapped for writing; Valid() is false when that failed.
  ReplyAreaWriter();
  bool Valid() const noexcept { return view_.valid(); }
  HANDLE Section() const noexcept { return section_.get(); }
  // Writes the reply frame under the request id; false (nothing written) when it does not fit.
  bool Write(std::int32_t id, std::string_view frame) noexcept;

 private:
  win::Handle section_;
  win::MappedView view_;
};

// The client's view of the area it was handed, mapped for reading.
class ReplyAreaReader {
 public:
  // Takes the handle (closed with the reader); Valid() is false when it maps no area.
  explicit ReplyAreaReader(HANDLE section);
  bool Valid() const noexcept { return view_.valid(); }
  // The reply frame written under the id; nothing when the area holds another id or a length
  // beyond its end.
  std::optional<std::string> Read(std::int32_t id) const;

 private:
  win::Handle section_;
  win::MappedView view_;
};

}  // namespace cadrelle::messenger

#pragma once
// A hook client's key: the proof of its requests without a question for each one. When a hook
// library's client registers with the center it makes a random key and hands it over once, in
// a frame that the server proves by asking the client's registered window (sender_proof.h);
// its later requests carry the key, and the server compares it instead of asking. A request
// whose key does not match is asked about as before: a client whose key the server no longer
// holds still gets through, and a stranger's request still fails the question.
//
// Only a hook library's client sends these frame kinds, and only to the center's server (never
// to the shell center): a server that does not know them answers the handover 1 like any frame
// (not kKeyTaken), and the client then sends its requests as plain frames. The server takes
// neither kind from a process that is not a registered client.
#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cadrelle::messenger {

// dwData of the frames, client to server: [sender process id, key] and [key, request frame].
inline constexpr ULONG_PTR kCopyDataKeyHandover = 4;
inline constexpr ULONG_PTR kCopyDataKeyedRequest = 5;
// The server's answer to a handover it took.
inline constexpr LRESULT kKeyTaken = 2;

using ClientKey = std::array<unsigned char, 16>;

// A fresh key from the system's cryptographic generator; nothing when there is none.
std::optional<ClientKey> MakeClientKey() noexcept;
// Takes as long wherever the keys differ, so that a stranger cannot find a key byte by byte.
bool SameKey(const ClientKey& a, const ClientKey& b) noexcept;

struct KeyHandover {
  std::uint32_t senderProcessId = 0;
  ClientKey key{};
};
std::string PackKeyHandover(std::uint32_t senderProcessId, const ClientKey& key);
// Nothing unless the bytes are exactly the two fields, the key of its full length.
std::optional<KeyHandover> ReadKeyHandover(std::string_view bytes);

struct KeyedRequest {
  ClientKey key{};
  std::string frame;  // a request frame as PackRequest makes it
};
std::string PackKeyedRequest(const ClientKey& key, std::string_view frame);
std::optional<KeyedRequest> ReadKeyedRequest(std::string_view bytes);

}  // namespace cadrelle::messenger

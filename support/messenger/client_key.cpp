#include "support/messenger/client_key.h"

#include <algorithm>

#include "support/os/crypto_random.h"
#include "support/text/packed_values.h"

namespace cadrelle::messenger {

namespace {

std::string_view KeyBytes(const ClientKey& key) {
  return {reinterpret_cast<const char*>(key.data()), key.size()};
}

bool ReadKey(std::string_view bytes, std::size_t& pos, ClientKey& key) {
  std::string field;
  if (!UnpackAnsiString(bytes, pos, field) || field.size() != key.size()) return false;
  std::copy(field.begin(), field.end(), key.begin());
  return true;
}

}  // namespace

std::optional<ClientKey> MakeClientKey() noexcept {
  ClientKey key{};
  if (!CryptoRandom(key.data(), key.size())) return std::nullopt;
  return key;
}

bool SameKey(const ClientKey& a, const ClientKey& b) noexcept {
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::string PackKeyHandover(std::uint32_t senderProcessId, const ClientKey& key) {
  return PackValues({senderProcessId, KeyBytes(key)});
}

std::optional<KeyHandover> ReadKeyHandover(std::string_view bytes) {
  KeyHandover handover;
  std::size_t pos = 0;
  if (!UnpackCardinal(bytes, pos, handover.senderProcessId) || !ReadKey(bytes, pos, handover.key) ||
      pos != bytes.size())
    return std::nullopt;
  return handover;
}

std::string PackKeyedRequest(const ClientKey& key, std::string_view frame) {
  return PackValues({KeyBytes(key), frame});
}

std::optional<KeyedRequest> ReadKeyedRequest(std::string_view bytes) {
  KeyedRequest request;
  std::size_t pos = 0;
  if (!ReadKey(bytes, pos, request.key) || !UnpackAnsiString(bytes, pos, request.frame) || pos != bytes.size())
    return std::nullopt;
  return request;
}

}  // namespace cadrelle::messenger

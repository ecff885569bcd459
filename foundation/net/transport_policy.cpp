#include "foundation/net/transport_policy.h"

#include <cctype>

namespace cadrelle::net {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool IsDecimalOctet(std::string_view part) {
  if (part.empty() || part.size() > 3) return false;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  if (EqualsNoCase(host, "localhost")) return true;
  if (host == "::1" || host == "[::1]") return true;
  // Exactly four decimal parts, the first 127.
  std::size_t start = 0;
  int parts = 0;
  bool first127 = false;
  for (;;) {
    const std::size_t dot = host.find('.', start);
    const std::string_view part = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!IsDecimalOctet(part)) return false;
    if (parts == 0) first127 = part == "127";
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4 && first127;
}

std::string UrlHost(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#\\"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    return close == std::string_view::npos ? std::string() : std::string(rest.substr(1, close - 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

UrlTransport ClassifyUrl(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return UrlTransport::kRefused;
  const std::string host = UrlHost(url);
  if (host.empty()) return UrlTransport::kRefused;
  const std::string_view name = url.substr(0, scheme);
  if (EqualsNoCase(name, "https")) return UrlTransport::kSecure;
  if (EqualsNoCase(name, "http") && IsLoopbackHost(host)) return UrlTransport::kPlainLoopback;
  return UrlTransport::kRefused;
}

bool SplitUrl(std::string_view url, UrlParts& parts) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return false;
  const std::string_view name = url.substr(0, scheme);
  if (EqualsNoCase(name, "https")) {
    parts.secure = true;
  } else if (EqualsNoCase(name, "http")) {
    parts.secure = false;
  } else {
    return false;
  }
  const std::string_view rest = url.substr(scheme + 3);
  const std::size_t objectAt = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, objectAt);
  std::string object = objectAt == std::string_view::npos ? std::string("/") : std::string(rest.substr(objectAt));
  if (const std::size_t hash = object.find('#'); hash != std::string::npos) object.resize(hash);
  if (object.empty() || object.front() != '/') object.insert(object.begin(), '/');
  parts.object = std::move(object);
  parts.host = UrlHost(url);
  if (parts.host.empty()) return false;
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  const std::size_t close = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  parts.port = parts.secure ? 443 : 80;
  if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
    const std::string_view digits = authority.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    parts.port = static_cast<unsigned short>(value);
  }
  return true;
}

}  // namespace cadrelle::net

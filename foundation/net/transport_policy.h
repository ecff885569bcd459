#pragma once
// Which connections the programs make. Logs and setup programs must not travel in clear text
// over a network: plain HTTP goes only to the local machine (loopback), everything else over
// HTTPS, whose certificate WinInet checks.
#include <string>
#include <string_view>

namespace cadrelle::net {

// "localhost", an IPv4 address 127.x.y.z in dotted decimal, "::1" (with or without brackets).
// Names are not resolved: a name that merely points at the local machine does not count.
bool IsLoopbackHost(std::string_view host);

// The host part of an absolute URL ("scheme://[user@]host[:port]/..."), brackets of an IPv6
// address removed; empty when the URL has no "://".
std::string UrlHost(std::string_view url);

enum class UrlTransport { kRefused, kPlainLoopback, kSecure };
// https: kSecure; http to a loopback host: kPlainLoopback; anything else (plain HTTP to
// another host, other schemes, no host) kRefused. Schemes compare without regard to case.
UrlTransport ClassifyUrl(std::string_view url);

// An absolute http or https URL in the parts a request is made of.
struct UrlParts {
  bool secure = false;
  std::string host;
  unsigned short port = 0;  // the scheme's default when the URL names none
  std::string object;       // path and query, "/" at least
};
// False for another scheme, no host or a port that is not a number from 1 to 65535.
bool SplitUrl(std::string_view url, UrlParts& parts);

}  // namespace cadrelle::net

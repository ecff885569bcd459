#pragma once
// Uploads a block of data as a multipart form ("uploadedfile", "temp.dat") with an HTTP POST,
// on the caller's thread. Plain HTTP only to the local machine; any other host is reached over
// HTTPS with WinInet's certificate checks (net/transport_policy.h).
#include <windows.h>
#include <wininet.h>

#include <string>
#include <string_view>

namespace cadrelle::net {

struct UploadLimits {
  DWORD connectTimeoutMs = 30000;
  DWORD transferTimeoutMs = 120000;  // sending the body and waiting for the answer
};

// True only when the server answered 200. `status`: the decimal code, " " and the status text
// once a request was sent. `error`: the name of the call that failed (empty when none), ";" and
// its error code, so a success leaves ";0". `port` 0 takes the transport's default (443, or 80
// for plain HTTP to the local machine).
bool PostFileData(const std::string& userAgent, const std::string& host, INTERNET_PORT port, std::string& status,
                  std::string& error, std::string_view data, const std::string& path,
                  const UploadLimits& limits = {});

// "--" + boundary separated parts: 16 random bytes from the system's cryptographic generator as
// upper-case hexadecimal in groups of 8-4-4-4-12, chosen again while `data` contains it.
std::string MakeFormBoundary(std::string_view data);
// The multipart body around `data`.
std::string MakeFormBody(std::string_view boundary, std::string_view data);

}  // namespace cadrelle::net

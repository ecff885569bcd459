#include "foundation/net/post_file_data.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "foundation/net/transport_policy.h"
#include "foundation/net/wininet_binding.h"
#include "support/os/crypto_random.h"

namespace cadrelle::net {
namespace {

// Closes what was opened, last first.
struct Handles {
  HINTERNET root = nullptr, connection = nullptr, request = nullptr;
  ~Handles() {
    if (request) DynInternetCloseHandle(request);
    if (connection) DynInternetCloseHandle(connection);
    if (root) DynInternetCloseHandle(root);
  }
};

void SetTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
  DynInternetSetOptionA(handle, option, &milliseconds, sizeof(milliseconds));
}

}  // namespace

std::string MakeFormBoundary(std::string_view data) {
  for (;;) {
    unsigned char bytes[16];
    if (!cadrelle::CryptoRandom(bytes, sizeof(bytes))) throw std::runtime_error("no random source");
    char text[40];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    if (data.find(text) == std::string_view::npos) return text;
  }
}

std::string MakeFormBody(std::string_view boundary, std::string_view data) {
  std::string body;
  body.reserve(data.size() + 256);
  body += "--";
  body += boundary;
  body += "\r\n";
  body += "Content-Disposition: form-data; name=\"uploadedfile\"; filename=\"temp.dat\"\r\n";
  body += "Content-Type: application/octet-stream\r\n";
  body += "Content-Transfer-Encoding: binary\r\n";
  body += "\r\n";
  body += data;
  body += "\r\n--";
  body += boundary;
  body += "--";
  return body;
}

bool PostFileData(const std::string& userAgent, const std::string& host, INTERNET_PORT port, std::string& status,
                  std::string& error, std::string_view data, const std::string& path, const UploadLimits& limits) {
  status.clear();
  error.clear();
  DWORD code = 0;
  bool result = false;
  const bool plain = IsLoopbackHost(host);
  if (port == 0) port = plain ? INTERNET_DEFAULT_HTTP_PORT : INTERNET_DEFAULT_HTTPS_PORT;
  {
    Handles h;
    auto fail = [&](const char* what) {
      code = ::GetLastError();
      error = what;
    };
    h.root = DynInternetOpenA(userAgent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!h.root) {
      fail("InternetOpen");
    } else {
      SetTimeout(h.root, INTERNET_OPTION_CONNECT_TIMEOUT, limits.connectTimeoutMs);
      SetTimeout(h.root, INTERNET_OPTION_SEND_TIMEOUT, limits.transferTimeoutMs);
      SetTimeout(h.root, INTERNET_OPTION_RECEIVE_TIMEOUT, limits.transferTimeoutMs);
      h.connection = DynInternetConnectA(h.root, host.c_str(), port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
      if (!h.connection) fail("InternetConnect");
    }
    if (h.connection) {
      const DWORD flags = plain ? 0
                                : INTERNET_FLAG_SECURE | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                      INTERNET_FLAG_NO_UI;
      h.request = DynHttpOpenRequestA(h.connection, "POST", path.c_str(), nullptr, nullptr, nullptr, flags, 0);
      if (!h.request) fail("HttpOpenRequest");
    }
    if (h.request) {
      std::string boundary;
      try {
        boundary = MakeFormBoundary(data);
      } catch (...) {
        ::SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
        fail("HttpSendRequest");
      }
      if (!boundary.empty()) {
        const std::string header = "Content-Type: multipart/form-data; boundary=" + boundary;
        std::string body = MakeFormBody(boundary, data);
        if (!DynHttpSendRequestA(h.request, header.c_str(), static_cast<DWORD>(-1), body.data(),
                                 static_cast<DWORD>(body.size()))) {
          fail("HttpSendRequest");
        } else {
          DWORD number = 0;
          DWORD size = sizeof(number);
          if (DynHttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr) &&
              number == 200) {
            result = true;
          } else {
            fail("HttpQueryInfo");
          }
          std::vector<char> text(256);
          DWORD length = static_cast<DWORD>(text.size());
          if (!DynHttpQueryInfoA(h.request, HTTP_QUERY_STATUS_TEXT, text.data(), &length, nullptr) &&
              ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && length > text.size()) {
            text.assign(length + 1, '\0');
            length = static_cast<DWORD>(text.size());
            if (!DynHttpQueryInfoA(h.request, HTTP_QUERY_STATUS_TEXT, text.data(), &length, nullptr)) length = 0;
          }
          status = std::to_string(number);
          status += ' ';
          status.append(text.data(), strnlen(text.data(), text.size()));
        }
      }
    }
  }
  error += ';';
  error += std::to_string(code);
  return result;
}

}  // namespace cadrelle::net

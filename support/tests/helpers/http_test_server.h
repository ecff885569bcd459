#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of downloads and uploads: it listens on a
// port the system picks, serves every connection from a thread of its own, records each
// request and answers as the test's handler says (a status and a body, a body trickled in
// pieces, an answer held back until the test releases it, or silence). Tests wait on its
// events (WaitForRequests), never on sleeps; its own pauses between trickled pieces are the
// server's behaviour under test. Programs that use it link ws2_32.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cadrelle::testing {

struct HttpRequest {
  std::string method;
  std::string target;   // path and query as sent
  std::string headers;  // the header lines as sent, each ending in CR LF
  std::string body;

  // The value of a header (name compared without regard to case); empty when missing.
  std::string Header(const std::string& name) const {
    std::size_t start = 0;
    while (start < headers.size()) {
      const std::size_t end = headers.find("\r\n", start);
      const std::string line = headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos && colon == name.size() &&
          std::equal(name.begin(), name.end(), line.begin(),
                     [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                 std::tolower(static_cast<unsigned char>(b)); })) {
        std::size_t v = colon + 1;
        while (v < line.size() && line[v] == ' ') ++v;
        return line.substr(v);
      }
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return {};
  }
};

struct HttpReply {
  int status = 200;
  std::string reason = "OK";
  std::string body;
  bool sendLength = true;     // a Content-Length header
  std::size_t pieces = 1;     // the body in this many pieces...
  DWORD pieceDelayMs = 0;     // ...this far apart
  bool silent = false;        // reads the request and never answers (until the server stops)
  bool holdUntilReleased = false;  // answers only once the test calls Release()
};

class HttpTestServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  explicit HttpTestServer(Handler handler) : handler_(std::move(handler)) {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Not handed to the processes a test starts (they inherit every inheritable handle): while a
    // child holds the listener, closing it here does not end a blocked accept, and the
    // destructor would wait for a connection that may never come.
    if (listener_ != INVALID_SOCKET) ::SetHandleInformation(reinterpret_cast<HANDLE>(listener_), HANDLE_FLAG_INHERIT, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (listener_ == INVALID_SOCKET || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 16) != 0) {
      return;
    }
    int length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    requestEvent_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    release_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  ~HttpTestServer() {
    if (stop_) ::SetEvent(stop_);
    if (listener_ != INVALID_SOCKET) ::closesocket(listener_);
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (SOCKET s : open_) ::shutdown(s, SD_BOTH);
    }
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) {
      if (t.joinable()) t.join();
    }
    for (HANDLE h : {requestEvent_, release_, stop_}) {
      if (h) ::CloseHandle(h);
    }
    ::WSACleanup();
  }

  bool Listening() const { return port_ != 0; }
  unsigned short Port() const { return port_; }
  std::string Host() const { return "127.0.0.1"; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::vector<HttpRequest> Requests() {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
  }
  std::size_t RequestCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_.size();
  }

  // Waits until `count` requests (their bodies complete) have come in.
  bool WaitForRequests(std::size_t count, DWORD timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (RequestCount() >= count) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      ::WaitForSingleObject(requestEvent_, static_cast<DWORD>(left));
    }
  }

  // Lets every held answer go.
  void Release() { ::SetEvent(release_); }

 private:
  void AcceptLoop() {
    for (;;) {
      SOCKET client = ::accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      std::lock_guard<std::mutex> guard(lock_);
      if (::WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) {
        ::closesocket(client);
        return;
      }
      // A client that stops reading (or never finishes its request) must not hold a
      // connection's thread for ever: Wine does not wake a blocked send or receive when the
      // socket is shut down from another thread.
      const DWORD limitMs = 10000;
      ::SetHandleInformation(reinterpret_cast<HANDLE>(client), HANDLE_FLAG_INHERIT, 0);
      ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof(limitMs));
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof(limitMs));
      open_.push_back(client);
      connections_.emplace_back([this, client] { Serve(client); });
    }
  }

  // True when the stop event came during the wait.
  bool Pause(DWORD ms) { return ::WaitForSingleObject(stop_, ms) == WAIT_OBJECT_0; }

  static bool SendAll(SOCKET s, const char* data, std::size_t size) {
    while (size > 0) {
      const int n = ::send(s, data, static_cast<int>(std::min<std::size_t>(size, 1 << 20)), 0);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Reads one request; false when the connection ended first.
  static bool ReadRequest(SOCKET s, HttpRequest& request) {
    std::string data;
    char buffer[65536];
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      const int n = ::recv(s, buffer, sizeof(buffer), 0);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const std::size_t space1 = line.find(' ');
    const std::size_t space2 = line.find(' ', space1 + 1);
    request.method = line.substr(0, space1);
    request.target = line.substr(space1 + 1, space2 - space1 - 1);
    request.headers = data.substr(lineEnd + 2, headerEnd + 2 - (lineEnd + 2));
    const std::string length = request.Header("Content-Length");
    const std::size_t want = length.empty() ? 0 : static_cast<std::size_t>(std::stoull(length));
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < want) {
      const int n = ::recv(s, buffer, sizeof(buffer), 0);
      if (n <= 0) return false;
      request.body.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Serve(SOCKET s) {
    HttpRequest request;
    if (ReadRequest(s, request)) {
      const HttpReply reply = handler_(request);
      {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(request);
      }
      ::SetEvent(requestEvent_);
      bool stopped = false;
      if (reply.silent) {
        ::WaitForSingleObject(stop_, INFINITE);
        stopped = true;
      } else if (reply.holdUntilReleased) {
        HANDLE events[] = {stop_, release_};
        stopped = ::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
      }
      if (!stopped) {
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        if (reply.sendLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        bool ok = SendAll(s, head.data(), head.size());
        const std::size_t pieces = std::max<std::size_t>(1, reply.pieces);
        const std::size_t step = (reply.body.size() + pieces - 1) / pieces;
        for (std::size_t at = 0; ok && at < reply.body.size(); at += step) {
          if (at > 0 && reply.pieceDelayMs && Pause(reply.pieceDelayMs)) break;
          ok = SendAll(s, reply.body.data() + at, std::min(step, reply.body.size() - at));
        }
      }
      ::shutdown(s, SD_SEND);
    }
    std::lock_guard<std::mutex> guard(lock_);
    open_.erase(std::remove(open_.begin(), open_.end(), s), open_.end());
    ::closesocket(s);
  }

  Handler handler_;
  SOCKET listener_ = INVALID_SOCKET;
  unsigned short port_ = 0;
  HANDLE requestEvent_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE stop_ = nullptr;
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<std::thread> connections_;
  std::vector<SOCKET> open_;
  std::vector<HttpRequest> requests_;
};

}  // namespace cadrelle::testing

#include "foundation/net/url_loader.h"

#include <cmath>
#include <thread>
#include <utility>

#include "foundation/net/net_texts.h"
#include "foundation/net/transport_policy.h"
#include "foundation/net/wininet_binding.h"
#include "support/text/encoding.h"

namespace cadrelle::net {
namespace {

constexpr wchar_t kWindowClass[] = L"Cadrelle_URLLoaderWindow";
constexpr UINT kCompletedMessage = WM_APP + 0x4C;
constexpr DWORD kProgressInterval = 1000;
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI | INTERNET_FLAG_PRAGMA_NOCACHE;

bool RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

void SetTimeout(HINTERNET handle, DWORD option, DWORD milliseconds) {
  DynInternetSetOptionA(handle, option, &milliseconds, sizeof(milliseconds));
}

std::string QueryText(HINTERNET request, DWORD level, bool& ok) {
  char buffer[1000] = {};
  DWORD length = sizeof(buffer);
  ok = DynHttpQueryInfoA(request, level, buffer, &length, nullptr) != FALSE;
  if (!ok) return {};
  return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

bool ParseDecimal(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  value = v;
  return true;
}

}  // namespace

RefPtr<TURLLoaderThread> TURLLoaderThread::Create() {
  if (!RegisterWindowClass(&TURLLoaderThread::WindowProc)) return nullptr;
  RefPtr<TURLLoaderThread> loader(new TURLLoaderThread());
  loader->window_ = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
  if (!loader->window_) return nullptr;
  return loader;
}

TURLLoaderThread::~TURLLoaderThread() {
  if (!window_) return;
  // The window belongs to the thread that made the loader; from another thread it is asked
  // to close (nothing of it points here any more).
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  if (::GetWindowThreadProcessId(window_, nullptr) == ::GetCurrentThreadId()) {
    ::DestroyWindow(window_);
  } else {
    ::PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

void TURLLoaderThread::SetUserAgent(std::string agent) { userAgent_ = std::move(agent); }
void TURLLoaderThread::SetLimits(const DownloadLimits& limits) { limits_ = limits; }

void TURLLoaderThread::SetOnComplete(CompletionHandler handler) {
  std::lock_guard<std::mutex> guard(handlerLock_);
  onComplete_ = std::move(handler);
}

void TURLLoaderThread::SetOnStatus(StatusHandler handler) {
  std::lock_guard<std::mutex> guard(handlerLock_);
  onStatus_ = std::move(handler);
}

TURLLoaderThread::CompletionHandler TURLLoaderThread::GetOnComplete() const {
  std::lock_guard<std::mutex> guard(handlerLock_);
  return onComplete_;
}

TURLLoaderThread::StatusHandler TURLLoaderThread::GetOnStatus() const {
  std::lock_guard<std::mutex> guard(handlerLock_);
  return onStatus_;
}

bool TURLLoaderThread::Load(std::string url) {
  {
    std::lock_guard<std::mutex> guard(handleLock_);
    if (started_) return false;
    started_ = true;
  }
  url_ = std::move(url);
  // The thread keeps the loader alive until its completion has been delivered.
  RefPtr<TURLLoaderThread> self(this);
  try {
    std::thread([self]() mutable { self->Execute(); }).detach();
  } catch (...) {
    // No thread: nothing is delivered, not even by a later Abort.
    std::lock_guard<std::mutex> guard(handleLock_);
    delivered_ = true;
    return false;
  }
  return true;
}

void TURLLoaderThread::Abort() {
  HINTERNET request = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET root = nullptr;
  bool deliver = false;
  {
    std::lock_guard<std::mutex> guard(handleLock_);
    aborted_ = true;
    request = std::exchange(request_, nullptr);
    connection = std::exchange(connection_, nullptr);
    root = std::exchange(root_, nullptr);
    // The caller hears of the end now, whether or not the system wakes a blocked transfer
    // (Wine does not: there the transfer time-out ends the thread, whose result is dropped).
    if (started_ && !delivered_) {
      delivered_ = true;
      done_ = false;
      result_ = WideToAnsi(NetText(timedOut_ ? L"ICS_TimedOut" : L"ICS_Aborted"));
      deliver = true;
    }
  }
  // Closing the handles makes a running send or read fail where the system allows it; the
  // download thread finds them gone and never closes them a second time.
  if (request) DynInternetCloseHandle(request);
  if (connection) DynInternetCloseHandle(connection);
  if (root) DynInternetCloseHandle(root);
  if (deliver) Deliver();
}

void CALLBACK TURLLoaderThread::DeadlineCallback(PVOID parameter, BOOLEAN) {
  auto* loader = static_cast<TURLLoaderThread*>(parameter);
  {
    std::lock_guard<std::mutex> guard(loader->handleLock_);
    loader->timedOut_ = true;
  }
  loader->Abort();
}

bool TURLLoaderThread::Record(HINTERNET& slot, HINTERNET handle) {
  {
    std::lock_guard<std::mutex> guard(handleLock_);
    if (!aborted_) {
      slot = handle;
      return true;
    }
  }
  DynInternetCloseHandle(handle);
  return false;
}

void TURLLoaderThread::CloseRecorded(HINTERNET& slot) {
  HINTERNET handle = nullptr;
  {
    std::lock_guard<std::mutex> guard(handleLock_);
    handle = std::exchange(slot, nullptr);
  }
  if (handle) DynInternetCloseHandle(handle);
}

void TURLLoaderThread::Execute() {
  HANDLE deadline = nullptr;
  ::CreateTimerQueueTimer(&deadline, nullptr, &TURLLoaderThread::DeadlineCallback, this, limits_.totalMs, 0,
                          WT_EXECUTEONLYONCE);
  try {
    Transfer();
  } catch (...) {
    workDone_ = false;
    workResult_ = WinInetErrorText(ERROR_INTERNET_INTERNAL_ERROR);
  }
  // Waits for a running deadline callback, which uses this object.
  if (deadline) ::DeleteTimerQueueTimer(nullptr, deadline, INVALID_HANDLE_VALUE);
  CloseRecorded(request_);
  CloseRecorded(connection_);
  CloseRecorded(root_);
  std::string result = std::move(workResult_);
  if (!result.empty() && result.back() == '\n') result.pop_back();
  if (!result.empty() && result.back() == '\r') result.pop_back();
  bool deliver = false;
  {
    std::lock_guard<std::mutex> guard(handleLock_);
    if (!delivered_) {
      delivered_ = true;
      if (aborted_) {
        // Abort before the thread started.
        done_ = false;
        result_ = WideToAnsi(NetText(timedOut_ ? L"ICS_TimedOut" : L"ICS_Aborted"));
      } else {
        done_ = workDone_;
        result_ = std::move(result);
      }
      deliver = true;
    }
  }
  if (deliver) Deliver();
}

void TURLLoaderThread::Transfer() {
  {
    std::lock_guard<std::mutex> guard(handleLock_);
    if (aborted_) return;
  }
  UrlParts parts;
  if (ClassifyUrl(url_) == UrlTransport::kRefused || !SplitUrl(url_, parts)) {
    workResult_ = WideToAnsi(NetText(L"ICS_Refused", AnsiToWide(UrlHost(url_))));
    return;
  }
  HINTERNET root = DynInternetOpenA(userAgent_.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!root) {
    workResult_ = WinInetErrorText(::GetLastError());
    return;
  }
  if (!Record(root_, root)) return;
  SetTimeouts(root);
  lastProgressTick_ = ::GetTickCount();
  DynInternetSetStatusCallback(root, &TURLLoaderThread::StatusCallback);

  // The request is made in steps (rather than in one open of the URL) so that its handle
  // exists, carries the time-outs and can be closed by Abort before anything is sent.
  const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
  HINTERNET connection = DynInternetConnectA(root, parts.host.c_str(), parts.port, nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, context);
  if (!connection) {
    workResult_ = WinInetErrorText(::GetLastError());
    return;
  }
  if (!Record(connection_, connection)) return;
  SetTimeouts(connection);
  HINTERNET request = DynHttpOpenRequestA(connection, "GET", parts.object.c_str(), nullptr, nullptr, nullptr,
                                          kRequestFlags | (parts.secure ? INTERNET_FLAG_SECURE : 0), context);
  if (!request) {
    workResult_ = WinInetErrorText(::GetLastError());
    return;
  }
  if (!Record(request_, request)) return;
  SetTimeouts(request);
  if (!DynHttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
    workResult_ = WinInetErrorText(::GetLastError());
    return;
  }

  bool ok = false;
  const std::string code = QueryText(request, HTTP_QUERY_STATUS_CODE, ok);
  if (ok && code.compare(0, 3, "200") == 0) {
    std::uint64_t length = 0;
    const std::string lengthText = QueryText(request, HTTP_QUERY_CONTENT_LENGTH, ok);
    contentLength_ = ok && ParseDecimal(lengthText, length) ? length : 0;
    ReadBody(request);
    return;
  }
  std::string text = code;
  bool textOk = false;
  const std::string statusText = QueryText(request, HTTP_QUERY_STATUS_TEXT, textOk);
  if (textOk) text += " (" + statusText + ")";
  workResult_ = WideToAnsi(NetText(L"ICS_StatusCode", AnsiToWide(text)));
}

void TURLLoaderThread::SetTimeouts(HINTERNET handle) {
  SetTimeout(handle, INTERNET_OPTION_CONNECT_TIMEOUT, limits_.connectTimeoutMs);
  SetTimeout(handle, INTERNET_OPTION_SEND_TIMEOUT, limits_.transferTimeoutMs);
  SetTimeout(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, limits_.transferTimeoutMs);
}

void TURLLoaderThread::ReadBody(HINTERNET request) {
  const std::string tooLarge = WideToAnsi(NetText(L"ICS_TooLarge", std::to_wstring(limits_.maxBody)));
  if (contentLength_ > limits_.maxBody) {
    workResult_ = tooLarge;
    return;
  }
  std::string body;
  std::string piece(16384, '\0');
  for (;;) {
    DWORD got = 0;
    if (!DynInternetReadFile(request, piece.data(), static_cast<DWORD>(piece.size()), &got)) {
      workResult_ = WinInetErrorText(::GetLastError());
      return;
    }
    if (got == 0) break;
    if (body.size() + got > limits_.maxBody) {
      workResult_ = tooLarge;
      return;
    }
    body.append(piece.data(), got);
    received_ = body.size();
    ReportProgress();
  }
  {
    // A handle closed by Abort reads as an end: that is no complete body.
    std::lock_guard<std::mutex> guard(handleLock_);
    if (aborted_) return;
  }
  if (contentLength_ != 0 && body.size() != contentLength_) {
    // The connection ended before the announced length.
    workResult_ = WinInetErrorText(ERROR_INTERNET_CONNECTION_ABORTED);
    return;
  }
  workResult_ = std::move(body);
  workDone_ = true;
}

void TURLLoaderThread::Status(const std::wstring& text) {
  const StatusHandler handler = GetOnStatus();
  if (!handler) return;
  try {
    handler(*this, text);
  } catch (...) {
    // A handler's failure must not end the download.
  }
}

void TURLLoaderThread::ReportProgress() {
  if (!GetOnStatus()) return;
  const DWORD now = ::GetTickCount();
  if (now - lastProgressTick_ < kProgressInterval) return;
  lastProgressTick_ = now;
  std::wstring text = NetText(L"ICS_ReceivingData", std::to_wstring(received_));
  if (contentLength_ > 0) {
    const long long percent = std::llround(static_cast<double>(received_) * 100.0 / static_cast<double>(contentLength_));
    text += L" (" + std::to_wstring(percent) + L"%)";
  }
  Status(text);
}

void CALLBACK TURLLoaderThread::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  if (context == 0) return;
  try {
    reinterpret_cast<TURLLoaderThread*>(context)->OnStatus(status, info, length);
  } catch (...) {
  }
}

void TURLLoaderThread::OnStatus(DWORD status, LPVOID info, DWORD length) {
  if (status == INTERNET_STATUS_HANDLE_CLOSING || !GetOnStatus()) return;
  auto withInfo = [&](const wchar_t* id) {
    std::wstring text = NetText(id);
    if (info && length > 0) {
      const char* chars = static_cast<const char*>(info);
      text += L" " + AnsiToWide(std::string(chars, strnlen(chars, length)));
    }
    return text;
  };
  switch (status) {
    case INTERNET_STATUS_RESOLVING_NAME: Status(withInfo(L"ICS_ResolvingName")); break;
    case INTERNET_STATUS_NAME_RESOLVED: Status(withInfo(L"ICS_NameResolved")); break;
    case INTERNET_STATUS_CONNECTING_TO_SERVER: Status(NetText(L"ICS_Connecting")); break;
    case INTERNET_STATUS_CONNECTED_TO_SERVER: Status(NetText(L"ICS_Connected")); break;
    case INTERNET_STATUS_SENDING_REQUEST: Status(NetText(L"ICS_Requesting")); break;
    case INTERNET_STATUS_REQUEST_SENT: Status(NetText(L"ICS_RequestSent")); break;
    case INTERNET_STATUS_RESPONSE_RECEIVED: ReportProgress(); break;
    case INTERNET_STATUS_CLOSING_CONNECTION: Status(NetText(L"ICS_ClosingConnection")); break;
    case INTERNET_STATUS_CONNECTION_CLOSED: Status(NetText(L"ICS_ConnectionClosed")); break;
    case INTERNET_STATUS_REQUEST_COMPLETE: Status(NetText(L"ICS_RequestComplete")); break;
    case INTERNET_STATUS_REDIRECT: Status(NetText(L"ICS_Redirected")); break;
    default: break;
  }
}

bool TURLLoaderThread::Finished() const {
  std::lock_guard<std::mutex> guard(handleLock_);
  return delivered_;
}

void TURLLoaderThread::Deliver() {
  // One reference travels with the message and is dropped on the window's thread.
  AddRef();
  if (!::PostMessageW(window_, kCompletedMessage, 0, reinterpret_cast<LPARAM>(this))) Release();
}

LRESULT CALLBACK TURLLoaderThread::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kCompletedMessage) return ::DefWindowProcW(window, message, wParam, lParam);
  auto* loader = reinterpret_cast<TURLLoaderThread*>(lParam);
  RefPtr<TURLLoaderThread> keep(loader);
  loader->Release();  // the message's reference; `keep` holds it through the handler
  try {
    if (const CompletionHandler handler = loader->GetOnComplete()) handler(*loader);
  } catch (...) {
    // Never across the window procedure.
  }
  return 0;
}

}  // namespace cadrelle::net

#pragma once
// One HTTP GET on a thread of its own. Progress texts in the user's language reach a status
// handler on the download thread; the completion handler runs on the thread that made the
// loader, from its message loop (a message-only window of that thread carries the news), so
// the caller reads the result where its windows live.
//
// Safety beyond a plain fetch: the body is bounded, the connection and the transfer have
// time-outs and the whole download a deadline; plain HTTP is refused except to the local
// machine (net/transport_policy.h); Abort is safe before, during and after the transfer.
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "support/objects/ref_ptr.h"

namespace cadrelle::net {

struct DownloadLimits {
  std::uint64_t maxBody = 256ull << 20;  // a setup program is far smaller
  DWORD connectTimeoutMs = 30000;
  DWORD transferTimeoutMs = 60000;       // a server silent this long ends the transfer
  DWORD totalMs = 30 * 60 * 1000;        // the whole download, however slowly it trickles
};

class TURLLoaderThread : public RefCounted<IUnknownLike> {
 public:
  using CompletionHandler = std::function<void(TURLLoaderThread& loader)>;
  using StatusHandler = std::function<void(TURLLoaderThread& loader, const std::wstring& text)>;

  // Made on the thread whose message loop is to run the completion handler; null when its
  // window could not be made.
  static RefPtr<TURLLoaderThread> Create();

  // Before Load.
  void SetUserAgent(std::string agent);
  void SetLimits(const DownloadLimits& limits);

  // Under the handler lock, so that a caller can detach itself from a running download by
  // setting none.
  void SetOnComplete(CompletionHandler handler);
  void SetOnStatus(StatusHandler handler);
  CompletionHandler GetOnComplete() const;
  StatusHandler GetOnStatus() const;

  // Starts the download of `url` (once per loader). The completion handler is then called
  // exactly once, also after Abort. False when the loader already ran or its thread could
  // not start (then nothing is called).
  bool Load(std::string url);
  // Ends a running transfer (it completes with done false); before Load it makes the download
  // end at once; after the end it does nothing.
  void Abort();

  // Read in the completion handler (or after it ran).
  // The body after success, else an error text; one trailing line feed and then one
  // carriage return are cut either way.
  const std::string& Result() const { return result_; }
  // True only when the body was read to its end.
  bool Done() const { return done_; }
  // The announced length of the body; 0 when the response gave none.
  std::uint64_t ContentLength() const { return contentLength_; }
  const std::string& Url() const { return url_; }
  // The completion has been sent on its way.
  bool Finished() const;

 private:
  TURLLoaderThread() = default;
  ~TURLLoaderThread() override;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static void CALLBACK StatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);
  static void CALLBACK DeadlineCallback(PVOID parameter, BOOLEAN);

  void Execute();
  void Transfer();
  void ReadBody(HINTERNET request);
  void SetTimeouts(HINTERNET handle);
  void OnStatus(DWORD status, LPVOID info, DWORD length);
  void ReportProgress();
  void Status(const std::wstring& text);
  // Keeps a handle for Abort; when Abort came first, closes it and answers false.
  bool Record(HINTERNET& slot, HINTERNET handle);
  void CloseRecorded(HINTERNET& slot);
  // Posts the completion to the window's thread.
  void Deliver();

  HWND window_ = nullptr;
  std::string userAgent_;
  DownloadLimits limits_;
  std::string url_;

  mutable std::mutex handlerLock_;
  CompletionHandler onComplete_;
  StatusHandler onStatus_;

  mutable std::mutex handleLock_;
  HINTERNET root_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET request_ = nullptr;
  bool aborted_ = false;
  bool timedOut_ = false;
  bool started_ = false;

  // What the completion reports: set once, under the handle lock, by the thread's end or by
  // Abort, whichever comes first.
  bool delivered_ = false;
  std::string result_;
  bool done_ = false;
  // The download thread's own.
  std::string workResult_;
  bool workDone_ = false;
  std::uint64_t contentLength_ = 0;
  std::uint64_t received_ = 0;
  DWORD lastProgressTick_ = 0;
};

}  // namespace cadrelle::net

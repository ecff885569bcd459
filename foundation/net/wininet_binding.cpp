#include "foundation/net/wininet_binding.h"

#include <mutex>

namespace cadrelle::net {
namespace {

struct Entries {
  HMODULE module = nullptr;
  decltype(&::InternetSetStatusCallback) setStatusCallback = nullptr;
  decltype(&::InternetCloseHandle) closeHandle = nullptr;
  decltype(&::InternetOpenA) open = nullptr;
  decltype(&::InternetOpenUrlA) openUrl = nullptr;
  decltype(&::InternetReadFile) readFile = nullptr;
  decltype(&::HttpQueryInfoA) queryInfo = nullptr;
  decltype(&::InternetGetConnectedState) connectedState = nullptr;
  decltype(&::InternetConnectA) connect = nullptr;
  decltype(&::HttpOpenRequestA) openRequest = nullptr;
  decltype(&::HttpSendRequestA) sendRequest = nullptr;
  decltype(&::InternetSetOptionA) setOption = nullptr;
};

std::mutex& BindingLock() {
  static std::mutex lock;
  return lock;
}

Entries& Bound() {
  static Entries entries;
  return entries;
}

template <class F>
void Bind(HMODULE module, F& entry, const char* name) {
  entry = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// The entries after the first load; copies are cheap and keep a caller away from an unload.
Entries Current() {
  std::lock_guard<std::mutex> guard(BindingLock());
  Entries& e = Bound();
  if (!e.module) {
    e.module = ::LoadLibraryA("WinInet.dll");
    if (e.module) {
      Bind(e.module, e.setStatusCallback, "InternetSetStatusCallback");
      Bind(e.module, e.closeHandle, "InternetCloseHandle");
      Bind(e.module, e.open, "InternetOpenA");
      Bind(e.module, e.openUrl, "InternetOpenUrlA");
      Bind(e.module, e.readFile, "InternetReadFile");
      Bind(e.module, e.queryInfo, "HttpQueryInfoA");
      Bind(e.module, e.connectedState, "InternetGetConnectedState");
      Bind(e.module, e.connect, "InternetConnectA");
      Bind(e.module, e.openRequest, "HttpOpenRequestA");
      Bind(e.module, e.sendRequest, "HttpSendRequestA");
      Bind(e.module, e.setOption, "InternetSetOptionA");
    }
  }
  return e;
}

}  // namespace

bool LoadWinInet() { return Current().module != nullptr; }

void UnloadWinInet() {
  std::lock_guard<std::mutex> guard(BindingLock());
  Entries& e = Bound();
  if (e.module) ::FreeLibrary(e.module);
  e = Entries{};
}

bool WinInetLoaded() {
  std::lock_guard<std::mutex> guard(BindingLock());
  return Bound().module != nullptr;
}

HMODULE WinInetModule() {
  std::lock_guard<std::mutex> guard(BindingLock());
  return Bound().module;
}

INTERNET_STATUS_CALLBACK DynInternetSetStatusCallback(HINTERNET handle, INTERNET_STATUS_CALLBACK callback) {
  const auto f = Current().setStatusCallback;
  return f ? f(handle, callback) : INTERNET_INVALID_STATUS_CALLBACK;
}

BOOL DynInternetCloseHandle(HINTERNET handle) {
  const auto f = Current().closeHandle;
  return f ? f(handle) : FALSE;
}

HINTERNET DynInternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags) {
  const auto f = Current().open;
  return f ? f(agent, accessType, proxy, proxyBypass, flags) : nullptr;
}

HINTERNET DynInternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                              DWORD_PTR context) {
  const auto f = Current().openUrl;
  return f ? f(session, url, headers, headersLength, flags, context) : nullptr;
}

BOOL DynInternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read) {
  const auto f = Current().readFile;
  return f ? f(file, buffer, toRead, read) : FALSE;
}

BOOL DynHttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index) {
  const auto f = Current().queryInfo;
  return f ? f(request, infoLevel, buffer, bufferLength, index) : FALSE;
}

BOOL DynInternetGetConnectedState(LPDWORD flags, DWORD reserved) {
  const auto f = Current().connectedState;
  return f ? f(flags, reserved) : FALSE;
}

HINTERNET DynInternetConnectA(HINTERNET session, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                              DWORD service, DWORD flags, DWORD_PTR context) {
  const auto f = Current().connect;
  return f ? f(session, server, port, user, password, service, flags, context) : nullptr;
}

HINTERNET DynHttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR referrer,
                              LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context) {
  const auto f = Current().openRequest;
  return f ? f(connection, verb, object, version, referrer, acceptTypes, flags, context) : nullptr;
}

BOOL DynHttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                         DWORD optionalLength) {
  const auto f = Current().sendRequest;
  return f ? f(request, headers, headersLength, optional, optionalLength) : FALSE;
}

BOOL DynInternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength) {
  const auto f = Current().setOption;
  return f ? f(handle, option, buffer, bufferLength) : FALSE;
}

}  // namespace cadrelle::net

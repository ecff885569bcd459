#pragma once
// WinInet bound at run time: a system without it still runs, and only downloads and the log
// upload fail. Every wrapper loads the library on first use and answers 0 (no handle, failure)
// when the library or its entry point is missing.
#include <windows.h>
#include <wininet.h>

namespace cadrelle::net {

// Loads "WinInet.dll" once and looks up the entry points; true when the library loaded (an
// entry point may still be missing on its own).
bool LoadWinInet();
// Frees the library (process end); a later call binds again.
void UnloadWinInet();
bool WinInetLoaded();
// The loaded library (its message table names WinInet's errors); null when not loaded.
HMODULE WinInetModule();

INTERNET_STATUS_CALLBACK DynInternetSetStatusCallback(HINTERNET handle, INTERNET_STATUS_CALLBACK callback);
BOOL DynInternetCloseHandle(HINTERNET handle);
HINTERNET DynInternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);
HINTERNET DynInternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                              DWORD_PTR context);
BOOL DynInternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read);
BOOL DynHttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index);
BOOL DynInternetGetConnectedState(LPDWORD flags, DWORD reserved);
HINTERNET DynInternetConnectA(HINTERNET session, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                              DWORD service, DWORD flags, DWORD_PTR context);
HINTERNET DynHttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR version, LPCSTR referrer,
                              LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);
BOOL DynHttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                         DWORD optionalLength);
// For the time-outs of every transfer.
BOOL DynInternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD bufferLength);

}  // namespace cadrelle::net

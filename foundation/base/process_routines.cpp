#include "foundation/base/process_routines.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <vector>

#include "support/os/version_flags.h"
#include "support/text/crc32.h"

namespace cadrelle {
namespace {

using Handle = win::UniqueHandle<win::KernelHandleTraits>;
using File = win::UniqueHandle<win::FileHandleTraits>;

template <class Visit>
void ForEachProcess(Visit visit) {
  File snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok;
       ok = Process32NextW(snapshot.get(), &entry)) {
    if (!visit(entry)) return;
  }
}

std::wstring SnapshotExeName(DWORD processId) {
  std::wstring name;
  ForEachProcess([&](const PROCESSENTRY32W& e) {
    if (e.th32ProcessID != processId) return true;
    name = e.szExeFile;
    return false;
  });
  return name;
}

}  // namespace

std::wstring GetProcessExePath(DWORD processId, bool allowLimited) {
  if (processId == GetCurrentProcessId()) {
    wchar_t buffer[1026];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 1025);
    return std::wstring(buffer, n);
  }
  std::wstring path;
  bool opened = false;
  if (!(allowLimited && IsCurrentProcessWow64())) {
    Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (process) {
      opened = true;
      wchar_t buffer[1026];
      const DWORD n = GetModuleFileNameExW(process.get(), nullptr, buffer, 1025);
      path.assign(buffer, n);
    }
  }
  if (!opened && allowLimited) {
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (process) {
      using QueryFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
      static const auto query = reinterpret_cast<QueryFn>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW"));
      if (query) {
        wchar_t buffer[1026];
        DWORD size = 1025;
        if (query(process.get(), 0, buffer, &size)) path.assign(buffer, size);
      }
    }
  }
  if (path.empty()) path = SnapshotExeName(processId);
  return path;
}

std::wstring GetParentProcessExeName(DWORD processId) {
  DWORD parent = 0;
  bool found = false;
  ForEachProcess([&](const PROCESSENTRY32W& e) {
    if (e.th32ProcessID != processId) return true;
    parent = e.th32ParentProcessID;
    found = true;
    return false;
  });
  return found ? SnapshotExeName(parent) : std::wstring();
}

win::UniqueHandle<win::KernelHandleTraits> OpenWindowProcess(HWND window, DWORD access) {
  DWORD processId = 0;
  if (!GetWindowThreadProcessId(window, &processId) || processId == 0) return {};
  return Handle(OpenProcess(access, FALSE, processId));
}

bool SetWindowProcessAffinity(HWND window, DWORD_PTR mask) {
  if (!window || mask == 0) return false;
  const Handle process = OpenWindowProcess(window, PROCESS_SET_INFORMATION | PROCESS_QUERY_INFORMATION);
  return process && SetProcessAffinityMask(process.get(), mask);
}

bool WaitForObject(HANDLE handle, DWORD milliseconds) {
  return WaitForSingleObject(handle, milliseconds) == WAIT_OBJECT_0;
}

bool IsRemoteSession() { return GetSystemMetrics(SM_REMOTESESSION) != 0; }

int GetProcessSessionId(DWORD processId) {
  using SessionFn = BOOL(WINAPI*)(DWORD, DWORD*);
  static const auto toSession = reinterpret_cast<SessionFn>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "ProcessIdToSessionId"));
  DWORD session = 0;
  if (!toSession || !toSession(processId, &session)) return -1;
  return static_cast<int>(session);
}

int GetCurrentSessionId() { return GetProcessSessionId(GetCurrentProcessId()); }

std::uint32_t Crc32OfFile(const std::wstring& path) {
  File file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return 0;
  std::uint32_t crc = 0;
  char block[4096];
  DWORD read = 0;
  while (ReadFile(file.get(), block, sizeof(block), &read, nullptr) && read > 0) {
    crc = Crc32Update(crc, block, read);
  }
  return crc;
}

}  // namespace cadrelle

#include "support/windows/process_path.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>

#include "support/os/host_switches.h"
#include "support/os/system_bindings.h"
#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_class.h"

namespace cadrelle {
namespace {

std::wstring Lower(std::wstring_view text) {
  std::wstring s(text);
  if (!s.empty()) ::CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

std::wstring SnapshotExeName(DWORD processId) {
  win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return {};
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == processId) return entry.szExeFile;
  }
  return {};
}

std::wstring ModuleImagePath(DWORD processId) {
  win::Handle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process) return {};
  wchar_t buffer[1025];
  const DWORD n = ::GetModuleFileNameExW(process.get(), nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  return std::wstring(buffer, n);
}

std::wstring LimitedImagePath(DWORD processId) {
  std::wstring path;
  win::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (process) QueryFullProcessImageNameDyn(process.get(), path);
  return path;
}

std::wstring Trim(std::wstring_view text) {
  const auto blank = [](wchar_t c) { return c <= L' '; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::wstring(text.substr(b, e - b));
}

}  // namespace

std::wstring GetProcessImagePath(DWORD processId, bool allowLimited) {
  try {
    if (processId == ::GetCurrentProcessId()) return GetHostExePath();
    std::wstring path;
    // A 32-bit caller cannot read a 64-bit program's modules, so under WoW64 the limited query
    // comes first; the module read stays its fallback for a process that never bound that
    // query (it reads a 32-bit program's path, and fails harmlessly on a 64-bit one).
    const bool limitedFirst = allowLimited && IsCurrentProcessWow64();
    if (limitedFirst) path = LimitedImagePath(processId);
    if (path.empty()) path = ModuleImagePath(processId);
    if (path.empty() && allowLimited && !limitedFirst) path = LimitedImagePath(processId);
    if (path.empty()) path = SnapshotExeName(processId);
    return path;
  } catch (...) {
    return {};
  }
}

std::wstring GetWindowProcessPath(HWND window, bool allowLimited) {
  try {
    DWORD processId = 0;
    if (Host().HostIsConhost && GetNormalizedClassName(window) == kConsoleWindowClass) {
      // A console host keeps the attached console process in the window's first extra value.
      processId = static_cast<DWORD>(::GetWindowLongPtrW(window, 0));
    } else {
      ::GetWindowThreadProcessId(window, &processId);
    }
    if (!processId) return {};
    return GetLongPath(GetProcessImagePath(processId, allowLimited));
  } catch (...) {
    return {};
  }
}

std::wstring GetLongPath(std::wstring_view path) {
  std::wstring result = Trim(path);
  const size_t lastSlash = result.find_last_of(L'\\');
  const size_t drive = result.find(L":\\");
  if (lastSlash == std::wstring::npos || drive == std::wstring::npos || drive < 1 || drive >= lastSlash) {
    return result;
  }
  wchar_t buffer[MAX_PATH];
  const DWORD n = ::GetLongPathNameW(result.c_str(), buffer, MAX_PATH);
  if (n > 0 && n < MAX_PATH) result.assign(buffer, n);
  return result;
}

DWORD FindProcessIdByExeName(std::wstring_view name, DWORD parentId) {
  try {
    const std::wstring wanted = Lower(name);
    if (wanted == GetHostExeName()) return ::GetCurrentProcessId();
    win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry)) {
      if (parentId != 0 && entry.th32ParentProcessID != parentId) continue;
      if (Lower(entry.szExeFile) == wanted) return entry.th32ProcessID;
    }
  } catch (...) {
  }
  return 0;
}

std::wstring ModuleFolder(HMODULE module) {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH * 2);
  const std::wstring file(path, n < MAX_PATH * 2 ? n : 0);
  return file.substr(0, file.find_last_of(L'\\') + 1);
}

HMODULE FindOwnModule(std::wstring_view name) {
  try {
    win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, ::GetCurrentProcessId()));
    if (!snapshot) return nullptr;
    const std::wstring wanted = Lower(name);
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL ok = ::Module32FirstW(snapshot.get(), &entry); ok; ok = ::Module32NextW(snapshot.get(), &entry)) {
      if (Lower(entry.szModule) == wanted) return entry.hModule;
    }
  } catch (...) {
  }
  return nullptr;
}

}  // namespace cadrelle

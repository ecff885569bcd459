#include "center/core/hook_library_conflict.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <vector>

#include "foundation/base/process_routines.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

constexpr DWORD kMaxProcesses = 1024;
constexpr DWORD kMaxModules = 1024;

bool SameTextNoCase(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring_view FileNameOf(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// Short (8.3) and long spellings of one file must compare equal.
std::wstring LongForm(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 2] = {};
  const DWORD n = ::GetLongPathNameW(path.c_str(), buffer, MAX_PATH * 2);
  return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : path;
}

}  // namespace

bool FindHookLibraryConflict(const std::wstring& path) {
  std::vector<DWORD> ids(kMaxProcesses);
  DWORD bytes = 0;
  if (!::EnumProcesses(ids.data(), kMaxProcesses * sizeof(DWORD), &bytes) || bytes < sizeof(DWORD)) return false;
  ids.resize(std::min<DWORD>(bytes / sizeof(DWORD), kMaxProcesses));
  const int ownSession = GetCurrentSessionId();
  const std::wstring wantedPath = LongForm(path);
  const std::wstring_view wantedName = FileNameOf(path);
  std::vector<HMODULE> modules(kMaxModules);
  for (const DWORD id : ids) {
    if (GetProcessSessionId(id) != ownSession) continue;
    win::Handle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    if (!process) continue;
    DWORD needed = 0;
    if (!::EnumProcessModules(process.get(), modules.data(), kMaxModules * sizeof(HMODULE), &needed)) continue;
    const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), kMaxModules);
    for (DWORD i = 0; i < count; ++i) {
      wchar_t name[MAX_PATH * 2] = {};
      const DWORD n = ::GetModuleFileNameExW(process.get(), modules[i], name, MAX_PATH * 2);
      if (n == 0) continue;
      const std::wstring loaded(name, n);
      if (SameTextNoCase(FileNameOf(loaded), wantedName) && !SameTextNoCase(LongForm(loaded), wantedPath))
        return true;
    }
  }
  return false;
}

}  // namespace cadrelle::center

#include "foundation/app/config_folder.h"

#include "foundation/app/app_routines.h"
#include "foundation/base/paths.h"
#include "foundation/base/registry_routines.h"
#include "foundation/base/shell_routines.h"
#include "foundation/lock/file_system_security.h"
#include "support/os/product_names.h"

namespace cadrelle {
namespace {

// The absolute form of an existing folder; empty when the text names none.
std::wstring ExistingFolder(const std::wstring& path) {
  if (path.empty() || !FolderExists(path)) return {};
  wchar_t full[MAX_PATH * 2] = {};
  const DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 2) return {};
  return IncludeTrailingBackslashW(full);
}

}  // namespace

bool IsStandardConfigLocation(std::wstring_view location) {
  return location == L"1" || location == L"2" || location == L"3";
}

std::wstring ResolveConfigFolder(std::wstring_view location, const std::wstring& programFolder) {
  std::wstring folder;
  if (location == L"1")
    folder = programFolder;
  else if (location == L"2")
    folder = GetCommonAppDataFolder();
  else if (location == L"3")
    folder = GetUserAppDataFolder();
  else
    folder = std::wstring(location);
  folder = ExistingFolder(folder);
  return folder.empty() ? IncludeTrailingBackslashW(programFolder) : folder;
}

std::wstring ReadConfigFilesLocation() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    std::wstring location;
    if (RegistryReadString(root, kRegistryRoot, kConfigFilesLocationValue, location) && !location.empty())
      return location;
  }
  return kDefaultConfigLocation;
}

bool UsesCustomConfigFolder() {
  const std::wstring location = ReadConfigFilesLocation();
  return !IsStandardConfigLocation(location) && !ExistingFolder(location).empty();
}

std::wstring GetConfigFolder() { return ResolveConfigFolder(ReadConfigFilesLocation(), ProgramFolder()); }

}  // namespace cadrelle

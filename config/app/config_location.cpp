#include "config/app/config_location.h"

#include "foundation/app/app_routines.h"
#include "foundation/app/config_folder.h"
#include "foundation/base/shell_routines.h"

namespace cadrelle::config {
namespace {

bool NamesOwnFolder(std::wstring_view location) {
  return !IsStandardConfigLocation(location) && !location.empty() && FolderExists(location);
}

}  // namespace

std::wstring ResolveConfigFolder(std::wstring_view location, const std::wstring& programFolder) {
  const bool ownOrStandard = IsStandardConfigLocation(location) || NamesOwnFolder(location);
  return cadrelle::ResolveConfigFolder(ownOrStandard ? location : std::wstring_view(kDefaultConfigLocation),
                                       programFolder);
}

std::wstring GetConfigFolder() { return ResolveConfigFolder(ReadConfigFilesLocation(), ProgramFolder()); }

}  // namespace cadrelle::config

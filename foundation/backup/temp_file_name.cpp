#include "foundation/backup/temp_file_name.h"

#include <windows.h>

#include "foundation/base/shell_routines.h"

namespace cadrelle {

std::wstring CreateTempFileName(const std::wstring& prefix) {
  const std::wstring folder = GetTempFolder();
  wchar_t name[MAX_PATH + 16] = {};
  if (folder.empty() || !::GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, name)) return {};
  return name;
}

}  // namespace cadrelle

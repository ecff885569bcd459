#include "foundation/base/whole_file.h"

#include <windows.h>

#include "support/win/unique_handle.h"

namespace cadrelle {

bool WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  win::UniqueHandle<win::FileHandleTraits> file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

}  // namespace cadrelle

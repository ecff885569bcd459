#include "foundation/base/file_signature.h"

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include "support/win/unique_handle.h"

namespace cadrelle {

bool IsFileSignatureValid(const std::wstring& path) {
  // Bound at run time: most processes never check a signature.
  using VerifyFn = LONG(WINAPI*)(HWND, GUID*, LPVOID);
  static const win::Module wintrust(LoadLibraryExW(L"wintrust.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  static const auto verify =
      wintrust ? reinterpret_cast<VerifyFn>(GetProcAddress(wintrust.get(), "WinVerifyTrust")) : nullptr;
  if (!verify || path.empty()) return false;

  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof(file);
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return result == ERROR_SUCCESS;
}

}  // namespace cadrelle

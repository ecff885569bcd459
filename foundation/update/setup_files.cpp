#include "foundation/update/setup_files.h"

#include "foundation/app/app_routines.h"
#include "foundation/base/file_signature.h"
#include "foundation/base/window_routines.h"
#include "foundation/lock/file_system_security.h"
#include "support/text/brace_lists.h"

namespace cadrelle {

std::wstring GetUpdatesFolder() {
  const std::wstring data = GetCommonAppDataFolder();
  if (data.empty()) return {};
  return data + (data.back() == L'\\' ? L"" : L"\\") + L"Updates\\";
}

std::wstring GetUpdateSetupPath(const std::wstring& version) {
  const std::wstring folder = GetUpdatesFolder();
  return folder.empty() ? std::wstring() : folder + version + L"\\" + kSetupFileName;
}

bool IsProductSetupFile(const std::wstring& path) {
  return IsFileSignatureValid(path) && SameTextAscii(GetFileVersionInfoString(path, L"CompanyName"), L"Tarnwell") &&
         SameTextAscii(GetFileVersionInfoString(path, L"ProductName"), L"Cadrelle");
}

std::wstring GetSetupVersionText(const std::wstring& path) {
  std::wstring version = GetFileVersionInfoString(path, L"ProductVersion");
  if (version.empty()) version = GetFileVersionInfoString(path, L"FileVersion");
  return version;
}

std::wstring GetSetupCommandLine(bool verySilent, bool alwaysRunCenter) {
  std::wstring line = L"/SP- /noicons ";
  line += verySilent ? L"/verysilent" : L"/silent";
  if (alwaysRunCenter) line += L" /AlwaysRunCC";
  std::wstring folder = ProgramFolder();
  if (!IsDebuggerPresentDynamic() && !folder.empty()) {
    // No backslash before the closing quote: it would escape the quote.
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    line += L" \"/dir=" + folder + L"\"";
  }
  return line;
}

}  // namespace cadrelle

#include "foundation/update/setup_files.h"

#include <algorithm>

#include "foundation/app/app_routines.h"
#include "foundation/base/file_signature.h"
#include "foundation/base/registry_routines.h"
#include "foundation/base/window_routines.h"
#include "foundation/lock/file_system_security.h"
#include "support/os/product_names.h"
#include "support/text/brace_lists.h"

namespace cadrelle {

std::wstring GetUpdatesFolder() {
  const std::wstring data = GetCommonAppDataFolder();
  if (data.empty()) return {};
  return data + (data.back() == L'\\' ? L"" : L"\\") + L"Updates\\";
}

bool SecureUpdatesFolder(bool create) {
  const std::wstring folder = GetUpdatesFolder();
  if (folder.empty()) return false;
  if (create) ::CreateDirectoryW(folder.c_str(), nullptr);  // fails harmlessly when it exists
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return SecureFolderForItsMakers(folder.substr(0, folder.size() - 1));
}

std::wstring GetUpdateSetupPath(const std::wstring& version) {
  const std::wstring folder = GetUpdatesFolder();
  return folder.empty() ? std::wstring() : folder + version + L"\\" + kSetupFileName;
}

std::vector<std::wstring> PinnedSetupSigners() {
  std::wstring text;
  std::vector<std::wstring> signers;
  if (!RegistryReadString(HKEY_LOCAL_MACHINE, kRegistryRoot, kUpdateSignersValue, text)) return signers;
  std::wstring digest;
  auto flush = [&] {
    if (!digest.empty()) signers.push_back(digest);
    digest.clear();
  };
  for (wchar_t c : text) {
    if (c == L';' || c == L',' || c == L' ' || c == L'\t' || c == L'\r' || c == L'\n')
      flush();
    else if (c != L':')  // digests are often written with colons between the bytes
      digest += static_cast<wchar_t>(c >= L'a' && c <= L'z' ? c - 32 : c);
  }
  flush();
  return signers;
}

bool IsProductSetupFile(const std::wstring& path) {
  const std::wstring signer = VerifiedFileSigner(path);
  if (signer.empty()) return false;
  const std::vector<std::wstring> pinned = PinnedSetupSigners();
  if (std::find(pinned.begin(), pinned.end(), signer) == pinned.end()) return false;
  return SameTextAscii(GetFileVersionInfoString(path, L"CompanyName"), L"Tarnwell") &&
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

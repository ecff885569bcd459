#include "tools/demo/demo_setup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "center/core/center_balloons.h"
#include "foundation/base/registry_routines.h"
#include "support/os/child_process.h"
#include "support/os/hook_library_files.h"
#include "support/os/product_names.h"

namespace cadrelle::demo {

namespace {

// The values as the center reads them (center settings, balloons, update check).
constexpr wchar_t kQuickSetupShown[] = L"QuickSetupWizardShown";
constexpr wchar_t kBalloonShown[] = L"BaloonShown";  // spelled as the center stores it
constexpr wchar_t kLastShownVersion[] = L"LastShownVersion";
constexpr wchar_t kAutoUpdateEnabled[] = L"AutoUpdateEnabled";

constexpr wchar_t kWineDesktopsKey[] = L"Software\\Wine\\Explorer\\Desktops";

bool EnsureFolder(const std::wstring& folder) {
  if (::CreateDirectoryW(folder.c_str(), nullptr)) return true;
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

// Whether the two files hold the same bytes.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  std::ifstream first(std::filesystem::path(a), std::ios::binary), second(std::filesystem::path(b), std::ios::binary);
  if (!first || !second) return false;
  return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

std::wstring ErrorText(const wchar_t* what, const std::wstring& path) {
  return std::wstring(what) + L" " + path + L" (error " + std::to_wstring(::GetLastError()) + L")";
}

}  // namespace

std::vector<ProgramFile> ProgramFiles(int centerBits, const std::wstring& bin32, const std::wstring& bin64) {
  if (centerBits == 64) {
    return {{bin64 + kCenterProgram, kCenterProgram},
            {bin64 + kConfigProgram, kConfigProgram},
            {bin64 + kHookLibrary64FileName, kHookLibrary64FileName},
            {bin64 + L"pcre64.dll", L"pcre64.dll"}};
  }
  return {{bin32 + kCenterProgram, kCenterProgram},
          {bin32 + kConfigProgram, kConfigProgram},
          {bin32 + kHookLibrary32FileName, kHookLibrary32FileName},
          {bin64 + kHookLibrary64FileName, kHookLibrary64FileName},
          {bin64 + kCompanionProgramFileName, kCompanionProgramFileName},
          {bin32 + L"pcre32.dll", L"pcre32.dll"},
          {bin64 + L"pcre64.dll", L"pcre64.dll"}};
}

std::wstring TreeBinFolder(int bits) {
  // ...\build\winNN\bin\ -> ...\build\winBB\bin\.
  std::wstring folder = ExecutableFolder();
  std::wstring trimmed = folder.substr(0, folder.size() - 1);                  // ...\winNN\bin
  trimmed = trimmed.substr(0, trimmed.find_last_of(L'\\'));                    // ...\winNN
  const std::wstring build = trimmed.substr(0, trimmed.find_last_of(L'\\') + 1);  // ...\build\ .
  return build + L"win" + std::to_wstring(bits) + L"\\bin\\";
}

bool LayOutProgramFolder(const std::vector<ProgramFile>& files, const std::wstring& folder, std::wstring& error) {
  const std::wstring target = WithBackslash(folder);
  if (!EnsureFolder(target)) {
    error = ErrorText(L"cannot make the folder", target);
    return false;
  }
  // Files of another layout would make a different installation (a companion where none
  // belongs, a second hook library). A file that is still in use (a hook library that a
  // program of an earlier run keeps loaded) stays when it is the one wanted.
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((target + L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::wstring name = data.cFileName;
      const auto wanted = std::find_if(files.begin(), files.end(), [&](const ProgramFile& f) {
        return ::CompareStringOrdinal(f.name.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL;
      });
      if (wanted == files.end() || !SameFile(wanted->source, target + name)) ::DeleteFileW((target + name).c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  for (const ProgramFile& file : files) {
    if (SameFile(file.source, target + file.name)) continue;
    if (!::CopyFileW(file.source.c_str(), (target + file.name).c_str(), FALSE)) {
      error = ErrorText(L"cannot copy", file.source);
      return false;
    }
  }
  return true;
}

bool LayOutConfigFolder(const std::wstring& document, const std::wstring& folder, std::wstring& error, bool* kept) {
  if (kept) *kept = false;
  const std::wstring target = WithBackslash(folder);
  if (!EnsureFolder(target)) {
    error = ErrorText(L"cannot make the folder", target);
    return false;
  }
  // Never over a file that is there: copying fails instead, so a document that appeared
  // meanwhile is not overwritten either.
  if (::CopyFileW(document.c_str(), (target + L"WindowRules.ini").c_str(), TRUE)) return true;
  if (::GetLastError() == ERROR_FILE_EXISTS) {
    if (kept) *kept = true;
    return true;
  }
  error = ErrorText(L"cannot copy the rule document", document);
  return false;
}

std::vector<RegistryValue> QuietStartValues() {
  const std::wstring center = center::CenterSettingsKey();
  return {{HKEY_CURRENT_USER, center, kQuickSetupShown},
          {HKEY_CURRENT_USER, center, kBalloonShown},
          {HKEY_CURRENT_USER, center, kLastShownVersion},
          {HKEY_CURRENT_USER, kRegistryRoot, kAutoUpdateEnabled}};
}

bool WriteQuietStartValues() {
  const std::wstring center = center::CenterSettingsKey();
  bool ok = RegistryWriteBool(HKEY_CURRENT_USER, center, kQuickSetupShown, true);
  ok = RegistryWriteBool(HKEY_CURRENT_USER, center, kBalloonShown, true) && ok;
  ok = RegistryWriteString(HKEY_CURRENT_USER, center, kLastShownVersion, kProductVersionText) && ok;
  return RegistryWriteBool(HKEY_CURRENT_USER, kRegistryRoot, kAutoUpdateEnabled, false) && ok;
}

bool ConfigureDesktop(const std::wstring& name, const std::wstring& size) {
  const std::wstring key = std::wstring(kWineDesktopsKey);
  return RegistryWriteString(HKEY_CURRENT_USER, key, name, size) &&
         RegistryWriteBool(HKEY_CURRENT_USER, key + L"\\" + name, L"EnableShell", true);
}

std::wstring ConfigFolderArguments(const std::wstring& configFolder) {
  // Without the trailing backslash: a backslash before a closing quote reads as an escape in
  // some command-line parsers.
  std::wstring folder = configFolder;
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return L"C " + QuoteArgument(folder);
}

}  // namespace cadrelle::demo

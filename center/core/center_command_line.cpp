#include "center/core/center_command_line.h"

#include <windows.h>

#include <cwctype>

#include "center/core/configuration_verbs.h"
#include "center/core/run_unelevated.h"
#include "center/core/uninstall_report.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/config_folder.h"
#include "foundation/base/paths.h"
#include "foundation/base/registry_routines.h"
#include "foundation/base/shell_routines.h"
#include "foundation/messages/declarations.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"

namespace cadrelle::center {
namespace {

constexpr wchar_t kCenterSettingsKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"Cadrelle";
constexpr wchar_t kCenterProgramFileName[] = L"CadrelleCenter.exe";

// The running program's file (long paths included).
std::wstring ProgramFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return path.substr(0, length);
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The absolute form of an existing folder with a trailing backslash; empty for anything else.
std::wstring FullFolder(const std::wstring& path) {
  if (!FolderExists(path)) return {};
  wchar_t full[MAX_PATH * 2] = {};
  const DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
  return n > 0 && n < MAX_PATH * 2 ? IncludeTrailingBackslashW(full) : std::wstring();
}

// "CFL": where the configuration files live. "-" forgets the choice; "1", "2", "3" and
// existing folders are kept; anything else changes nothing.
void SetConfigFilesLocation(const std::wstring& value, HKEY root) {
  if (value == L"-") {
    RegistryDeleteValue(root, kRegistryRoot, kConfigFilesLocationValue);
  } else if (IsStandardConfigLocation(value)) {
    RegistryWriteString(root, kRegistryRoot, kConfigFilesLocationValue, value);
  } else if (const std::wstring folder = FullFolder(value); !folder.empty()) {
    // Kept absolute: the center resolves it later from another current folder.
    RegistryWriteString(root, kRegistryRoot, kConfigFilesLocationValue, folder);
  }
}

}  // namespace

std::vector<std::wstring> CenterCommandLineParameters() {
  std::vector<std::wstring> parameters;
  for (int i = 1; i <= 3; ++i) parameters.push_back(ParamStrW(i));
  while (!parameters.empty() && parameters.back().empty()) parameters.pop_back();
  return parameters;
}

bool HasTestQueriesSwitch() {
  for (int i = 1; i < 16; ++i) {
    const std::wstring parameter = ParamStrW(i);
    if (parameter.empty()) return false;
    std::wstring lower = parameter;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    if (lower == kTestQueriesSwitch) return true;
  }
  return false;
}

std::optional<unsigned> TestUpdateCheckDelay() {
  const std::wstring_view prefix = kTestUpdateCheckSwitch;
  for (int i = 1; i < 16; ++i) {
    const std::wstring parameter = ParamStrW(i);
    if (parameter.empty()) break;
    std::wstring lower = parameter;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    if (lower.compare(0, prefix.size(), prefix) != 0) continue;
    const std::wstring digits = lower.substr(prefix.size());
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of(L"0123456789") != std::wstring::npos) break;
    const unsigned value = static_cast<unsigned>(std::stoul(digits));
    if (value >= 1 && value <= 600000) return value;
    break;
  }
  return std::nullopt;
}

bool SetConfigFolderArgument(const std::wstring& argument) {
  std::wstring path = argument;
  if (IsFile(path)) path = ExtractFilePathW(path);
  const std::wstring folder = FullFolder(path);
  if (IsCenterRunning()) {
    SendCenterCommand(kCenterCommandReload, WideToAnsi(folder));
    return true;
  }
  if (!folder.empty()) SetConfigFolder(folder);
  return false;
}

bool HandleCenterCommandLine(const std::vector<std::wstring>& parameters) {
  auto parameter = [&](std::size_t i) { return i < parameters.size() ? parameters[i] : std::wstring(); };
  const std::wstring verb = Upper(parameter(0));
  const HKEY root = Upper(parameter(1)) == L"-ALL" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  // Registry writes that fail change nothing and report nothing.
  if (verb == L"I+" || verb == L"I-") {
    RegistryWriteBool(root, kCenterSettingsKey, L"TrayIcon", verb[1] == L'+');
  } else if (verb == L"S+") {
    RegistryWriteString(root, kRunKey, kRunValue, L"\"" + ProgramFolder() + kCenterProgramFileName + L"\"");
  } else if (verb == L"S-") {
    RegistryDeleteValue(root, kRunKey, kRunValue);
  } else if (verb == L"L+" || verb == L"L-") {
    RegistryWriteBool(root, kCenterSettingsKey, L"force_ea_in_program_folder", verb[1] == L'+');
  } else if (verb == L"C") {
    return SetConfigFolderArgument(parameter(1));
  } else if (verb == L"UNLOAD") {
    SendCenterCommand(kCenterCommandUnload, {});
  } else if (verb == L"SUSPEND") {
    SendCenterCommand(kCenterCommandSuspend, {});
  } else if (verb == L"RESUME") {
    SendCenterCommand(kCenterCommandResume, {});
  } else if (verb == L"UN") {
    SendUninstallReport();
  } else if (verb == L"U") {
    // Nothing: the run ends.
  } else if (verb == L"BACKUP") {
    BackupVerb(parameter(1));
  } else if (verb == L"RESTORE") {
    return RestoreVerb(parameter(1));
  } else if (verb == L"START_CC_IN_MIL") {
    return RunUnelevated(ProgramFilePath(), L"", ProgramFolder());
  } else if (verb == L"CFL") {
    if (parameter(1).empty()) return false;
    SetConfigFilesLocation(parameter(1), Upper(parameter(2)) == L"-ALL" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  } else {
    return false;
  }
  return true;
}

}  // namespace cadrelle::center

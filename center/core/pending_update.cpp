#include "center/core/pending_update.h"

#include <windows.h>
#include <shellapi.h>

#include <cwctype>
#include <mutex>

#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "foundation/registry/utf_registry.h"
#include "foundation/update/setup_files.h"
#include "support/os/product_names.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

namespace {

constexpr wchar_t kProductKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunOnceKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kRunValue[] = L"Cadrelle";
constexpr wchar_t kUpdateRunOnceValue[] = L"Cadrelle Update";

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

PendingUpdateInfo& Pending() {
  static PendingUpdateInfo pending;
  return pending;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// A handle that lets others read the file but neither write, rename nor delete it.
win::FileHandle HoldForReading(const std::wstring& path) {
  return win::FileHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool IsRegularFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CheckHeldSetup(const std::wstring& setupPath, const std::wstring& folderVersion) {
  const std::int32_t wanted = VersionTextToInt(folderVersion, 0);
  if (wanted <= VersionTextToInt(kProductVersionText, 0)) return false;
  if (!IsProductSetupFile(setupPath)) return false;
  return VersionTextToInt(GetSetupVersionText(setupPath), -1) == wanted;
}

bool ReadUserBool(const wchar_t* name, bool& value) {
  try {
    TUTFRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(kProductKey) || !registry.ValueExists(name)) return false;
    value = registry.ReadBool(name);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

PendingUpdateInfo PendingUpdate() {
  std::lock_guard<std::mutex> hold(Lock());
  return Pending();
}

void SetPendingUpdate(PendingUpdateInfo update) {
  std::lock_guard<std::mutex> hold(Lock());
  Pending() = std::move(update);
}

bool VerifyPendingSetup(const std::wstring& setupPath, const std::wstring& folderVersion) {
  const win::FileHandle held = HoldForReading(setupPath);
  return held && IsRegularFile(held.get()) && CheckHeldSetup(setupPath, folderVersion);
}

bool FindPendingUpdateIn(const std::wstring& updatesFolder, bool betasWanted) {
  if (updatesFolder.empty()) return false;
  std::int32_t best = VersionTextToInt(kProductVersionText, 0);
  PendingUpdateInfo candidate;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((updatesFolder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    try {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L".." || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      if (!betasWanted && Lower(name).find(L" beta ") != std::wstring::npos) continue;
      const std::int32_t version = VersionTextToInt(name, 0);
      if (version <= best) continue;
      const std::wstring setup = updatesFolder + name + L"\\" + kSetupFileName;
      if (!VerifyPendingSetup(setup, name)) continue;
      candidate = {name, setup};
      best = version;
    } catch (...) {
      // A folder that cannot be handled is passed over.
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  if (candidate.version.empty()) return false;
  SetPendingUpdate(std::move(candidate));
  return true;
}

bool FindPendingUpdate() {
  bool enabled = true;
  if (ReadUserBool(L"AutoUpdateEnabled", enabled) && !enabled) return false;
  bool betas = false;
  ReadUserBool(L"AutoUpdateCheckForBetas", betas);
  // An updates folder made before its own DACL still lets everyone write: closed first.
  SecureUpdatesFolder(false);
  return FindPendingUpdateIn(GetUpdatesFolder(), betas);
}

bool RunPendingSetup(bool verySilent, bool alwaysRunCenter) {
  const PendingUpdateInfo pending = PendingUpdate();
  if (pending.setupPath.empty()) return false;
  // Held from the check to the start: what was checked is what starts.
  const win::FileHandle held = HoldForReading(pending.setupPath);
  if (!held || !IsRegularFile(held.get()) || !CheckHeldSetup(pending.setupPath, pending.version)) return false;
  const std::wstring parameters = GetSetupCommandLine(verySilent, alwaysRunCenter);
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", pending.setupPath.c_str(), parameters.c_str(), nullptr, SW_SHOW));
  return result > 32;
}

void DeleteUpdateRunOnce() { RegistryDeleteValue(HKEY_CURRENT_USER, kRunOnceKey, kUpdateRunOnceValue); }

bool StartedByLogon() {
  std::wstring value;
  if (!RegistryReadString(HKEY_CURRENT_USER, kRunKey, kRunValue, value)) return false;
  return Lower(value) == Lower(L"\"" + ProgramFolder() + L"CadrelleCenter.exe\"");
}

}  // namespace cadrelle::center

#include "foundation/lock/file_system_security.h"

#include <sddl.h>
#include <shlobj.h>

#include "foundation/lock/dacl_match.h"
#include "foundation/log/event_log.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsListed(const std::vector<std::wstring>& list, const std::wstring& path) {
  for (const auto& listed : list) {
    if (SamePath(listed, path)) return true;
  }
  return false;
}

// Never a message box: the folders are secured while a program starts, and a volume that
// keeps no DACL is no fault of the user's.
void LogOutcome(const std::wstring& path, DaclOutcome outcome, DWORD error) {
  if (outcome == DaclOutcome::NotKept)
    AppendInitErrorLogItems({"Security", "DaclNotKept", WideToAnsi(path)});
  else
    AppendInitErrorLogItems({"Security", "DaclFailed", WideToAnsi(path), std::to_string(error)});
}

std::wstring g_commonFolder;

}  // namespace

TFileSystemSecurity::TFileSystemSecurity(const wchar_t* sddl, bool oncePerPath, IFileDaclAccess& access,
                                         Report report)
    : oncePerPath_(oncePerPath), access_(access), report_(report ? std::move(report) : Report(&LogOutcome)) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return;
  descriptor_.reset(descriptor);
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present) dacl_ = dacl;
}

bool TFileSystemSecurity::Has(const FileDacl& dacl) const {
  return dacl.isProtected && dacl.Acl() && SameFileDacl(dacl.Acl(), dacl_);
}

DaclOutcome TFileSystemSecurity::Bring(const std::wstring& path, DWORD& error) {
  FileDacl current;
  // A DACL that cannot be read is not written over blindly (a missing path fails here too).
  if (!access_.Read(path, current, error)) return DaclOutcome::Failed;
  if (Has(current)) return DaclOutcome::AlreadySo;
  if (!access_.VolumeKeepsDacls(path)) return DaclOutcome::NotKept;
  if (!access_.WriteProtected(path, dacl_, error)) return DaclOutcome::Failed;
  FileDacl after;
  DWORD ignored = 0;
  return access_.Read(path, after, ignored) && Has(after) ? DaclOutcome::Written : DaclOutcome::NotKept;
}

DaclOutcome TFileSystemSecurity::Secure(const std::wstring& path) {
  if (!dacl_) return DaclOutcome::Failed;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsListed(settled_, path)) return DaclOutcome::AlreadySo;
    if (IsListed(notKept_, path)) return DaclOutcome::NotKept;
  }
  DWORD error = 0;
  const DaclOutcome outcome = Bring(path, error);
  bool report = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (outcome == DaclOutcome::NotKept && !IsListed(notKept_, path)) {
      notKept_.push_back(path);
      report = true;
    } else if (outcome == DaclOutcome::Failed && !IsListed(failed_, path)) {
      failed_.push_back(path);
      report = true;
    } else if (oncePerPath_ && (outcome == DaclOutcome::AlreadySo || outcome == DaclOutcome::Written) &&
               !IsListed(settled_, path)) {
      settled_.push_back(path);
    }
  }
  if (report) report_(path, outcome, error);
  return outcome;
}

bool SecureFolderForEveryone(const std::wstring& path) {
  static TFileSystemSecurity security(kEveryoneFolderSddl, true);
  return security.SecureFolder(path);
}

bool SecureFolderForItsMakers(const std::wstring& path) {
  static TFileSystemSecurity security(kMakersFolderSddl, false);
  const DaclOutcome outcome = security.Secure(path);
  return outcome == DaclOutcome::AlreadySo || outcome == DaclOutcome::Written;
}

std::wstring GetProductDataFolder(int folderId, bool secure) {
  wchar_t base[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, folderId, nullptr, SHGFP_TYPE_CURRENT, base)) || !base[0]) {
    return {};
  }
  std::wstring folder = base;
  if (folder.back() != L'\\') folder += L'\\';
  for (const wchar_t* level : {L"Tarnwell", L"Cadrelle"}) {
    folder += level;
    CreateDirectoryW(folder.c_str(), nullptr);  // fails harmlessly when it exists
    if (secure) SecureFolderForEveryone(folder);
    folder += L'\\';
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return folder;
}

std::wstring GetUserAppDataFolder() { return GetProductDataFolder(CSIDL_APPDATA, false); }

std::wstring GetCommonAppDataFolder() {
  if (g_commonFolder.empty()) g_commonFolder = GetProductDataFolder(CSIDL_COMMON_APPDATA, true);
  return g_commonFolder;
}

}  // namespace cadrelle

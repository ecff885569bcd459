#include "foundation/lock/file_system_security.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

namespace cadrelle {
namespace {

bool SetProtectedDacl(const std::wstring& path, PACL dacl) {
  return SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                               nullptr, nullptr, dacl, nullptr) == ERROR_SUCCESS;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring g_commonFolder;

}  // namespace

TFileSystemSecurity::TFileSystemSecurity(DaclSetter setter)
    : setter_(setter ? std::move(setter) : DaclSetter(&SetProtectedDacl)) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // One entry: Everyone, generic all, inherited by sub-folders and files.
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;CIOI;GA;;;WD)", SDDL_REVISION_1,
                                                           &descriptor, nullptr)) {
    descriptor_.reset(descriptor);
  }
}

bool TFileSystemSecurity::SecureFolder(const std::wstring& path) {
  if (!descriptor_) return false;
  for (const auto& secured : securedPaths_) {
    if (SamePath(secured, path)) return true;
  }
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor_.get(), &present, &dacl, &defaulted) || !present) {
    return false;
  }
  if (!setter_(path, dacl)) return false;
  securedPaths_.push_back(path);
  return true;
}

bool SecureFolderForEveryone(const std::wstring& path) {
  static TFileSystemSecurity security;
  return security.SecureFolder(path);
}

bool SecureFolderForItsMakers(const std::wstring& path) {
  PSECURITY_DESCRIPTOR made = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kMakersFolderSddl, SDDL_REVISION_1, &made, nullptr))
    return false;
  const win::LocalMemory descriptor(made);
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  return GetSecurityDescriptorDacl(made, &present, &dacl, &defaulted) && present && SetProtectedDacl(path, dacl);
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

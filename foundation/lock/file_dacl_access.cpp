#include "foundation/lock/file_dacl_access.h"

#include <aclapi.h>

#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

class SystemDacls final : public IFileDaclAccess {
 public:
  bool VolumeKeepsDacls(const std::wstring& path) override {
    wchar_t root[MAX_PATH + 1] = {};
    DWORD flags = 0;
    // A volume that cannot be asked is tried: what reads back after the write decides.
    if (!::GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1) ||
        !::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
      return true;
    }
    return (flags & FILE_PERSISTENT_ACLS) != 0;
  }

  bool Read(const std::wstring& path, FileDacl& dacl, DWORD& error) override {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR made = nullptr;
    error = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                                    nullptr, &made);
    if (error != ERROR_SUCCESS) return false;
    const win::LocalMemory descriptor(made);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorControl(made, &control, &revision)) {
      error = ::GetLastError();
      return false;
    }
    dacl.isProtected = (control & SE_DACL_PROTECTED) != 0;
    const auto* bytes = reinterpret_cast<const BYTE*>(acl);
    dacl.bytes.assign(bytes, acl ? bytes + acl->AclSize : bytes);
    return true;
  }

  bool WriteProtected(const std::wstring& path, const ACL* dacl, DWORD& error) override {
    error = ::SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, const_cast<PACL>(dacl), nullptr);
    return error == ERROR_SUCCESS;
  }
};

}  // namespace

IFileDaclAccess& SystemFileDacls() {
  static SystemDacls dacls;
  return dacls;
}

}  // namespace cadrelle

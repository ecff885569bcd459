#include "foundation/lock/shared_object_security.h"

#include <aclapi.h>

#include <cstring>
#include <vector>

#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

struct SharedObjectSecurity::Record {
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  SECURITY_DESCRIPTOR descriptor{};
  // Owner, group and DACL live as long as the descriptor that points at them.
  std::vector<BYTE> owner, group, dacl;
};

namespace {

struct LabelSacl {
  ACL header;
  ACE_HEADER ace;
  ACCESS_MASK mask;
  BYTE sid[12];
};
static_assert(sizeof(LabelSacl) == 28);

const LabelSacl kLowLabel = {
    {ACL_REVISION, 0, sizeof(LabelSacl), 1, 0},
    {SYSTEM_MANDATORY_LABEL_ACE_TYPE, 0, sizeof(LabelSacl) - sizeof(ACL)},
    SYSTEM_MANDATORY_LABEL_NO_WRITE_UP,
    // S-1-16-4096: revision 1, one sub-authority, authority 16, sub-authority 0x1000.
    {1, 1, 0, 0, 0, 0, 0, 16, 0x00, 0x10, 0x00, 0x00},
};

std::vector<BYTE> CopyOf(PSID sid) {
  if (!sid || !IsValidSid(sid)) return {};
  std::vector<BYTE> copy(GetLengthSid(sid));
  CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid);
  return copy;
}

void SetLowLabel(SECURITY_DESCRIPTOR* sd) {
  SetSecurityDescriptorSacl(sd, TRUE, const_cast<PACL>(LowMandatoryLabelSacl()), FALSE);
}

// A new absolute descriptor with the process's owner and group and its DACL with the grant
// entries merged in; no SACL apart from the low label.
std::unique_ptr<SharedObjectSecurity::Record> BuildGrant(PSECURITY_DESCRIPTOR processSd,
                                                         DWORD mask, bool win8OrLater,
                                                         bool vistaOrLater) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  SID_IDENTIFIER_AUTHORITY packages = SECURITY_APP_PACKAGE_AUTHORITY;
  BYTE everyone[SECURITY_MAX_SID_SIZE], allPackages[SECURITY_MAX_SID_SIZE];
  PSID everyoneSid = everyone, packagesSid = allPackages;
  if (!InitializeSid(everyoneSid, &world, 1)) return nullptr;
  *GetSidSubAuthority(everyoneSid, 0) = SECURITY_WORLD_RID;
  if (!InitializeSid(packagesSid, &packages, 2)) return nullptr;
  *GetSidSubAuthority(packagesSid, 0) = SECURITY_APP_PACKAGE_BASE_RID;
  *GetSidSubAuthority(packagesSid, 1) = SECURITY_BUILTIN_PACKAGE_ANY_PACKAGE;

  EXPLICIT_ACCESSW entries[2] = {};
  for (auto& e : entries) {
    e.grfAccessPermissions = mask;
    e.grfAccessMode = GRANT_ACCESS;
    e.grfInheritance = NO_INHERITANCE;
    e.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    e.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
  }
  entries[0].Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entries[0].Trustee.ptstrName = static_cast<LPWSTR>(everyoneSid);
  entries[1].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
  entries[1].Trustee.ptstrName = static_cast<LPWSTR>(packagesSid);
  const ULONG count = win8OrLater ? 2 : 1;

  BOOL present = FALSE, defaulted = FALSE;
  PACL oldDacl = nullptr;
  if (!GetSecurityDescriptorDacl(processSd, &present, &oldDacl, &defaulted)) return nullptr;
  PACL merged = nullptr;
  if (SetEntriesInAclW(count, entries, present ? oldDacl : nullptr, &merged) != ERROR_SUCCESS) {
    return nullptr;
  }
  win::LocalMemory mergedMemory(merged);

  auto record = std::make_unique<SharedObjectSecurity::Record>();
  PSID owner = nullptr, group = nullptr;
  GetSecurityDescriptorOwner(processSd, &owner, &defaulted);
  GetSecurityDescriptorGroup(processSd, &group, &defaulted);
  record->owner = CopyOf(owner);
  record->group = CopyOf(group);
  ACL_SIZE_INFORMATION size{};
  if (!GetAclInformation(merged, &size, sizeof(size), AclSizeInformation)) return nullptr;
  record->dacl.assign(reinterpret_cast<BYTE*>(merged),
                      reinterpret_cast<BYTE*>(merged) + size.AclBytesInUse);
  reinterpret_cast<ACL*>(record->dacl.data())->AclSize = static_cast<WORD>(size.AclBytesInUse);

  SECURITY_DESCRIPTOR* sd = &record->descriptor;
  if (!InitializeSecurityDescriptor(sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(sd, TRUE, reinterpret_cast<PACL>(record->dacl.data()), FALSE)) {
    return nullptr;
  }
  if (!record->owner.empty()) SetSecurityDescriptorOwner(sd, record->owner.data(), FALSE);
  if (!record->group.empty()) SetSecurityDescriptorGroup(sd, record->group.data(), FALSE);
  if (vistaOrLater) SetLowLabel(sd);
  record->attributes.lpSecurityDescriptor = sd;
  return record;
}

SharedObjectSecurity g_shared;

}  // namespace

const ACL* LowMandatoryLabelSacl() noexcept { return &kLowLabel.header; }

SharedObjectSecurity::SharedObjectSecurity() = default;
SharedObjectSecurity::~SharedObjectSecurity() = default;

void SharedObjectSecurity::Build(HANDLE process, bool vistaOrLater, bool win8OrLater) {
  Free();
  if (vistaOrLater) {
    auto record = std::make_unique<Record>();
    if (InitializeSecurityDescriptor(&record->descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorSacl(&record->descriptor, TRUE,
                                  const_cast<PACL>(LowMandatoryLabelSacl()), FALSE)) {
      record->attributes.lpSecurityDescriptor = &record->descriptor;
      lowLabel_ = std::move(record);
    }
  }
  PSECURITY_DESCRIPTOR processSd = nullptr;
  if (GetSecurityInfo(process, SE_KERNEL_OBJECT,
                      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                          DACL_SECURITY_INFORMATION,
                      nullptr, nullptr, nullptr, nullptr, &processSd) != ERROR_SUCCESS) {
    return;
  }
  win::LocalMemory processMemory(processSd);
  if (!IsValidSecurityDescriptor(processSd)) return;
  sync_ = BuildGrant(processSd, SYNCHRONIZE, win8OrLater, vistaOrLater);
  syncModify_ = BuildGrant(processSd, SYNCHRONIZE | EVENT_MODIFY_STATE, win8OrLater, vistaOrLater);
  mapRead_ = BuildGrant(processSd, FILE_MAP_READ, win8OrLater, vistaOrLater);
}

void SharedObjectSecurity::Free() {
  mapRead_.reset();
  syncModify_.reset();
  sync_.reset();
  lowLabel_.reset();
}

namespace {
SECURITY_ATTRIBUTES* AttributesOf(std::unique_ptr<SharedObjectSecurity::Record>& record) {
  // Without a descriptor the caller still gets attributes, which then mean default security.
  static thread_local SECURITY_ATTRIBUTES none{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  if (record) return &record->attributes;
  none = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  return &none;
}
}  // namespace

SECURITY_ATTRIBUTES* SharedObjectSecurity::LowLabelSecurity() noexcept { return AttributesOf(lowLabel_); }
SECURITY_ATTRIBUTES* SharedObjectSecurity::SyncSecurity() noexcept { return AttributesOf(sync_); }
SECURITY_ATTRIBUTES* SharedObjectSecurity::SyncModifySecurity() noexcept { return AttributesOf(syncModify_); }
SECURITY_ATTRIBUTES* SharedObjectSecurity::MapReadSecurity() noexcept { return AttributesOf(mapRead_); }

void BuildSharedObjectSecurity() {
  InitWindowsVersionFlags();
  g_shared.Build(GetCurrentProcess(), IsWindowsVersionOrGreater(6, 0), IsWindowsVersionOrGreater(6, 2));
}

void FreeSharedObjectSecurity() { g_shared.Free(); }

SharedObjectSecurity& GetSharedObjectSecurity() { return g_shared; }

}  // namespace cadrelle

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include "foundation/lock/file_system_security.h"
#include "foundation/lock/shared_object_security.h"
#include "foundation/tests/test_support.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return {};
  std::wstring result = text;
  LocalFree(text);
  return result;
}

struct Grant {
  std::wstring sid;
  ACCESS_MASK mask;
};

std::vector<Grant> AllowedEntries(PACL acl) {
  std::vector<Grant> grants;
  for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(acl, i, &ace)) continue;
    auto* header = static_cast<ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    grants.push_back({SidText(&allowed->SidStart), allowed->Mask});
  }
  return grants;
}

bool HasGrant(const std::vector<Grant>& grants, const wchar_t* sid, ACCESS_MASK mask) {
  for (const auto& g : grants) {
    if (g.sid == sid && (g.mask & mask) == mask) return true;
  }
  return false;
}

PACL DaclOf(const SECURITY_ATTRIBUTES* attributes) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (!attributes->lpSecurityDescriptor ||
      !GetSecurityDescriptorDacl(attributes->lpSecurityDescriptor, &present, &dacl, &defaulted)) {
    return nullptr;
  }
  return present ? dacl : nullptr;
}

PACL SaclOf(const SECURITY_ATTRIBUTES* attributes) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL sacl = nullptr;
  if (!attributes->lpSecurityDescriptor ||
      !GetSecurityDescriptorSacl(attributes->lpSecurityDescriptor, &present, &sacl, &defaulted)) {
    return nullptr;
  }
  return present ? sacl : nullptr;
}

TEST(SharedObjectSecurity, LowLabelSaclLayout) {
  const ACL* sacl = LowMandatoryLabelSacl();
  EXPECT_EQ(sacl->AclRevision, 2);
  EXPECT_EQ(sacl->AclSize, 28);
  EXPECT_EQ(sacl->AceCount, 1);
  EXPECT_TRUE(IsValidAcl(const_cast<PACL>(sacl)));
  void* ace = nullptr;
  ASSERT_TRUE(GetAce(const_cast<PACL>(sacl), 0, &ace));
  auto* label = static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(ace);
  EXPECT_EQ(label->Header.AceType, 0x11);
  EXPECT_EQ(label->Mask, 1u);
  EXPECT_EQ(SidText(&label->SidStart), L"S-1-16-4096");
}

TEST(SharedObjectSecurity, GrantsByWindowsVersion) {
  struct Case { bool vista, win8; };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, false}}) {
    SharedObjectSecurity security;
    security.Build(GetCurrentProcess(), c.vista, c.win8);
    EXPECT_EQ(security.LowLabelSecurity()->lpSecurityDescriptor != nullptr, c.vista);
    const struct { SECURITY_ATTRIBUTES* attributes; ACCESS_MASK mask; } records[] = {
        {security.SyncSecurity(), SYNCHRONIZE},
        {security.SyncModifySecurity(), SYNCHRONIZE | EVENT_MODIFY_STATE},
        {security.MapReadSecurity(), FILE_MAP_READ},
    };
    for (const auto& r : records) {
      ASSERT_NE(r.attributes->lpSecurityDescriptor, nullptr);
      EXPECT_EQ(r.attributes->nLength, sizeof(SECURITY_ATTRIBUTES));
      EXPECT_FALSE(r.attributes->bInheritHandle);
      EXPECT_TRUE(IsValidSecurityDescriptor(r.attributes->lpSecurityDescriptor));
      const auto grants = AllowedEntries(DaclOf(r.attributes));
      EXPECT_TRUE(HasGrant(grants, L"S-1-1-0", r.mask)) << r.mask;
      EXPECT_EQ(HasGrant(grants, L"S-1-15-2-1", r.mask), c.win8) << r.mask;
      EXPECT_EQ(SaclOf(r.attributes) == LowMandatoryLabelSacl(), c.vista);
    }
  }
}

TEST(SharedObjectSecurity, MappingsAreMadeWithOrWithoutDescriptors) {
  // A handle without the right to read the process's security: no grant descriptor.
  win::Handle limited(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId()));
  ASSERT_TRUE(limited);
  SharedObjectSecurity unreadable;
  unreadable.Build(limited.get(), true, true);
  EXPECT_EQ(unreadable.MapReadSecurity()->lpSecurityDescriptor, nullptr);
  EXPECT_EQ(unreadable.SyncSecurity()->lpSecurityDescriptor, nullptr);

  BuildSharedObjectSecurity();
  for (SECURITY_ATTRIBUTES* attributes :
       {unreadable.MapReadSecurity(), GetSharedObjectSecurity().MapReadSecurity()}) {
    const std::wstring name = L"Local\\" + test::UniqueName(L"cadrelle-mapping");
    win::Handle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, attributes, PAGE_READWRITE, 0,
                                           4096, name.c_str()));
    EXPECT_TRUE(mapping) << GetLastError();
    win::Handle reader(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
    EXPECT_TRUE(reader);
  }
  FreeSharedObjectSecurity();
  EXPECT_EQ(GetSharedObjectSecurity().MapReadSecurity()->lpSecurityDescriptor, nullptr);
}

TEST(FileSystemSecurity, SecuresAPathOncePerProcessAndRetriesFailures) {
  int calls = 0;
  bool succeed = false;
  TFileSystemSecurity security([&](const std::wstring&, PACL dacl) {
    ++calls;
    EXPECT_TRUE(HasGrant(AllowedEntries(dacl), L"S-1-1-0", GENERIC_ALL));
    return succeed;
  });
  ASSERT_TRUE(security.HasDescriptor());
  EXPECT_FALSE(security.SecureFolder(L"C:\\Data\\Tarnwell"));
  EXPECT_FALSE(security.SecureFolder(L"C:\\Data\\Tarnwell"));  // a failure is tried again
  EXPECT_EQ(calls, 2);
  succeed = true;
  EXPECT_TRUE(security.SecureFolder(L"C:\\Data\\Tarnwell"));
  EXPECT_TRUE(security.SecureFolder(L"c:\\data\\TARNWELL"));  // same path, other case
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(security.SecureFolder(L"C:\\Data\\Other"));
  EXPECT_EQ(calls, 4);
}

struct FolderDacl {
  bool read = false;
  bool isProtected = false;
  std::vector<Grant> grants;
};

FolderDacl ReadDacl(const std::wstring& path) {
  FolderDacl result;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return result;
  }
  win::LocalMemory memory(descriptor);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  result.read = GetSecurityDescriptorControl(descriptor, &control, &revision) != FALSE;
  result.isProtected = (control & SE_DACL_PROTECTED) != 0;
  result.grants = AllowedEntries(dacl);
  return result;
}

// Gives the folder a protected DACL of one entry; false when the file system refuses it.
bool SetSingleEntryDacl(const std::wstring& path, const wchar_t* sidText, ACCESS_MASK mask) {
  PSID sid = nullptr;
  if (!ConvertStringSidToSidW(sidText, &sid)) return false;
  win::LocalMemory sidMemory(sid);
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = mask;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = NO_INHERITANCE;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.ptstrName = static_cast<LPWSTR>(sid);
  PACL acl = nullptr;
  if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS) return false;
  win::LocalMemory aclMemory(acl);
  return SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                               nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
}

TEST(FileSystemSecurity, RealFolderGetsAProtectedEveryoneDacl) {
  test::ScratchFolder folder;
  const std::wstring path = folder.path().substr(0, folder.path().size() - 1);
  // Whether this file system keeps DACLs at all: a known one (the users' group may read),
  // written and read back. Only when that is lost is there nothing to test here.
  const wchar_t* const kUsers = L"S-1-5-32-545";
  const bool set = SetSingleEntryDacl(path, kUsers, FILE_GENERIC_READ);
  const FolderDacl probe = ReadDacl(path);
  if (!set || !probe.read || !probe.isProtected || probe.grants.size() != 1 || probe.grants[0].sid != kUsers) {
    // The first line is the reason the harness checks against the expected platform skips.
    GTEST_SKIP() << "this file system does not keep the DACL it is given\n(set " << set << ", read back "
                 << probe.grants.size() << " entries, first "
                 << (probe.grants.empty() ? std::string("-") : WideToAnsi(probe.grants[0].sid)) << ")";
  }

  ASSERT_TRUE(SecureFolderForEveryone(path));
  const FolderDacl secured = ReadDacl(path);
  ASSERT_TRUE(secured.read);
  EXPECT_TRUE(secured.isProtected);
  ASSERT_EQ(secured.grants.size(), 1u);  // the probe's entry is gone
  EXPECT_EQ(secured.grants[0].sid, L"S-1-1-0");
  EXPECT_TRUE(secured.grants[0].mask == GENERIC_ALL || (secured.grants[0].mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS)
      << std::hex << secured.grants[0].mask;
  EXPECT_FALSE(SecureFolderForEveryone(folder.path() + L"missing"));
}

TEST(FileSystemSecurity, ProductDataFolders) {
  const std::wstring user = GetUserAppDataFolder();
  ASSERT_FALSE(user.empty());
  EXPECT_TRUE(user.ends_with(L"\\Tarnwell\\Cadrelle\\")) << user;
  EXPECT_NE(GetFileAttributesW(user.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::wstring common = GetCommonAppDataFolder();
  ASSERT_FALSE(common.empty());
  EXPECT_TRUE(common.ends_with(L"\\Tarnwell\\Cadrelle\\")) << common;
  EXPECT_EQ(GetCommonAppDataFolder(), common);
  EXPECT_EQ(GetProductDataFolder(0x7FFF, false), L"");  // no such special folder
}

}  // namespace
}  // namespace cadrelle

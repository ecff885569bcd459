#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstddef>
#include <iterator>
#include <map>

#include "foundation/lock/dacl_match.h"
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

// A file system made up per path: whether its volume says it keeps DACLs, whether the path
// exists and may be written, whether what is written reads back (else the path keeps reading
// the DACL it had, as one made from a file's mode bits does), and the DACL it reads.
struct FakePath {
  bool exists = true;
  bool volumeKeeps = true;
  bool writable = true;
  bool keeps = true;
  FileDacl dacl;
};

class FakeDaclFiles final : public IFileDaclAccess {
 public:
  std::map<std::wstring, FakePath> paths;
  int reads = 0;
  int writes = 0;

  bool VolumeKeepsDacls(const std::wstring& path) override { return At(path).volumeKeeps; }
  bool Read(const std::wstring& path, FileDacl& dacl, DWORD& error) override {
    ++reads;
    const FakePath& place = At(path);
    error = place.exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    if (place.exists) dacl = place.dacl;
    return place.exists;
  }
  bool WriteProtected(const std::wstring& path, const ACL* dacl, DWORD& error) override {
    ++writes;
    FakePath& place = At(path);
    error = !place.exists ? ERROR_FILE_NOT_FOUND : !place.writable ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) return false;
    if (place.keeps) {
      const auto* bytes = reinterpret_cast<const BYTE*>(dacl);
      place.dacl.bytes.assign(bytes, dacl ? bytes + dacl->AclSize : bytes);
      place.dacl.isProtected = true;
    }
    return true;
  }

 private:
  FakePath& At(const std::wstring& path) {
    // Paths differ in case only in the tests of case.
    for (auto& [name, place] : paths) {
      if (_wcsicmp(name.c_str(), path.c_str()) == 0) return place;
    }
    return paths[path];
  }
};

// The DACL of an SDDL text, as a file would read it back.
FileDacl SddlDacl(const wchar_t* sddl, bool isProtected) {
  FileDacl result;
  result.isProtected = isProtected;
  if (!sddl) return result;
  PSECURITY_DESCRIPTOR made = nullptr;
  EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &made, nullptr))
      << WideToAnsi(sddl);
  win::LocalMemory held(made);
  BOOL present = FALSE, defaulted = FALSE;
  PACL acl = nullptr;
  if (made && GetSecurityDescriptorDacl(made, &present, &acl, &defaulted) && present && acl) {
    const auto* bytes = reinterpret_cast<const BYTE*>(acl);
    result.bytes.assign(bytes, bytes + acl->AclSize);
  }
  return result;
}

}  // namespace

// Beside the outcome's own namespace, where GoogleTest looks for it, so that a failing check
// names the outcome.
void PrintTo(DaclOutcome outcome, std::ostream* out) {
  static const char* const kNames[] = {"AlreadySo", "Written", "NotKept", "Failed"};
  const auto index = static_cast<std::size_t>(outcome);
  if (index < std::size(kNames))
    *out << kNames[index];
  else
    *out << "DaclOutcome(" << index << ")";
}

namespace {

struct ReportedOutcome {
  std::wstring path;
  DaclOutcome outcome;
  DWORD error;
};

TEST(FileSystemSecurity, SameFileDaclComparesWhatIsGrantedNotHowItIsWritten) {
  const wchar_t* const everyone = kEveryoneFolderSddl;
  struct Case {
    const char* name;
    const wchar_t* a;
    const wchar_t* b;
    bool same;
  };
  const Case cases[] = {
      {"itself", everyone, everyone, true},
      {"file rights for the generic right", everyone, L"D:(A;CIOI;FA;;;WD)", true},
      {"split into an effective and an inherit-only entry", everyone, L"D:(A;;FA;;;WD)(A;CIOIIO;GA;;;WD)", true},
      {"inherited flag of its entries", everyone, L"D:(A;CIOIID;FA;;;WD)", true},
      {"the makers' entries in another order", kMakersFolderSddl,
       L"D:(A;;0x4;;;WD)(A;OICI;FRFX;;;WD)(A;OICIIO;FA;;;CO)(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", true},
      {"files inherit nothing", everyone, L"D:(A;CI;GA;;;WD)", false},
      {"no effective entry", everyone, L"D:(A;CIOIIO;GA;;;WD)", false},
      {"not past the children", everyone, L"D:(A;CIOINP;GA;;;WD)", false},
      {"another trustee", everyone, L"D:(A;CIOI;GA;;;BU)", false},
      {"denied instead of allowed", everyone, L"D:(D;CIOI;GA;;;WD)", false},
      {"reading only", everyone, L"D:(A;CIOI;FR;;;WD)", false},
      {"an entry more", everyone, L"D:(A;CIOI;GA;;;WD)(A;;FA;;;BU)", false},
      {"the makers' without making a folder", kMakersFolderSddl,
       L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)(A;OICI;FRFX;;;WD)", false},
      {"an empty DACL and a null one", L"D:", nullptr, false},
      {"two null DACLs", nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    const FileDacl a = SddlDacl(c.a, false), b = SddlDacl(c.b, false);
    EXPECT_EQ(SameFileDacl(a.Acl(), b.Acl()), c.same) << c.name;
    EXPECT_EQ(SameFileDacl(b.Acl(), a.Acl()), c.same) << c.name;
  }
}

TEST(FileSystemSecurity, ReadsFirstAndWritesOnlyWhatDiffers) {
  const wchar_t* const path = L"C:\\Data\\Tarnwell";
  struct Case {
    const char* name;
    FakePath place;
    DaclOutcome first;
    int firstWrites;
    DaclOutcome second;  // the next call of the same process
    int allWrites;
    bool reported;       // once, at the first call
  };
  const auto with = [](FileDacl dacl, bool volumeKeeps = true, bool keeps = true, bool writable = true,
                       bool exists = true) { return FakePath{exists, volumeKeeps, writable, keeps, std::move(dacl)}; };
  const FileDacl has = SddlDacl(kEveryoneFolderSddl, true);
  const FileDacl modeBits = SddlDacl(L"D:(A;;FA;;;S-1-5-21-1-2-3-1000)(A;;FR;;;S-1-5-21-1-2-3-513)(A;;FR;;;WD)", false);
  using O = DaclOutcome;
  const Case cases[] = {
      {"has it", with(has), O::AlreadySo, 0, O::AlreadySo, 0, false},
      {"has it in the system's form", with(SddlDacl(L"D:(A;;FA;;;WD)(A;CIOIIO;GA;;;WD)", true)), O::AlreadySo, 0,
       O::AlreadySo, 0, false},
      {"has its entries from the folder above", with(SddlDacl(kEveryoneFolderSddl, false)), O::Written, 1,
       O::AlreadySo, 1, false},
      {"everyone reads only", with(SddlDacl(L"D:(A;CIOI;FR;;;WD)", true)), O::Written, 1, O::AlreadySo, 1, false},
      {"a null DACL", with(SddlDacl(nullptr, true)), O::Written, 1, O::AlreadySo, 1, false},
      {"a volume that keeps none", with(modeBits, false), O::NotKept, 0, O::NotKept, 0, true},
      {"a volume that reads back its own", with(modeBits, true, false), O::NotKept, 1, O::NotKept, 1, true},
      {"a volume that keeps none, with it already", with(has, false), O::AlreadySo, 0, O::AlreadySo, 0, false},
      {"no right to write it", with(modeBits, true, true, false), O::Failed, 1, O::Failed, 2, true},
      {"a missing path", with(modeBits, true, true, true, false), O::Failed, 0, O::Failed, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDaclFiles files;
    files.paths[path] = c.place;
    std::vector<ReportedOutcome> reports;
    TFileSystemSecurity security(kEveryoneFolderSddl, true, files, [&](const std::wstring& p, DaclOutcome o, DWORD e) {
      reports.push_back({p, o, e});
    });
    ASSERT_TRUE(security.HasDescriptor());
    EXPECT_EQ(security.Secure(path), c.first);
    EXPECT_EQ(files.writes, c.firstWrites);
    EXPECT_EQ(security.Secure(path), c.second);
    EXPECT_EQ(files.writes, c.allWrites);
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(reports[0].path, path);
      EXPECT_EQ(reports[0].outcome, c.first);
      EXPECT_EQ(reports[0].error != ERROR_SUCCESS, c.first == O::Failed) << reports[0].error;
    }
    if (c.first != O::Failed) {
      EXPECT_TRUE(security.SecureFolder(path));
      EXPECT_EQ(files.writes, c.allWrites) << "a path settled in this process is not written again";
    }
  }
}

TEST(FileSystemSecurity, SecuresAPathOncePerProcessAndRetriesFailures) {
  FakeDaclFiles files;
  const FileDacl other = SddlDacl(L"D:(A;;FA;;;BU)", true);
  files.paths[L"C:\\Data\\Tarnwell"] = FakePath{true, true, false, true, other};
  files.paths[L"C:\\Data\\Other"] = FakePath{true, true, true, true, other};
  int reports = 0;
  TFileSystemSecurity security(kEveryoneFolderSddl, true, files, [&](const std::wstring&, DaclOutcome, DWORD) {
    ++reports;
  });
  ASSERT_TRUE(security.HasDescriptor());
  EXPECT_FALSE(security.SecureFolder(L"C:\\Data\\Tarnwell"));
  EXPECT_FALSE(security.SecureFolder(L"C:\\Data\\Tarnwell"));  // a failure is tried again
  EXPECT_EQ(files.writes, 2);
  EXPECT_EQ(reports, 1) << "a failure is logged once";
  files.paths[L"C:\\Data\\Tarnwell"].writable = true;
  EXPECT_TRUE(security.SecureFolder(L"C:\\Data\\Tarnwell"));
  EXPECT_TRUE(security.SecureFolder(L"c:\\data\\TARNWELL"));  // same path, other case
  EXPECT_EQ(files.writes, 3);
  EXPECT_TRUE(security.SecureFolder(L"C:\\Data\\Other"));
  EXPECT_EQ(files.writes, 4);
  EXPECT_TRUE(HasGrant(AllowedEntries(const_cast<PACL>(files.paths[L"C:\\Data\\Other"].dacl.Acl())), L"S-1-1-0",
                       GENERIC_ALL));
  EXPECT_EQ(reports, 1);
}

// The updates folder's DACL is read at every call: a folder made anew since gets it again; one
// that did not keep it is not written again.
TEST(FileSystemSecurity, AFolderReadAtEveryCallIsWrittenWhenItDiffers) {
  const wchar_t* const path = L"C:\\Data\\Tarnwell\\Cadrelle\\Updates";
  FakeDaclFiles files;
  files.paths[path] = FakePath{true, true, true, true, SddlDacl(kEveryoneFolderSddl, false)};
  int reports = 0;
  TFileSystemSecurity security(kMakersFolderSddl, false, files, [&](const std::wstring&, DaclOutcome, DWORD) {
    ++reports;
  });
  EXPECT_EQ(security.Secure(path), DaclOutcome::Written);
  const int readsAfterFirst = files.reads;
  EXPECT_EQ(security.Secure(path), DaclOutcome::AlreadySo);
  EXPECT_GT(files.reads, readsAfterFirst) << "read again";
  EXPECT_EQ(files.writes, 1);
  files.paths[path].dacl = SddlDacl(kEveryoneFolderSddl, false);  // removed and made again
  EXPECT_EQ(security.Secure(path), DaclOutcome::Written);
  EXPECT_EQ(files.writes, 2);
  files.paths[path].keeps = false;
  files.paths[path].dacl = SddlDacl(kEveryoneFolderSddl, false);
  EXPECT_EQ(security.Secure(path), DaclOutcome::NotKept);
  EXPECT_EQ(security.Secure(path), DaclOutcome::NotKept);
  EXPECT_EQ(files.writes, 3);
  EXPECT_EQ(reports, 1);
}

// On this machine's file system: a second start finds what the first one wrote, where the
// file system keeps it, and writes nothing; where it does not, one write per start.
TEST(FileSystemSecurity, RealFolderIsWrittenOncePerStartAtMost) {
  struct Counting final : IFileDaclAccess {
    int writes = 0;
    bool VolumeKeepsDacls(const std::wstring& p) override { return SystemFileDacls().VolumeKeepsDacls(p); }
    bool Read(const std::wstring& p, FileDacl& d, DWORD& e) override { return SystemFileDacls().Read(p, d, e); }
    bool WriteProtected(const std::wstring& p, const ACL* d, DWORD& e) override {
      ++writes;
      return SystemFileDacls().WriteProtected(p, d, e);
    }
  } files;
  test::ScratchFolder folder;
  const std::wstring path = folder.path().substr(0, folder.path().size() - 1);
  std::vector<ReportedOutcome> reports;
  const auto report = [&](const std::wstring& p, DaclOutcome o, DWORD e) { reports.push_back({p, o, e}); };
  TFileSystemSecurity first(kEveryoneFolderSddl, true, files, report);
  const DaclOutcome outcome = first.Secure(path);
  ASSERT_TRUE(outcome == DaclOutcome::Written || outcome == DaclOutcome::NotKept) << ::testing::PrintToString(outcome);
  EXPECT_LE(files.writes, 1);
  EXPECT_EQ(first.Secure(path), outcome);
  EXPECT_LE(files.writes, 1);
  EXPECT_EQ(reports.size(), outcome == DaclOutcome::NotKept ? 1u : 0u);

  files.writes = 0;
  TFileSystemSecurity next(kEveryoneFolderSddl, true, files, report);
  EXPECT_EQ(next.Secure(path), outcome == DaclOutcome::Written ? DaclOutcome::AlreadySo : DaclOutcome::NotKept);
  EXPECT_EQ(files.writes, outcome == DaclOutcome::Written || !SystemFileDacls().VolumeKeepsDacls(path) ? 0 : 1);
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

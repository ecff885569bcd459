// The configuration backup and restore on real files and the test prefix's registry: each test
// has a configuration folder of its own and a fresh product key below
// HKCU\SOFTWARE\Tarnwell\Cadrelle\Tests (with its " Restored" and " Replaced" neighbours).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foundation/backup/backup_files.h"
#include "foundation/backup/backup_handlers.h"
#include "foundation/backup/configuration_backup.h"
#include "foundation/backup/registry_dump.h"
#include "foundation/backup/zip_archive.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/tests/test_support.h"
#include "foundation/tests/zip_entries.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

using test::Names;
using test::ReadFileBytes;
using test::ReadZip;
using test::ZipItem;
using test::UniqueName;

// Temporary names of these tests, so that a leftover is seen among the temporary folder's files.
constexpr wchar_t kTestPrefix[] = L"kzt";

void WriteFile(const std::wstring& path, const std::string& bytes) {
  if (const std::size_t slash = path.rfind(L'\\'); slash != std::wstring::npos) {
    ::CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  }
  win::FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  ASSERT_TRUE(file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every file below the folder by its relative path, with its bytes.
using Files = std::map<std::wstring, std::string>;
void CollectFiles(const std::wstring& folder, const std::wstring& relative, Files& files) {
  WIN32_FIND_DATAW data{};
  HANDLE find = ::FindFirstFileW((folder + relative + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CollectFiles(folder, relative + name + L"\\", files);
    } else {
      files[relative + name] = ReadFileBytes(folder + relative + name);
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}
Files FilesOf(const std::wstring& folder) {
  Files files;
  CollectFiles(folder, {}, files);
  return files;
}

int TempFilesWithTestPrefix() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  WIN32_FIND_DATAW data{};
  HANDLE find = ::FindFirstFileW((std::wstring(temp) + kTestPrefix + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do ++count;
  while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return count;
}

void SetValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY handle = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), size);
  ::RegCloseKey(handle);
}
void SetText(const std::wstring& key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
  SetValue(key, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
void SetNumber(const std::wstring& key, const wchar_t* name, DWORD number) {
  SetValue(key, name, REG_DWORD, &number, sizeof number);
}
std::wstring TextOf(HKEY root, const std::wstring& key, const wchar_t* name) {
  wchar_t text[1024] = {};
  DWORD size = sizeof text;
  if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return L"<none>";
  return text;
}
bool KeyExists(const std::wstring& key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  ::RegCloseKey(handle);
  return true;
}

// The key and its subkeys as the backup dumps them, as text.
std::string DumpOf(const std::wstring& key) {
  const RefPtr<IXmlDocument> document = CreateXmlDoc("root", MakeRef<IXmlNameTable>());
  TUTFRegistry registry;
  DumpRegistryKey(registry, key, *document->GetDocumentElement(), key);
  return document->GetDocumentElement()->GetXml();
}

// The dump element named `name` of an archive's "regdump.bxml".
std::vector<std::pair<std::string, std::string>> Attributes(const IXmlElement& element) {
  std::vector<std::pair<std::string, std::string>> attributes;
  for (const XmlAttr& attribute : element.Attributes()) {
    attributes.emplace_back(element.NameTable().GetName(attribute.nameId), attribute.value.ToAnsi());
  }
  return attributes;
}

class ConfigurationBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + UniqueName(L"cadrelle-backup") + L"\\";
    config_ = root_ + L"config\\";
    program_ = root_ + L"program\\";
    out_ = root_ + L"out\\";
    for (const std::wstring& folder : {root_, config_, program_, out_}) ::CreateDirectoryW(folder.c_str(), nullptr);
    place_.productKey = L"SOFTWARE\\Tarnwell\\Cadrelle\\Tests\\" + UniqueName(L"product");
    place_.configFolder = config_;
    place_.programFolder = program_;
    savedFolder_ = ConfigFolder();
    tempFiles_ = TempFilesWithTestPrefix();
  }
  void TearDown() override {
    for (const wchar_t* suffix : {L"", L" Restored", L" Replaced"}) {
      ::RegDeleteTreeW(HKEY_CURRENT_USER, (place_.productKey + suffix).c_str());
      ::RegDeleteKeyW(HKEY_CURRENT_USER, (place_.productKey + suffix).c_str());
    }
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, place_.productKey.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, place_.productKey.c_str());
    testing::RemoveFolderTree(root_);
    SetConfigFolder(savedFolder_);
  }

  const std::wstring& Key() const { return place_.productKey; }

  // The configuration of most tests: files of three patterns, a restore leftover, and a key
  // with every dumped type, one that is not dumped, and subkeys.
  void MakeConfiguration() {
    WriteFile(config_ + L"options.ini", "[options]\r\nlanguage=en\r\n");
    WriteFile(config_ + L"WindowRules.ini", "<rules/>");
    WriteFile(config_ + L"RegistryRedirection\\a.ini", "redirected");
    WriteFile(config_ + L"ConfigEvents.log", "line 1\r\n");
    WriteFile(config_ + L"x.ini Restored", "left by a restore");
    SetText(Key(), L"ConfigFilesLocation", config_);
    SetText(Key(), nullptr, L"default text");
    SetText(Key(), L"Name", L"Gr\u00fc\u00dfe");
    SetNumber(Key(), L"Count", 0xFFFFFFFF);
    const unsigned char blob[] = {0x00, 0xAB, 0x10};
    SetValue(Key(), L"Blob", REG_BINARY, blob, sizeof blob);
    SetValue(Key() + L"\\Other", L"Empty", REG_BINARY, nullptr, 0);
    SetText(Key(), L"Path", L"%TEMP%\\x", REG_EXPAND_SZ);
    SetText(Key(), L"Affiliate", L"affiliate-1");
    SetText(Key(), L"InstallationTimeStamp", L"2026-01-01 10:00");
    SetNumber(Key() + L"\\Command Center", L"TrayIcon", 1);
    SetText(Key() + L"\\Command Center\\Plugins", L"Order", L"a,b");
    SetText(Key() + L"\\Other", L"Note", L"n");
  }

  bool Backup(const std::wstring& archive, bool encodeLinkNames = false,
              const std::vector<std::wstring>& extra = {}) {
    return BackupConfiguration(kTestPrefix, archive, error_, encodeLinkNames, extra, false, place_);
  }
  bool Restore(const std::wstring& archive, const RestoreFault& fault = {}) {
    return RestoreConfiguration(kTestPrefix, archive, error_, place_, fault);
  }

  // Nothing of a restore is left: no staged or replaced files, keys or extraction folder.
  void ExpectNoRestoreLeftovers() {
    for (const auto& [name, bytes] : FilesOf(config_)) {
      EXPECT_EQ(name.find(L" Replaced"), std::wstring::npos) << WideToUtf8(name);
      if (name != L"x.ini Restored") {
        EXPECT_EQ(name.find(L" Restored"), std::wstring::npos) << WideToUtf8(name);
      }
    }
    EXPECT_FALSE(KeyExists(Key() + L" Restored"));
    EXPECT_FALSE(KeyExists(Key() + L" Replaced"));
    EXPECT_EQ(TempFilesWithTestPrefix(), tempFiles_);
  }

  std::wstring root_, config_, program_, out_, savedFolder_;
  ConfigurationPlace place_;
  std::wstring error_;
  int tempFiles_ = 0;
};

TEST_F(ConfigurationBackup, StoresThePatternsInOrderThenTheExtraFilesThenTheDumpLast) {
  MakeConfiguration();
  // A name in a short name's form is left out: a restore would refuse the archive for it.
  WriteFile(config_ + L"AB~1.INI", "a short name's form");
  WriteFile(out_ + L"notes.txt", "extra");
  // A configuration file named like an extra file is stored once, as the extra file.
  WriteFile(out_ + L"options.ini", "the extra options");
  const std::wstring archive = out_ + L"backup.zip";
  ASSERT_TRUE(Backup(archive, false, {out_ + L"notes.txt", out_ + L"options.ini"})) << WideToUtf8(error_);
  EXPECT_TRUE(error_.empty());

  const std::vector<ZipItem> items = ReadZip(archive);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"WindowRules.ini", "RegistryRedirection/a.ini", "ConfigEvents.log",
                                                    "notes.txt", "options.ini", "regdump.bxml"}));
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[4].bytes, "the extra options");
  // Deflated at the highest level, dated with the file's last write in local time.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(::GetFileAttributesExW((config_ + L"WindowRules.ini").c_str(), GetFileExInfoStandard, &data));
  FILETIME local{};
  SYSTEMTIME written{};
  ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  ::FileTimeToSystemTime(&local, &written);
  for (const ZipItem& item : items) {
    EXPECT_EQ(item.method, Z_DEFLATED) << item.name;
    EXPECT_EQ(item.flag & 6, 2u) << item.name;
  }
  const tm_unz& date = items[0].date;
  const auto stored = [](auto... fields) { return std::vector<int>{static_cast<int>(fields)...}; };
  EXPECT_EQ(stored(date.tm_year, date.tm_mon + 1, date.tm_mday, date.tm_hour, date.tm_min, date.tm_sec / 2),
            stored(written.wYear, written.wMonth, written.wDay, written.wHour, written.wMinute, written.wSecond / 2));
  EXPECT_EQ(TempFilesWithTestPrefix(), tempFiles_);

  // Without a folder of the redirection pattern the backup works all the same.
  testing::RemoveFolderTree(config_ + L"RegistryRedirection\\");
  ASSERT_TRUE(Backup(archive)) << WideToUtf8(error_);
  EXPECT_EQ(Names(ReadZip(archive)), (std::vector<std::string>{"options.ini", "WindowRules.ini", "ConfigEvents.log",
                                                               "regdump.bxml"}));
}

TEST_F(ConfigurationBackup, TheDumpHoldsTextsNumbersAndBytesOfEveryKeyDepthFirst) {
  MakeConfiguration();
  const std::wstring archive = out_ + L"backup.zip";
  ASSERT_TRUE(Backup(archive)) << WideToUtf8(error_);
  const std::vector<ZipItem> items = ReadZip(archive);
  ASSERT_FALSE(items.empty());
  ASSERT_EQ(items.back().name, "regdump.bxml");
  ASSERT_EQ(items.back().bytes.rfind("< binary-xml >", 0), 0u);
  const RefPtr<IXmlDocument> document = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  document->LoadBinaryFromString(items.back().bytes);
  const RefPtr<IXmlElement> root = document->GetDocumentElement();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetNodeName(), "root");
  std::vector<std::string> keys;
  for (int32_t i = 0; i < root->ChildCount(); ++i) keys.push_back((*root->ChildList())[i]->GetNodeName());
  EXPECT_EQ(keys, (std::vector<std::string>{"\\", "\\Command Center", "\\Command Center\\Plugins", "\\Other"}));
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  Pairs product = Attributes(*(*root->ChildList())[0]->AsElement());
  std::sort(product.begin(), product.end());
  EXPECT_EQ(product, (Pairs{{"@", "str:default text"},
                            {"Affiliate", "str:affiliate-1"},
                            {"Blob", "bin:00AB10"},
                            {"ConfigFilesLocation", "str:" + WideToUtf8(config_)},
                            {"Count", "int:-1"},
                            {"InstallationTimeStamp", "str:2026-01-01 10:00"},
                            {"Name", "str:Gr\xC3\xBC\xC3\x9F" "e"}}));
  EXPECT_EQ(Attributes(*(*root->ChildList())[1]->AsElement()), (Pairs{{"TrayIcon", "int:1"}}));
  EXPECT_EQ(Attributes(*(*root->ChildList())[2]->AsElement()), (Pairs{{"Order", "str:a,b"}}));
  Pairs other = Attributes(*(*root->ChildList())[3]->AsElement());
  std::sort(other.begin(), other.end());
  EXPECT_EQ(other, (Pairs{{"Empty", "bin:"}, {"Note", "str:n"}}));
}

TEST_F(ConfigurationBackup, ARestoreOverAChangedStateGivesBackFilesAndKeyAndKeepsTheCarriedOverValues) {
  MakeConfiguration();
  const std::wstring archive = out_ + L"backup.zip";
  ASSERT_TRUE(Backup(archive)) << WideToUtf8(error_);
  Files before = FilesOf(config_);
  const std::string dumpBefore = DumpOf(Key());

  // Everything changes: a file edited, one deleted, one added, values and keys, and the two
  // values a restore carries over; a stale old key of an earlier restore sits beside.
  WriteFile(config_ + L"options.ini", "[options]\r\nlanguage=de\r\n");
  ::DeleteFileW((config_ + L"WindowRules.ini").c_str());
  WriteFile(config_ + L"Added.ini", "new");
  WriteFile(config_ + L"options.ini Replaced", "stale");
  SetNumber(Key(), L"Count", 5);
  SetText(Key() + L"\\Added", L"v", L"w");
  ::RegDeleteTreeW(HKEY_CURRENT_USER, (Key() + L"\\Other").c_str());
  ::RegDeleteKeyW(HKEY_CURRENT_USER, (Key() + L"\\Other").c_str());
  SetText(Key(), L"Affiliate", L"affiliate-2");
  SetNumber(Key(), L"InstallationTimeStamp", 77);
  SetText(Key() + L" Replaced", L"stale", L"from an earlier restore");

  ASSERT_TRUE(Restore(archive)) << WideToUtf8(error_);
  EXPECT_EQ(FilesOf(config_), before);
  // The dump of the key equals the one taken before, but for the carried-over values.
  EXPECT_EQ(TextOf(HKEY_CURRENT_USER, Key(), L"Affiliate"), L"affiliate-2");
  DWORD stamp = 0, size = sizeof stamp;
  EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, Key().c_str(), L"InstallationTimeStamp", RRF_RT_REG_DWORD, nullptr, &stamp,
                           &size),
            ERROR_SUCCESS);
  EXPECT_EQ(stamp, 77u);
  SetText(Key(), L"Affiliate", L"affiliate-1");
  SetText(Key(), L"InstallationTimeStamp", L"2026-01-01 10:00");
  EXPECT_EQ(DumpOf(Key()), dumpBefore);
  EXPECT_EQ(ConfigFolder(), config_);
  ExpectNoRestoreLeftovers();
}

TEST_F(ConfigurationBackup, LinkFilesTravelWithUnderscoreLnkOnlyWhenAsked) {
  struct Case {
    bool encode;
    const char* stored;
  };
  for (const Case& c : {Case{false, "Launchers/go.lnk"}, Case{true, "Launchers/go_lnk"}}) {
    SCOPED_TRACE(c.stored);
    MakeConfiguration();
    WriteFile(config_ + L"Launchers\\go.lnk", "shortcut");
    const std::wstring archive = out_ + L"links.zip";
    ASSERT_TRUE(Backup(archive, c.encode)) << WideToUtf8(error_);
    const std::vector<std::string> names = Names(ReadZip(archive));
    EXPECT_NE(std::find(names.begin(), names.end(), c.stored), names.end());
    ::DeleteFileW((config_ + L"Launchers\\go.lnk").c_str());
    ASSERT_TRUE(Restore(archive)) << WideToUtf8(error_);
    EXPECT_EQ(ReadFileBytes(config_ + L"Launchers\\go.lnk"), "shortcut");
    EXPECT_FALSE(Exists(config_ + L"Launchers\\go_lnk"));
  }
  EXPECT_EQ(EncodeLinkFileName(L"a.LNK"), L"a_LNK");
  EXPECT_EQ(EncodeLinkFileName(L"a.lnk.ini"), L"a.lnk.ini");
  EXPECT_EQ(DecodeLinkFileName(L"b_Lnk"), L"b.Lnk");
  EXPECT_EQ(DecodeLinkFileName(L"lnk"), L"lnk");
}

TEST_F(ConfigurationBackup, WithoutARegistryDumpOnlyTheCarriedOverValuesRemain) {
  MakeConfiguration();
  // The machine-wide choice of the folder stands when the restored key names none.
  HKEY machine = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, Key().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &machine, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(machine, L"ConfigFilesLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(config_.c_str()),
                   static_cast<DWORD>((config_.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(machine);
  const std::wstring archive = out_ + L"nodump.zip";
  ASSERT_TRUE(WriteZipArchive(archive, {{"options.ini", "restored options"}}));
  ASSERT_TRUE(Restore(archive)) << WideToUtf8(error_);
  EXPECT_EQ(FilesOf(config_), (Files{{L"options.ini", "restored options"}, {L"x.ini Restored", "left by a restore"}}));
  TUTFRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(L"\\" + Key()));
  std::vector<std::wstring> values = registry.GetValueNames();
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::wstring>{L"Affiliate", L"InstallationTimeStamp"}));
  EXPECT_TRUE(registry.GetKeyNames().empty());
  EXPECT_EQ(ConfigFolder(), config_);
  ExpectNoRestoreLeftovers();
}

// A failure at any change of the restore: every file, the live key and the configuration folder
// stay as they were, and the error names what could not change.
TEST_F(ConfigurationBackup, AFailureAtAnyStepLeavesFilesKeyAndFolderAsTheyWere) {
  struct Case {
    int step;
    int occurrence;        // which change of the subject fails (1: the first)
    std::wstring subject;  // the file or key that cannot change (not the step's first)
    std::wstring message;
  };
  const Case cases[] = {
      {9, 1, L"options.ini Restored", L"Cannot copy restored files to <config>"},
      {10, 1, L"WindowRules.ini", L"Cannot replace file <config>WindowRules.ini"},
      {11, 1, L"RegistryRedirection\\a.ini", L"Cannot replace file RegistryRedirection\\a.ini"},
      {12, 1, L"<key> Replaced", L"Could not delete old registry settings <key> Replaced"},
      {12, 2, L"<key> Replaced", L"Failed to create key <key> Replaced"},
      {12, 1, L"<key>", L"Could not delete old registry settings <key>"},
      {12, 1, L"<key> Restored", L"Failed to create key <key>"},
  };
  auto expand = [&](std::wstring text) {
    for (const auto& [mark, value] : {std::pair<std::wstring, std::wstring>{L"<config>", config_}, {L"<key>", Key()}}) {
      if (const std::size_t at = text.find(mark); at != std::wstring::npos) text.replace(at, mark.size(), value);
    }
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " " + WideToUtf8(c.subject));
    MakeConfiguration();
    const std::wstring archive = out_ + L"backup.zip";
    ASSERT_TRUE(Backup(archive)) << WideToUtf8(error_);
    WriteFile(config_ + L"options.ini", "changed since");
    // A file of the archive that the folder no longer holds, and (before any file moves) the
    // leftover of an earlier restore: neither may end up in the folder.
    ::DeleteFileW((config_ + L"ConfigEvents.log").c_str());
    if (c.step == 9) WriteFile(config_ + L"WindowRules.ini Replaced", "stale");
    SetNumber(Key(), L"Count", 9);
    // A stale old key for the cases that fail on it.
    SetText(Key() + L" Replaced", L"stale", L"s");
    const Files files = FilesOf(config_);
    const std::string dump = DumpOf(Key());
    const std::string staleDump = DumpOf(Key() + L" Replaced");
    const std::wstring subject = c.step == 12 ? expand(c.subject) : config_ + c.subject;
    int seen = 0;
    const RestoreFault fault = [&](int step, const std::wstring& what) {
      return step == c.step && what == subject && ++seen == c.occurrence;
    };
    SetConfigFolder(L"C:\\elsewhere\\");
    EXPECT_FALSE(Restore(archive, fault));
    EXPECT_EQ(seen, c.occurrence);
    EXPECT_EQ(error_, expand(c.message));
    EXPECT_EQ(FilesOf(config_), files);
    EXPECT_EQ(DumpOf(Key()), dump);
    EXPECT_FALSE(KeyExists(Key() + L" Restored"));
    // The stale old key stays until the swap deletes it first; an old key this restore made
    // goes back to the live name.
    if (c.step < 12 || (c.occurrence == 1 && c.subject == L"<key> Replaced")) {
      EXPECT_EQ(DumpOf(Key() + L" Replaced"), staleDump);
    } else {
      EXPECT_FALSE(KeyExists(Key() + L" Replaced"));
    }
    EXPECT_EQ(ConfigFolder(), L"C:\\elsewhere\\");
    EXPECT_EQ(TempFilesWithTestPrefix(), tempFiles_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (Key() + L" Replaced").c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, (Key() + L" Replaced").c_str());
    ::DeleteFileW((config_ + L"WindowRules.ini Replaced").c_str());
  }
}

// Archives a backup never writes are refused whole, before a file or key changes.
TEST_F(ConfigurationBackup, ArchivesABackupNeverWritesAreRefusedBeforeAnythingChanges) {
  struct Case {
    const char* what;
    std::vector<ArchiveEntry> entries;  // none: the archive is no zip file
    std::wstring message;
  };
  const std::wstring contents = L"Cannot read archive contents";
  std::vector<Case> cases = {
      {"a parent folder", {{"options.ini", "x"}, {"../evil.ini", "x"}}, contents},
      {"a parent folder inside", {{"Templates/../../evil.ini", "x"}}, contents},
      {"a leading slash", {{"/evil.ini", "x"}}, contents},
      {"a leading backslash", {{"\\evil.ini", "x"}}, contents},
      {"a drive", {{"C:evil.ini", "x"}}, contents},
      {"two folder levels", {{"RegistryRedirection/deep/a.ini", "x"}}, contents},
      {"a file no pattern takes", {{"options.ini", "x"}, {"evil.exe", "MZ"}}, contents},
      {"a pattern's file in another folder", {{"Icons/a.ini", "x"}}, contents},
      {"a name twice", {{"options.ini", "x"}, {"OPTIONS.INI", "y"}}, contents},
      {"no zip file", {}, contents},
      {"a dump with a number that is none", {{"options.ini", "x"}, {"regdump.bxml", "<dump>"}},
       L"'abc' is not a valid integer value"},
  };
  MakeConfiguration();
  // A file no pattern takes whose short name one does: the entry of that short name would
  // write over it (and the restore delete it). Short names are asked of the system; under Wine
  // they are made up from the long name.
  WriteFile(config_ + L"settings.data", "another module's data");
  wchar_t shortPath[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameW((config_ + L"settings.data").c_str(), shortPath, MAX_PATH), 0u);
  const std::string shortName = WideToUtf8(std::wstring(shortPath).substr(std::wstring(shortPath).rfind(L'\\') + 1));
  ASSERT_NE(shortName, "settings.data");
  cases.push_back({"the short name of a file of the folder", {{"options.ini", "x"}, {shortName, "overwritten"}},
                   contents});
  const Files files = FilesOf(config_);
  const std::string dump = DumpOf(Key());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring archive = out_ + L"crafted.zip";
    std::vector<ArchiveEntry> entries = c.entries;
    for (ArchiveEntry& entry : entries) {
      if (entry.bytes != "<dump>") continue;
      const RefPtr<IXmlDocument> document = CreateXmlDoc("root", MakeRef<IXmlNameTable>());
      document->GetDocumentElement()->AppendElement("\\")->SetAttr("Count", "int:abc");
      entry.bytes = document->SaveBinaryToString();
    }
    if (entries.empty()) {
      WriteFile(archive, "PK not really");
    } else {
      ASSERT_TRUE(WriteZipArchive(archive, entries));
    }
    EXPECT_FALSE(Restore(archive));
    EXPECT_EQ(error_, c.message);
    EXPECT_EQ(FilesOf(config_), files);
    EXPECT_EQ(DumpOf(Key()), dump);
    EXPECT_FALSE(Exists(root_ + L"evil.ini"));
    EXPECT_FALSE(Exists(out_ + L"evil.ini"));
    EXPECT_EQ(TempFilesWithTestPrefix(), tempFiles_);
    ExpectNoRestoreLeftovers();
  }
  EXPECT_FALSE(Restore(out_ + L"missing.zip"));
  EXPECT_EQ(error_, L"File does not exists: " + out_ + L"missing.zip");
}

TEST_F(ConfigurationBackup, OnlyTheProductKeysOwnDumpElementsAreRestored) {
  MakeConfiguration();
  const std::wstring planted = L"SOFTWARE\\Tarnwell\\Cadrelle\\Tests\\" + UniqueName(L"planted");
  const RefPtr<IXmlDocument> document = CreateXmlDoc("root", MakeRef<IXmlNameTable>());
  const RefPtr<IXmlElement> root = document->GetDocumentElement();
  root->AppendElement("\\")->SetAttr("ConfigFilesLocation", "str:" + WideToUtf8(config_));
  root->AppendElement("\\\\Doubled\\Below")->SetAttr("@", "bin:0aFFzz11");
  root->AppendElement(WideToUtf8(planted))->SetAttr("Run", "str:evil.exe");
  const std::wstring archive = out_ + L"planted.zip";
  ASSERT_TRUE(WriteZipArchive(archive, {{"options.ini", "o"}, {"regdump.bxml", document->SaveBinaryToString()}}));
  ASSERT_TRUE(Restore(archive)) << WideToUtf8(error_);
  EXPECT_FALSE(KeyExists(planted));
  // A doubled "\" counts as one; hex decoding stops at the first pair that is none.
  HKEY below = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, (Key() + L"\\Doubled\\Below").c_str(), 0, KEY_READ, &below),
            ERROR_SUCCESS);
  BYTE bytes[8] = {};
  DWORD type = 0, size = sizeof bytes;
  EXPECT_EQ(::RegQueryValueExW(below, nullptr, nullptr, &type, bytes, &size), ERROR_SUCCESS);
  ::RegCloseKey(below);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), std::string("\x0a\xff", 2));
}

// The skipped dump elements are logged in the program's event log as it is after the restore:
// the log of the moment the dump is read is one of the files the restore replaces (or, after a
// failure, puts back).
TEST_F(ConfigurationBackup, SkippedDumpElementsAreLoggedIntoTheEventLogTheRestoreKeeps) {
  struct Case {
    const char* what;
    bool archiveHasLog;
    bool fails;
    const char* keptLogStart;  // what the kept log holds before the skipped element's line
  };
  const Case cases[] = {
      {"the archive's log", true, false, "archived line\r\n"},
      {"no log in the archive", false, false, ""},
      {"a failed restore", true, true, "current line\r\n"},
  };
  const std::string planted = "SOFTWARE\\Run\\" + WideToUtf8(UniqueName(L"planted"));
  const RefPtr<IXmlDocument> document = CreateXmlDoc("root", MakeRef<IXmlNameTable>());
  document->GetDocumentElement()->AppendElement("\\")->SetAttr("ConfigFilesLocation", "str:" + WideToUtf8(config_));
  document->GetDocumentElement()->AppendElement(planted)->SetAttr("Run", "str:evil.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeConfiguration();
    // The program logs into the configuration folder it restores.
    SetConfigFolder(config_);
    const std::wstring log = EventLogFilePath();
    ASSERT_EQ(log.substr(0, config_.size()), config_);
    const std::string logName = WideToUtf8(log.substr(config_.size()));
    WriteFile(log, "current line\r\n");
    std::vector<ArchiveEntry> entries = {{"options.ini", "o"}};
    if (c.archiveHasLog) entries.push_back({logName, "archived line\r\n"});
    entries.push_back({"regdump.bxml", document->SaveBinaryToString()});
    const std::wstring archive = out_ + L"planted.zip";
    ASSERT_TRUE(WriteZipArchive(archive, entries));
    const RestoreFault fault = [&](int step, const std::wstring&) { return c.fails && step == 12; };
    EXPECT_EQ(Restore(archive, fault), !c.fails) << WideToUtf8(error_);
    EXPECT_EQ(ConfigFolder(), config_);
    const std::string kept = ReadFileBytes(log);
    EXPECT_EQ(kept.substr(0, std::string(c.keptLogStart).size()), c.keptLogStart) << kept;
    EXPECT_NE(kept.find(";Config;TBackup;RegistryKeySkipped;" + planted + "\r\n"), std::string::npos) << kept;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), std::string(c.keptLogStart).empty() ? 1 : 2) << kept;
    ExpectNoRestoreLeftovers();
    ::DeleteFileW(log.c_str());
  }
}

// The archive chooses a standard place or keeps the current one; a folder of its own does not
// move the configuration.
TEST_F(ConfigurationBackup, TheArchivesFolderChoiceCountsOnlyWhenStandardOrCurrent) {
  struct Case {
    const char* what;
    std::wstring location;  // in the archive
    std::wstring folder;    // where the files land
    std::wstring stored;    // the live key's choice afterwards
  };
  const std::wstring elsewhere = root_ + L"elsewhere\\";
  ::CreateDirectoryW(elsewhere.c_str(), nullptr);
  const Case cases[] = {
      {"the current folder", config_, config_, config_},
      {"another folder", elsewhere, config_, config_},
      {"the program folder", L"1", program_, L"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeConfiguration();
    SetText(Key(), L"ConfigFilesLocation", c.location);
    const std::wstring archive = out_ + L"place.zip";
    ASSERT_TRUE(Backup(archive)) << WideToUtf8(error_);
    SetText(Key(), L"ConfigFilesLocation", config_);
    ASSERT_TRUE(Restore(archive)) << WideToUtf8(error_);
    EXPECT_EQ(ConfigFolder(), c.folder);
    EXPECT_EQ(ReadFileBytes(c.folder + L"WindowRules.ini"), "<rules/>");
    EXPECT_TRUE(FilesOf(elsewhere).empty());
    EXPECT_EQ(TextOf(HKEY_CURRENT_USER, Key(), L"ConfigFilesLocation"), c.stored);
    testing::RemoveFolderTree(program_);
    ::CreateDirectoryW(program_.c_str(), nullptr);
  }
}

TEST_F(ConfigurationBackup, AFileThatCannotBeStoredFailsTheBackupButABusyEventLog) {
  struct Case {
    const wchar_t* locked;
    bool succeeds;
  };
  for (const Case& c : {Case{L"WindowRules.ini", false}, Case{L"ConfigEvents.log", true}}) {
    SCOPED_TRACE(WideToUtf8(c.locked));
    MakeConfiguration();
    const std::wstring archive = out_ + L"locked.zip";
    const std::wstring locked = config_ + c.locked;
    win::FileHandle hold(::CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(hold);
    EXPECT_EQ(Backup(archive), c.succeeds);
    if (c.succeeds) {
      const std::vector<std::string> names = Names(ReadZip(archive));
      EXPECT_EQ(std::count(names.begin(), names.end(), "ConfigEvents.log"), 0);
      EXPECT_EQ(names.back(), "regdump.bxml");
    } else {
      EXPECT_EQ(error_, L"Cannot store file " + locked + L" in the archive");
      EXPECT_FALSE(Exists(archive));
    }
    EXPECT_EQ(TempFilesWithTestPrefix(), tempFiles_);
  }
}

// The backup handlers of the process: asked for files by every backup, told of every restore
// that succeeded. The registration stays for the process; it acts only while a test watches.
struct HandlerLog {
  std::wstring extraFile;
  int backups = 0, restores = 0;
};
HandlerLog* g_handlerLog = nullptr;

class RecordingHandler : public IBackupHandler {
 public:
  void AddBackupFiles(std::vector<std::wstring>& extraFiles) override {
    if (!g_handlerLog) return;
    ++g_handlerLog->backups;
    extraFiles.push_back(g_handlerLog->extraFile);
  }
  void RestoreDone() override {
    if (g_handlerLog) ++g_handlerLog->restores;
  }
};

TEST_F(ConfigurationBackup, HandlersAddFilesAndHearOfRestoresAndTheMonitorReportTravelsToo) {
  static const bool registered = [] {
    RegisterBackupHandler([] { return std::make_unique<RecordingHandler>(); });
    return true;
  }();
  ASSERT_TRUE(registered);
  HandlerLog log{out_ + L"handler.dat"};
  g_handlerLog = &log;
  MakeConfiguration();
  WriteFile(log.extraFile, "a module's data");
  // A configuration file of the report's name is stored once: as the report.
  WriteFile(config_ + L"monitors.log", "not the report");
  const std::wstring archive = out_ + L"handled.zip";
  const bool stored = BackupConfiguration(kTestPrefix, archive, error_, false, {}, true, place_);
  const std::vector<ZipItem> items = ReadZip(archive);
  const bool restored = Restore(archive);
  EXPECT_FALSE(Restore(out_ + L"missing.zip"));
  g_handlerLog = nullptr;
  ASSERT_TRUE(stored) << WideToUtf8(error_);
  ASSERT_TRUE(restored) << WideToUtf8(error_);
  const std::vector<std::string> names = Names(items);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
            (std::vector<std::string>{"monitors.log", "handler.dat", "regdump.bxml"}));
  EXPECT_EQ(std::count(names.begin(), names.end(), "monitors.log"), 1);
  EXPECT_NE(items[names.size() - 3].bytes, "not the report");
  EXPECT_EQ(log.backups, 1);
  EXPECT_EQ(log.restores, 1);
}

TEST(BackupNames, MasksAndTheNamesARestoreTakes) {
  struct Case {
    const wchar_t* name;
    const wchar_t* mask;
    bool matches;
  };
  for (const Case& c : {Case{L"ConfigEvents.log", L"*Events.log", true}, Case{L"events.LOG", L"*Events.log", true},
                        Case{L"Events.log.old", L"*Events.log", false}, Case{L"a.inix", L"*.ini", false},
                        Case{L"a.ini", L"*.ini", true}, Case{L"x", L"?", true}, Case{L"", L"*", true}}) {
    EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << WideToUtf8(c.name) << " " << WideToUtf8(c.mask);
  }
  for (const wchar_t* name : {L"options.ini", L"RegistryRedirection\\a.ini", L"Launchers\\go_lnk", L"regdump.bxml",
                              L"monitors.log", L"systeminfo.log", L"CenterEvents.log"}) {
    EXPECT_TRUE(IsBackupEntryName(name)) << WideToUtf8(name);
  }
  for (const wchar_t* name : {L"..\\a.ini", L"\\a.ini", L"C:a.ini", L"a\\b\\c.ini", L"Icons\\..", L"\\",
                              L"Launchers\\regdump.bxml", L"a.exe", L"Templates\\..\\a.ini", L".\\a.ini",
                              L"WINDOW~1.INI", L"WINDO~AB.INI", L"Templates\\AB~1.INI", L"Launchers\\GO~1_lnk",
                              L"A~1", L"Launchers\\GO~1.lnk", L"~.ini", L"CONFIG~1.LOG"}) {
    EXPECT_FALSE(IsBackupEntryName(name)) << WideToUtf8(name);
  }
  // A "~" in a longer name is no short name.
  for (const wchar_t* name : {L"rules~old.ini", L"a~1.init.ini", L"Templates\\my rules~1.ini", L"x~1Events.log"}) {
    EXPECT_TRUE(IsBackupEntryName(name)) << WideToUtf8(name);
  }
}

}  // namespace
}  // namespace cadrelle

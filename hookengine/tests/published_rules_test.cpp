// The hook library's side of the published rules: opening the service mapping and a rules
// mapping by id, refusing what cannot be used, and trusting the published program folder only
// when it is the running center's.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hookengine/rules/mapping_wrapper.h"
#include "hookengine/rules/program_folder.h"
#include "support/os/product_names.h"
#include "support/publication/packaged_objects.h"
#include "support/publication/service_mapping.h"
#include "support/tests/helpers/child_process.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

using testing::ChildProcess;
using testing::ProgramFolder;

// A section of the given size under the name, holding the bytes at its start.
class Section {
 public:
  Section(const std::wstring& name, std::size_t size, const std::string& bytes) {
    handle_.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size),
                                       name.c_str()));
    if (!handle_) return;
    win::MappedView view(::MapViewOfFile(handle_.get(), FILE_MAP_WRITE, 0, 0, size));
    if (view) std::memcpy(view.get(), bytes.data(), std::min(bytes.size(), size));
  }
  bool Made() const { return static_cast<bool>(handle_); }

 private:
  win::Handle handle_;
};

std::string Int32s(std::initializer_list<std::int32_t> values) {
  std::string bytes;
  for (std::int32_t v : values)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return bytes;
}

// An id no other test uses.
std::uint32_t TestRulesId(std::uint32_t n) { return 0x5E000000u | ((::GetCurrentProcessId() & 0xFFFF) << 8) | n; }

TEST(PublishedRules, RulesMappingsThatCannotBeUsedGiveNoRules) {
  // What the center writes when nothing is registered: the size field and the end record.
  RefPtr<PackagedObjectList> nothing = MakeRef<PackagedObjectList>();
  std::string empty(PackedMappingSize(*nothing), '\0');
  ASSERT_TRUE(PackMapping(*nothing, {reinterpret_cast<std::uint8_t*>(empty.data()), empty.size()}, nullptr));
  ASSERT_EQ(empty, Int32s({16, 0, 12, 12}));

  struct Case {
    const char* what;
    std::size_t sectionSize;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"the center's empty publication", 16, empty, true},
      {"size field 0", 16, Int32s({0, 0, 12, 12}), false},
      {"negative size field", 16, Int32s({-16, 0, 12, 12}), false},
      {"size field past the section", 4096, Int32s({1 << 20, 0, 12, 12}), false},
      {"size field past the largest mapping", 16, Int32s({static_cast<std::int32_t>(kMaxRulesMappingSize + 1), 0, 12, 12}), false},
      {"no end record", 16, Int32s({16, 1, 12, 12}), false},
      {"end record reaching past the size", 16, Int32s({16, 0, 12, 16}), false},
  };
  std::uint32_t n = 0;
  for (const Case& c : cases) {
    const std::uint32_t id = TestRulesId(++n);
    Section section(RulesMappingName(id), c.sectionSize, c.bytes);
    ASSERT_TRUE(section.Made()) << c.what;
    TMappingWrapper rules(id);
    EXPECT_EQ(rules.Valid(), c.valid) << c.what;
    EXPECT_EQ(rules.Id(), c.valid ? id : 0u) << c.what;
    TRuleInfo info;
    info.RuleType = TRuleType::rtSpecific;
    EXPECT_EQ(MatchWindowRules(TWindowInfo{nullptr, "C:\\A.EXE", "A", "A"}, rules, info), "") << c.what;
    EXPECT_EQ(info.RuleType, TRuleType::rtNone) << c.what;
    EXPECT_FALSE(info.Name) << c.what;
    if (c.valid) {
      EXPECT_GE(rules.Size(), 16u);
      EXPECT_EQ(std::memcmp(static_cast<const char*>(rules.GetPointer()) - 4, c.bytes.data(), 16), 0);
    }
  }
  // An id nobody published.
  TMappingWrapper missing(TestRulesId(0xFF));
  EXPECT_FALSE(missing.Valid());
  EXPECT_EQ(missing.GetPointer(), nullptr);
}

TEST(PublishedRules, ServiceMappingIsReadWhenItExists) {
  EXPECT_FALSE(ReadServiceMapping().has_value());
  ServiceMappingValues written;
  written.programFolder = L"C:\\Program Files\\Cadrelle\\";
  written.eventLogEnabled = true;
  written.centerDpi = 144;
  written.rulesId = 0x0ABCDEF1;
  std::string bytes(service_mapping::kSize, '\x55');
  ASSERT_TRUE(WriteServiceMapping({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}, written));
  {
    Section service(kServiceMappingName, service_mapping::kSize, bytes);
    ASSERT_TRUE(service.Made());
    const std::optional<ServiceMappingValues> read = ReadServiceMapping();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->programFolder, written.programFolder);
    EXPECT_TRUE(read->eventLogEnabled);
    EXPECT_EQ(read->centerDpi, 144);
    EXPECT_EQ(read->rulesId, 0x0ABCDEF1u);
  }
  // A folder field without its terminator within 261 characters is no folder.
  std::string unterminated = bytes;
  for (std::size_t i = 0; i < 2 * service_mapping::kProgramFolderChars; i += 2) {
    unterminated[i] = 'A';
    unterminated[i + 1] = '\0';
  }
  const std::optional<ServiceMappingValues> read = ParseServiceMapping(unterminated.data(), unterminated.size());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->programFolder, L"");
  EXPECT_EQ(read->rulesId, 0x0ABCDEF1u);
  EXPECT_FALSE(ParseServiceMapping(bytes.data(), service_mapping::kSize - 1).has_value());
}

TEST(PublishedRules, ProgramFolderMustBeTheCentersOwnLocalFolder) {
  const std::wstring center = L"C:\\Program Files\\Cadrelle\\CadrelleCenter.exe";
  struct Case {
    const wchar_t* published;
    const wchar_t* centerPath;
    bool trusted;
  } cases[] = {
      {L"C:\\Program Files\\Cadrelle\\", center.c_str(), true},
      {L"c:\\PROGRAM FILES\\cadrelle", center.c_str(), true},
      {L"C:\\Program Files\\Other\\", center.c_str(), false},
      {L"C:\\Program Files\\", center.c_str(), false},
      {L"C:\\Program Files\\Cadrelle\\..\\Cadrelle\\", center.c_str(), false},
      {L"C:\\Program Files\\.\\Cadrelle\\", center.c_str(), false},
      {L"C:/Program Files/Cadrelle/", center.c_str(), false},
      {L"\\\\?\\C:\\Program Files\\Cadrelle\\", center.c_str(), false},
      {L"\\\\server\\share\\Cadrelle\\", L"\\\\server\\share\\Cadrelle\\CadrelleCenter.exe", false},
      {L"Cadrelle\\", L"Cadrelle\\CadrelleCenter.exe", false},
      {L"", center.c_str(), false},
      // Only a name is known of a center process that refuses queries.
      {L"C:\\Program Files\\Cadrelle\\", L"CadrelleCenter.exe", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCenterProgramFolder(c.published, c.centerPath), c.trusted) << std::wstring(c.published).c_str();

  // The short form of a folder names the same folder.
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"cadrelle program folder " + std::to_wstring(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  wchar_t shortForm[MAX_PATH];
  const DWORD n = ::GetShortPathNameW(folder.c_str(), shortForm, MAX_PATH);
  if (n > 0 && n < MAX_PATH && std::wstring(shortForm, n) != folder) {
    EXPECT_TRUE(IsCenterProgramFolder(std::wstring(shortForm, n), folder + L"\\CadrelleCenter.exe"));
  }
  ::RemoveDirectoryW(folder.c_str());
}

TEST(PublishedRules, ProgramFolderIsTrustedOnlyWithARunningCenterFromIt) {
  const std::wstring bin = ProgramFolder();
  EXPECT_EQ(TrustedProgramFolder(bin), L"");  // no center
  EXPECT_FALSE(AdoptPublishedProgramFolder(bin));

  ChildProcess center;  // the stand-in center runs from this folder
  ASSERT_TRUE(center.Start(bin + L"messenger_test_host.exe"));
  ASSERT_TRUE(center.WaitFor("ready ").has_value()) << center.Transcript();
  EXPECT_EQ(TrustedProgramFolder(bin), bin);
  EXPECT_EQ(TrustedProgramFolder(bin.substr(0, bin.size() - 1)), bin);
  wchar_t windows[MAX_PATH];
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(TrustedProgramFolder(std::wstring(windows) + L"\\"), L"");
}

}  // namespace
}  // namespace cadrelle::hook

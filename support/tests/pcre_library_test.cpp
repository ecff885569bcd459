#include "support/regex/pcre_library.h"

#include <gtest/gtest.h>

#include "support/regex/pattern_cache.h"
#include "support/regex/regex.h"
#include "support/tests/regex_test_support.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

using testing_regex::BindingReset;
using testing_regex::ExecutableFolder;
using testing_regex::TempFolder;

std::wstring ExpectedPath() { return ExecutableFolder() + PcreLibraryFileName(); }

std::wstring ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH + 1];
  const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH + 1);
  return std::wstring(path, n);
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST(PcreLibrary, ProgramWithoutFolderLoadsFromItsOwnFolder) {
  BindingReset reset;
  EXPECT_FALSE(HasPcreLibraryFolder());
  ASSERT_TRUE(IsPcreAvailable());
  EXPECT_TRUE(SamePath(PcreLibraryPath(), ExpectedPath()));
  EXPECT_TRUE(SamePath(ModulePath(LoadPcreLibrary()), ExpectedPath()));
  EXPECT_GT(PcreMatchFrameSize(), 0);
}

TEST(PcreLibrary, FolderWithOrWithoutTrailingBackslashGivesTheSamePath) {
  BindingReset reset;
  std::wstring folder = ExecutableFolder();
  for (const std::wstring& f : {folder, folder.substr(0, folder.size() - 1)}) {
    BindingReset::Reset();
    SetPcreLibraryFolder(f);
    EXPECT_TRUE(HasPcreLibraryFolder());
    ASSERT_TRUE(IsPcreAvailable());
    EXPECT_TRUE(SamePath(PcreLibraryPath(), ExpectedPath()));
  }
}

TEST(PcreLibrary, ProviderNamesTheFolderWhenNoneIsSet) {
  BindingReset reset;
  static TempFolder* empty = nullptr;
  TempFolder folder;
  empty = &folder;
  // A provider's folder wins over the executable's folder...
  SetPcreLibraryFolderProvider([] { return empty->Path(); });
  EXPECT_FALSE(IsPcreAvailable());
  // ...and text after a terminator (as in a fixed-size published field) is ignored.
  SetPcreLibraryFolderProvider([] { return ExecutableFolder() + std::wstring(L"\0junk", 5); });
  ASSERT_TRUE(IsPcreAvailable());
  EXPECT_TRUE(SamePath(PcreLibraryPath(), ExpectedPath()));
  // A set folder wins over the provider.
  BindingReset::Reset();
  SetPcreLibraryFolderProvider([] { return ExecutableFolder(); });
  SetPcreLibraryFolder(folder.Path());
  EXPECT_FALSE(IsPcreAvailable());
}

TEST(PcreLibrary, UnloadForgetsTheFolderOnlyWhenSomethingWasLoaded) {
  BindingReset reset;
  TempFolder empty;
  SetPcreLibraryFolder(empty.Path());
  EXPECT_FALSE(IsPcreAvailable());
  UnloadPcreLibrary();
  EXPECT_TRUE(HasPcreLibraryFolder());

  SetPcreLibraryFolder(ExecutableFolder());
  ASSERT_TRUE(IsPcreAvailable());
  const auto generation = PcreLibraryGeneration();
  UnloadPcreLibrary();
  EXPECT_FALSE(HasPcreLibraryFolder());
  EXPECT_TRUE(PcreLibraryPath().empty());
  EXPECT_NE(PcreLibraryGeneration(), generation);
}

TEST(PcreLibrary, MissingLibraryGivesTheUnboundValues) {
  BindingReset reset;
  TempFolder empty;
  SetPcreLibraryFolder(empty.Path());
  // The current directory holds the library, but it is never searched.
  wchar_t oldDirectory[MAX_PATH + 1];
  ::GetCurrentDirectoryW(MAX_PATH + 1, oldDirectory);
  ::SetCurrentDirectoryW(ExecutableFolder().c_str());

  EXPECT_FALSE(IsPcreAvailable());
  const char* error = nullptr;
  int offset = 0;
  int offsets[3];
  int workspace[20];
  EXPECT_EQ(PcreCompile("a", 0, &error, &offset, nullptr), nullptr);
  EXPECT_EQ(PcreStudy(nullptr, 0, &error), nullptr);
  EXPECT_EQ(PcreExec(nullptr, nullptr, "a", 1, 0, 0, offsets, 3), -1);
  EXPECT_EQ(PcreDfaExec(nullptr, nullptr, "a", 1, 0, 0, offsets, 2, workspace, 20), -1);
  EXPECT_EQ(PcreFullInfo(nullptr, nullptr, 0, &offset), -1);
  EXPECT_EQ(PcreMakeTables(), nullptr);
  EXPECT_EQ(PcreSetLocale(0, "C"), nullptr);
  PcreFreeEx(nullptr);
  EXPECT_THROW(NewRegex("a"), ERegexException);
  RegexPatternCache cache;
  EXPECT_FALSE(cache.Matches("a", "a"));

  // A relative folder would resolve against the current directory: refused.
  SetPcreLibraryFolder(L".");
  EXPECT_FALSE(IsPcreAvailable());
  ::SetCurrentDirectoryW(oldDirectory);
}

TEST(PcreLibrary, HostsOwnCopyOfTheSameNameIsNotUsed) {
  BindingReset reset;
  TempFolder hostFolder;
  const std::wstring hostCopy = hostFolder.Path() + PcreLibraryFileName();
  ASSERT_TRUE(::CopyFileW(ExpectedPath().c_str(), hostCopy.c_str(), FALSE));
  {
    win::Module host(::LoadLibraryW(hostCopy.c_str()));
    ASSERT_TRUE(host);
    SetPcreLibraryFolder(ExecutableFolder());
    HMODULE ours = LoadPcreLibrary();
    ASSERT_NE(ours, nullptr);
    EXPECT_NE(ours, host.get());
    EXPECT_TRUE(SamePath(ModulePath(ours), ExpectedPath()));
    UnloadPcreLibrary();
  }
}

TEST(PcreLibrary, CodeInsideADllNeverFallsBackToTheHostsFolder) {
  BindingReset reset;
  win::Module probe(::LoadLibraryW((ExecutableFolder() + L"regex_probe.dll").c_str()));
  ASSERT_TRUE(probe);
  using Probe = int (*)(const wchar_t*);
  auto load = reinterpret_cast<Probe>(::GetProcAddress(probe.get(), "ProbePcreLoad"));
  ASSERT_NE(load, nullptr);
  // The library sits next to this executable (the probe's host), yet without a folder the
  // probe must not find it...
  EXPECT_EQ(load(nullptr), 0);
  // ...while the published folder works.
  EXPECT_EQ(load(ExecutableFolder().c_str()), 1);
}

TEST(PcreLibrary, ReloadRebindsAndOldPatternsAreHarmless) {
  BindingReset reset;
  IRegexPtr before = NewRegex("b+");
  ASSERT_TRUE(before->IsMatch("abb"));
  UnloadPcreLibrary();
  // A pattern of the unloaded library matches nothing and is dropped without touching it.
  EXPECT_FALSE(before->IsMatch("abb"));
  before.reset();
  IRegexPtr after = NewRegex("b+");
  EXPECT_TRUE(after->IsMatch("abb"));
}

}  // namespace
}  // namespace cadrelle

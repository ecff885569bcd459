// Hook-library loading as the center does it, between real processes: a host playing the
// center (center_test_host) loads libraries, copies them to its own temporary folder and
// starts the companion stand-in; new test programs show where the hooks took them.
//
// Wine never frees a hook library in a process it was loaded into, so "the library left" is
// seen as "a program started afterwards no longer gets it". For the same reason every test
// runs its host on a desktop of its own (global hooks reach only the threads of the desktop
// they were set on): the desktop's own processes, which keep the copies loaded, end with it,
// and no copy stays behind in the shared desktop to look like a conflict to later tests.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/os/child_process.h"
#include "support/text/crc32.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

using testing::ChildProcess;

#if CADRELLE_BITS == 64
const wchar_t kOwnHookLibrary[] = L"kzremb64.dll";
#else
const wchar_t kOwnHookLibrary[] = L"kzremb.dll";
#endif
// Both flags of every box on the start path, and the question's.
const char kWarningFlags[] = "box 42010 ";
const char kQuestionFlags[] = "box 42014 ";

std::string Str(const std::optional<std::string>& line) { return line.value_or("<none>"); }
std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same size and CRC-32 as `source`, other bytes: one byte changed, four bytes after it
// chosen so that the CRC register is back on the source's track.
std::string ForgeSameCrc(const std::string& source) {
  std::uint32_t table[256];
  std::uint8_t byTopByte[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
    byTopByte[c >> 24] = static_cast<std::uint8_t>(i);
  }
  std::string forged = source;
  const size_t at = source.size() / 2;
  forged[at - 8] ^= 0x5A;
  const std::uint32_t wanted = ~Crc32Update(0, source.data(), at + 4);
  const std::uint32_t reached = ~Crc32Update(0, forged.data(), at);
  std::uint32_t v = wanted;
  for (int k = 0; k < 4; ++k) {
    const std::uint8_t index = byTopByte[v >> 24];
    v = ((v ^ table[index]) << 8) | index;
  }
  const std::uint32_t patch = v ^ reached;
  for (int k = 0; k < 4; ++k) forged[at + k] = static_cast<char>((patch >> (8 * k)) & 0xFF);
  return forged;
}

win::Handle OpenProcessNamed(const wchar_t* exeName) {
  win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry))
    if (::CompareStringOrdinal(entry.szExeFile, -1, exeName, -1, TRUE) == CSTR_EQUAL)
      return win::Handle(::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
  return {};
}

struct DesktopTraits {
  using Type = HDESK;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::CloseDesktop(h); }
};

// Processes that have a module loaded from below the folder.
std::vector<DWORD> ProcessesHoldingModulesIn(const std::wstring& folder) {
  std::vector<DWORD> holders;
  win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry)) {
    win::Handle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID));
    HMODULE modules[1024];
    DWORD needed = 0;
    if (!process || !::EnumProcessModules(process.get(), modules, sizeof(modules), &needed)) continue;
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 1024; ++i) {
      wchar_t path[MAX_PATH * 2] = {};
      if (::GetModuleFileNameExW(process.get(), modules[i], path, MAX_PATH * 2) &&
          ::CompareStringOrdinal(path, static_cast<int>(folder.size()), folder.c_str(), static_cast<int>(folder.size()),
                                 TRUE) == CSTR_EQUAL) {
        holders.push_back(entry.th32ProcessID);
        break;
      }
    }
  }
  return holders;
}

class HookLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    temp_ = std::wstring(temp) + L"cadrelle-loading-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial) + L"\\";
    ::CreateDirectoryW(temp_.c_str(), nullptr);
    const std::wstring desktop = L"CadrelleLoading" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(serial);
    desktop_.reset(::CreateDesktopW(desktop.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr));
    ASSERT_TRUE(desktop_);
    host_ = std::make_unique<ChildProcess>();
    ASSERT_TRUE(host_->Start(ExecutableFolder() + L"center_test_host.exe", L"", desktop))
        << host_->Transcript();
    ASSERT_TRUE(host_->WaitFor("ready ").has_value()) << host_->Transcript();
    // The host's temporary folder is this test's own.
    const std::string folder = Utf8(temp_.substr(0, temp_.size() - 1));
    Ask("env TEMP " + folder, "env");
    Ask("env TMP " + folder, "env");
    Ask("logfolder " + Utf8(temp_), "logfolder");  // event lines stay in this test's folder
    Ask("window", "window ");
  }

  void TearDown() override {
    host_.reset();  // the host ends at the end of its input
    desktop_.reset();
    // The desktop's last processes end a little after the host; wait for those that still
    // hold a copy from this test's folder.
    const DWORD start = ::GetTickCount();
    for (std::vector<DWORD> holders; !(holders = ProcessesHoldingModulesIn(temp_)).empty();) {
      std::vector<win::Handle> handles;
      std::vector<HANDLE> waits;
      for (DWORD id : holders)
        if (win::Handle h{::OpenProcess(SYNCHRONIZE, FALSE, id)}) {
          waits.push_back(h.get());
          handles.push_back(std::move(h));
        }
      const DWORD spent = ::GetTickCount() - start;
      ASSERT_LT(spent, 30000u) << "processes still hold copies from " << Utf8(temp_);
      if (!waits.empty())
        ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), TRUE, 30000 - spent);
    }
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((temp_ + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        ::SetFileAttributesW((temp_ + found.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW((temp_ + found.cFileName).c_str());
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
    ::RemoveDirectoryW(temp_.c_str());
  }

  std::string Ask(const std::string& command, const std::string& answer, DWORD timeoutMs = 30000) {
    const std::string line = Str(host_->Ask(command, answer, timeoutMs));
    EXPECT_EQ(line.rfind(answer, 0), 0u) << command << "\n" << host_->Transcript();
    return line;
  }

  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    std::istringstream lines(host_->Transcript());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("box ", 0) == 0) boxes.push_back(line);
    return boxes;
  }

  static bool CompanionAvailable() {
    return ::GetFileAttributesW((ExecutableFolder() + L"CadrelleCenter64.exe").c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::string Target(const char* library) { return Ask(std::string("target ") + library, "target "); }

  std::wstring temp_;
  win::UniqueHandle<DesktopTraits> desktop_;
  std::unique_ptr<ChildProcess> host_;
};

// The 64-bit tree builds the companion stand-in beside its tests, so there a missing one is a
// broken build; the 32-bit tree has it only where the 64-bit tree was built into the same folder.
#if CADRELLE_BITS == 64
#define CADRELLE_REQUIRE_COMPANION() \
  ASSERT_TRUE(CompanionAvailable()) << "the build makes CadrelleCenter64.exe beside the tests"
#else
#define CADRELLE_REQUIRE_COMPANION() \
  if (!CompanionAvailable()) GTEST_SKIP() << "no companion stand-in beside the tests"
#endif

#if CADRELLE_BITS == 64
TEST_F(HookLoading, TheSixtyFourBitBuildInstallsItsOwnLibraryWithoutCompanion) {
  Ask("default", "layout");
  Ask("force 1", "force");
  EXPECT_EQ(Ask("install", "install "), "install 1");
  EXPECT_FALSE(OpenProcessNamed(L"CadrelleCenter64.exe"));
  const std::string got = Target(Utf8(kOwnHookLibrary).c_str());
  EXPECT_NE(got.find("loaded=1"), std::string::npos) << got;
  EXPECT_NE(got.find("path=" + Utf8(ExecutableFolder()) + "kzremb64.dll"), std::string::npos) << got;

  Ask("unload", "unloaded");
  const std::string after = Target(Utf8(kOwnHookLibrary).c_str());
  EXPECT_NE(after.find("loaded=0"), std::string::npos) << after;
  EXPECT_TRUE(Boxes().empty()) << host_->Transcript();
}
#endif

TEST_F(HookLoading, TheCompanionInstallsItsLibraryFromWhereTheCenterSays) {
  CADRELLE_REQUIRE_COMPANION();
  struct Case {
    const char* force;
    std::wstring folder;  // where the companion's library must come from
  };
  for (const Case& c : {Case{"1", ExecutableFolder()}, Case{"0", temp_}}) {
    SCOPED_TRACE(c.force);
    Ask("layout probehooks.dll 1 kzremb64.dll CadrelleCenter64.exe", "layout");
    Ask(std::string("force ") + c.force, "force");
    EXPECT_EQ(Ask("install", "install "), "install 1");
    const std::string got = Target("kzremb64.dll");
    EXPECT_NE(got.find("loaded=1"), std::string::npos) << got;
    EXPECT_NE(got.find("path=" + Utf8(c.folder) + "kzremb64.dll"), std::string::npos) << got;

    win::Handle companion = OpenProcessNamed(L"CadrelleCenter64.exe");
    ASSERT_TRUE(companion);
    Ask("unload", "unloaded");
    EXPECT_EQ(::WaitForSingleObject(companion.get(), 30000), WAIT_OBJECT_0);
    const std::string after = Target("kzremb64.dll");
    EXPECT_NE(after.find("loaded=0"), std::string::npos) << after;
  }
  EXPECT_TRUE(Boxes().empty()) << host_->Transcript();
}

TEST_F(HookLoading, TheCompanionsOtherAnswers) {
  CADRELLE_REQUIRE_COMPANION();
  struct Case {
    const char* play;
    const char* program;
    const char* install;
    bool warned;
  };
  const Case cases[] = {
      {"relogin", "CadrelleCenter64.exe", "install 0", true},  // needs a new logon: the start fails
      {"silent", "CadrelleCenter64.exe", "install 1", false},  // never answers: goes on after the wait
      {"-", "NoSuchCompanion.exe", "install 1", false},        // missing: 32-bit hooks alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    const size_t boxesBefore = Boxes().size();
    Ask(std::string("env CADRELLE_COMPANION_PLAY ") + c.play, "env");
    Ask(std::string("layout probehooks.dll 1 kzremb64.dll ") + c.program, "layout");
    Ask("force 1", "force");
    EXPECT_EQ(Ask("install", "install "), c.install);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + (c.warned ? 1 : 0)) << host_->Transcript();
    if (c.warned) {
      EXPECT_EQ(boxes.back().rfind(std::string(kWarningFlags) + "Runtime library version mismatch.", 0), 0u);
    }
    win::Handle companion = OpenProcessNamed(L"CadrelleCenter64.exe");
    Ask("unload", "unloaded");
    if (companion) {
      EXPECT_EQ(::WaitForSingleObject(companion.get(), 30000), WAIT_OBJECT_0);
    }
  }
}

TEST_F(HookLoading, TemporaryCopiesAreReusedOnlyWhenTheirBytesMatch) {
  const std::wstring source = ExecutableFolder() + L"probehooks.dll";
  const std::wstring copy = temp_ + L"probehooks.dll";
  const std::string original = ReadBytes(source);
  ASSERT_GT(original.size(), 64u);
  const std::string forged = ForgeSameCrc(original);
  ASSERT_NE(forged, original);
  ASSERT_EQ(Crc32Update(0, forged), Crc32Update(0, original));

  // A matching copy stays as it is (its old time stamp shows it was not copied again).
  ASSERT_TRUE(::CopyFileW(source.c_str(), copy.c_str(), FALSE));
  {
    win::FileHandle file(::CreateFileW(copy.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const FILETIME old{0x2A69C000u, 0x01C0D000u};  // early 2001
    ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &old));
  }
  EXPECT_EQ(Ask("prepare probehooks.dll", "prepare "), "prepare 1 1 " + Utf8(copy));
  {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, 0x01C0D000u);
  }
  // While the host holds it, nobody can change it.
  EXPECT_FALSE(win::FileHandle(::CreateFileW(copy.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr)));
  Ask("prepare nothing.dll", "prepare ");  // lets the held copy go

  // A differing copy, and one forged to the same CRC-32, are replaced by the source's bytes.
  for (const std::string& stale : {ReadBytes(ExecutableFolder() + L"homeboundhooks.dll"), forged}) {
    ::SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteBytes(copy, stale);
    EXPECT_EQ(Ask("prepare probehooks.dll", "prepare "), "prepare 1 1 " + Utf8(copy));
    EXPECT_EQ(ReadBytes(copy), original);
    Ask("prepare nothing.dll", "prepare ");
  }
  // Nothing to copy from: the source's own (missing) path, and no handle.
  EXPECT_EQ(Ask("prepare nothing.dll", "prepare "), "prepare 1 0 " + Utf8(ExecutableFolder()) + "nothing.dll");
}

TEST_F(HookLoading, ACopyThatCannotBeReplacedEndsTheStartWithTheRebootWarning) {
  const std::wstring copy = temp_ + L"probehooks.dll";
  const std::string stale = ReadBytes(ExecutableFolder() + L"homeboundhooks.dll");
  WriteBytes(copy, stale);
  // Another process holds the stale copy open and will not let it be deleted.
  win::FileHandle holder(
      ::CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);
  Ask("layout probehooks.dll 0 - -", "layout");
  Ask("force 0", "force");
  Ask("answer yes", "answer");
  EXPECT_EQ(Ask("install", "install "), "install 0");
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u) << host_->Transcript();  // the warning, and no question
  EXPECT_EQ(boxes[0].rfind(kWarningFlags, 0), 0u) << boxes[0];
  holder.reset();
  EXPECT_EQ(ReadBytes(copy), stale);
}

TEST_F(HookLoading, TheTemporaryRouteFallsBackToTheProgramFolderWhenTheUserAgrees) {
  struct Case {
    const char* answer;
    const char* install;
  };
  for (const Case& c : {Case{"yes", "install 1"}, Case{"no", "install 0"}}) {
    SCOPED_TRACE(c.answer);
    const size_t boxesBefore = Boxes().size();
    // This library installs only from the host's own folder, never from the copy.
    Ask("layout homeboundhooks.dll 0 - -", "layout");
    Ask("force 0", "force");
    Ask(std::string("answer ") + c.answer, "answer");
    EXPECT_EQ(Ask("install", "install "), c.install);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1) << host_->Transcript();
    EXPECT_EQ(boxes.back().rfind(kQuestionFlags, 0), 0u) << boxes.back();
    EXPECT_NE(boxes.back().find("from the installation folder now?"), std::string::npos) << boxes.back();
    Ask("unload", "unloaded");
  }
}

TEST_F(HookLoading, ASameNamedLibraryFromAnotherFolderIsAConflict) {
  const std::wstring ours = ExecutableFolder() + L"probehooks.dll";
  const std::wstring other = temp_ + L"probehooks.dll";
  ASSERT_TRUE(::CopyFileW(ours.c_str(), other.c_str(), FALSE));
  EXPECT_EQ(Ask("conflict " + Utf8(ours), "conflict "), "conflict 0");
  {
    // This test process plays the other process.
    win::Module loaded(::LoadLibraryW(other.c_str()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Ask("conflict " + Utf8(ours), "conflict "), "conflict 1");
    EXPECT_EQ(Ask("conflict " + Utf8(other), "conflict "), "conflict 0");
    std::wstring otherUpper = other;
    ::CharUpperBuffW(otherUpper.data(), static_cast<DWORD>(otherUpper.size()));
    EXPECT_EQ(Ask("conflict " + Utf8(otherUpper), "conflict "), "conflict 0");

    // The start fails with the warning, from the program folder as well.
    Ask("layout probehooks.dll 0 - -", "layout");
    Ask("force 1", "force");
    EXPECT_EQ(Ask("install", "install "), "install 0");
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << host_->Transcript();
    EXPECT_EQ(boxes[0].rfind(kWarningFlags, 0), 0u) << boxes[0];
  }
  EXPECT_EQ(Ask("conflict " + Utf8(ours), "conflict "), "conflict 0");
}

TEST_F(HookLoading, FailuresAreLogged) {
  Ask("layout nosuchlibrary.dll 0 - -", "layout");
  Ask("force 1", "force");
  EXPECT_EQ(Ask("install", "install "), "install 0");
  Ask("unload", "unloaded");  // nothing was loaded
  const std::string log = ReadBytes(temp_ + L"CenterEvents.log");
  EXPECT_NE(log.find("ControlCenter;TCCApp;Failed;LoadLibrary;\"" + Utf8(ExecutableFolder()) + "nosuchlibrary.dll\""),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ControlCenter;TCCApp;Failed;UninstallMainHooks"), std::string::npos) << log;
  EXPECT_TRUE(Boxes().empty()) << host_->Transcript();
}

}  // namespace
}  // namespace cadrelle::center

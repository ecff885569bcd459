// The hook library as other processes see it: exports, global hooks reaching a newly started
// program, detection modes by executable name, and reloading into one process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hookengine/storage/process_storage.h"
#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/program_copy.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

#if CADRELLE_BITS == 64
const wchar_t kLibrary[] = L"kzremb64.dll";
#else
const wchar_t kLibrary[] = L"kzremb.dll";
#endif

using ExportFn = LONG(WINAPI*)();

struct Library {
  win::Module module;
  ExportFn install = nullptr;
  ExportFn uninstall = nullptr;

  Library() : module(::LoadLibraryW((ExecutableFolder() + kLibrary).c_str())) {
    if (!module) return;
    // Its messenger client thread keeps a loaded library in this process until the thread
    // ends, so an unload would come at some later moment in the middle of other tests:
    // the library stays for the life of the test process instead.
    HMODULE pinned = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, (ExecutableFolder() + kLibrary).c_str(), &pinned);
    install = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "InstallMainHooks")));
    uninstall =
        reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "UninstallMainHooks")));
  }
};

std::wstring Target() { return QuoteArgument(ExecutableFolder() + L"hooktarget.exe"); }

TEST(HookLibrary, UninstallWithNothingInstalledSucceeds) {
  Library lib;
  ASSERT_TRUE(lib.module);
  ASSERT_TRUE(lib.install && lib.uninstall);
  EXPECT_EQ(lib.uninstall(), -1);
}

TEST(HookLibrary, GlobalHooksReachANewProgramAndLeaveItsMessagesAlone) {
  Library lib;
  ASSERT_TRUE(lib.install);
  ASSERT_EQ(lib.install(), -1);
  const ProcessResult r = RunProcess(Target() + L" window " + kLibrary, 30000);
  EXPECT_EQ(lib.uninstall(), -1);
  EXPECT_EQ(lib.uninstall(), -1);
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("intact=1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("loaded=1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("storage=1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("busy=0"), std::string::npos) << r.output;
}

TEST(HookLibrary, WithoutHooksANewProgramDoesNotLoadTheLibrary) {
  const ProcessResult r = RunProcess(Target() + L" window " + kLibrary, 30000);
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("loaded=0"), std::string::npos) << r.output;
}

TEST(HookLibrary, DetectionModesFollowTheExecutableName) {
  struct Case { const wchar_t* name; const char* expected; };
  const Case cases[] = {
      {L"CADRELLECONFIG.EXE", "light=1 deferred=0"},
      {L"cadrelleconfig.exe", "light=1 deferred=0"},
      {L"mmc.exe", "light=1 deferred=0"},
      {L"FlashPlayerPlugin_32_0.exe", "light=1 deferred=0"},
      {L"apf.exe", "light=0 deferred=1"},
      {L"eterra.apf.exe", "light=0 deferred=1"},
      {L"notepad.exe", "light=0 deferred=0"},
  };
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"cadrelle-modes-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  for (const auto& c : cases) {
    const std::wstring copy = folder + c.name;
    ASSERT_TRUE(::CopyFileW((ExecutableFolder() + L"hooktarget.exe").c_str(), copy.c_str(), FALSE));
    const ProcessResult r = RunProcess(QuoteArgument(copy) + L" modes", 30000);
    EXPECT_NE(r.output.find(c.expected), std::string::npos)
        << std::string(copy.begin(), copy.end()) << ": " << r.output;
    ::DeleteFileW(copy.c_str());
  }
  ::RemoveDirectoryW(folder.c_str());
}

// A helper program copied under another executable name into a folder of its own (the library
// decides per host name); removed again at the end.
class RenamedHelper {
 public:
  RenamedHelper(const wchar_t* helper, const wchar_t* name)
      : path_(copy_.Make(ExecutableFolder() + helper, name, L"host")) {}
  bool Copied() const { return !path_.empty(); }
  ProcessResult Run(const std::wstring& args) const { return RunProcess(QuoteArgument(path_) + L" " + args, 30000); }

 private:
  testing::ProgramCopy copy_;
  std::wstring path_;
};

std::wstring LibraryArgument() { return QuoteArgument(ExecutableFolder() + kLibrary); }

// In the desktop window manager's process the library keeps no thread of its own, so there an
// unload really happens when the last reference goes.
TEST(HookLibrary, ReloadFindsTheSameStorageAndKeepsThreadHooksSafe) {
  RenamedHelper dwm(L"hooktarget.exe", L"dwm.exe");
  ASSERT_TRUE(dwm.Copied());
  const ProcessResult r = dwm.Run(L"reload " + LibraryArgument());
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("first=1 hooked=1 unloaded=1 passOn=1 same=1 active=1 stubsKept=1 procInNew=1 live=1"),
            std::string::npos)
      << r.output;
}

// ATOM_BASIC_INFORMATION of the native atom query.
struct AtomBasicInformation {
  USHORT ReferenceCount;
  USHORT Pinned;
  USHORT NameLength;
  WCHAR Name[64];
};

// References of a global atom (0 when it does not exist); -1 when the system cannot say.
int GlobalAtomReferences(const wchar_t* name) {
  using QueryFn = LONG(NTAPI*)(ATOM, int, void*, ULONG, ULONG*);
  static const auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationAtom")));
  const ATOM atom = ::GlobalFindAtomW(name);
  if (!atom) return 0;
  if (!query) return -1;
  AtomBasicInformation info{};
  ULONG size = 0;
  if (query(atom, 0, &info, sizeof(info), &size) < 0) return -1;
  return info.ReferenceCount;
}

// Global atoms outlive processes: a process that loads the library and ends must give back
// the references the library took.
TEST(HookLibrary, AProcessThatEndsGivesBackTheLibrarysAtoms) {
  const wchar_t* const names[] = {kNoRematchAtomName, kRuleCrcAtomName, kNoninvasiveAtomName};
  int before[3];
  for (int i = 0; i < 3; ++i) {
    before[i] = GlobalAtomReferences(names[i]);
    if (before[i] < 0) GTEST_SKIP() << "atom reference counts cannot be read here";
  }
  for (int run = 0; run < 3; ++run) {
    const ProcessResult r = RunProcess(Target() + L" load " + LibraryArgument(), 30000);
    ASSERT_TRUE(r.started);
    ASSERT_NE(r.output.find("loaded=1"), std::string::npos) << r.output;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GlobalAtomReferences(names[i]), before[i]) << i;
}

TEST(HookLibrary, ASubclassedWindowKeepsItsChainWhileThePoolPassesThroughTheLibrary) {
  // Run where a library that goes is really unloaded (see the reload test).
  RenamedHelper dwm(L"subclasstarget.exe", L"dwm.exe");
  ASSERT_TRUE(dwm.Copied());
  const ProcessResult r = dwm.Run(LibraryArgument());
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("taken=1 returned=1 sameThunk=1 chain=1 oldPage=1"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace cadrelle::hook

// The hook library as other processes see it: exports, global hooks reaching a newly started
// program, detection modes by executable name, and reloading into one process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hookengine/storage/process_storage.h"
#include "support/os/child_process.h"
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

// The three block addresses the storage mapping of this process names.
struct StorageView {
  void* counter = nullptr;
  StubStateRecord* record = nullptr;
  std::uint8_t* page = nullptr;
};

StorageView ReadOwnStorage() {
  StorageView v;
  win::Handle mapping(::OpenFileMappingW(FILE_MAP_READ, FALSE, ProcessStorageName(::GetCurrentProcessId()).c_str()));
  if (!mapping) return v;
  win::MappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) return v;
  std::memcpy(&v.counter, view.get(), sizeof(void*));
  std::memcpy(&v.record, static_cast<char*>(view.get()) + sizeof(void*), sizeof(void*));
  std::memcpy(&v.page, static_cast<char*>(view.get()) + 2 * sizeof(void*), sizeof(void*));
  return v;
}

LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) return 1234;
  return ::DefWindowProcW(w, m, wp, lp);
}

TEST(HookLibrary, ReloadFindsTheSameStorageAndKeepsThreadHooksSafe) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleReloadProbe";
  ::RegisterClassW(&wc);
  win::Window window(::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                       wc.hInstance, nullptr));
  ASSERT_TRUE(window);

  auto lib = std::make_unique<Library>();
  ASSERT_TRUE(lib->module);
  const StorageView first = ReadOwnStorage();
  ASSERT_TRUE(first.record && first.page && first.counter);
  EXPECT_EQ(first.record->Active, 1);
  EXPECT_EQ(first.record->StubA, first.page);
  std::uint8_t stubs[128];
  std::memcpy(stubs, first.page, sizeof(stubs));

  // A per-thread hook through the shared stub, as thread hooking installs it.
  win::Hook hook(::SetWindowsHookExW(WH_CALLWNDPROC, reinterpret_cast<HOOKPROC>(first.record->StubA), nullptr,
                                     ::GetCurrentThreadId()));
  ASSERT_TRUE(hook);
  EXPECT_EQ(::SendMessageW(window.get(), WM_APP, 0, 0), 1234);

  lib.reset();  // unloaded: the stub must pass calls on without touching the freed code
  EXPECT_EQ(first.record->Active, 0);
  EXPECT_EQ(::SendMessageW(window.get(), WM_APP, 0, 0), 1234);

  lib = std::make_unique<Library>();
  ASSERT_TRUE(lib->module);
  const StorageView second = ReadOwnStorage();
  EXPECT_EQ(second.counter, first.counter);
  EXPECT_EQ(second.record, first.record);
  EXPECT_EQ(second.page, first.page);
  EXPECT_EQ(second.record->Active, 1);
  EXPECT_EQ(std::memcmp(stubs, second.page, sizeof(stubs)), 0);
  const auto* base = reinterpret_cast<const std::uint8_t*>(lib->module.get());
  const auto* proc = static_cast<const std::uint8_t*>(second.record->CallWndProc);
  EXPECT_GT(proc, base);
  EXPECT_EQ(::SendMessageW(window.get(), WM_APP, 0, 0), 1234);
}

TEST(HookLibrary, ASubclassedWindowKeepsItsChainWhileThePoolPassesThroughTheLibrary) {
  const ProcessResult r =
      RunProcess(QuoteArgument(ExecutableFolder() + L"subclasstarget.exe") + L" " + kLibrary, 30000);
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("taken=1 returned=1 sameThunk=1 chain=1 oldPage=1"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace cadrelle::hook

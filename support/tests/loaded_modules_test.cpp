// Whether a module is loaded, asked of the loader's list: the same answers as GetModuleHandle
// for base names, also for a module loaded and let go again.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/os/loaded_modules.h"

namespace cadrelle {
namespace {

std::wstring OwnBaseName() {
  wchar_t path[MAX_PATH] = L"";
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, n);
  return name.substr(name.find_last_of(L"\\/") + 1);
}

TEST(LoadedModules, AnswersAsTheLoaderForBaseNames) {
  struct Case {
    std::wstring name;
    bool loaded;
  };
  const Case cases[] = {
      {L"kernel32.dll", true},      {L"KERNEL32.DLL", true},       {L"User32.Dll", true},
      {L"ntdll.dll", true},         {OwnBaseName(), true},         {L"msvbvm60.dll", false},
      {L"nvsmartmax64.dll", false}, {L"FixVersionDll.dll", false}, {L"kernel32.dl", false},
      {L"ernel32.dll", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(IsModuleLoaded(c.name), c.loaded);
    EXPECT_EQ(::GetModuleHandleW(c.name.c_str()) != nullptr, c.loaded);
  }
}

TEST(LoadedModules, TakesBaseNamesOnly) {
  wchar_t system[MAX_PATH] = L"";
  ::GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_FALSE(IsModuleLoaded(std::wstring(system) + L"\\kernel32.dll"));
  EXPECT_FALSE(IsModuleLoaded(L""));
}

TEST(LoadedModules, FollowsALoadAndItsEnd) {
  constexpr const wchar_t* kName = L"cabinet.dll";
  ASSERT_EQ(::GetModuleHandleW(kName), nullptr) << "the test needs a module this program has not loaded";
  EXPECT_FALSE(IsModuleLoaded(kName));
  HMODULE module = ::LoadLibraryW(kName);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(IsModuleLoaded(L"Cabinet.DLL"));
  ::FreeLibrary(module);
  ASSERT_EQ(::GetModuleHandleW(kName), nullptr);
  EXPECT_FALSE(IsModuleLoaded(kName));
}

}  // namespace
}  // namespace cadrelle

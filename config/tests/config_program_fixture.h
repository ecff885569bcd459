#pragma once
// The configuration program as a process in a scratch program folder whose settings folder the
// registry names, and beside it the real center of that folder with a hook library that
// installs nothing and the requester standing in for a hooked program. Shared by the tests of
// the program as a process and those that drive its windows with keys on a virtual desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "center/core/handler_window_ids.h"
#include "config/app/config_app.h"
#include "config/tests/file_text.h"
#include "config/tests/stand_in_ui.h"
#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "hookengine/rules/mapping_wrapper.h"
#include "support/os/product_names.h"
#include "support/publication/service_mapping.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle::config::testing {

using cadrelle::testing::ChildProcess;

inline bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::wstring TempFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"cadrelle-config-" + name + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
}

class ConfigProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = TempFolder(L"program");
    config_ = TempFolder(L"settings");
    for (const std::wstring& folder : {program_, config_}) {
      cadrelle::testing::RemoveFolderTree(folder);
      ::CreateDirectoryW(folder.c_str(), nullptr);
    }
    for (const wchar_t* exe : {L"CadrelleConfig.exe", L"config_program_host.exe"})
      ASSERT_TRUE(::CopyFileW((cadrelle::testing::ProgramFolder() + exe).c_str(), (program_ + exe).c_str(), FALSE));
    SetLocation(config_);
  }
  void TearDown() override {
    RegistryDeleteValue(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation");
    for (const std::wstring& folder : {program_, config_}) cadrelle::testing::RemoveFolderTree(folder);
  }

  static void SetLocation(const std::wstring& location) {
    ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", location));
  }

  // The program run from the scratch program folder; its exit code, STILL_ACTIVE when it did
  // not end.
  DWORD RunToEnd(const std::wstring& exe, const std::wstring& args) {
    ChildProcess program;
    if (!program.Start(program_ + exe, args, desktop_)) return STILL_ACTIVE;
    return program.WaitExit(30000);
  }

  std::unique_ptr<ChildProcess> StartHost(const std::wstring& args = L"") {
    auto host = std::make_unique<ChildProcess>();
    EXPECT_TRUE(host->Start(program_ + L"config_program_host.exe", args, desktop_));
    return host;
  }

  // Ends the host's loop (restart asks for another pass) through its stand-in UI root.
  static void PostToHost(ChildProcess& host, UINT message) {
    const HWND control =
        ::FindWindowW(testing::kStandInControlClass, std::to_wstring(host.Pid()).c_str());
    ASSERT_TRUE(control);
    ::PostMessageW(control, message, 0, 0);
  }

  int CountInLog(const std::string& text) {
    const std::string log = ReadFileText(config_ + L"ConfigEvents.log");
    int n = 0;
    for (std::size_t at = 0; (at = log.find(text, at)) != std::string::npos; ++at) ++n;
    return n;
  }

  std::wstring program_, config_;
  // The desktop the programs start on (empty: the test's own).
  std::wstring desktop_;
};

struct WindowSearch {
  DWORD pid;
  const std::wstring& caption;
  HWND found;
};

inline BOOL CALLBACK MatchShownWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  if (owner != search.pid || !::IsWindowVisible(window) || search.caption != text) return TRUE;
  search.found = window;
  return FALSE;
}

// The process's shown top-level window of that caption; null when it has none.
inline HWND ShownWindowOf(DWORD pid, const std::wstring& caption) {
  WindowSearch search{pid, caption, nullptr};
  ::EnumWindows(&MatchShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The center's program folder: the center with a hook library that installs nothing, the run
// routine with the stand-in UI root as the configuration program, and the requester (one of
// the system's own programs, standing in for a hooked program's requests).
class ConfigProgramWithCenter : public ConfigProgram {
 protected:
  void SetUp() override {
    ConfigProgram::SetUp();
    const std::wstring bin = cadrelle::testing::ProgramFolder();
    const std::pair<std::wstring, std::wstring> copies[] = {
        {L"CadrelleCenter.exe", L"CadrelleCenter.exe"},
        {L"config_program_host.exe", L"CadrelleConfig.exe"},
        {L"center_requester.exe", L"center_requester.exe"},
        {L"probehooks.dll", kHookLibrary},
    };
    for (const auto& [from, to] : copies)
      ASSERT_TRUE(::CopyFileW((bin + from).c_str(), (program_ + to).c_str(), FALSE)) << WideToUtf8(to);
    RegistryWriteBool(HKEY_CURRENT_USER, kCommandCenterKey, L"QuickSetupWizardShown", true);
    // One click on the notification-area icon opens the configuration.
    RegistryWriteBool(HKEY_CURRENT_USER, kCommandCenterKey, L"doubleclick", false);
    running_.reset(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
    reported_.reset(::CreateEventW(nullptr, FALSE, FALSE, testing::kStandInReportEvent));
    ASSERT_TRUE(center_.Start(program_ + L"CadrelleCenter.exe", L"C \"" + config_ + L"\"", desktop_));
    ASSERT_EQ(::WaitForSingleObject(running_.get(), kStartMs), WAIT_OBJECT_0);
    ASSERT_TRUE(requester_.Start(program_ + L"center_requester.exe", L"", desktop_));
    ASSERT_TRUE(requester_.WaitFor("pid ").has_value());
  }
  void TearDown() override {
    // The configuration program the center started ends as a user's "unload" ends it.
    DWORD configuration = 0;
    if (const HWND handler = ::FindWindowA(kConfigHandlerWindowClass, kConfigHandlerWindowTitle))
      ::GetWindowThreadProcessId(handler, &configuration);
    EXPECT_EQ(RunToEnd(L"CadrelleConfig.exe", L"unload"), 0u);
    if (configuration) {
      if (const win::Handle process{::OpenProcess(SYNCHRONIZE, FALSE, configuration)}) {
        EXPECT_EQ(::WaitForSingleObject(process.get(), kStartMs), WAIT_OBJECT_0);
      }
    }
    // The center that runs now may be another than the one started here (a test loaded or
    // restored it): its files stay locked until it has ended.
    DWORD running = 0;
    if (const HWND handler = ::FindWindowW(kCenterHandlerClassName, L"Cadrelle"))
      ::GetWindowThreadProcessId(handler, &running);
    const win::Handle current{running ? ::OpenProcess(SYNCHRONIZE, FALSE, running) : nullptr};
    ChildProcess unload;
    if (unload.Start(program_ + L"CadrelleCenter.exe", L"UNLOAD", desktop_)) unload.WaitExit(kStartMs);
    center_.WaitExit(kStartMs);
    if (current) {
      EXPECT_EQ(::WaitForSingleObject(current.get(), kStartMs), WAIT_OBJECT_0);
    }
    requester_.Close();
    RegistryDeleteValue(HKEY_CURRENT_USER, kCommandCenterKey, L"QuickSetupWizardShown");
    RegistryDeleteValue(HKEY_CURRENT_USER, kCommandCenterKey, L"doubleclick");
    ConfigProgram::TearDown();
  }

  // The stand-in's report lines of the program the center started.
  std::vector<std::string> Reports() {
    std::vector<std::string> lines;
    std::istringstream all(ReadFileText(config_ + L"StandInUI.log"));
    for (std::string line; std::getline(all, line);) lines.push_back(line);
    return lines;
  }
  int CountReports(const std::string& prefix) {
    int n = 0;
    for (const std::string& line : Reports()) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  // Waits for the stand-in's reports until one more line starting with the prefix came.
  bool WaitForReport(const std::string& prefix, int count = 1) {
    while (CountReports(prefix) < count)
      if (::WaitForSingleObject(reported_.get(), kStartMs) != WAIT_OBJECT_0) return false;
    return true;
  }

  // The id of the rules the center published last; 0 before it published any.
  static std::uint32_t RulesId() { return hook::ReadServiceMapping().value_or(ServiceMappingValues{}).rulesId; }
  // The id once the center published anew after the rules of that id; the same id when the
  // center did not within the limit or ended.
  std::uint32_t RulesIdAfter(std::uint32_t before) {
    std::uint32_t now = before;
    for (const DWORD start = ::GetTickCount(); now == before && ::GetTickCount() - start < kStartMs;)
      if (::WaitForSingleObject(center_.Process(), 20) == WAIT_OBJECT_0) break;
      else now = RulesId();
    return now;
  }

  static constexpr DWORD kStartMs = 30000;
  // The library this build's center loads itself.
  static constexpr const wchar_t* kHookLibrary = CADRELLE_BITS == 64 ? L"kzremb64.dll" : L"kzremb.dll";
  static constexpr wchar_t kCommandCenterKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";
  win::Handle running_, reported_;
  ChildProcess center_, requester_;
};

}  // namespace cadrelle::config::testing

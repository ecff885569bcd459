// The center program as a whole: the real CadrelleCenter.exe (and the same program with probe
// plug-ins, center_probe_host) run from folders of their own, next to a probe hook library and
// the requester, one of the system's own programs. Each test gives the center a fresh
// configuration folder and starts without the registry values the center and its verbs write.
//
// The program runs in a Wine prefix of its own (center/CMakeLists.txt): nothing else there needs
// the product's registry keys or its folder, so the set-up removes whatever a run that was
// interrupted left behind instead of keeping it.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "center/core/configuration_verbs.h"
#include "center/core/handler_window_ids.h"
#include "center/core/hook_library_conflict.h"
#include "center/core/hook_library_host.h"
#include "center/plugins/preview_service_plugin.h"
#include "center/tests/helpers/hook_library_request.h"
#include "center/tests/helpers/hotkey_input.h"
#include "center/tests/helpers/painted_window.h"
#include "center/tests/helpers/window_params_query.h"
#include "hookengine/rules/mapping_wrapper.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/single_instance.h"
#include "foundation/tests/helpers/setup_signer.h"
#include "foundation/update/setup_files.h"
#include "support/display/monitor_table.h"
#include "support/messenger/wire_format.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/http_test_server.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/tests/menu_test_support.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/publication/service_mapping.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"

namespace cadrelle::center {
namespace {

using ::testing::HasSubstr;
using testing::ChildProcess;
using testing::QueryWindowParam;

constexpr DWORD kStartMs = 30000;
constexpr UINT kProbeFenceMessage = WM_APP + 50;
constexpr UINT kProbeRestartMessage = WM_APP + 51;
constexpr wchar_t kCommandCenterKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center";
constexpr wchar_t kPreviewServiceKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\PreviewService";
constexpr wchar_t kEventLoggerKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\EventLogger";
constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// ---- registry --------------------------------------------------------------------------------

struct RegistryValue {
  HKEY root;
  const wchar_t* key;
  const wchar_t* name;
};

// Every value the center and its verbs write in these tests, besides the product's own keys.
const RegistryValue kTouchedValues[] = {
    {HKEY_CURRENT_USER, kCommandCenterKey, L"QuickSetupWizardShown"},
    {HKEY_CURRENT_USER, kCommandCenterKey, L"BaloonShown"},
    {HKEY_CURRENT_USER, kCommandCenterKey, L"LastShownVersion"},
    {HKEY_CURRENT_USER, kCommandCenterKey, L"TrayIcon"},
    {HKEY_LOCAL_MACHINE, kCommandCenterKey, L"TrayIcon"},
    {HKEY_CURRENT_USER, kCommandCenterKey, L"force_ea_in_program_folder"},
    {HKEY_LOCAL_MACHINE, kCommandCenterKey, L"force_ea_in_program_folder"},
    {HKEY_CURRENT_USER, kCommandCenterKey, L"doubleclick"},
    {HKEY_CURRENT_USER, kRunKey, L"Cadrelle"},
    {HKEY_LOCAL_MACHINE, kRunKey, L"Cadrelle"},
    {HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"},
    {HKEY_LOCAL_MACHINE, kRegistryRoot, L"ConfigFilesLocation"},
    {HKEY_CURRENT_USER, kPreviewServiceKey, L"Enabled"},
    {HKEY_CURRENT_USER, kEventLoggerKey, L"Enabled"},
    {HKEY_CURRENT_USER, kEventLoggerKey, L"UploadEnabled"},
    {HKEY_CURRENT_USER, kEventLoggerKey, L"UploadHost"},
    {HKEY_CURRENT_USER, kEventLoggerKey, L"UploadPort"},
};

// Writes the value from "<type>:<bytes>"; "" deletes it.
void WriteRaw(const RegistryValue& v, const std::string& raw) {
  HKEY key = nullptr;
  if (raw.empty()) {
    if (::RegOpenKeyExW(v.root, v.key, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      ::RegDeleteValueW(key, v.name);
      ::RegCloseKey(key);
    }
    return;
  }
  const auto colon = raw.find(':');
  const DWORD type = static_cast<DWORD>(std::stoul(raw.substr(0, colon)));
  const std::string bytes = raw.substr(colon + 1);
  if (::RegCreateKeyExW(v.root, v.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
  ::RegSetValueExW(key, v.name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  ::RegCloseKey(key);
}

std::string ReadText(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t text[1024] = {};
  DWORD size = sizeof text;
  if (::RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return "<none>";
  return WideToUtf8(text);
}

std::string ReadDwordText(HKEY root, const wchar_t* key, const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (::RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) return "<none>";
  return std::to_string(value);
}

void WriteDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value) {
  WriteRaw({root, key, name}, std::to_string(REG_DWORD) + ":" + std::string(reinterpret_cast<const char*>(&value), 4));
}

// ---- folders ---------------------------------------------------------------------------------

// Every folder of a run sits in one, the same in every run, so that the next run removes what
// an interrupted one left.
std::wstring RunRoot() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"cadrelle_center_tests\\";
}

std::wstring TempFolder(const std::wstring& name) {
  const std::wstring folder = RunRoot() + name + L"\\";
  ::CreateDirectoryW(RunRoot().c_str(), nullptr);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(WideToUtf8(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text.empty() ? "-" : text;
}

// A program folder of the center: the program, the probe host, a hook library and the
// requester (also as the configuration program).
std::wstring MakeProgramFolder(const std::wstring& name, const wchar_t* hookLibrary) {
  const std::wstring bin = testing::ProgramFolder();
  const std::wstring folder = TempFolder(name);
  const std::pair<std::wstring, std::wstring> copies[] = {
      {L"CadrelleCenter.exe", L"CadrelleCenter.exe"},
      {L"center_probe_host.exe", L"center_probe_host.exe"},
      {L"center_requester.exe", L"center_requester.exe"},
      {L"center_requester.exe", L"CadrelleConfig.exe"},
      {hookLibrary, DefaultHookLibraryLayout().library},
  };
  for (const auto& [from, to] : copies) ::CopyFileW((bin + from).c_str(), (folder + to).c_str(), FALSE);
  return folder;
}

// The state a run starts from and leaves: no product keys, none of the values above, no folders.
void RemoveWhatRunsLeave() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) ::RegDeleteTreeW(root, kRegistryRoot);
  for (const auto& value : kTouchedValues) WriteRaw(value, {});
  testing::RemoveFolderTree(RunRoot());
}

// ---- the fixture -----------------------------------------------------------------------------

class CenterProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RemoveWhatRunsLeave();
    programs_ = MakeProgramFolder(L"center", L"probehooks.dll");
    failing_ = MakeProgramFolder(L"center_failing", L"failhooks.dll");
  }
  static void TearDownTestSuite() { RemoveWhatRunsLeave(); }

  void SetUp() override {
    // A hook library of our name loaded from another folder by a process of the session (the
    // global hooks of another test program in the same Wine session: Wine never unloads them
    // from the desktop's processes) makes every center refuse to start with the reboot
    // warning, as it must: these tests then have nothing to check. Their own prefix keeps
    // other programs out of the session, so there a conflict is a fault (of the check, or of
    // a program that outlived its run); only a run by hand in a shared session skips.
    if (FindHookLibraryConflict(programs_ + DefaultHookLibraryLayout().library)) {
      const char* own = std::getenv("CADRELLE_OWN_PREFIX");
      ASSERT_FALSE(own && std::string(own) == "1")
          << "a process of this program's own Wine session holds the hook library from another folder";
      GTEST_SKIP() << "a process of this session holds the hook library from another folder";
    }
    for (const auto& value : kTouchedValues) WriteRaw(value, {});
    WriteDword(HKEY_CURRENT_USER, kCommandCenterKey, L"QuickSetupWizardShown", 1);
    config_ = TempFolder(L"config_" + std::to_wstring(++count_));
    running_.reset(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
    ::ResetEvent(running_.get());
  }
  void TearDown() override {
    for (auto& process : processes_) {
      if (process->WaitExit(0) == STILL_ACTIVE) {
        RunVerb(L"UNLOAD");
        if (process->WaitExit(kStartMs) == STILL_ACTIVE) process->Kill();
      }
    }
    processes_.clear();
    if (!config_.empty()) testing::RemoveFolderTree(config_);  // none after a skip
  }

  ChildProcess& Start(const std::wstring& program, const std::wstring& arguments,
                      const std::wstring& folder = programs_, const std::wstring& desktop = {}) {
    processes_.push_back(std::make_unique<ChildProcess>());
    EXPECT_TRUE(processes_.back()->Start(folder + program, arguments, desktop));
    return *processes_.back();
  }
  ChildProcess& StartCenter(const std::wstring& folder = programs_) {
    return Start(L"CadrelleCenter.exe", L"C \"" + config_ + L"\"", folder);
  }
  ChildProcess& StartProbeHost() { return Start(L"center_probe_host.exe", L"C \"" + config_ + L"\""); }

  // A start that does not come says what the programs started did meanwhile (one still runs, or
  // ended with its code) and what the center logged, so a stalled start can be told from an end.
  ::testing::AssertionResult WaitRunning() {
    if (::WaitForSingleObject(running_.get(), kStartMs) == WAIT_OBJECT_0) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "the center did not say it runs within " << kStartMs << " ms;";
    for (const auto& process : processes_) {
      const DWORD code = process->WaitExit(0);
      failure << " pid " << process->Pid()
              << (code == STILL_ACTIVE ? std::string(" still runs") : " ended with " + std::to_string(code)) << ";";
    }
    return failure << " its log:\n" << Log();
  }
  bool IsRunningEventSet() { return ::WaitForSingleObject(running_.get(), 0) == WAIT_OBJECT_0; }

  // A verb in a process of its own; its exit code, STILL_ACTIVE when it did not end.
  DWORD RunVerb(const std::wstring& arguments) {
    ChildProcess verb;
    if (!verb.Start(programs_ + L"CadrelleCenter.exe", arguments)) return STILL_ACTIVE;
    const DWORD code = verb.WaitExit(kStartMs);
    if (code == STILL_ACTIVE) verb.Kill();
    return code;
  }

  // A hook library's messenger client in a process of its own, started once the center runs:
  // a client that finds no center ends its thread after a few seconds (a later hook call
  // restarts it), so one started before the center would count on how fast the center starts.
  std::unique_ptr<ChildProcess> StartMessengerClient() {
    auto client = std::make_unique<ChildProcess>();
    EXPECT_TRUE(client->Start(testing::ProgramFolder() + L"messenger_test_client.exe"));
    EXPECT_TRUE(client->WaitFor("registered ", kStartMs).has_value()) << client->Transcript();
    return client;
  }

  std::unique_ptr<ChildProcess> StartRequester() {
    auto requester = std::make_unique<ChildProcess>();
    EXPECT_TRUE(requester->Start(programs_ + L"center_requester.exe"));
    EXPECT_TRUE(requester->WaitFor("pid ").has_value());
    return requester;
  }

  static HWND HandlerWindow() { return ::FindWindowW(kCenterHandlerClassName, L"Cadrelle"); }
  std::string Log(const std::wstring& folder = {}) {
    return ReadFile((folder.empty() ? config_ : folder) + L"CenterEvents.log");
  }

  // Posts the fence to the handler window and returns the probe host's report lines since
  // the previous fence (fence lines left out). Posted work before it has been done.
  std::vector<std::string> LinesToFence(ChildProcess& probe) {
    const int fence = ++fences_;
    ::PostMessageW(HandlerWindow(), kProbeFenceMessage, fence, 0);
    EXPECT_TRUE(probe.WaitFor("fence B " + std::to_string(fence), kStartMs).has_value()) << probe.Transcript();
    std::vector<std::string> lines;
    std::istringstream all(probe.Transcript());
    std::string line;
    bool inside = fence == 1;
    while (std::getline(all, line)) {
      if (line == "fence B " + std::to_string(fence - 1)) {
        inside = true;
        continue;
      }
      if (line == "fence B " + std::to_string(fence)) break;
      if (inside && line.rfind("fence ", 0) != 0) lines.push_back(line);
    }
    return lines;
  }

  static inline std::wstring programs_, failing_;
  static inline int count_ = 0;
  std::wstring config_;
  win::Handle running_;
  int fences_ = 0;
  std::vector<std::unique_ptr<ChildProcess>> processes_;
};

using Lines = std::vector<std::string>;

TEST_F(CenterProgram, StartsOnceServesAndUnloadsFromAnotherProcess) {
  // The key where hook-library code writes per-rule values is made at start when missing.
  constexpr wchar_t kWindowRulesKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\WindowRules";
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kWindowRulesKey);
  ChildProcess& center = StartCenter();
  ASSERT_TRUE(WaitRunning());
  EXPECT_THAT(Log(), HasSubstr("ControlCenter;TCCApp;Started"));
  HKEY rulesKey = nullptr;
  EXPECT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kWindowRulesKey, 0, KEY_READ, &rulesKey), ERROR_SUCCESS);
  if (rulesKey) ::RegCloseKey(rulesKey);
  const HWND handler = HandlerWindow();
  ASSERT_TRUE(handler);

  // A second start ends quietly and leaves the first serving.
  EXPECT_EQ(RunVerb(L""), 0u);
  EXPECT_EQ(center.WaitExit(0), STILL_ACTIVE);
  EXPECT_TRUE(::IsWindow(handler));
  EXPECT_TRUE(IsRunningEventSet());

  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center.WaitExit(kStartMs), 0u);
  EXPECT_FALSE(::IsWindow(handler));
  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "ControlCenter;TCCApp;Started"), 1) << log;
  EXPECT_THAT(log, HasSubstr("ControlCenter;TCCApp;Finished. Uptime: 0d 00:")) << log;
  EXPECT_THAT(log, ::testing::Not(HasSubstr("Failed;UninstallMainHooks"))) << log;
}

TEST_F(CenterProgram, VerbsWriteTheRegistryAndEndWithoutACenter) {
  const std::string runValue = "\"" + WideToUtf8(programs_) + "CadrelleCenter.exe\"";
  const std::string otherFolder = WideToUtf8(config_);
  struct Case {
    std::wstring arguments;
    HKEY root;
    const wchar_t* key;
    const wchar_t* name;
    bool dword;
    std::string expected;
  };
  const Case cases[] = {
      {L"I+", HKEY_CURRENT_USER, kCommandCenterKey, L"TrayIcon", true, "1"},
      {L"i- -all", HKEY_LOCAL_MACHINE, kCommandCenterKey, L"TrayIcon", true, "0"},
      {L"L-", HKEY_CURRENT_USER, kCommandCenterKey, L"force_ea_in_program_folder", true, "0"},
      {L"l+ -ALL", HKEY_LOCAL_MACHINE, kCommandCenterKey, L"force_ea_in_program_folder", true, "1"},
      {L"S+", HKEY_CURRENT_USER, kRunKey, L"Cadrelle", false, runValue},
      {L"s+ -all", HKEY_LOCAL_MACHINE, kRunKey, L"Cadrelle", false, runValue},
      {L"S-", HKEY_CURRENT_USER, kRunKey, L"Cadrelle", false, "<none>"},
      {L"CFL 2", HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", false, "2"},
      {L"CFL 7", HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", false, "2"},
      {L"CFL -", HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", false, "<none>"},
      {L"CFL \"" + config_ + L"\" -all", HKEY_LOCAL_MACHINE, kRegistryRoot, L"ConfigFilesLocation", false,
       otherFolder},
      {L"CFL 1 -ALL", HKEY_LOCAL_MACHINE, kRegistryRoot, L"ConfigFilesLocation", false, "1"},
      {L"U", HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", false, "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.arguments));
    EXPECT_EQ(RunVerb(c.arguments), 0u);
    EXPECT_EQ(c.dword ? ReadDwordText(c.root, c.key, c.name) : ReadText(c.root, c.key, c.name), c.expected);
  }
  EXPECT_FALSE(IsRunningEventSet());
}

TEST_F(CenterProgram, UnknownVerbsAndALocationWithoutValueStartTheCenter) {
  // The center finds its folder through the per-user location this time.
  WriteRaw({HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"},
           std::to_string(REG_SZ) + ":" +
               std::string(reinterpret_cast<const char*>(config_.c_str()), (config_.size() + 1) * sizeof(wchar_t)));
  for (const wchar_t* arguments : {L"FOO", L"CFL"}) {
    SCOPED_TRACE(WideToUtf8(arguments));
    ::ResetEvent(running_.get());
    ChildProcess& center = Start(L"CadrelleCenter.exe", arguments);
    ASSERT_TRUE(WaitRunning());
    EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
    EXPECT_EQ(center.WaitExit(kStartMs), 0u);
  }
  EXPECT_EQ(Occurrences(Log(), "ControlCenter;TCCApp;Finished"), 2) << Log();
}

// The uninstall verb sends the logs and the reliability report to the host the user named,
// and only while uploading is switched on.
TEST_F(CenterProgram, TheUninstallVerbUploadsOnlyWhileUploadingIsOn) {
  testing::HttpTestServer server([](const testing::HttpRequest&) { return testing::HttpReply{200, "OK", "ok"}; });
  ASSERT_TRUE(server.Listening());
  WriteRaw({HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"},
           std::to_string(REG_SZ) + ":" +
               std::string(reinterpret_cast<const char*>(config_.c_str()), (config_.size() + 1) * sizeof(wchar_t)));
  const std::wstring wideHost = L"127.0.0.1";
  WriteRaw({HKEY_CURRENT_USER, kEventLoggerKey, L"UploadHost"},
           std::to_string(REG_SZ) + ":" +
               std::string(reinterpret_cast<const char*>(wideHost.c_str()), (wideHost.size() + 1) * sizeof(wchar_t)));
  WriteDword(HKEY_CURRENT_USER, kEventLoggerKey, L"UploadPort", server.Port());
  std::ofstream(std::filesystem::path(config_ + L"CenterEvents.log"), std::ios::binary) << "center line\r\n";

  EXPECT_EQ(RunVerb(L"UN"), 0u);
  EXPECT_EQ(server.RequestCount(), 0u);

  WriteDword(HKEY_CURRENT_USER, kEventLoggerKey, L"UploadEnabled", 1);
  EXPECT_EQ(RunVerb(L"un"), 0u);
  ASSERT_TRUE(server.WaitForRequests(1));
  const testing::HttpRequest request = server.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/upload_eventlog_data.php?its=&uninstall=1");
  EXPECT_NE(request.body.find("ReliabilityReport.log"), std::string::npos);
  EXPECT_NE(request.body.find("CenterEvents.log"), std::string::npos);
  EXPECT_EQ(ReadFile(config_ + L"ReliabilityReport.log").rfind("OS version: ", 0), 0u);
  EXPECT_FALSE(IsRunningEventSet());
}

// Started by the logon (the Run value names this program file) with a newer verified setup
// waiting: the setup runs very silently and starts the center afterwards; this center ends.
TEST_F(CenterProgram, AtALogonStartAPendingSetupStartsInsteadOfTheCenter) {
  ASSERT_TRUE(testing::WriteSetupSigners(testing::TestSetupSigner()));
  const std::wstring updates = GetUpdatesFolder();
  ASSERT_FALSE(updates.empty());
  const std::filesystem::path folder = std::filesystem::path(updates) / L"8.15.2";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(testing::ProgramFolder() + L"fake_setup_8_15_2.exe", folder / kSetupFileName,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(folder / L"ran.txt");
  const std::wstring run = L"\"" + programs_ + L"CadrelleCenter.exe\"";
  WriteRaw({HKEY_CURRENT_USER, kRunKey, L"Cadrelle"},
           std::to_string(REG_SZ) + ":" +
               std::string(reinterpret_cast<const char*>(run.c_str()), (run.size() + 1) * sizeof(wchar_t)));
  ChildProcess& center = StartCenter();
  EXPECT_EQ(center.WaitExit(kStartMs), 0u);
  EXPECT_FALSE(IsRunningEventSet());
  std::string switches;
  for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStartMs; ::Sleep(50)) {
    if (!std::filesystem::exists(folder / L"ran.txt")) continue;
    switches = ReadFile((folder / L"ran.txt").wstring());
    break;
  }
  EXPECT_THAT(switches, HasSubstr("/SP- /noicons /verysilent /AlwaysRunCC"));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST_F(CenterProgram, AFailingHookLibraryEndsTheCenterAfterItsTeardown) {
  ChildProcess& center = StartCenter(failing_);
  EXPECT_EQ(center.WaitExit(kStartMs), 0u);
  EXPECT_FALSE(IsRunningEventSet());
  EXPECT_FALSE(HandlerWindow());
  const std::string log = Log();
  const auto started = log.find("ControlCenter;TCCApp;Started");
  const auto failed = log.find("ControlCenter;TCCApp;Failed;InstallMainHooks");
  const auto finished = log.find("ControlCenter;TCCApp;Finished. Uptime:");
  EXPECT_TRUE(started < failed && failed < finished && finished != std::string::npos) << log;
}

TEST_F(CenterProgram, SuspendAndResumeFromOtherProcessesActOnlyOnAChange) {
  ChildProcess& probe = StartProbeHost();
  ASSERT_TRUE(WaitRunning()) << probe.Transcript();
  EXPECT_EQ(LinesToFence(probe), (Lines{"attached A", "attached B", "notify A 33 -", "notify B 33 -"}));

  // Only the system's own programs control the center: this test is none of them.
  SendCenterCommand(kCenterCommandSuspend, {});
  EXPECT_EQ(LinesToFence(probe), Lines{});
  EXPECT_TRUE(IsRunningEventSet());

  EXPECT_EQ(RunVerb(L"SUSPEND"), 0u);
  EXPECT_EQ(LinesToFence(probe), (Lines{"notify A 10 -", "notify B 10 -"}));
  EXPECT_FALSE(IsRunningEventSet());
  EXPECT_EQ(RunVerb(L"SUSPEND"), 0u);
  EXPECT_EQ(LinesToFence(probe), Lines{});

  EXPECT_EQ(RunVerb(L"RESUME"), 0u);
  EXPECT_EQ(LinesToFence(probe), (Lines{"notify A 11 -", "notify B 11 -"}));
  EXPECT_TRUE(IsRunningEventSet());
  EXPECT_EQ(RunVerb(L"RESUME"), 0u);
  EXPECT_EQ(LinesToFence(probe), Lines{});

  const std::string log = Log();
  EXPECT_EQ(Occurrences(log, "ControlCenter;TCCApp;Suspended"), 1) << log;
  EXPECT_EQ(Occurrences(log, "ControlCenter;TCCApp;Resumed"), 1) << log;
}

TEST_F(CenterProgram, ReloadRequestsReachThePluginsInOrder) {
  ChildProcess& probe = StartProbeHost();
  ASSERT_TRUE(WaitRunning()) << probe.Transcript();
  LinesToFence(probe);
  auto requester = StartRequester();
  auto send = [&](const std::string& line) { EXPECT_TRUE(requester->Ask(line, "reply ").has_value()) << line; };

  struct Case {
    std::vector<std::string> requests;
    Lines expected;
  };
  const std::string missing = "Z:\\no\\such\\folder";
  const Case cases[] = {
      {{"send - 4 0", "send - 4 -", "send - 4 x"}, {}},
      {{"send - 4 2"}, {"settings A 0", "settings B 0"}},
      {{"send - 4 3"},
       {"settings A 1", "settings B 1", "before A 1", "before B 1", "after A 1", "after B 1", "notify A 2 3",
        "notify B 2 3"}},
      {{"send ControlCenter 2 -", "send - 2 " + missing},
       {"before A 0", "before B 0", "after A 0", "after B 0", "notify A 2 1", "notify B 2 1", "before A 0",
        "before B 0", "after A 0", "after B 0", "notify A 2 1", "notify B 2 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requests.front());
    for (const std::string& request : c.requests) send(request);
    EXPECT_EQ(LinesToFence(probe), c.expected);
  }

  // Other codes go to every subscriber while the center runs; each writes the answer.
  EXPECT_EQ(requester->Ask("send - 77 -", "reply "), "reply " + Hex("B"));
  LinesToFence(probe);

  // "C" with a running center: it reloads everything from the other folder and logs there.
  const std::wstring other = TempFolder(L"config_other");
  EXPECT_EQ(RunVerb(L"C \"" + other + L"\""), 0u);
  EXPECT_EQ(LinesToFence(probe), (Lines{"before A 1", "before B 1", "after A 1", "after B 1", "notify A 2 1",
                                        "notify B 2 1"}));
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(processes_.front()->WaitExit(kStartMs), 0u);
  EXPECT_THAT(Log(other), HasSubstr("ControlCenter;TCCApp;Finished")) << WideToUtf8(other);
  EXPECT_THAT(Log(), ::testing::Not(HasSubstr("ControlCenter;TCCApp;Finished")));
  EXPECT_THAT(probe.Transcript(), HasSubstr("notify A 3 -"));
  // A raised on every reload broadcast; each time B was told all the same (above) and the
  // failure was logged with the subscriber's name (the last one in the new folder's log).
  const std::string failure = "ControlCenter;TCCApp;Exception;probe A failed;NotifyBroadcastSubscribers;2;A";
  EXPECT_EQ(Occurrences(Log(), failure), 3) << Log();
  EXPECT_EQ(Occurrences(Log(other), failure), 1) << Log(other);
  testing::RemoveFolderTree(other);
}

TEST_F(CenterProgram, ARestartRunsTheWholePassAgainInTheSameProcess) {
  ChildProcess& probe = StartProbeHost();
  ASSERT_TRUE(WaitRunning()) << probe.Transcript();
  ASSERT_TRUE(probe.WaitFor("notify B 33", kStartMs).has_value()) << probe.Transcript();
  const HWND first = HandlerWindow();

  // The first application closes in order and a new one starts in the same process: its own
  // single-instance guard, server and window, no stray quit message from the first window.
  ::PostMessageW(first, kProbeRestartMessage, 0, 0);
  EXPECT_TRUE(probe.WaitFor("notify B 3 -", kStartMs).has_value()) << probe.Transcript();
  ASSERT_TRUE(probe.WaitFor("notify B 33", kStartMs).has_value()) << probe.Transcript();
  ASSERT_TRUE(WaitRunning());
  EXPECT_EQ(probe.WaitExit(0), STILL_ACTIVE);
  EXPECT_FALSE(::IsWindow(first));
  ASSERT_TRUE(HandlerWindow());
  ::PostMessageW(HandlerWindow(), kProbeFenceMessage, 7, 0);
  EXPECT_TRUE(probe.WaitFor("fence B 7", kStartMs).has_value()) << probe.Transcript();
  EXPECT_EQ(probe.Count("attached A"), 2) << probe.Transcript();
  EXPECT_EQ(Occurrences(Log(), "ControlCenter;TCCApp;Started"), 2) << Log();
  EXPECT_EQ(Occurrences(Log(), "ControlCenter;TCCApp;Finished"), 1) << Log();

  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(probe.WaitExit(kStartMs), 0u);
  EXPECT_EQ(Occurrences(Log(), "ControlCenter;TCCApp;Finished"), 2) << Log();
}

TEST_F(CenterProgram, AClickOnTheIconStartsTheConfigurationProgramWithItsContext) {
  WriteDword(HKEY_CURRENT_USER, kCommandCenterKey, L"doubleclick", 0);
  win::Handle started(::CreateEventW(nullptr, FALSE, FALSE, L"Local\\CadrelleTestConfigStarted"));
  StartCenter();
  ASSERT_TRUE(WaitRunning());
  const std::string context = Hex(PackValues({0x08000005, "", "\\MainWindowName=main_wnd"}));
  const std::string expected = "args -ui_context \\MainWindowName=main_wnd\nfirst reply " + context +
                               "\nsecond reply -\n";

  // doubleclick off: the button's release opens the main window.
  ::PostMessageW(HandlerWindow(), kTrayIconMessage, 0, WM_LBUTTONUP);
  ASSERT_EQ(::WaitForSingleObject(started.get(), kStartMs), WAIT_OBJECT_0);
  EXPECT_EQ(ReadFile(programs_ + L"config_started.txt"), expected);

  // doubleclick on again, applied with the options: now a double click opens it.
  ::DeleteFileW((programs_ + L"config_started.txt").c_str());
  WriteDword(HKEY_CURRENT_USER, kCommandCenterKey, L"doubleclick", 1);
  auto requester = StartRequester();
  EXPECT_TRUE(requester->Ask("send - 4 2", "reply ").has_value());
  ::PostMessageW(HandlerWindow(), kTrayIconMessage, 0, WM_LBUTTONDBLCLK);
  ASSERT_EQ(::WaitForSingleObject(started.get(), kStartMs), WAIT_OBJECT_0);
  EXPECT_EQ(ReadFile(programs_ + L"config_started.txt"), expected);
  ::DeleteFileW((programs_ + L"config_started.txt").c_str());
}

TEST_F(CenterProgram, DisplayChangesReachTheClientsAndTheServiceMessageCloses) {
  ChildProcess& center = StartCenter();
  ASSERT_TRUE(WaitRunning());
  auto client = StartMessengerClient();
  ASSERT_FALSE(HasFailure());
  const HWND handler = HandlerWindow();
  // The center's monitor model, made at start, is published for the hook libraries.
  const MonitorTableRead table = ReadMonitorTable(kMonitorDataMappingName);
  EXPECT_EQ(table.state, MonitorTableState::Read);
  EXPECT_FALSE(table.records.empty());

  ::SendMessageW(handler, WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
  EXPECT_TRUE(client->WaitFor("command - 82 -", kStartMs).has_value()) << client->Transcript();
  ::SendMessageW(handler, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_TRUE(client->WaitFor("command - 83 -", kStartMs).has_value()) << client->Transcript();

  ::PostMessageW(handler, ::RegisterWindowMessageW(kServiceMessageName), 64, 0);
  EXPECT_TRUE(client->WaitFor("unregistered", kStartMs).has_value()) << client->Transcript();
  EXPECT_EQ(center.WaitExit(kStartMs), 0u);
  EXPECT_FALSE(::IsWindow(handler));
  EXPECT_THAT(Log(), HasSubstr("ControlCenter;TCCApp;Finished. Uptime:"));
  EXPECT_EQ(ReadMonitorTable(kMonitorDataMappingName).state, MonitorTableState::Absent);
}

TEST_F(CenterProgram, ARegionOnlyForAWindowOfTheVerifiedSender) {
  StartCenter();
  ASSERT_TRUE(WaitRunning());
  auto sender = StartRequester();
  auto other = StartRequester();
  const std::string own = testing::Split(sender->Ask("window", "window ").value_or("window 0"))[1];
  const std::string foreign = testing::Split(other->Ask("window", "window ").value_or("window 0"))[1];

  EXPECT_TRUE(sender->Ask("region " + foreign + " 0 0 20 30", "reply ").has_value());
  EXPECT_TRUE(sender->Ask("region " + own + " 0 0 40 50", "reply ").has_value());
  // The region is set after the answer: poll the window with a deadline.
  std::string box;
  for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStartMs; ::Sleep(50)) {
    box = sender->Ask("box " + own, "box ").value_or("");
    if (box == "box 0 0 40 50") break;
  }
  EXPECT_EQ(box, "box 0 0 40 50");
  EXPECT_EQ(other->Ask("box " + foreign, "box "), "box none");
}


using testing::SendAsHookLibrary;

// The rules id the service mapping names once it is the wanted one (set from the handler
// window's thread after a verb's request was answered); the last one read otherwise.
std::uint32_t WaitForRulesId(const std::function<bool(std::uint32_t)>& wanted) {
  std::uint32_t id = 0;
  for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < kStartMs; ::Sleep(20)) {
    id = hook::ReadServiceMapping().value_or(ServiceMappingValues{}).rulesId;
    if (wanted(id)) break;
  }
  return id;
}

TEST_F(CenterProgram, LinesOfTheHookLibrariesReachTheLogWhileEventLoggingIsOn) {
  StartCenter();
  ASSERT_TRUE(WaitRunning());
  // The server calls the receiver while the sender waits: the line is there when it returns.
  ASSERT_TRUE(SendAsHookLibrary("EventLogger", 75, "0000ABCD;00000001;Extender;Attached\r\nForged;line"));
  EXPECT_THAT(Log(), ::testing::HasSubstr(";kzr;8.15.1;0000ABCD;00000001;Extender;Attached  Forged;line\r\n"));

  WriteDword(HKEY_CURRENT_USER, kEventLoggerKey, L"Enabled", 0);
  const std::string before = Log();
  ASSERT_TRUE(SendAsHookLibrary("EventLogger", 75, "0000ABCD;00000001;Extender;Unwanted"));
  EXPECT_EQ(Log(), before);
}

TEST_F(CenterProgram, PublishesItsRulesAndKeepsWhatTheHookLibrariesReport) {
  ChildProcess& center = Start(L"CadrelleCenter.exe", L"C \"" + config_ + L"\" -test_queries");
  ASSERT_TRUE(WaitRunning());
  auto client = StartMessengerClient();
  ASSERT_FALSE(HasFailure());

  // Published at start: the folder of the center's program, and rules a reader can walk.
  const ServiceMappingValues first = hook::ReadServiceMapping().value_or(ServiceMappingValues{});
  ASSERT_NE(first.rulesId, 0u);
  EXPECT_EQ(first.programFolder, programs_);
  EXPECT_TRUE(hook::TMappingWrapper(first.rulesId).Valid());
  win::Handle service(::OpenFileMappingW(FILE_MAP_READ, FALSE, kServiceMappingName));

  // A rule event and a hidden window of this process reach the window registry.
  const win::Window window(::CreateWindowExW(0, L"STATIC", L"Reported", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr,
                                             nullptr, nullptr, nullptr));
  TWindowInfo info;
  FillWindowInfo(window.get(), false, info);
  ASSERT_TRUE(SendAsHookLibrary("", 1, PackWindowInfo(info) + PackValues({"Reported rule", 2})));
  EXPECT_EQ(QueryWindowParam(window.get(), "window_rule_name"), "Reported rule");
  const std::wstring caption = L"Reported";
  ASSERT_TRUE(SendAsHookLibrary("UnhideWindow", 16, PackValues({PackedHandle(window.get()), "tray", caption})));
  EXPECT_EQ(QueryWindowParam(window.get(), "minimize_mode"), "tray");
  EXPECT_EQ(QueryWindowParam(window.get(), "unhide_caption"), "Reported");
  ASSERT_TRUE(SendAsHookLibrary("UnhideWindow", 17, PackValues({PackedHandle(window.get())})));
  EXPECT_EQ(QueryWindowParam(window.get(), "minimize_mode"), "<none>");

  // The rules saved (command 2 of the configuration program): a new publication, and every
  // client is told.
  auto requester = StartRequester();
  EXPECT_TRUE(requester->Ask("send ControlCenter 2 -", "reply ").has_value());
  ASSERT_TRUE(client->WaitFor("command plugins/RuleDispatcher 2 -", kStartMs).has_value()) << client->Transcript();
  const std::uint32_t second = hook::ReadServiceMapping().value_or(ServiceMappingValues{}).rulesId;
  EXPECT_EQ(second, first.rulesId + 1);
  EXPECT_FALSE(hook::TMappingWrapper(first.rulesId).Valid());

  // Suspended: no rules named; resumed: the same publication again; closed: withdrawn.
  EXPECT_EQ(RunVerb(L"SUSPEND"), 0u);
  EXPECT_EQ(WaitForRulesId([](std::uint32_t id) { return id == 0; }), 0u);
  EXPECT_EQ(RunVerb(L"RESUME"), 0u);
  EXPECT_EQ(WaitForRulesId([&](std::uint32_t id) { return id != 0; }), second);
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center.WaitExit(kStartMs), 0u);
  win::MappedView view(::MapViewOfFile(service.get(), FILE_MAP_READ, 0, 0, service_mapping::kSize));
  ASSERT_TRUE(view);
  EXPECT_EQ(ParseServiceMapping(view.get(), service_mapping::kSize)->rulesId, 0u);
}

TEST_F(CenterProgram, ANormalRunAnswersNoWindowRegistryQuery) {
  StartCenter();
  ASSERT_TRUE(WaitRunning());
  EXPECT_EQ(QueryWindowParam(::GetDesktopWindow(), "window_rule_name", 2000), "<no answer>");
}

// ---- the configuration verbs ----------------------------------------------------------------

// Waits for the error box of a verb (a topmost message box without owner) and answers it;
// its text, "<no box>" when none came.
std::string AnswerErrorBox(const wchar_t* caption, DWORD timeoutMs = kStartMs) {
  for (const ULONGLONG deadline = ::GetTickCount64() + timeoutMs; ::GetTickCount64() < deadline; ::Sleep(50)) {
    const HWND box = ::FindWindowW(L"#32770", caption);
    if (!box || !::IsWindowVisible(box)) continue;  // found before WM_INITDIALOG gave it its text
    wchar_t text[512] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 512);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    return WideToUtf8(text);
  }
  return "<no box>";
}

// True once the published rules hold the rule's name (the center that publishes them loaded it).
bool WaitForPublishedRule(const std::string& name) {
  const std::wstring wide = Utf8ToWide(name);
  const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  for (const ULONGLONG deadline = ::GetTickCount64() + kStartMs; ::GetTickCount64() < deadline; ::Sleep(50)) {
    const std::uint32_t id = hook::ReadServiceMapping().value_or(ServiceMappingValues{}).rulesId;
    if (id == 0) continue;
    hook::TMappingWrapper rules(id);
    if (!rules.Valid()) continue;
    const std::string bytes(static_cast<const char*>(rules.GetPointer()), rules.Size());
    if (bytes.find(name) != std::string::npos || bytes.find(utf16) != std::string::npos) return true;
  }
  return false;
}

void WriteRulesDocument(const std::wstring& folder, const std::string& ruleName) {
  std::ofstream(std::filesystem::path(folder + L"WindowRules.ini"), std::ios::binary | std::ios::trunc)
      << R"(<?xml version="1.0" encoding="UTF-8"?><BL><window_rules type="WINDOWRULES"><content>)"
      << "<window_rule name=\"" << ruleName << "\"><conditions><content><condition name=\"DefaultCondition\">"
      << "<criterions><content><criterion name=\"WINDOWCLASSNAMECRITERION\" criterion_text=\"BackupTestClass\"/>"
      << "</content></criterions></condition></content></conditions></window_rule></content></window_rules></BL>";
}

void WriteConfigFilesLocation(const std::wstring& folder) {
  const std::string bytes(reinterpret_cast<const char*>(folder.c_str()), (folder.size() + 1) * sizeof(wchar_t));
  WriteRaw({HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"}, std::to_string(REG_SZ) + ":" + bytes);
}

TEST_F(CenterProgram, BackupAndRestoreVerbsAndTheRestoringProcessBecomesTheCenter) {
  // The user's folder, where the verbs' own processes look.
  WriteConfigFilesLocation(config_);
  WriteRulesDocument(config_, "Backed up rule");
  const RegistryValue marker{HKEY_CURRENT_USER, kRegistryRoot, L"BackupMarker"};
  WriteDword(HKEY_CURRENT_USER, kRegistryRoot, L"BackupMarker", 1);
  const std::wstring archive = TempFolder(L"archives") + L"configuration.zip";
  EXPECT_EQ(RunVerb(L"BACKUP \"" + archive + L"\""), 0u);
  EXPECT_THAT(ReadFile(archive), HasSubstr("WindowRules.ini"));
  const std::string rules = ReadFile(config_ + L"WindowRules.ini");

  // A center runs with changed rules and options; RESTORE ends it and becomes the center.
  WriteRulesDocument(config_, "Changed rule");
  WriteDword(HKEY_CURRENT_USER, kRegistryRoot, L"BackupMarker", 2);
  ChildProcess& old = StartCenter();
  ASSERT_TRUE(WaitRunning());
  ASSERT_TRUE(WaitForPublishedRule("Changed rule"));
  ChildProcess& restorer = Start(L"CadrelleCenter.exe", L"RESTORE \"" + archive + L"\"");
  EXPECT_EQ(old.WaitExit(kStartMs), 0u);
  EXPECT_TRUE(WaitForPublishedRule("Backed up rule"));
  EXPECT_EQ(restorer.WaitExit(0), STILL_ACTIVE);
  EXPECT_EQ(ReadFile(config_ + L"WindowRules.ini"), rules);
  EXPECT_EQ(ReadDwordText(HKEY_CURRENT_USER, kRegistryRoot, L"BackupMarker"), "1");
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"), WideToUtf8(config_));

  // A damaged archive: the running center ends, the box tells, nothing changes, and the
  // process goes on as the center.
  const std::wstring damaged = RunRoot() + L"archives\\damaged.zip";
  std::ofstream(std::filesystem::path(damaged), std::ios::binary) << "PK damaged";
  WriteDword(HKEY_CURRENT_USER, kRegistryRoot, L"BackupMarker", 3);
  ChildProcess& second = Start(L"CadrelleCenter.exe", L"RESTORE \"" + damaged + L"\"");
  EXPECT_EQ(AnswerErrorBox(L"Error restoring the configuration"), "Cannot read archive contents");
  EXPECT_EQ(restorer.WaitExit(kStartMs), 0u);
  EXPECT_EQ(ReadFile(config_ + L"WindowRules.ini"), rules);
  EXPECT_EQ(ReadDwordText(HKEY_CURRENT_USER, kRegistryRoot, L"BackupMarker"), "3");
  EXPECT_TRUE(WaitForPublishedRule("Backed up rule"));
  EXPECT_EQ(second.WaitExit(0), STILL_ACTIVE);
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(second.WaitExit(kStartMs), 0u);

  // Without a running center the verb restores and ends.
  WriteRulesDocument(config_, "Changed again");
  EXPECT_EQ(RunVerb(L"RESTORE \"" + archive + L"\""), 0u);
  EXPECT_EQ(ReadFile(config_ + L"WindowRules.ini"), rules);
  EXPECT_EQ(ReadDwordText(HKEY_CURRENT_USER, kRegistryRoot, L"BackupMarker"), "1");
  WriteRaw(marker, {});
}

TEST_F(CenterProgram, ARestartOfTheCenterARestoreBecameRestoresNothingAgain) {
  WriteConfigFilesLocation(config_);
  WriteRulesDocument(config_, "Backed up rule");
  const std::wstring archive = TempFolder(L"archives") + L"configuration.zip";
  EXPECT_EQ(RunVerb(L"BACKUP \"" + archive + L"\""), 0u);
  ChildProcess& old = StartCenter();
  ASSERT_TRUE(WaitRunning());
  // The probe host is the center program with probe plug-ins: it can be made to start over.
  ChildProcess& probe = Start(L"center_probe_host.exe", L"RESTORE \"" + archive + L"\"");
  EXPECT_EQ(old.WaitExit(kStartMs), 0u);
  ASSERT_TRUE(probe.WaitFor("notify B 33", kStartMs).has_value()) << probe.Transcript();
  WriteRulesDocument(config_, "Changed after the restore");
  const std::string changed = ReadFile(config_ + L"WindowRules.ini");

  ::PostMessageW(HandlerWindow(), kProbeRestartMessage, 0, 0);
  EXPECT_TRUE(probe.WaitFor("notify B 3 -", kStartMs).has_value()) << probe.Transcript();
  ASSERT_TRUE(probe.WaitFor("notify B 33", kStartMs).has_value()) << probe.Transcript();
  EXPECT_EQ(probe.WaitExit(0), STILL_ACTIVE);
  EXPECT_EQ(ReadFile(config_ + L"WindowRules.ini"), changed);
}

TEST_F(CenterProgram, RestoreGivesUpOnACenterThatDoesNotEnd) {
  WriteConfigFilesLocation(config_);
  WriteRulesDocument(config_, "Backed up rule");
  const std::wstring archive = TempFolder(L"archives") + L"configuration.zip";
  EXPECT_EQ(RunVerb(L"BACKUP \"" + archive + L"\""), 0u);
  WriteRulesDocument(config_, "Changed rule");
  const std::string changed = ReadFile(config_ + L"WindowRules.ini");
  // This process holds the center's single-instance section and answers no command.
  SingleAppInstance instance(messenger::kCenterInstanceName);
  ASSERT_FALSE(instance.CheckAndRegister());
  ChildProcess& verb = Start(L"CadrelleCenter.exe", L"RESTORE \"" + archive + L"\"");
  EXPECT_EQ(AnswerErrorBox(L"Error restoring the configuration", kCenterEndWaitMs + kStartMs),
            "The running center did not end; nothing was restored.");
  EXPECT_EQ(verb.WaitExit(kStartMs), 0u);
  SingleAppInstance::ReleaseOwnedSection(messenger::kCenterInstanceName);
  EXPECT_EQ(ReadFile(config_ + L"WindowRules.ini"), changed);

  // A backup that cannot write its archive says so.
  ChildProcess& backup = Start(L"CadrelleCenter.exe", L"BACKUP \"" + RunRoot() + L"missing\\folder\\x.zip\"");
  EXPECT_THAT(AnswerErrorBox(L"Error backing up the configuration"), HasSubstr("Cannot create archive "));
  EXPECT_EQ(backup.WaitExit(kStartMs), 0u);
}

// ---- the hot-keys and preview service plug-ins of the real center ------------------------------

// The user's hot keys as options.ini holds them: differences from the built-in items.
void WriteHotkeyOptions(const std::wstring& folder, const std::string& toggle, const std::string& configure,
                        const std::string& unhide) {
  std::ofstream out{std::filesystem::path(folder + L"options.ini"), std::ios::binary | std::ios::trunc};
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Options template=\"OptionsPredefinedStructure\"><content><Options name=\"HotKeys\"><content>"
         "<object name=\"AltMinimize\" hotkey=\"0\"/><object name=\"ReapplyRule\" hotkey=\"0\"/>"
         "<object name=\"RunConfigurator\" hotkey=\""
      << configure << "\"/><object name=\"ShowUnhideMenu\" hotkey=\"" << unhide
      << "\"/><object name=\"ToggleCenter\" Enabled=\"-1\" hotkey=\"" << toggle
      << "\"/></content></Options></content></Options>\n";
}

TEST_F(CenterProgram, HotKeysSuspendResumeAndConfigureAndFollowAnOptionsReload) {
  win::Handle started(::CreateEventW(nullptr, FALSE, FALSE, L"Local\\CadrelleTestConfigStarted"));
  WriteHotkeyOptions(config_, "Ctrl+Alt+120", "Ctrl+Alt+121", "Ctrl+Alt+122");
  ChildProcess& center = StartCenter();
  ASSERT_TRUE(WaitRunning());
  ASSERT_FALSE(testing::IsFree("Ctrl+Alt+120")) << "the center holds ToggleCenter";
  ASSERT_FALSE(testing::IsFree("Ctrl+Alt+122")) << "the center holds ShowUnhideMenu";

  // ToggleCenter suspends, and pressed while suspended resumes.
  testing::PressCtrlAlt(VK_F9);
  ASSERT_TRUE(testing::PumpUntil([&] { return !IsRunningEventSet(); }, kStartMs));
  testing::PressCtrlAlt(VK_F9);
  ASSERT_TRUE(WaitRunning());

  // RunConfigurator starts the configuration program with the main window's context.
  ::DeleteFileW((programs_ + L"config_started.txt").c_str());
  testing::PressCtrlAlt(VK_F10);
  ASSERT_EQ(::WaitForSingleObject(started.get(), kStartMs), WAIT_OBJECT_0);
  EXPECT_THAT(ReadFile(programs_ + L"config_started.txt"), HasSubstr("args -ui_context \\MainWindowName=main_wnd"));
  ::DeleteFileW((programs_ + L"config_started.txt").c_str());

  // After the options are applied the new combination works and the old ones are free. The
  // center lets the old ones go only once the new ones are taken, so a probe of the new one
  // (which takes it for a moment) comes after the center took it, never in between.
  WriteHotkeyOptions(config_, "Ctrl+Alt+123", "0", "Ctrl+Alt+122");
  auto requester = StartRequester();
  EXPECT_TRUE(requester->Ask("send - 4 1", "reply ").has_value());
  ASSERT_TRUE(testing::PumpUntil(
      [] { return testing::IsFree("Ctrl+Alt+120") && testing::IsFree("Ctrl+Alt+121"); }, kStartMs));
  EXPECT_FALSE(testing::IsFree("Ctrl+Alt+122"));
  EXPECT_FALSE(testing::IsFree("Ctrl+Alt+123"));
  testing::PressCtrlAlt(VK_F12);
  ASSERT_TRUE(testing::PumpUntil([&] { return !IsRunningEventSet(); }, kStartMs));
  testing::PressCtrlAlt(VK_F12);
  ASSERT_TRUE(WaitRunning());

  // The center's atoms go with it.
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center.WaitExit(kStartMs), 0u);
  for (const char* text : {"Ctrl+Alt+120", "Ctrl+Alt+121", "Ctrl+Alt+122", "Ctrl+Alt+123"})
    EXPECT_EQ(::GlobalFindAtomW(HotkeyAtomName(text).c_str()), 0) << text;
}

TEST_F(CenterProgram, TheRealCenterServesPreviewRequestsOfAnotherProcess) {
  WriteDword(HKEY_CURRENT_USER, kPreviewServiceKey, L"Enabled", 1);
  StartCenter();
  ASSERT_TRUE(WaitRunning());
  HWND service = nullptr;
  ASSERT_TRUE(testing::PumpUntil([&] {
    service = ::FindWindowExA(HWND_MESSAGE, nullptr, kPreviewServiceWindowClass, nullptr);
    return service != nullptr;
  }, kStartMs));
  const auto send = [&](UINT message, HWND source, HWND preview = nullptr) {
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(service, message, reinterpret_cast<WPARAM>(source), reinterpret_cast<LPARAM>(preview),
                          SMTO_ABORTIFHUNG, 5000, &answer);
    return static_cast<LRESULT>(answer);
  };

  testing::PaintedWindow source(L"CadrelleProgramPreviewSource", 200, 100);
  win::Window preview = testing::PreviewWindow(200, 50);
  send(kPreviewSetWindow, source.get(), preview.get());
  send(kPreviewRequestUpdate, source.get());
  ASSERT_TRUE(testing::PumpUntil([&] { return send(kPreviewGetSize, source.get()) == MAKELONG(200, 100); },
                                 kStartMs))
      << std::hex << send(kPreviewGetSize, source.get());
  EXPECT_EQ(send(kPreviewHasSize, source.get()), 1);
  // The size of a valid capture came back: the center captured our window. Under Wine a
  // device context does not cross processes (the capture brings no WM_PRINT here, and what
  // the center draws into our window does not reach our process's copy of it), so the picture
  // and the paint are checked on their pixels in-process (preview_service_test.cpp); here the
  // service answers the paint.
  EXPECT_EQ(send(kPreviewPaint, source.get(), preview.get()), 1);
  win::Window empty(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(send(kPreviewGetSize, empty.get()), MAKELONG(50, 40));
  EXPECT_EQ(send(kPreviewHasSize, empty.get()), 0);
  // Another process's window is never painted into ours.
  EXPECT_EQ(send(kPreviewPaint, HandlerWindow(), preview.get()), 0);

  // The end of a move in another process reaches the center's out-of-context WinEvent hook
  // (so under Wine too): a window it has not captured yet is captured 2 seconds later.
  testing::PaintedWindow later(L"CadrelleProgramPreviewLater", 120, 60);
  EXPECT_NE(send(kPreviewGetSize, later.get()), MAKELONG(120, 60)) << "the bordered window's placement is larger";
  ::NotifyWinEvent(EVENT_SYSTEM_MOVESIZEEND, later.get(), OBJID_WINDOW, CHILDID_SELF);
  EXPECT_TRUE(testing::PumpUntil([&] { return send(kPreviewGetSize, later.get()) == MAKELONG(120, 60); }, kStartMs));

  // Suspended, the center offers no service.
  EXPECT_EQ(RunVerb(L"SUSPEND"), 0u);
  EXPECT_TRUE(testing::PumpUntil([] {
    return ::FindWindowExA(HWND_MESSAGE, nullptr, kPreviewServiceWindowClass, nullptr) == nullptr;
  }, kStartMs));
}

// ---- the tray menu ----------------------------------------------------------------------------

// The automatic update check on its timer (shortened by the test switch) asks the server, and
// a failed one is asked again after the retry delay (shortened as well). The tray's "Check for
// updates" opens the check's dialog; "About..." opens the About box, whose button starts a
// check owned by the box.
TEST_F(CenterProgram, UpdateChecksComeOnTheTimerAndFromTheTrayMenu) {
  testing::HttpTestServer server([](const testing::HttpRequest&) {
    testing::HttpReply reply;
    reply.status = 404;
    reply.reason = "Not Found";
    return reply;
  });
  ASSERT_TRUE(server.Listening());
  const std::wstring folder = Utf8ToWide(server.Url("/"));
  WriteRaw({HKEY_LOCAL_MACHINE, kRegistryRoot, L"UpdateServer"},
           std::to_string(REG_SZ) + ":" +
               std::string(reinterpret_cast<const char*>(folder.c_str()), (folder.size() + 1) * sizeof(wchar_t)));
  ChildProcess& center = Start(L"CadrelleCenter.exe", L"C \"" + config_ + L"\" -test_update_check_ms=200");
  ASSERT_TRUE(WaitRunning());
  ASSERT_TRUE(server.WaitForRequests(2)) << "the check and its retry";
  for (const auto& request : server.Requests())
    EXPECT_EQ(request.target, "/checkupdates2.php?product=kzr&version=8.15.1&mode=auto");

  // A dialog is found by its caption from its creation on, before WM_INITDIALOG chose its buttons;
  // the dialog box shows it only after that, so what it shows is read once it shows.
  const auto centerWindow = [&](const wchar_t* caption) {
    HWND found = nullptr;
    testing::PumpUntil([&] {
      found = ::FindWindowW(L"#32770", caption);
      return found != nullptr && ::IsWindowVisible(found);
    }, kStartMs);
    DWORD process = 0;
    ::GetWindowThreadProcessId(found, &process);
    EXPECT_EQ(process, center.Pid()) << WideToUtf8(caption);
    return found;
  };
  const auto closeWindow = [](HWND window) {
    ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(testing::PumpUntil([&] { return !::IsWindow(window); }, kStartMs));
  };
  const auto manualQueries = [&] {
    int count = 0;
    for (const auto& request : server.Requests()) count += request.target.find("&mode=manual") != std::string::npos;
    return count;
  };

  ::PostMessageW(HandlerWindow(), WM_COMMAND, kCommandCheckForUpdates, 0);
  HWND dialog = centerWindow(L"Checking for updates");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, 1003))) << "the center's dialog opens the update options";
  EXPECT_TRUE(testing::PumpUntil([&] { return manualQueries() == 1; }, kStartMs));
  closeWindow(dialog);

  ::PostMessageW(HandlerWindow(), WM_COMMAND, kCommandAbout, 0);
  const HWND about = centerWindow(L"About Cadrelle");
  ASSERT_TRUE(about);
  ::PostMessageW(about, WM_COMMAND, 1008, 0);
  dialog = centerWindow(L"Checking for updates");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(::GetWindow(dialog, GW_OWNER), about);
  EXPECT_TRUE(testing::PumpUntil([&] { return manualQueries() == 2; }, kStartMs));
  closeWindow(dialog);
  closeWindow(about);
}

// The center runs in the tests' virtual desktop, where its menus take the keyboard; a thread of
// this test joins that desktop (it makes no window) to find the center's windows there and type.
TEST_F(CenterProgram, TheTrayMenuOpensOnARightClickAndChoosesByKeys) {
  ChildProcess& center = Start(L"CadrelleCenter.exe", L"C \"" + config_ + L"\"", programs_, testing::kTestDesktopName);
  ASSERT_TRUE(WaitRunning());
  std::thread driver([&] {
    ASSERT_TRUE(testing::JoinTestDesktop());
    const HWND handler = HandlerWindow();
    ASSERT_TRUE(handler);
    const auto rightClick = [handler] {
      return ::PostMessageW(handler, kTrayIconMessage, 0, WM_RBUTTONDOWN) &&
             ::PostMessageW(handler, kTrayIconMessage, 0, WM_RBUTTONUP);
    };

    // The unhide menu opens at the cursor on command 1009 (the hot key "ShowUnhideMenu").
    // Well inside the desktop, so the menu opens at the cursor instead of being moved to fit.
    ASSERT_TRUE(testing::MouseTo(POINT{200, 150}));
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::PostMessageW(handler, WM_COMMAND, 1009, 0);
    ASSERT_TRUE(testing::PumpUntil([] { return test::ShownMenuWindow() != nullptr; }, 10000));
    RECT unhide{};
    ::GetWindowRect(test::ShownMenuWindow(), &unhide);
    // The system moves a menu that would leave the screen: one of its corners is at the cursor.
    EXPECT_TRUE(unhide.left == cursor.x || unhide.right == cursor.x) << unhide.left << " " << cursor.x;
    EXPECT_TRUE(unhide.top == cursor.y || unhide.bottom == cursor.y) << unhide.top << " " << cursor.y;
    test::SendKeys({VK_ESCAPE});
    ASSERT_TRUE(testing::PumpUntil([] { return test::ShownMenuWindow() == nullptr; }, 10000));

    // The tray menu ends with Pause, Exit and Configure: typed Up from the bottom.
    EXPECT_TRUE(test::ChooseByKeys(rightClick, {VK_UP, VK_UP, VK_UP, VK_RETURN}, [&] { return !IsRunningEventSet(); }));
    EXPECT_TRUE(
        test::ChooseByKeys(rightClick, {VK_UP, VK_UP, VK_RETURN}, [&] { return center.WaitExit(0) != STILL_ACTIVE; }));
  });
  driver.join();
  EXPECT_THAT(Log(), HasSubstr("ControlCenter;TCCApp;Suspended"));
  EXPECT_EQ(center.WaitExit(kStartMs), 0u) << center.Transcript();
  EXPECT_THAT(Log(), HasSubstr("ControlCenter;TCCApp;Finished"));
}

}  // namespace
}  // namespace cadrelle::center

// The configuration program as a process: where it keeps its settings, its command line, one
// running copy, unload, restart and a pass that breaks off. The real CadrelleConfig.exe where
// the program ends before its application object runs; the run routine with the stand-in UI
// root (config_program_host) where it must run and be ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "center/core/handler_window_ids.h"
#include "config/app/config_app.h"
#include "config/tests/config_program_fixture.h"
#include "config/tests/file_text.h"
#include "config/tests/stand_in_ui.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/single_instance.h"
#include "foundation/backup/configuration_backup.h"
#include "hookengine/rules/mapping_wrapper.h"
#include "support/publication/service_mapping.h"
#include "support/win/unique_handle.h"
#include "foundation/base/registry_routines.h"
#include "foundation/lock/file_system_security.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/pump.h"
#include "support/text/encoding.h"

namespace cadrelle::config {
namespace {

using cadrelle::testing::ChildProcess;
using testing::ConfigProgram;
using testing::ConfigProgramWithCenter;
using testing::Exists;
using testing::ReadFileText;
using testing::ShownWindowOf;
using testing::TempFolder;
using testing::WriteFileText;

TEST_F(ConfigProgram, TheRegistryChoosesTheSettingsFolderAndMissingFilesAreCopiedThere) {
  const std::wstring user = GetUserAppDataFolder();
  const std::wstring common = GetCommonAppDataFolder();
  ASSERT_FALSE(user.empty());
  ASSERT_FALSE(common.empty());
  struct Case {
    const char* what;
    std::optional<std::wstring> location;
    std::wstring folder;
  };
  const std::wstring missingFolder = TempFolder(L"nowhere");
  const std::vector<Case> cases = {
      {"program folder", std::wstring(L"1"), program_},
      {"common data", std::wstring(L"2"), common},
      {"user data", std::wstring(L"3"), user},
      {"missing value", std::nullopt, user},
      {"own folder", config_, config_},
      {"own folder that does not exist", missingFolder, user},
  };
  WriteFileText(program_ + L"WindowRules.ini", "<BL from=\"program\"/>");
  WriteFileText(program_ + L"Options.ini", "<Options from=\"program\"/>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::wstring& folder : {user, common, config_})
      for (const wchar_t* file : {L"WindowRules.ini", L"Options.ini", L"UIPreferences.ini"})
        if (folder != program_) ::DeleteFileW((folder + file).c_str());
    if (c.location)
      SetLocation(*c.location);
    else
      RegistryDeleteValue(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation");
    // The user's own options are never replaced by the program folder's.
    if (c.folder != program_) WriteFileText(c.folder + L"Options.ini", "<Options from=\"user\"/>");

    EXPECT_EQ(RunToEnd(L"CadrelleConfig.exe", L"unload"), 0u);
    EXPECT_EQ(ReadFileText(c.folder + L"WindowRules.ini"), "<BL from=\"program\"/>");
    EXPECT_EQ(ReadFileText(c.folder + L"Options.ini"),
              c.folder == program_ ? "<Options from=\"program\"/>" : "<Options from=\"user\"/>");
    // Nothing goes anywhere else.
    for (const std::wstring& other : {user, common, config_})
      if (other != c.folder) {
        EXPECT_FALSE(Exists(other + L"WindowRules.ini")) << WideToUtf8(other);
      }
  }
  for (const std::wstring& folder : {user, common})
    for (const wchar_t* file : {L"WindowRules.ini", L"Options.ini"}) ::DeleteFileW((folder + file).c_str());
}

TEST_F(ConfigProgram, ImportWithAFileAsksAndEndsAndAloneRuns) {
  const std::wstring out = config_ + L"out.ini";
  WriteFileText(config_ + L"import.ini",
                "<BL><window_rules><content><window_rule name=\"Calc\"/></content></window_rules></BL>");
  struct Case {
    const char* what;
    WORD button;
    bool written;
  };
  for (const Case& c : {Case{"Cancel", IDCANCEL, false}, Case{"Import", IDOK, true}}) {
    SCOPED_TRACE(c.what);
    ::DeleteFileW(out.c_str());
    ChildProcess program;
    ASSERT_TRUE(program.Start(program_ + L"CadrelleConfig.exe", L"-import \"" + config_ + L"import.ini\" \"" + out + L"\""));
    HWND form = nullptr;
    ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return (form = ShownWindowOf(program.Pid(), L"Import Window Rules")); }));
    ::PostMessageW(form, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
    if (!c.written) {
      HWND box = nullptr;
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return (box = ShownWindowOf(program.Pid(), L"Import canceled")); }));
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(program.WaitExit(30000), 0u);
    EXPECT_EQ(Exists(out), c.written);
    if (c.written) {
      EXPECT_NE(ReadFileText(out).find("name=\"Calc\""), std::string::npos) << ReadFileText(out);
    }
  }
  ::DeleteFileW(out.c_str());
  EXPECT_EQ(RunToEnd(L"CadrelleConfig.exe", L"-IMPORT \"" + config_ + L"missing.ini\" x"), 0u);
  EXPECT_FALSE(Exists(config_ + L"x"));

  auto host = StartHost(L"-import");
  ASSERT_TRUE(host->WaitFor("run 1 ").has_value()) << host->Transcript();
  PostToHost(*host, testing::kStandInEnd);
  EXPECT_EQ(host->WaitFor("ended ").value_or(""), "ended 0");
  EXPECT_EQ(host->WaitExit(), 0u);
}

TEST_F(ConfigProgram, ASecondStartBringsTheFirstForwardAndUnloadEndsIt) {
  auto first = StartHost();
  ASSERT_TRUE(first->WaitFor("run 1 ").has_value()) << first->Transcript();

  auto second = StartHost();
  EXPECT_EQ(second->WaitExit(30000), 0u);
  EXPECT_EQ(second->Count("run "), 0) << second->Transcript();
  EXPECT_TRUE(first->WaitFor("windows-walked").has_value());

  // Lower case, as a user types it; the real program ends the stand-in's copy and itself.
  EXPECT_EQ(RunToEnd(L"CadrelleConfig.exe", L"unload"), 0u);
  EXPECT_TRUE(first->WaitFor("loop-ended 1").has_value()) << first->Transcript();
  EXPECT_EQ(first->WaitFor("ended ").value_or(""), "ended 0");
  EXPECT_EQ(first->WaitExit(), 0u);
  // Nothing runs now: unload finds nobody and ends.
  EXPECT_EQ(RunToEnd(L"CadrelleConfig.exe", L"UNLOAD"), 0u);
}

TEST_F(ConfigProgram, ARestartBuildsAFreshTreeWithTheSameCommandLine) {
  // The program resolves its documents against the settings folder, never by changing the
  // current folder: every pass runs in the folder it was started in.
  wchar_t started[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, started);
  const std::string folder = " folder=" + WideToUtf8(started);
  ASSERT_NE(std::wstring(started), config_);
  struct Case {
    std::wstring args;
    std::string run;
  };
  for (const Case& c : {Case{L"-translate", "translate=1 context="},
                        Case{L"-ui_context \\MainWindowName=main_wnd", "translate=0 context=\\MainWindowName=main_wnd"},
                        Case{L"-ui_context", "translate=0 context= "}}) {
    SCOPED_TRACE(WideToUtf8(c.args));
    ::DeleteFileW((config_ + L"ConfigEvents.log").c_str());
    auto host = StartHost(c.args);
    const std::string first = host->WaitFor("run 1 ").value_or("");
    EXPECT_NE(first.find(c.run), std::string::npos) << first;
    EXPECT_NE(first.find(folder), std::string::npos) << first;
    PostToHost(*host, testing::kStandInRestart);
    ASSERT_TRUE(host->WaitFor("loop-ended 1").has_value()) << host->Transcript();
    const std::string second = host->WaitFor("run 2 ").value_or("");
    EXPECT_NE(second.find(c.run), std::string::npos) << second;
    EXPECT_NE(second.find(folder), std::string::npos) << second;
    // The first pass's tree was taken down before the second was built.
    EXPECT_EQ(CountInLog("TCBApp;App;Started"), 2);
    EXPECT_EQ(CountInLog("TCBApp;App;Finished;Uptime: 0d "), 1);
    PostToHost(*host, testing::kStandInEnd);
    EXPECT_EQ(host->WaitFor("ended ").value_or(""), "ended 0");
    EXPECT_EQ(CountInLog("TCBApp;App;Finished;Uptime: 0d "), 2);
  }
}

// A pass that breaks off, on a settings file that does not read or on an error inside it: the
// error box says what happened, the log has it, the program ends with an error code and
// nothing is saved over the file.
TEST_F(ConfigProgram, APassThatBreaksOffIsReportedAndEndsWithAnError) {
  const std::string truncated = "<?xml version=\"1.0\"?>\r\n<BL><window_rules><content><window_rule name=\"Mi";
  struct Case {
    const char* what;
    std::string rules;  // WindowRules.ini ("" for none)
    std::wstring args;
    std::string boxNames;
    std::string logged;
    int runs;
  };
  const Case cases[] = {
      {"a rules file that does not read", truncated, L"", "WindowRules.ini", "UI;model document;Error;", 0},
      {"an error inside the pass", "", L"-ui_context \\StandInFault=broken", "broken", "UI;RunApplication;Error;broken",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileW((config_ + L"ConfigEvents.log").c_str());
    ::DeleteFileW((config_ + L"WindowRules.ini").c_str());
    if (!c.rules.empty()) WriteFileText(config_ + L"WindowRules.ini", c.rules);
    auto host = StartHost(c.args);
    const std::string box = host->WaitFor("errorbox ").value_or("");
    EXPECT_NE(box.find(c.boxNames), std::string::npos) << host->Transcript();
    EXPECT_EQ(host->WaitFor("ended ").value_or(""), "ended 1");
    EXPECT_EQ(host->WaitExit(), 1u);
    EXPECT_EQ(host->Count("run "), c.runs);
    if (!c.rules.empty()) {
      EXPECT_EQ(ReadFileText(config_ + L"WindowRules.ini"), c.rules);
    }
    EXPECT_EQ(CountInLog(c.logged), 1) << ReadFileText(config_ + L"ConfigEvents.log");
  }
}

// ------------------------------------------------------------------ with the real center

TEST_F(ConfigProgramWithCenter, ARuleRequestStartsTheProgramWhichOpensTheRuleOnceAndAppliesIt) {
  const std::string window = requester_.Ask("window", "window ").value_or("").substr(7);
  ASSERT_FALSE(window.empty());
  const std::string alias = "open single_settings_window_requester ";

  // "The rule of this window": the center starts the program with a context that names no
  // window; the program asks for the request and opens a new rule named after the caption.
  ASSERT_TRUE(requester_.Ask("rule 6 " + window, "reply ").has_value()) << requester_.Transcript();
  ASSERT_TRUE(WaitForReport(alias)) << ReadFileText(config_ + L"StandInUI.log");
  EXPECT_EQ(Reports().front(), "run 1 translate=0 context=\\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined- tree=" +
                                   Reports().front().substr(Reports().front().find("tree=") + 5));

  // Again: the running program is woken, asks again, finds the rule it made and its window.
  ASSERT_TRUE(requester_.Ask("rule 6 " + window, "reply ").has_value()) << requester_.Transcript();
  ASSERT_TRUE(WaitForReport("windows-walked"));
  ASSERT_TRUE(WaitForReport("found single_settings_window_requester"));
  // The center's request carries the bring-to-front bit.
  ASSERT_TRUE(WaitForReport("front single_settings_window_requester"));
  EXPECT_EQ(CountReports("open "), 1);
  // The program took the request: the center keeps none after it.
  EXPECT_EQ(requester_.Ask("send ControlCenter 12 -", "reply ").value_or(""), "reply -");

  // Apply: the rules file holds the rule, and the center publishes the rules anew.
  const std::uint32_t before = RulesId();
  ASSERT_NE(before, 0u);
  ::PostMessageW(::FindWindowW(testing::kStandInControlClass, nullptr), testing::kStandInApply, 0, 0);
  ASSERT_TRUE(WaitForReport("applied"));
  EXPECT_NE(ReadFileText(config_ + L"WindowRules.ini").find("name=\"requester\""), std::string::npos);
  EXPECT_EQ(RulesIdAfter(before), before + 1);

  // "Exclude this window": the exclusion starts with the matching rule's criteria, the rule is
  // switched off, and both reach the rules file with the next Apply.
  ASSERT_TRUE(requester_.Ask("rule 13 " + window, "reply ").has_value()) << requester_.Transcript();
  ASSERT_TRUE(WaitForReport("found single_settings_window_requester", 2));
  ::PostMessageW(::FindWindowW(testing::kStandInControlClass, nullptr), testing::kStandInApply, 0, 0);
  ASSERT_TRUE(WaitForReport("applied", 2));
  const std::string rules = ReadFileText(config_ + L"WindowRules.ini");
  EXPECT_NE(rules.find("<condition name=\"requester\""), std::string::npos) << rules;
  EXPECT_NE(rules.find("<window_rule name=\"requester\" type=\"WINDOWRULE\"><params><param name=\"Enabled\">0</param>"),
            std::string::npos)
      << rules;

  // The center's "Configure" (a click on its icon) shows the main window in the running copy.
  ::PostMessageW(::FindWindowW(kCenterHandlerClassName, L"Cadrelle"), center::kTrayIconMessage, 0, WM_LBUTTONUP);
  ASSERT_TRUE(WaitForReport("open main_wnd")) << ReadFileText(config_ + L"StandInUI.log");
  EXPECT_EQ(CountReports("run "), 1);
}

// A program without a window (as a rule request's start leaves it when the center has none)
// whose loop ended; the stand-in holds its pass there, and the center hands it a new rule for
// the requester's window "Late" meanwhile.
class LateRequest : public ConfigProgramWithCenter {
 protected:
  void HandOverAsTheLoopEnds() {
    const std::string late = requester_.Ask("window Late", "window ").value_or("").substr(7);
    ASSERT_FALSE(late.empty());
    window_ = late;
    host_ = StartHost(L"-ui_context \"\\MainWindowName=-undefined-\"");
    ASSERT_TRUE(host_->WaitFor("run 1 ").has_value()) << host_->Transcript();
    fence_.reset(::CreateEventW(nullptr, TRUE, FALSE, testing::kStandInEndFence));
    ASSERT_TRUE(fence_);
    PostToHost(*host_, testing::kStandInEnd);
    ASSERT_TRUE(host_->WaitFor("loop-ended 1").has_value()) << host_->Transcript();
    ASSERT_TRUE(requester_.Ask("rule 5 " + window_, "reply ").has_value()) << requester_.Transcript();
  }

  std::string window_;
  std::unique_ptr<ChildProcess> host_;
  win::Handle fence_;
};

// The program that was about to end takes the request: it opens the window, runs on, and
// serves the next request too.
TEST_F(LateRequest, TheProgramWhoseLoopEndedOpensItsWindowAndRunsOn) {
  HandOverAsTheLoopEnds();
  ASSERT_FALSE(HasFatalFailure());
  ::SetEvent(fence_.get());
  ASSERT_TRUE(host_->WaitFor("open single_settings_window_Late").has_value())
      << "the request went with the program\n" << host_->Transcript();
  SingleAppInstance guard(messenger::kConfigInstanceName);
  EXPECT_TRUE(guard.IsAnotherInstanceRunning());
  EXPECT_EQ(guard.LastRecord().ownerProcessId, ::GetProcessId(host_->Process())) << "the guard went with the end";
  // Still the program of the session: the next request reaches it and finds the window.
  ASSERT_TRUE(requester_.Ask("rule 6 " + window_, "reply ").has_value()) << requester_.Transcript();
  EXPECT_TRUE(host_->WaitFor("found single_settings_window_Late").has_value())
      << host_->Transcript() << ReadFileText(config_ + L"ConfigEvents.log") << ReadFileText(config_ + L"StandInUI.log");
  EXPECT_EQ(::WaitForSingleObject(host_->Process(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(host_->Count("run "), 1);
}

// The program ends without fetching it (here it is ended while its pass is held): the center,
// which keeps the request, starts a new program for it.
TEST_F(LateRequest, ARequestThatTheProgramNeverFetchedGoesToANewProgram) {
  HandOverAsTheLoopEnds();
  ASSERT_FALSE(HasFatalFailure());
  host_->Kill();
  // The next program's own pass is not held.
  ::SetEvent(fence_.get());
  EXPECT_TRUE(WaitForReport("open single_settings_window_Late")) << "the request was lost with the program\n"
                                                                << ReadFileText(config_ + L"StandInUI.log");
  EXPECT_EQ(CountReports("run "), 2);
}

struct VisibleWindows {
  DWORD process;
  int count = 0;
};

BOOL CALLBACK CountVisibleWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<VisibleWindows*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->process && ::IsWindowVisible(window)) ++search->count;
  return TRUE;
}

// The program itself, with its UI root and model windows: the center's request opens the rule's
// window, and its "Configure" the main window, in the copy that runs.
TEST_F(ConfigProgramWithCenter, TheProgramItselfOpensItsWindowsForTheCenter) {
  ASSERT_TRUE(::CopyFileW((cadrelle::testing::ProgramFolder() + L"CadrelleConfig.exe").c_str(),
                          (program_ + L"CadrelleConfig.exe").c_str(), FALSE));
  const std::string window = requester_.Ask("window", "window ").value_or("").substr(7);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(requester_.Ask("rule 6 " + window, "reply ").has_value()) << requester_.Transcript();
  const auto logged = [&](const char* line) {
    return cadrelle::testing::PumpUntil([&] { return CountInLog(line) > 0; }, kStartMs);
  };
  ASSERT_TRUE(logged("window;single_settings_window;Open")) << ReadFileText(config_ + L"ConfigEvents.log");
  DWORD configuration = 0;
  ::GetWindowThreadProcessId(::FindWindowA(kConfigHandlerWindowClass, kConfigHandlerWindowTitle), &configuration);
  ASSERT_NE(configuration, 0u);
  // The window shows: a visible top-level window of the program (the line is written as it
  // opens, before its form shows).
  EXPECT_TRUE(cadrelle::testing::PumpUntil(
      [&] {
        VisibleWindows search{configuration};
        ::EnumWindows(&CountVisibleWindow, reinterpret_cast<LPARAM>(&search));
        return search.count > 0;
      },
      kStartMs));

  ::PostMessageW(::FindWindowW(kCenterHandlerClassName, L"Cadrelle"), center::kTrayIconMessage, 0, WM_LBUTTONUP);
  ASSERT_TRUE(logged("window;main_wnd;Open")) << ReadFileText(config_ + L"ConfigEvents.log");
  EXPECT_EQ(CountInLog("TCBApp;App;Started"), 1);
}

// The commands that control the center, against the real center beside them: suspend and
// resume switch it and the command's variant, unload ends it, then suspend is disabled and load
// starts the center of the program's own folder again.
TEST_F(ConfigProgramWithCenter, CenterCommandsSuspendResumeUnloadAndLoadTheRealCenter) {
  ASSERT_TRUE(::CopyFileW((cadrelle::testing::ProgramFolder() + L"center_command_runner.exe").c_str(),
                          (program_ + L"center_command_runner.exe").c_str(), FALSE));
  ChildProcess runner;
  ASSERT_TRUE(runner.Start(program_ + L"center_command_runner.exe"));
  ASSERT_TRUE(runner.WaitFor("ready").has_value()) << runner.Transcript();
  constexpr char kSuspend[] = "uisuspendresumecentercommand", kLoad[] = "uiloadunloadcentercommand";
  auto shown = [&](const std::string& type) {
    return runner.Ask("update " + type, "shown ", kStartMs).value_or(runner.Transcript());
  };
  auto execute = [&](const std::string& type) {
    EXPECT_EQ(runner.Ask("execute " + type, "executed ", kStartMs).value_or(runner.Transcript()), "executed -1");
  };
  auto running = [&] { return ::WaitForSingleObject(running_.get(), 0) == WAIT_OBJECT_0; };

  EXPECT_EQ(shown(kSuspend), "shown suspend 1 -1");
  execute(kSuspend);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return !running(); }, kStartMs));
  EXPECT_EQ(shown(kSuspend), "shown resume 1 -1");
  execute(kSuspend);
  ASSERT_EQ(::WaitForSingleObject(running_.get(), kStartMs), WAIT_OBJECT_0);
  EXPECT_EQ(shown(kSuspend), "shown suspend 1 -1");

  EXPECT_EQ(shown(kLoad), "shown unload 1 -1");
  execute(kLoad);
  ASSERT_NE(center_.WaitExit(kStartMs), static_cast<DWORD>(STILL_ACTIVE));
  ASSERT_TRUE(cadrelle::testing::PumpUntil([] { return !IsCenterInstanceActive(); }, kStartMs));
  const std::string without = shown(kSuspend);
  EXPECT_EQ(without.substr(without.size() - 5), " 0 -1") << without;  // disabled
  EXPECT_EQ(shown(kLoad), "shown load 1 -1");
  execute(kLoad);
  ASSERT_EQ(::WaitForSingleObject(running_.get(), kStartMs), WAIT_OBJECT_0);
  ASSERT_TRUE(cadrelle::testing::PumpUntil([] { return IsCenterInstanceActive(); }, kStartMs));
  EXPECT_EQ(shown(kLoad), "shown unload 1 -1");
  runner.Close();
}

// "Restore" beside the real center: the program stops the center, puts the archive's files
// back, starts the center of its own folder again (a new process) and builds its tree anew
// from the restored rules, with its windows closed.
TEST_F(ConfigProgramWithCenter, RestoreStopsAndRestartsTheRealCenterAndRebuildsTheTreeFromTheArchive) {
  const auto rules = [](const char* name) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BL version=\"8.15.1\"><window_rules><content>"
                       "<window_rule name=\"") +
           name + "\"/></content></window_rules></BL>\r\n";
  };
  WriteFileText(config_ + L"WindowRules.ini", rules("Saved"));
  const std::wstring archive = TempFolder(L"archive") + L"backup.zip";
  ::CreateDirectoryW(TempFolder(L"archive").c_str(), nullptr);
  std::wstring error;
  ConfigurationPlace place;
  place.configFolder = config_;
  place.programFolder = program_;
  ASSERT_TRUE(BackupConfiguration(kProductAbbreviation, archive, error, false, {}, false, place)) << WideToUtf8(error);
  WriteFileText(config_ + L"WindowRules.ini", rules("Later"));

  auto host = StartHost(L"-ui_context \\MainWindowName=main_wnd");
  ASSERT_TRUE(host->WaitFor("run 1 ").has_value()) << host->Transcript();
  EXPECT_EQ(host->WaitFor("rules").value_or(""), "rules Later");
  const DWORD oldCenter = ::GetProcessId(center_.Process());

  const HWND control = ::FindWindowW(testing::kStandInControlClass, std::to_wstring(host->Pid()).c_str());
  ASSERT_TRUE(control);
  COPYDATASTRUCT data{testing::kStandInRestoreData, static_cast<DWORD>(archive.size() * sizeof(wchar_t)),
                      const_cast<wchar_t*>(archive.data())};
  ASSERT_TRUE(::SendMessageW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));

  // The old center ended before anything changed; a new one runs from the program folder.
  EXPECT_NE(center_.WaitExit(kStartMs), static_cast<DWORD>(STILL_ACTIVE));
  ASSERT_TRUE(host->WaitFor("restored", kStartMs).has_value()) << host->Transcript();
  EXPECT_EQ(host->Count("errorbox "), 0) << host->Transcript();
  EXPECT_TRUE(host->WaitFor("closed main_wnd silent").has_value()) << host->Transcript();
  EXPECT_EQ(ReadFileText(config_ + L"WindowRules.ini"), rules("Saved"));
  DWORD newCenter = 0;
  ASSERT_TRUE(cadrelle::testing::PumpUntil(
      [&] {
        newCenter = 0;
        if (const HWND handler = ::FindWindowW(kCenterHandlerClassName, L"Cadrelle"))
          ::GetWindowThreadProcessId(handler, &newCenter);
        return newCenter != 0 && newCenter != oldCenter && IsCenterInstanceActive();
      },
      kStartMs));
  const win::Handle process{::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, newCenter)};
  ASSERT_TRUE(process);
  wchar_t image[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  ASSERT_TRUE(::QueryFullProcessImageNameW(process.get(), 0, image, &length));
  EXPECT_EQ(_wcsicmp(image, (program_ + L"CadrelleCenter.exe").c_str()), 0) << WideToUtf8(image);

  // The loop ended with the last window; the next pass loads the restored rules.
  ASSERT_TRUE(host->WaitFor("loop-ended 1").has_value()) << host->Transcript();
  ASSERT_TRUE(host->WaitFor("run 2 ").has_value()) << host->Transcript();
  EXPECT_EQ(host->WaitFor("rules").value_or(""), "rules Saved");
}

}  // namespace
}  // namespace cadrelle::config

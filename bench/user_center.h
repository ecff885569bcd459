#pragma once
// The real center as a new user runs it, for the program-start benchmark's new-user mode: the
// 64-bit tree's CadrelleCenter.exe, CadrelleConfig.exe, kzremb64.dll and pcre64.dll laid out in
// a program folder as `make run` lays it out (tools/demo/demo_setup.h), with the built-in
// default skin, the registry values of a quiet start, and one configuration folder per
// condition, on a Wine virtual desktop with a taskbar. The conditions: no system at all; the
// center as installed (no rule document: the built-in default rule takes every window); the
// center with nothing for the programs (the default rule switched off, no rules); and the
// center with the user's rule document.
//
// The center refuses to start while a process of its Wine session holds a hook library of its
// name from another folder, so this runs in a Wine prefix of its own (bench/new_user.sh), and a
// library of another build (figures before and after a change) needs a Wine session of its own.
#include <windows.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/hook_conditions.h"
#include "foundation/app/app_routines.h"
#include "foundation/base/whole_file.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/win/unique_handle.h"
#include "tools/demo/demo_setup.h"
#include "tools/demo/tests/demo_desktop.h"

namespace cadrelle::bench {

enum class UserCondition { NoSystem, CenterAsInstalled, CenterNothingPublished, UserRule };

// In the order of a round: each center condition starts a center of its own.
inline constexpr UserCondition kUserConditions[] = {UserCondition::NoSystem, UserCondition::CenterAsInstalled,
                                                    UserCondition::CenterNothingPublished, UserCondition::UserRule};

inline const char* UserConditionName(UserCondition condition) {
  switch (condition) {
    case UserCondition::NoSystem: return "no system";
    case UserCondition::CenterAsInstalled: return "center as installed (default rule)";
    case UserCondition::CenterNothingPublished: return "center, no rules (default rule off)";
    case UserCondition::UserRule: return "center, the user's rule";
  }
  return "?";
}

// The proof that the library worked in the program under the condition, as the stand-in
// center's conditions give it: the default rule and the user's rule attach an extender to the
// main window, a center with nothing for the program sees its client.
inline bool UserLibraryWorked(UserCondition condition, DWORD pid, HWND window) {
  switch (condition) {
    case UserCondition::CenterAsInstalled:
    case UserCondition::UserRule: return LibraryWorked(HookCondition::RuleAttached, pid, window, false);
    case UserCondition::CenterNothingPublished:
      return LibraryWorked(HookCondition::CenterWithoutRules, pid, window, false);
    default: return true;
  }
}

// The desktop the benchmark's programs start on: as `make run` makes it (tools/demo/demorun.cpp).
inline constexpr wchar_t kUserDesktop[] = L"Cadrelle";
inline constexpr wchar_t kUserDesktopSize[] = L"1280x800";

class UserCenter {
 public:
  UserCenter() = default;
  UserCenter(const UserCenter&) = delete;
  UserCenter& operator=(const UserCenter&) = delete;
  ~UserCenter() { Stop(); }

  // Lays out <root>\program (library: the file put there as kzremb64.dll, empty for the build's
  // own) and a configuration folder per center condition, writes the values of a quiet start and
  // joins the desktop; false with the reason.
  bool LayOut(const std::wstring& root, const std::wstring& userRules, const std::wstring& library,
              std::wstring& error) {
    program_ = root + L"program\\";
    std::vector<demo::ProgramFile> files = demo::ProgramFiles(64, demo::TreeBinFolder(32), demo::TreeBinFolder(64));
    for (demo::ProgramFile& file : files)
      if (!library.empty() && file.name == kHookLibrary) file.source = library;
    ::CreateDirectoryW(root.c_str(), nullptr);
    if (!demo::LayOutProgramFolder(files, program_, error)) return false;
    for (UserCondition condition : kUserConditions) {
      if (condition == UserCondition::NoSystem) continue;
      const std::wstring folder = ConfigFolder(root, condition);
      const std::wstring document = folder + L"WindowRules.ini";
      ::CreateDirectoryW(folder.c_str(), nullptr);
      ::DeleteFileW(document.c_str());
      bool laidOut = true;
      if (condition == UserCondition::UserRule) laidOut = demo::LayOutConfigFolder(userRules, folder, error);
      if (condition == UserCondition::CenterNothingPublished)
        laidOut = WriteWholeFile(document, testing::rulexml::Bl("", testing::rulexml::kDisabledDefaultRule));
      if (!laidOut) {
        if (error.empty()) error = L"cannot write " + document;
        return false;
      }
      configs_[static_cast<int>(condition)] = folder;
    }
    if (!demo::WriteQuietStartValues()) {
      error = L"cannot write the registry values of a quiet start";
      return false;
    }
    if (!demo::JoinTestDesktop(kUserDesktop, kUserDesktopSize)) {
      error = L"cannot join the virtual desktop";
      return false;
    }
    return true;
  }

  // Puts the system in the condition's state: the running center ended (UNLOAD) when another
  // one is wanted, and the condition's center started once the last one's hooked programs let
  // go of its service block (under Wine a new center never takes over a block still held).
  bool Enter(UserCondition condition, std::string& error) {
    if (center_ && condition == current_) return true;
    if (!Stop()) {
      error = "the center did not end at UNLOAD";
      return false;
    }
    current_ = condition;
    if (condition == UserCondition::NoSystem) return true;
    if (!PollFor([] { return !win::Handle(::OpenFileMappingW(FILE_MAP_READ, FALSE, kServiceMappingName)); }, 30000)) {
      error = "the ended center's service block is still held";
      return false;
    }
    win::Handle running(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
    ::ResetEvent(running.get());
    center_ = std::make_unique<testing::ChildProcess>();
    if (!center_->Start(program_ + demo::kCenterProgram,
                        demo::ConfigFolderArguments(configs_[static_cast<int>(condition)]), kUserDesktop) ||
        ::WaitForSingleObject(running.get(), 60000) != WAIT_OBJECT_0) {
      error = "the center did not report running";
      return false;
    }
    // A fence: the desktop's windows handled what the center's start made them do.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    return true;
  }

 private:
  static std::wstring ConfigFolder(const std::wstring& root, UserCondition condition) {
    switch (condition) {
      case UserCondition::CenterAsInstalled: return root + L"config_installed\\";
      case UserCondition::CenterNothingPublished: return root + L"config_no_rules\\";
      default: return root + L"config_rule\\";
    }
  }

  // Ends the running center by its verb; true when none runs any more.
  bool Stop() {
    if (!center_) return true;
    testing::ChildProcess verb;
    if (verb.Start(program_ + demo::kCenterProgram, L"UNLOAD", kUserDesktop) && verb.WaitExit(30000) == STILL_ACTIVE)
      verb.Kill();
    const bool ended = center_->WaitExit(30000) != STILL_ACTIVE;
    if (!ended) center_->Kill();
    center_.reset();
    return ended;
  }

  std::wstring program_;
  std::wstring configs_[std::size(kUserConditions)];
  std::unique_ptr<testing::ChildProcess> center_;
  UserCondition current_ = UserCondition::NoSystem;
};

}  // namespace cadrelle::bench

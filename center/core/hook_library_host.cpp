#include "center/core/hook_library_host.h"

#include <shellapi.h>

#include <cstdint>
#include <utility>
#include <string_view>
#include <vector>

#include "center/core/companion_events.h"
#include "center/core/hook_library_conflict.h"
#include "center/core/hook_library_copy.h"
#include "foundation/app/app_routines.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/log/event_log.h"
#include "model/rules/model_message_box.h"
#include "support/os/hook_library_files.h"
#include "support/os/version_flags.h"

namespace cadrelle::center {
namespace {

constexpr wchar_t kCaption[] = L"Cadrelle";
constexpr wchar_t kRebootWarningId[] = L"AppCCRebootWarning_Text";
constexpr wchar_t kRebootWarningText[] =
    L"Runtime library version mismatch. Please log off and log on again (or restart Windows), then start "
    L"Cadrelle again.";
constexpr wchar_t kCannotLoadFromTempId[] = L"AppCCCannotLoadDLLFromTempError_Text";
constexpr wchar_t kCannotLoadFromTempText[] =
    L"Cadrelle could not run its libraries from the folder of temporary files. Would you like to let "
    L"Cadrelle try to use its libraries from the installation folder now?";

// Every top-level window's thread wakes up and runs its hooks once, so that libraries
// arrive in (and leave) idle processes too.
void WakeAllWindows() {
  ::PostMessageW(HWND_BROADCAST, WM_NULL, 0, 0);
  ::SendNotifyMessageW(HWND_BROADCAST, WM_NULL, 0, 0);
}

void LogFailure(std::wstring_view what) {
  if (IsEventLoggerEnabled()) AppendInitErrorLog(std::wstring(L"ControlCenter;TCCApp;Failed;") + std::wstring(what));
}

bool IsSignalled(HANDLE event) { return event && ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace

HookLibraryLayout DefaultHookLibraryLayout() {
  HookLibraryLayout layout;
  layout.programFolder = ProgramFolder();
#if CADRELLE_BITS == 64
  layout.library = kHookLibrary64FileName;
  layout.withCompanion = false;
#else
  layout.library = kHookLibrary32FileName;
  layout.withCompanion = IsCurrentProcessWow64();
#endif
  layout.companionLibrary = kHookLibrary64FileName;
  layout.companionProgram = kCompanionProgramFileName;
  return layout;
}

THookLibraryHost::THookLibraryHost(HookLibraryLayout layout) : layout_(std::move(layout)) {}

THookLibraryHost::~THookLibraryHost() {
  // Hooks left behind would call into the freed library in this process.
  if (module_) CallHookLibrary("UninstallMainHooks");
}

bool THookLibraryHost::InstallHooks() {
  bool result = false;
  bool restartNeeded = false;
  if (!forceProgramFolder_) {
    result = LoadHookLibrary(false, restartNeeded);
    if (!result && !restartNeeded &&
        ShowModelMessageBox(owner_, GetLanguageString(kCannotLoadFromTempId, kCannotLoadFromTempText), kCaption,
                            MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR | MB_YESNO) == IDYES)
      forceProgramFolder_ = true;  // for this run only; the setting is not saved
  }
  if (forceProgramFolder_) result = LoadHookLibrary(true, restartNeeded);
  return result;
}

bool THookLibraryHost::LoadHookLibrary(bool fromProgramFolder, bool& restartNeeded) {
  WakeAllWindows();
  bool result = false;
  std::wstring path;
  std::wstring companionPath;
  bool ok = true;
  if (fromProgramFolder) {
    path = layout_.programFolder + layout_.library;
  } else {
    if (layout_.withCompanion) ok = PrepareHookLibraryCopy(layout_.programFolder, layout_.companionLibrary, companionPath, copies_[1]);
    if (ok) ok = PrepareHookLibraryCopy(layout_.programFolder, layout_.library, path, copies_[0]);
  }
  if (!ok || FindHookLibraryConflict(path)) {
    ShowRebootWarning();
    restartNeeded = true;
  } else {
    // A library left from an earlier try of this run (the temporary route) goes first.
    if (module_) {
      CallHookLibrary("UninstallMainHooks");
      module_.reset();
    }
    module_.reset(::LoadLibraryW(path.c_str()));
    if (!module_) {
      LogFailure(L"LoadLibrary;\"" + path + L"\"");
    } else if (!CallHookLibrary("InstallMainHooks")) {
      LogFailure(L"InstallMainHooks");
      // Whatever it did install goes with it; a later try loads afresh.
      CallHookLibrary("UninstallMainHooks");
      module_.reset();
    } else {
      // The companion's mode says where its library is: the temporary copy only when one
      // was made (a copy that could not be made leaves the program folder's file in use).
      const bool companionFromCopy =
          !fromProgramFolder && companionPath != layout_.programFolder + layout_.companionLibrary;
      result = !layout_.withCompanion ||
               RunCompanion(companionFromCopy ? kCompanionModeTemporaryCopy : kCompanionModeProgramFolder,
                            restartNeeded);
      if (result) WakeAllWindows();
    }
  }
  if (!result) CloseHookLibraryCopies();
  return result;
}

bool THookLibraryHost::RunCompanion(int mode, bool& restartNeeded) {
  const HANDLE startup = CompanionEventHandle(CompanionEvent::Startup);
  const HANDLE shutdown = CompanionEventHandle(CompanionEvent::Shutdown);
  const HANDLE relogin = CompanionEventHandle(CompanionEvent::NeedRelogin);
  for (HANDLE event : {startup, shutdown, relogin})
    if (event) ::ResetEvent(event);

  const std::wstring program = layout_.programFolder + layout_.companionProgram;
  const std::wstring parameters = std::to_wstring(::GetCurrentProcessId()) + L" " +
                                  std::to_wstring(reinterpret_cast<std::uintptr_t>(owner_)) + L" " +
                                  std::to_wstring(mode);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // No error box of the shell: a missing companion only means 32-bit hooks alone.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner_;
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = layout_.programFolder.c_str();
  info.nShow = SW_HIDE;
  if (!::ShellExecuteExW(&info)) return true;
  win::Handle process(info.hProcess);

  // A companion that ends without a word (it crashed, or could not even open the events)
  // ends the wait as well as its events do.
  std::vector<HANDLE> waits;
  for (HANDLE h : {startup, shutdown, process.get()})
    if (h) waits.push_back(h);
  if (startup || shutdown)
    ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, kCompanionWaitMs);
  if (IsSignalled(relogin)) {
    ShowRebootWarning();
    restartNeeded = true;
    return false;
  }
  return true;
}

void THookLibraryHost::UnloadHookLibrary() {
  if (layout_.withCompanion)
    if (const HANDLE shutdown = CompanionEventHandle(CompanionEvent::Shutdown)) ::SetEvent(shutdown);
  if (!CallHookLibrary("UninstallMainHooks")) LogFailure(L"UninstallMainHooks");
  WakeAllWindows();
  module_.reset();
  CloseHookLibraryCopies();
}

void THookLibraryHost::CloseHookLibraryCopies() {
  for (auto& copy : copies_) copy.reset();
}

bool THookLibraryHost::CallHookLibrary(const char* exportName) {
  if (!module_) return false;
  using ExportFn = LONG(WINAPI*)();
  const auto function = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(module_.get(), exportName)));
  return function && function() != 0;
}

void THookLibraryHost::ShowRebootWarning() {
  ShowModelMessageBox(owner_, GetLanguageString(kRebootWarningId, kRebootWarningText), kCaption,
                      MB_TOPMOST | MB_TASKMODAL | MB_ICONERROR);
}

}  // namespace cadrelle::center

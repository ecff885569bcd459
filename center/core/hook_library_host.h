#pragma once
// How the center makes Windows load the hook library into every GUI process: it loads the
// library of its own bitness and calls its InstallMainHooks; the 32-bit center on 64-bit
// Windows also starts the 64-bit companion, which does the same for the 64-bit library. The
// libraries run from the program folder, or, when the setting force_ea_in_program_folder is
// off, from held copies in the temporary folder (hook_library_copy.h). docs/center.md.
#include <windows.h>

#include <string>

#include "support/win/unique_handle.h"

namespace cadrelle::center {

struct HookLibraryLayout {
  std::wstring programFolder;  // with a trailing backslash
  std::wstring library;        // the file this program loads itself
  bool withCompanion = false;  // start the companion and copy its library beside ours
  std::wstring companionLibrary;
  std::wstring companionProgram;
};

// This build's layout in this program's folder: the 32-bit build loads kzremb and, on 64-bit
// Windows, starts CadrelleCenter64 for kzremb64; the 64-bit build loads kzremb64 itself and
// starts no companion.
HookLibraryLayout DefaultHookLibraryLayout();

// The companion gets this long to say that it started or ended.
inline constexpr DWORD kCompanionWaitMs = 5000;

class THookLibraryHost {
 public:
  explicit THookLibraryHost(HookLibraryLayout layout = DefaultHookLibraryLayout());
  // A library still loaded has its hooks removed and is freed (the teardown normally did).
  ~THookLibraryHost();
  THookLibraryHost(const THookLibraryHost&) = delete;
  THookLibraryHost& operator=(const THookLibraryHost&) = delete;

  // Owner of the message boxes; the companion gets it on its command line.
  void SetOwnerWindow(HWND window) noexcept { owner_ = window; }
  // The setting force_ea_in_program_folder (default true): no copies, load from the program
  // folder.
  bool ForceProgramFolder() const noexcept { return forceProgramFolder_; }
  void SetForceProgramFolder(bool value) noexcept { forceProgramFolder_ = value; }

  // The start step: the temporary route first unless the program folder is forced; when that
  // fails for a reason other than a needed new logon, the user may choose the program folder
  // for this run.
  bool InstallHooks();
  // Loads the library (from the program folder or from the copies) and installs its hooks,
  // then starts the companion when the layout has one. `restartNeeded` is set when only a new
  // logon can help (the user has been told). On failure the copies are released.
  bool LoadHookLibrary(bool fromProgramFolder, bool& restartNeeded);
  // The teardown step: tells the companion to end, removes the hooks (logging a failure, also
  // when nothing was loaded), frees the library and releases the copies.
  void UnloadHookLibrary();
  void CloseHookLibraryCopies();
  // Calls an export without arguments; its 32-bit BOOL result. False when nothing is loaded
  // or the export is missing.
  bool CallHookLibrary(const char* exportName);

  bool IsLibraryLoaded() const noexcept { return static_cast<bool>(module_); }
  const HookLibraryLayout& Layout() const noexcept { return layout_; }

 private:
  void ShowRebootWarning();
  // Starts the companion and waits for its answer; false when it needs a new logon.
  bool RunCompanion(int mode, bool& restartNeeded);

  HookLibraryLayout layout_;
  HWND owner_ = nullptr;
  bool forceProgramFolder_ = true;
  win::Module module_;
  win::FileHandle copies_[2];  // [0] our library's copy, [1] the companion library's copy
};

}  // namespace cadrelle::center

#pragma once
// The set-up of the demo, one definition for `make run` (demorun.exe) and the end-to-end test:
// a program folder laid out like an installation, a configuration folder holding the demo rule
// document, the per-user registry values of a quiet start, and a Wine virtual desktop with a
// taskbar (and so a notification area).
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace cadrelle::demo {

// The caption the demo rule document (tools/demo/WindowRules.ini) matches, with the class of
// tools/testwindow.
inline constexpr wchar_t kDemoCaption[] = L"Cadrelle demo window";
inline constexpr wchar_t kDemoWindowClass[] = L"CadrelleTestWindow";
inline constexpr wchar_t kDemoWindowProgram[] = L"testwindow.exe";
inline constexpr wchar_t kCenterProgram[] = L"CadrelleCenter.exe";
// The configuration program, which the center starts from its own folder.
inline constexpr wchar_t kConfigProgram[] = L"CadrelleConfig.exe";

struct ProgramFile {
  std::wstring source;  // full path
  std::wstring name;    // its name in the program folder
};

// The program folder of an installation whose center has the given bitness, from the bin
// folders of the two build trees. A 64-bit center (where 32-bit programs cannot run):
// CadrelleCenter.exe, CadrelleConfig.exe, kzremb64.dll and pcre64.dll of the 64-bit tree. A
// 32-bit center: CadrelleCenter.exe, CadrelleConfig.exe, kzremb.dll and pcre32.dll of the
// 32-bit tree, and kzremb64.dll, the companion stand-in CadrelleCenter64.exe and pcre64.dll of
// the 64-bit tree.
std::vector<ProgramFile> ProgramFiles(int centerBits, const std::wstring& bin32, const std::wstring& bin64);

// The bitness of the demo window a layout gets: 64 in both. Under Wine 8 the 32-bit layout
// cannot serve a 32-bit program: Wine runs a global hook of the other bitness in its owner's
// thread and calls the next hooks of the chain from there, so once the companion's 64-bit
// hooks sit before the center's 32-bit ones, a 32-bit program's hooks all run outside it and
// kzremb.dll never loads into it (docs/demo.md).
inline constexpr int kDemoWindowBits = 64;

// The bin folder of the given tree, from the folder of the running program (a tree's bin
// folder: ...\build\win64\bin\), with a trailing backslash.
std::wstring TreeBinFolder(int bits);

// Copies the files into the folder (made when missing); other files are removed, and a file
// that already holds the wanted bytes is left as it is (it may be in use). False with the
// reason when a file cannot be copied.
bool LayOutProgramFolder(const std::vector<ProgramFile>& files, const std::wstring& folder, std::wstring& error);

// Makes the folder (when missing) and copies the rule document into it as "WindowRules.ini"
// (the configuration folder of the demo), unless the folder holds a "WindowRules.ini" already:
// those are the user's rules of an earlier run, and they stay as they are (kept, when given,
// tells which). False with the reason.
bool LayOutConfigFolder(const std::wstring& document, const std::wstring& folder, std::wstring& error,
                        bool* kept = nullptr);

struct RegistryValue {
  HKEY root;
  std::wstring key;
  std::wstring name;
};

// The values WriteQuietStartValues writes: no quick-setup wizard, no welcome or new-version
// balloon (which would cover the notification area), no automatic update check.
std::vector<RegistryValue> QuietStartValues();
bool WriteQuietStartValues();

// Makes the named desktop a Wine virtual desktop of that size ("800x600") with a taskbar:
// Wine's explorer reads these when the desktop's first window appears.
bool ConfigureDesktop(const std::wstring& name, const std::wstring& size);

// The center's arguments that give it the configuration folder for its run (the verb "C").
std::wstring ConfigFolderArguments(const std::wstring& configFolder);

}  // namespace cadrelle::demo

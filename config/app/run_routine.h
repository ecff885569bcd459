#pragma once
// The configuration program as a process: the units' start and end, the run loop that builds
// the application object "App" from the built-in model document, runs it and, when it asks
// for it ("NeedToRestart"), builds everything again in the same process, and the command line.
#include <string>
#include <vector>

namespace cadrelle::config {

inline constexpr wchar_t kConfigModelPath[] = L"res:iniresource/config.ini";
inline constexpr wchar_t kImportFormClass[] = L"TImportForm";

// The program body: units started, the run loop, units ended. The exit code: 0, or 1 when a
// pass broke off with an error (logged and shown).
int RunConfigProgram(const std::wstring& modelPath = kConfigModelPath);

// Registration and process-wide services, once per process. The UI root's classes are
// registered by the caller (RegisterUIRootClasses), so that tests can run the application
// object under a UI root of their own.
void ConfigUnitsStart();
void ConfigUnitsEnd();

// The run loop with the given command-line parameters (those after the program name). False
// when a pass broke off with an error.
bool RunApplication(const std::wstring& modelPath, const std::vector<std::wstring>& parameters);

// The parameters after the program name.
std::vector<std::wstring> ConfigCommandLineParameters();

// Looks only at the first parameter; true when the program is to end without running the
// application object. Runs at every pass, so a restart keeps "-translate" and "-ui_context".
bool ProcessCommandLine(const std::wstring& modelPath, const std::vector<std::wstring>& parameters);

// "-import": the file's rules through the form "TImportForm" (nothing when no such form class is
// registered); on OK the tree's rules are written to the target (empty: the configuration
// folder's "WindowRules.ini"), on Cancel a box says nothing was imported.
void ImportRulesFromFile(const std::wstring& modelPath, const std::wstring& source, const std::wstring& target);

// Asks a running configuration program to close; nothing when none runs.
void UnloadConfigProgram();

// The settings files the program folder holds, copied into the configuration folder when it
// is another folder and they are missing there; never overwriting. Returns how many.
int CopyMissingSettingsFiles(const std::wstring& programFolder, const std::wstring& configFolder);

}  // namespace cadrelle::config

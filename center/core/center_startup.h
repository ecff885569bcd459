#pragma once
// The center program: the start of its units in order, the run routine that runs the center
// application (again when it asks for a restart), and the end of the units.
#include <string>

namespace cadrelle::center {

// The built-in document of the center's object tree.
inline constexpr wchar_t kCenterModelFile[] = L"res:iniresource/center.ini";

// The program body: starts the units, RunApplication, ends the units. The exit code.
int RunCenterProgram(const std::wstring& modelFilePath = kCenterModelFile);

// Starts the process-wide services in the order the center needs them (bindings, names,
// classes, languages, the sweeper, the running event, the companion events, the application
// and messenger units); CenterUnitsEnd undoes them in reverse.
void CenterUnitsStart();
void CenterUnitsEnd();

// Takes the folders, handles the command line and runs the center application until it ends
// without asking for a restart.
void RunApplication(const std::wstring& modelFilePath);

// One pass: creates, loads, attaches, runs and detaches the application object. Every
// exception is logged to the init-error log and ends the pass. True when the application
// asked for a restart.
bool RunApplicationPass(const std::wstring& modelFilePath);

// The unit start of the companion events: the per-rule registry key, then the three events.
bool CreateCenterEvents();

}  // namespace cadrelle::center

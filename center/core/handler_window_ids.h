#pragma once
// The numbers the center's handler window understands: its private messages, its commands and
// the ids of the timers it owns. Other processes and the plug-ins post these to the window, so
// they never change. Plug-ins own further timer ids on the same window (3, 14, 22) and the
// private messages 34118, 34140, 34168, 34190 and 34191; the window passes every message on to them.
#include <windows.h>

#include "foundation/app/config_requests.h"

namespace cadrelle::center {

// Private messages.
inline constexpr UINT kSetRunningEventMessage = 33768;  // lParam: 1 set, 0 reset the running event
inline constexpr UINT kTrayIconMessage = 33769;         // the icon's callback: wParam icon id, lParam event
inline constexpr UINT kShowTrayIconMessage = 33770;     // add the icon again
inline constexpr UINT kShellHookAgainMessage = 33771;   // register with the shell hook again
inline constexpr UINT kShellCenterTimerMessage = 33774; // posted to the shell center on timer 128
inline constexpr UINT kBalloonClickedEvent = 33775;     // lParam of kTrayIconMessage after a balloon click
inline constexpr UINT kMergeCenterMenuMessage = 34368;  // sent: wParam menu, lParam position | first id << 16
inline constexpr UINT kExecuteMenuCommandMessage = 34369;  // wParam: command offset
// Work the messenger's receivers handed over (reloads): run it on the window's thread, which
// owns the object tree.
inline constexpr UINT kRunDeferredWorkMessage = 33790;
// The configuration program that was handed a request ended.
inline constexpr UINT kConfigProgramEndedMessage = 33791;
// Posted by the plug-ins to themselves: register the hot keys again (after the options
// changed), and look again whether the preview service should run.
inline constexpr UINT kHotkeysRegisterMessage = 34118;
inline constexpr UINT kPreviewStateMessage = 34168;
// Posted by the rule log to arm its save timer on the window's thread.
inline constexpr UINT kLogArmSaveMessage = 34140;
// Posted by the event logger to the window's thread: plan its timer (wParam: milliseconds, 0
// kills it) and take the outcome of an upload its worker finished.
inline constexpr UINT kEventLoggerPlanMessage = 34190;
inline constexpr UINT kEventLoggerUploadDoneMessage = 34191;

// Commands (WM_COMMAND; the whole wParam is the command).
inline constexpr WPARAM kCommandClose = 1000;
inline constexpr WPARAM kCommandConfigure = 1002;
inline constexpr WPARAM kCommandHelp = 1003;
inline constexpr WPARAM kCommandSuspendResume = 1005;
inline constexpr WPARAM kCommandAbout = 1008;
inline constexpr WPARAM kCommandCheckForUpdates = 1017;
inline constexpr WPARAM kCommandQuickSetup = 10021;
inline constexpr WPARAM kCommandHelpHideTrayIcon = 10041;
inline constexpr WPARAM kCommandHelpUninstall = 10042;
inline constexpr wchar_t kHideTrayIconHelpTopic[] = L"userinterface/opt_general.htm#showtrayicon";
inline constexpr wchar_t kUninstallHelpTopic[] = L"howto/uninstall.htm";

// The context code by which the configuration program opens its main window in a UI context
// and restores and raises it.
inline constexpr int kOpenMainWindowContext = kBringToFrontFlag | kConfigRequestMainWindow;
inline constexpr wchar_t kMainWindowContext[] = L"\\MainWindowName=main_wnd";
inline constexpr wchar_t kQuickSetupContext[] =
    L"\\MainWindowName=quick_setup_wizard_window\\MainWindowUIElementName=/";
// The update check dialog's "Settings": the main window at the update options, the automatic
// check's switch focused. The program's tests resolve the paths in its main window.
inline constexpr wchar_t kUpdateOptionsContext[] =
    L"\\MainWindowUIContext={\\control={\\name=window_oneof\\context={\\params={\\CurrentChild=main_window_container}"
    L"\\control={\\name=main_window_container/main_navigation_panel/navigation_panel\\context={\\params={"
    L"\\CurrentPage=options_page}\\control={\\name=options_page/navigation_tree\\context={\\params={"
    L"\\CurrentPath=CheckForUpdatesOptions}}}}}}}\\control={\\name=/UI/main_wnd\\context={\\params={"
    L"\\ActiveControl=main_control/main_oneof/check_for_updates_options_panel/auto_check_enabled}}}}";

// Timers (WM_TIMER without a timer procedure).
inline constexpr UINT_PTR kTrimTimer = 4;              // working-set trim
inline constexpr UINT_PTR kTrayRetryTimer = 7;         // the shell refused the icon
inline constexpr UINT_PTR kUpdateCheckTimer = 12;      // automatic update check
inline constexpr UINT_PTR kNewVersionBalloonTimer = 21;
inline constexpr UINT_PTR kShellCenterTimer = 128;     // handed on to the shell center
inline constexpr UINT_PTR kDisplayChangeTimer = 131;   // rebuild the monitor model
inline constexpr UINT_PTR kWorkAreaTimer = 132;        // refresh the monitor model
inline constexpr UINT_PTR kBalloonClickTimer = 201;

// The intervals of the timers, in milliseconds. Tests shorten them.
struct HandlerTimerIntervals {
  UINT trim = 300000;
  UINT trayRetry = 1000;
  UINT newVersionFirst = 5000;
  UINT newVersionRepeat = 86400000;
  UINT displayDebounce = 500;
  UINT balloonClick = 100;
  // The longest wait armed at once for the update check; the due date is checked again when
  // the timer fires, so no interval ever exceeds what a timer can hold.
  UINT updateCheckStep = 86400000;
};

}  // namespace cadrelle::center

#include "center/plugins/preview_windows.h"

#include <string>

#include "support/windows/window_class.h"

namespace cadrelle::center {
namespace {

// Each name between ";" and ";". Three names end in " 0x######## " with a trailing blank:
// they are matched as written.
constexpr std::wstring_view kExcludedClasses =
    L";ForegroundStaging;ApplicationManager_ImmersiveShellWindow;OleMainThreadWndClass;"
    L"OleMainThreadWndClass 0x######## ;OleDdeWndClass;OleDdeWndClass 0x######## ;OleObjectRpcWindow;"
    L"CicMarshalWndClass;DdeCommonWindowClass;DDEMLMom;DDEMLEvent;CLIPBRDWNDCLASS;CLIPBRDWNDCLASS 0x######## ;"
    L"ThorConnWndClass;GDI+ Hook Window Class;WMS ST Notif Class;WMS Idle;MsoStdCompMgr;mspim_wnd32;"
    L"CLBlockingWnd;WMS Notif Engine:Dispatch Window Class;OutlookAcctMgrNotificationWindow;"
    L"OutlookExpressHiddenWindow;Identity Mgr Notify;ConnectionNotify;DirectDBListenWndProc;OE ServerQWnd;"
    L"WAB Notification Engine;OEStoreCleanupThread;CSpThreadTask Window;SapiTipWorkerClassV1.0;"
    L"CSpNotify Notify Window;CTrayIconWndClass;CicLoaderWndClass;WorkerW;URL Moniker Notification Window;"
    L"IMMIF UI;IME;advert.dll hidden window;Internet Explorer_Hidden;Auto-Suggest Dropdown;Ghost;"
    L"PrintUI_QueueCreate;PrintTray_Notify_WndClass;MS_WebcheckMonitor;Inet Notify_Hidden;"
    L"Windows Media Player Library Event Window;TPUtilWindow;TThreadWindow;#43;RnaEngClass;TapisrvWndClass;"
    L"TapiDllWinClass;Tsp3216LWindowClass;WAN_Class;UmdmSP Class;HiddenWindowClass;MsiHiddenWindow;RunDLL;"
    L"SysFader;SysShadow;SysDragImage;OfficeTooltip;tooltips_class32;{57554B3D-9B00-49AC-9F77-3273F44826AE};"
    L"TPUtilWindow-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC;TPUtilWindowW-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC;"
    L"MozillaDropShadowWindowClass;THintWindow;Progman;YoloMouseClass;CursorXP;TApplication;IDEOwner;"
    L"WindowsScreenSaverClass;D3DScreenSaverClass;D3DSaverWndClass;DimmedWindowClass;Tarnwell_CB_FloatingWindow;"
    L"Tarnwell_CB_ToggleWindow;N_FRAME;N_OVERLAY;ROCKETDOCK;RDIconWnd;MSO_DROPSHADOW_WINDOW_CLASS;"
    L"MSO_BORDEREFFECT_WINDOW_CLASS;Blank Screen Saver;MSCTFIME UI;Tarnwell_ConsolePatch_ObserverClass;"
    L"kzr_MessengerClientWindow;kzr_ConfigBuilder_MessengerClientWindow;TaskSwitcherWnd;TaskSwitcherOverlayWnd;"
    L"MultitaskingViewFrame;Tarnwell_ControlCenterHandlerWindow;Tarnwell_ShellControlCenterHandlerWindow;"
    L"Tarnwell_ControlCenter64HandlerWindow;Tarnwell_ConfigBuilderHandlerWindow;kzr_LocalUnhookWnd;"
    L"TUIDummyMainForm;DESKSCAPES;NDesk;MonitorNumber32;MonitorNumberWindow;TTBXSuggestionPopupWindow;Button;"
    L"TaskListOverlayWnd;GYAZOWIN;SearchPane;Tarnwell_MouseSonarWindow;_WwP;SmartDraw.SelectionOverlayClass;"
    L"Shell_LightDismissOverlay;JRiver Menu Class;TaskListThumbnailWnd;SpotifyShadow;VTPanningWindow;"
    L"CiceroUIWndFrame;";

constexpr std::wstring_view kExcludedPopupClasses =
    L";BaseBar;OfficeDropdown;MsoCommandBarPopup;MsoCommandBarShadow;#32768;ComboLBox;Shell_TrayWnd;"
    L"Shell_SecondaryTrayWnd;DV2ControlHost;SysListView32;TfrmDUMeter;";

}  // namespace

bool IsExcludedPreviewClass(std::wstring_view className) {
  std::wstring key = L";";
  key += className;
  key += L';';
  return kExcludedClasses.find(key) != std::wstring_view::npos ||
         kExcludedPopupClasses.find(key) != std::wstring_view::npos;
}

bool IsPreviewableWindow(HWND window) {
  if (!window || !::IsWindow(window)) return false;
  if (::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) return false;
  if (!::IsWindowVisible(window) || ::IsIconic(window)) return false;
  RECT client{};
  if (!::GetClientRect(window, &client) || ::IsRectEmpty(&client)) return false;
  return !IsExcludedPreviewClass(GetNormalizedClassName(window));
}

DWORD WindowProcessId(HWND window) noexcept {
  DWORD processId = 0;
  if (!window || !::GetWindowThreadProcessId(window, &processId)) return 0;
  return processId;
}

bool IsWindowOfProcess(HWND window, DWORD processId) noexcept {
  return processId != 0 && WindowProcessId(window) == processId;
}

}  // namespace cadrelle::center

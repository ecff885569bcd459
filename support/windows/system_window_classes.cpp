#include "support/windows/system_window_classes.h"

namespace cadrelle {
namespace {

// One text of names between semicolons: a name is in the list when ";" + name + ";" occurs.
constexpr std::wstring_view kSystemWindowClasses =
    L";ForegroundStaging;ApplicationManager_ImmersiveShellWindow;OleMainThreadWndClass;"
    L"OleMainThreadWndClass 0x######## ;OleDdeWndClass;OleDdeWndClass 0x######## ;OleObjectRpcWindow;"
    L"CicMarshalWndClass;DdeCommonWindowClass;DDEMLMom;DDEMLEvent;CLIPBRDWNDCLASS;"
    L"CLIPBRDWNDCLASS 0x######## ;ThorConnWndClass;GDI+ Hook Window Class;WMS ST Notif Class;WMS Idle;"
    L"MsoStdCompMgr;mspim_wnd32;CLBlockingWnd;WMS Notif Engine:Dispatch Window Class;"
    L"OutlookAcctMgrNotificationWindow;OutlookExpressHiddenWindow;Identity Mgr Notify;ConnectionNotify;"
    L"DirectDBListenWndProc;OE ServerQWnd;WAB Notification Engine;OEStoreCleanupThread;CSpThreadTask Window;"
    L"SapiTipWorkerClassV1.0;CSpNotify Notify Window;CTrayIconWndClass;CicLoaderWndClass;WorkerW;"
    L"URL Moniker Notification Window;IMMIF UI;IME;advert.dll hidden window;Internet Explorer_Hidden;"
    L"Auto-Suggest Dropdown;Ghost;PrintUI_QueueCreate;PrintTray_Notify_WndClass;MS_WebcheckMonitor;"
    L"Inet Notify_Hidden;Windows Media Player Library Event Window;TPUtilWindow;TThreadWindow;#43;"
    L"RnaEngClass;TapisrvWndClass;TapiDllWinClass;Tsp3216LWindowClass;WAN_Class;UmdmSP Class;"
    L"HiddenWindowClass;MsiHiddenWindow;RunDLL;SysFader;SysShadow;SysDragImage;OfficeTooltip;"
    L"tooltips_class32;{57554B3D-9B00-49AC-9F77-3273F44826AE};"
    L"TPUtilWindow-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC;"
    L"TPUtilWindowW-Vorn-ACAF45DF-C00A-4DBC-99EA-0E7D92B9DBEC;MozillaDropShadowWindowClass;THintWindow;"
    L"Progman;YoloMouseClass;CursorXP;TApplication;IDEOwner;WindowsScreenSaverClass;D3DScreenSaverClass;"
    L"D3DSaverWndClass;DimmedWindowClass;Tarnwell_CB_FloatingWindow;Tarnwell_CB_ToggleWindow;N_FRAME;"
    L"N_OVERLAY;ROCKETDOCK;RDIconWnd;MSO_DROPSHADOW_WINDOW_CLASS;MSO_BORDEREFFECT_WINDOW_CLASS;"
    L"Blank Screen Saver;MSCTFIME UI;Tarnwell_ConsolePatch_ObserverClass;kzr_MessengerClientWindow;"
    L"kzr_ConfigBuilder_MessengerClientWindow;TaskSwitcherWnd;TaskSwitcherOverlayWnd;MultitaskingViewFrame;"
    L"Tarnwell_MultiMonitorTaskbar;Tarnwell_ControlCenterHandlerWindow;"
    L"Tarnwell_ShellControlCenterHandlerWindow;Tarnwell_ControlCenter64HandlerWindow;"
    L"Tarnwell_ConfigBuilderHandlerWindow;kzr_LocalUnhookWnd;TUIDummyMainForm;DESKSCAPES;NDesk;"
    L"MonitorNumber32;MonitorNumberWindow;TTBXSuggestionPopupWindow;Button;TaskListOverlayWnd;GYAZOWIN;"
    L"SearchPane;Tarnwell_MouseSonarWindow;_WwP;SmartDraw.SelectionOverlayClass;Shell_LightDismissOverlay;"
    L"JRiver Menu Class;TaskListThumbnailWnd;SpotifyShadow;VTPanningWindow;CiceroUIWndFrame;";

}  // namespace

bool IsSystemWindowClass(std::wstring_view className) noexcept {
  // A name holding ";" could join two entries; no class of the list has one.
  if (className.empty() || className.find(L';') != std::wstring_view::npos) return false;
  for (std::size_t at = kSystemWindowClasses.find(className); at != std::wstring_view::npos;
       at = kSystemWindowClasses.find(className, at + 1)) {
    const std::size_t end = at + className.size();
    if (kSystemWindowClasses[at - 1] == L';' && end < kSystemWindowClasses.size() &&
        kSystemWindowClasses[end] == L';')
      return true;
  }
  return false;
}

}  // namespace cadrelle

// The application object's handler window: other copies of the program and the center reach
// the program here (DelayedCBCommand, WM_COPYDATA), and changes of the displays, the work
// area and the system's look are debounced by window timers.
#include <algorithm>
#include <string>

#include "config/app/config_app.h"
#include "foundation/app/config_requests.h"
#include "foundation/app/single_instance.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/languages/multi_languages.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "ui/core/element/ui_element.h"
#include "ui/core/undo/undo_interfaces.h"

namespace cadrelle::config {
namespace {

constexpr UINT kSkinCheckDelay = 2000;
constexpr UINT kMonitorDelay = 500;

}  // namespace

void TCBApp::HandlerWindowProc(HWND window, hook::WindowMessage& message) {
  const RefPtr<IBOMObject> keepAlive(this);
  const UINT delayed = DelayedCommandMessage();
  if (delayed && message.Msg == delayed) {
    HandleDelayedCommand(message.WParam, message.LParam);
    message.Result = 0;
    return;
  }
  switch (message.Msg) {
    case kShowPatternWarningMessage:
      ShowPatternWarning();
      message.Result = 0;
      return;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      message.Result = 0;
      return;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
      HandleLookChange(window, message);
      return;
    case WM_COPYDATA:
      HandleCopyData(window, message);
      return;
    case WM_TIMER:
      HandleTimer(window, message.WParam);
      break;
    default:
      break;
  }
  CallDefaultHandler(window, message);
}

void TCBApp::HandleDelayedCommand(WPARAM command, LPARAM show) {
  if (show == 1 && ui_) {
    // The program comes back as the user left it: minimized windows are restored and the
    // first one comes to the front.
    const RefPtr<IUI> ui = ui_;
    RefPtr<IUIWindow> front;
    ForEachOpenWindow(ui.get(), [&](IUIWindow* window) {
      window->RestoreIfMinimized();
      if (!front) front = RefPtr<IUIWindow>(window);
    });
    if (front) front->BringToFront();
  }
  if (command == kConfigRequestEnd) endAsked_ = true;
  if (command != 0) RequestCenterCommand();
  if (command == kConfigRequestEnd && ui_) ui_->Terminate();
}

void TCBApp::SetUndoEnginesLocked(bool locked) {
  if (!ui_) return;
  ForEachOpenWindow(ui_.get(), [locked](IUIWindow* window) {
    RefPtr<IUIBaseUndoRedo> engine = window->GetUndoRedoEngine().Query<IUIBaseUndoRedo>();
    if (!engine) return;
    if (locked)
      engine->Lock();
    else
      engine->Unlock();
  });
}

void TCBApp::HandleLookChange(HWND window, hook::WindowMessage& message) {
  SetUndoEnginesLocked(true);
  const bool setting = message.Msg == WM_SETTINGCHANGE;
  if (message.Msg == WM_DISPLAYCHANGE) {
    StopTimer(kMonitorRefreshTimer);
    StartTimer(kMonitorRebuildTimer, kMonitorDelay);
  }
  if (setting && message.WParam == SPI_SETWORKAREA) StartTimer(kMonitorRefreshTimer, kMonitorDelay);
  if (!setting || message.WParam == SPI_SETNONCLIENTMETRICS) StartTimer(kSkinCheckTimer, kSkinCheckDelay);
  if (setting) NotifySystemSettingsChanged(static_cast<int>(message.WParam));
  SetUndoEnginesLocked(false);
  CallDefaultHandler(window, message);
}

void TCBApp::HandleCopyData(HWND window, hook::WindowMessage& message) {
  // The text is copied and the sender released before anything is done with it. The data
  // come from any process: its length is the only bound, and there is no terminator.
  std::string text;
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
  if (data && data->lpData && data->cbData > 0 && data->cbData <= kMaxCopyDataCommandBytes)
    text.assign(static_cast<const char*>(data->lpData), data->cbData);
  message.Result = 1;
  ::ReplyMessage(1);
  if (!text.empty()) {
    TTwoArrayOfAnsiString pairs;
    std::string objectName, commandName, commandData;
    if (SplitNameValueList(text, pairs, '\\', '=') > 0 && FindPairValue(pairs, "ObjectName", objectName)) {
      RefPtr<IUIElement> element = FindElement(objectName);
      if (element && FindPairValue(pairs, "CommandName", commandName)) {
        FindPairValue(pairs, "CommandData", commandData);
        element->NoOpNotify(AnsiToWide(commandName), AnsiToWide(commandData));
      }
    }
  }
  CallDefaultHandler(window, message);
  message.Result = 1;
}

void TCBApp::HandleTimer(HWND window, UINT_PTR id) {
  switch (id) {
    case kSkinCheckTimer:
      StopTimer(kSkinCheckTimer);
      if (RefPtr<IBOMObject> buttons = FindByPath("/Options/CaptionButtons"))
        buttons->SetParam("skin_changed", Value(true));
      break;
    case kMonitorRebuildTimer:
    case kMonitorRefreshTimer:
      RunMonitorTimer(window, id);
      break;
    case kCommandStateTimer:
      UpdateTimerTick();
      break;
    default:
      break;
  }
}

void TCBApp::RunMonitorTimer(HWND, UINT_PTR id) {
  SetUndoEnginesLocked(true);
  StopTimer(id);
  const bool rebuild = id == kMonitorRebuildTimer;
  if (rebuild ? RebuildMultiMonitorCenter() : RefreshMultiMonitorCenter()) {
    if (rebuild) UpdateMonitorList();
    ForEachOpenWindow(ui_.get(), [](IUIWindow* window) { ExecuteNamedCommand(window, window, "DesktopChanged"); });
  } else {
    StartTimer(id, kMonitorDelay);
  }
  SetUndoEnginesLocked(false);
}

void TCBApp::NotifySystemSettingsChanged(int action) {
  RefPtr<IUIElement> registry = FindElement("/Options/Registry");
  if (!registry) return;
  ExecuteNamedCommand(registry.get(), this, "SystemSettingsChanged",
                      "bomuicommand{\\SPIWriteAction=" + std::to_string(action) + "}");
}

void TCBApp::UpdateMonitorList() {
  std::wstring list;
  int number = 0;
  for (const TDisplayDeviceMenuItem& device : GetDisplayDeviceMenuItems(false, true)) {
    if (!list.empty()) list += L';';
    list += std::to_wstring(++number) + L'=';
    if (device.cloneIndex < 0)
      list += GetLanguageString(L"MMA_Monitor", L"Monitor") + L' ' + std::to_wstring(device.number) + L" (" +
              device.monitorName + L')';
    else
      list += GetLanguageString(L"MMA_MultipleMonitors", L"Multiple monitors") + L' ' +
              std::to_wstring(device.number) + L'|' + std::to_wstring(device.cloneIndex + 1);
  }
  // Setting the param comes back here once; an unchanged list ends that.
  if (GetParamDef("MonitorList", Value()).ToWide() != list) SetParam("MonitorList", Value(list));
}

}  // namespace cadrelle::config

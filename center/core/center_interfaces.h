#pragma once
// The center application as the plug-ins and the rest of the center see it, and the
// interfaces of the plug-ins that the application calls. The application object implements
// the first three and publishes itself while it lives.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "center/core/center_menu_interfaces.h"
#include "center/core/window_message_listener.h"
#include "center/messenger/message_handler.h"
#include "foundation/value/value.h"
#include "model/rules/model_interfaces.h"

namespace cadrelle::center {

// A plug-in of the center (the objects below "/plugins"). The application calls it around
// reloads of the configuration and after a change of the settings, always in plug-in order.
class ICCPlugin : public virtual IEnabledItem {
 public:
  static constexpr std::string_view kIID = "{B3DCDB93-9470-4B8A-9114-FCBB24D7A3C9}";
  virtual void BeforeConfigReload(bool reloadOptions) = 0;
  virtual void AfterConfigReload(bool reloadOptions) = 0;
  // reloadConfig: a reload of the configuration follows.
  virtual void SettingsChanged(bool reloadConfig) = 0;
  virtual void Log(std::string_view event, const std::vector<std::string>& args) = 0;
  virtual void ReadOption(std::string_view name, const Value& defaultValue, Value& value) = 0;
  virtual void WriteOption(std::string_view name, const Value& value) = 0;
};

class ICCApplication : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{6A8581F0-69C0-4E6C-9845-499D6485142D}";
  // Keeps the context (code, value, parameter) for the configuration program to fetch and
  // starts it (or wakes the running one) with "-ui_context" and the parameter. The value is
  // bytes (a window record as the hooked program packed it, with binary lengths and a handle)
  // and reaches the program as they are: a round trip through wide text would change bytes
  // above 127 under a double-byte code page.
  virtual void OpenConfiguration(int context, const std::string& value, const std::wstring& parameter) = 0;
  virtual void AddWindowMessageListener(RefPtr<ICCWindowMessageListener> listener) = 0;
  virtual void RemoveWindowMessageListener(const ICCWindowMessageListener* listener) = 0;
  // Serving (started and not suspended).
  virtual bool IsRunning() = 0;
  // The window whose messages the message loop hands to IsDialogMessage; null for none.
  virtual void SetDialogWindow(HWND window) = 0;
  virtual HWND GetHandlerWindow() = 0;
  // The calling thread owns the handler window.
  virtual bool IsMainThread() = 0;
  virtual HWND GetShellCenterWindow() = 0;
  // Calls an export of the loaded hook library without arguments; its BOOL result.
  virtual bool CallHookLibrary(const char* exportName) = 0;
  virtual void RegisterShellHook() = 0;
  virtual void UnregisterShellHook() = 0;
  virtual void RunConfigurationProgram(int context, const std::wstring& commandLine) = 0;
  // Hands a command to the running configuration program's handler window, if any.
  virtual void SendConfigCommand(const std::string& objectName, const std::string& commandName,
                                 const std::string& commandData) = 0;
  virtual void StartNewVersionBalloonTimer() = 0;
  // The plug-in "/plugins/<name>"; null when absent.
  virtual RefPtr<ICCPlugin> GetPlugin(std::string_view name) = 0;
  virtual RefPtr<ICCMenuManager> GetMenuManager() = 0;
};

// Broadcast subscribers: every broadcast of the application reaches them in order.
class ICCSubscriptions : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{33E469A6-12D2-4C05-8D92-7D6660D75A62}";
  virtual void Subscribe(RefPtr<ICCMessageHandler> handler) = 0;
  // Removes the last subscription of the handler.
  virtual void Unsubscribe(const ICCMessageHandler* handler) = 0;
};

// Contributors to the notification-area menu.
class ICCMenuOwnerRegistry : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{910A90F5-A1A0-4E68-8484-CB67A4E5BC3C}";
  virtual void AddMenuOwner(RefPtr<ICCMenuOwner> owner) = 0;
  virtual void RemoveMenuOwner(const ICCMenuOwner* owner) = 0;
};

// Broadcast codes the application sends its subscribers.
inline constexpr std::int32_t kBroadcastConfigReloaded = 2;  // data "1" or the reload flags
inline constexpr std::int32_t kBroadcastClosing = 3;
inline constexpr std::int32_t kBroadcastSuspended = 10;
inline constexpr std::int32_t kBroadcastResumed = 11;
inline constexpr std::int32_t kBroadcastStarted = 33;
// The rule dispatcher's republication after visual-style changes (its own timer, inside the
// center); like the broadcasts it is never taken from a message.
inline constexpr std::int32_t kBroadcastThemeChanged = 35;

// The application while it lives (set when it is created, cleared when it detaches).
void PublishCenterApplication(RefPtr<ICCApplication> application);
RefPtr<ICCApplication> GetCenterApplication();

}  // namespace cadrelle::center

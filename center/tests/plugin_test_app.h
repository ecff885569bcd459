#pragma once
// A stand-in for the center's application object, for the plug-in tests and the plug-in test
// host (helpers/plugin_host.cpp): the root "App" of a document whose plug-ins it runs. It
// offers what the plug-ins ask of the center (ICCApplication, broadcasts to subscribers, a
// handler window whose messages reach the listeners, the default receiver that passes
// requests on to the subscribers) and records what they ask of it.
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "center/core/center_handler.h"
#include "center/core/center_interfaces.h"
#include "center/core/window_message_listener.h"
#include "foundation/objectmodel/bom_object.h"
#include "support/win/critical_section.h"

namespace cadrelle::testing {

using center::ICCApplication;
using center::ICCSubscriptions;
using center::ICCMessageHandler;
using center::ICCWindowMessageListener;
using center::ICCPlugin;
using center::ICCMenuManager;
using center::ICCMenuOwner;
using center::ICCMenuOwnerRegistry;
using center::RequestContext;
using center::WindowMessageListeners;

class TPluginTestApp : public TBOMObject,
                       public virtual ICCApplication,
                       public virtual ICCSubscriptions,
                       public virtual ICCMessageHandler,
                       public virtual ICCMenuOwnerRegistry,
                       public virtual ICCMenuOwner,
                       public center::CenterHandlerHost {
 public:
  // Registers the object-model classes (unless someone did), "plugins" and the plug-ins.
  static void RegisterClasses();
  // A root loaded from the document (not attached) whose handler window exists (of the
  // class given: the plug-in host's is the center's).
  static RefPtr<TPluginTestApp> Load(std::string_view xml, const wchar_t* windowClass = nullptr);

  // Attaches the tree (the plug-ins set themselves up); false when it did not attach.
  bool AttachTree();
  void DetachTree();

  // --- ICCApplication ---
  void OpenConfiguration(int context, const std::string& value, const std::wstring& parameter) override;
  void AddWindowMessageListener(RefPtr<ICCWindowMessageListener> listener) override;
  void RemoveWindowMessageListener(const ICCWindowMessageListener* listener) override;
  bool IsRunning() override { return running_.load(); }
  void SetDialogWindow(HWND) override {}
  HWND GetHandlerWindow() override { return window_; }
  bool IsMainThread() override { return ::GetCurrentThreadId() == mainThread_; }
  HWND GetShellCenterWindow() override { return nullptr; }
  bool CallHookLibrary(const char*) override { return false; }
  void RegisterShellHook() override { ++shellHooks; }
  void UnregisterShellHook() override { --shellHooks; }
  void RunConfigurationProgram(int, const std::wstring&) override {}
  void SendConfigCommand(const std::string&, const std::string&, const std::string&) override {}
  void StartNewVersionBalloonTimer() override {}
  RefPtr<ICCPlugin> GetPlugin(std::string_view name) override;
  RefPtr<ICCMenuManager> GetMenuManager() override;

  // --- ICCMenuOwnerRegistry, ICCMenuOwner: the center's menus, built by the center's handler
  // (its items' commands reach the window as WM_COMMAND, recorded in commands) ---
  void AddMenuOwner(RefPtr<ICCMenuOwner> owner) override { handler_.AddMenuOwner(std::move(owner)); }
  void RemoveMenuOwner(const ICCMenuOwner* owner) override { handler_.RemoveMenuOwner(owner); }
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override {
    return handler_.BuildMenu(kind, extra, manager, parent);
  }
  void ExecuteCommand(int kind, int extra, int command) override { handler_.ExecuteCommand(kind, extra, command); }
  center::CenterHandler& Handler() { return handler_; }

  // --- CenterHandlerHost ---
  bool IsAttached() override { return TBOMObject::IsAttached(); }
  bool IsStarted() override { return true; }
  bool IsBusy() override { return false; }
  bool IsMessengerAccepting() override { return true; }
  bool TrayIconEnabled() override { return false; }
  bool OpenOnDoubleClick() override { return false; }
  DWORD_PTR ShellAffinityMask() override { return 0; }
  void Close() override {}
  void Suspend() override {}
  void Resume() override {}
  ICCMenuOwner* CenterMenuOwner() override { return this; }

  // --- ICCSubscriptions ---
  void Subscribe(RefPtr<ICCMessageHandler> handler) override;
  void Unsubscribe(const ICCMessageHandler* handler) override;

  // --- ICCMessageHandler: the default receiver "" passes everything on to the subscribers ---
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override;
  void ProcessDeferred(std::int32_t, const std::string&) override {}

  // The application's broadcast: every subscriber in order; their results.
  std::vector<int> Broadcast(std::int32_t code, const std::string& data = {});
  void SetRunning(bool running) { running_ = running; }
  std::size_t SubscriberCount();
  std::size_t ListenerCount() const { return listeners_.Count(); }

  std::atomic<int> shellHooks{0};
  // "<context hex> <value bytes as hex> <parameter>" of every OpenConfiguration.
  std::vector<std::string> openedConfigurations;
  std::function<void(const std::string&)> onOpenConfiguration;
  // The WM_COMMAND ids the handler window received, in order (its thread only).
  std::vector<WPARAM> commands;
  // Every request that reaches the default receiver, before the subscribers see it (set
  // before the messenger server serves).
  std::function<void(std::int32_t code, const std::string& data)> onRequest;

 protected:
  ~TPluginTestApp() override;
  void Initialize() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void MakeWindow(const wchar_t* windowClass);

  HWND window_ = nullptr;
  DWORD mainThread_ = 0;
  center::CenterHandler handler_{*this};
  std::atomic<bool> running_{false};
  WindowMessageListeners listeners_;
  win::CriticalSection subscriberLock_;
  std::vector<RefPtr<ICCMessageHandler>> subscribers_;
};

}  // namespace cadrelle::testing

#pragma once
// The library's application object in a hooked process. It owns the plug-ins (the rule
// dispatcher among them), is the messenger client's dispatcher, turns the client's notices
// (registered, unregistered, unloading) into commands to its plug-ins, routes the center's
// commands to them, remembers the center's handler windows and tells the thread hooks which
// WinEvent hooks to install.
//
// Commands the application broadcasts to its plug-ins:
//   registered with the main center 33 / the shell center 89 (data: PackInteger of the
//   messenger client window); unregistered 3 / 90 (no data); unloading 44 (no data, once per
//   loss of the center).
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "hookengine/framework/abstract_item.h"
#include "hookengine/framework/plugin.h"
#include "hookengine/messenger/messenger_client.h"
#include "support/collections/interface_collection.h"

namespace cadrelle::hook {

inline constexpr std::int32_t kCommandClientRegistered = 33;
inline constexpr std::int32_t kCommandShellRegistered = 89;
inline constexpr std::int32_t kCommandClientUnregistered = 3;
inline constexpr std::int32_t kCommandShellUnregistered = 90;
inline constexpr std::int32_t kCommandUnloading = 44;
inline constexpr std::int32_t kCommandDisplaysChanged = 82;
inline constexpr std::int32_t kCommandWorkAreaChanged = 83;

// The title of the center's handler windows.
inline constexpr wchar_t kCenterHandlerTitle[] = L"Cadrelle";

class IEmbeddedApplication : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{42AE6D2D-13C1-43C0-83B9-1B28CFEF7DA4}";
  virtual void Init() = 0;
  virtual void Done() = 0;
  virtual HWND GetMainCenterWindow() const = 0;
  virtual void OnWindowMessage(HWND window, UINT& message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void AddPlugin(const RefPtr<IPlugin>& plugin) = 0;
  // By name, ASCII case ignored; null when absent.
  virtual RefPtr<IPlugin> GetPlugin(std::string_view name) const = 0;
  virtual bool NeedWinEventHook(DWORD eventId) const = 0;
};

class TEmbeddedApplication : public TAbstractItem, public virtual IEmbeddedApplication {
 public:
  struct Setup {
    // The messenger client the application dispatches for; null leaves it unconnected.
    std::shared_ptr<messenger::MessengerClient> client;
    bool lightDetection = false;
    // Run on "unloading": from now on the library's hooks only pass calls on.
    void (*dropWork)() = nullptr;
  };

  static RefPtr<TEmbeddedApplication> Create(Setup setup);
  TEmbeddedApplication() = default;
  ~TEmbeddedApplication() override;

  // Init, then Bind, of every plug-in in list order; then registers with the messenger client.
  void Init() override;
  // Unregisters from the messenger client; Unbind, then Done, of every plug-in from the last
  // to the first; empties the list.
  void Done() override;
  HWND GetMainCenterWindow() const override;
  void OnWindowMessage(HWND, UINT&, WPARAM, LPARAM) override {}
  void AddPlugin(const RefPtr<IPlugin>& plugin) override;
  RefPtr<IPlugin> GetPlugin(std::string_view name) const override;
  bool NeedWinEventHook(DWORD eventId) const override;

  // The messenger client's dispatcher calls (on the client's thread).
  void OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver,
                           std::int32_t commandCode, const std::string& commandData);
  void OnClientRegistered(HWND messengerWnd, messenger::ServerInstance instance);
  void OnClientUnregistered(messenger::ServerInstance instance);
  void OnUnloading();

  void BroadcastCommand(std::int32_t commandCode, const std::string& commandData);

 private:
  class Dispatcher;

  std::vector<RefPtr<IPlugin>> SnapshotPlugins() const;

  Setup setup_;
  mutable std::mutex pluginLock_;
  TInterfaceCollection<IPlugin> plugins_;
  std::array<std::atomic<HWND>, messenger::kServerInstanceCount> centerWnd_{};
  std::atomic<bool> unloading_{false};
  std::shared_ptr<Dispatcher> dispatcher_;
};

// The process's application, published for the thread hooks; null in the desktop window
// manager's process and before load or after unload.
void PublishEmbeddedApplication(RefPtr<IEmbeddedApplication> application);
RefPtr<IEmbeddedApplication> CurrentEmbeddedApplication();
// Takes the published application away; its last reference goes with the caller's result.
RefPtr<IEmbeddedApplication> UnpublishEmbeddedApplication();

}  // namespace cadrelle::hook

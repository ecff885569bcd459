#include "hookengine/app/embedded_application.h"

#include <utility>

#include "hookengine/monitor/global_monitor_client.h"
#include "support/objects/process_current.h"
#include "support/os/product_names.h"
#include "support/text/packed_values.h"

namespace cadrelle::hook {

// The messenger client counts its dispatcher with a shared pointer, the application is an
// intrusively counted item: the client holds this adapter, and the adapter holds the
// application only from Init to Done. A notice that is under way when Done runs keeps the
// application alive until it returns; one that comes later finds nothing.
class TEmbeddedApplication::Dispatcher : public messenger::ServerMessageDispatcher {
 public:
  explicit Dispatcher(RefPtr<TEmbeddedApplication> application)
      : application_(std::move(application)) {}

  void Detach() {
    RefPtr<TEmbeddedApplication> gone;
    std::lock_guard<std::mutex> lock(lock_);
    gone.swap(application_);
  }

  void OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver,
                           std::int32_t commandCode, const std::string& commandData) override {
    if (auto application = Target())
      application->OnMessageFromServer(receiverWnd, receiver, commandCode, commandData);
  }
  void OnClientRegistered(HWND messengerWnd, messenger::ServerInstance instance) override {
    if (auto application = Target()) application->OnClientRegistered(messengerWnd, instance);
  }
  void OnClientUnregistered(messenger::ServerInstance instance) override {
    if (auto application = Target()) application->OnClientUnregistered(instance);
  }
  void OnUnloading() override {
    if (auto application = Target()) application->OnUnloading();
  }

 private:
  RefPtr<TEmbeddedApplication> Target() {
    std::lock_guard<std::mutex> lock(lock_);
    return application_;
  }

  std::mutex lock_;
  RefPtr<TEmbeddedApplication> application_;
};

namespace {

ProcessCurrentRef<IEmbeddedApplication> g_application;

constexpr std::wstring_view kPluginsPrefix = L"plugins/";

const wchar_t* HandlerClass(messenger::ServerInstance instance) {
  return instance == messenger::ServerInstance::kShell ? kShellCenterHandlerClassName
                                                       : kCenterHandlerClassName;
}

// One plug-in's failure leaves the others their call.
template <class F>
void CallEach(const std::vector<RefPtr<IPlugin>>& plugins, bool reverse, F call) {
  const std::size_t n = plugins.size();
  for (std::size_t i = 0; i < n; ++i) {
    try {
      call(*plugins[reverse ? n - 1 - i : i]);
    } catch (...) {
    }
  }
}

int Slot(messenger::ServerInstance instance) {
  const int i = static_cast<int>(instance);
  return i >= 0 && i < messenger::kServerInstanceCount ? i : -1;
}

}  // namespace

RefPtr<TEmbeddedApplication> TEmbeddedApplication::Create(Setup setup) {
  RefPtr<TEmbeddedApplication> application = TAbstractObject::Create<TEmbeddedApplication>();
  application->setup_ = std::move(setup);
  return application;
}

TEmbeddedApplication::~TEmbeddedApplication() = default;

void TEmbeddedApplication::Init() {
  const auto plugins = SnapshotPlugins();
  const RefPtr<IItem> self(this);
  for (const auto& plugin : plugins) plugin->Init(self);
  for (const auto& plugin : plugins) plugin->Bind();
  if (setup_.client) {
    dispatcher_ = std::make_shared<Dispatcher>(RefPtr<TEmbeddedApplication>(this));
    setup_.client->RegisterServerMessageDispatcher(dispatcher_);
  }
}

void TEmbeddedApplication::Done() {
  if (setup_.client) setup_.client->UnregisterServerMessageDispatcher();
  if (dispatcher_) {
    dispatcher_->Detach();
    dispatcher_.reset();
  }
  const auto plugins = SnapshotPlugins();
  CallEach(plugins, true, [](IPlugin& plugin) { plugin.Unbind(); });
  CallEach(plugins, true, [](IPlugin& plugin) { plugin.Done(); });
  std::lock_guard<std::mutex> lock(pluginLock_);
  plugins_.Clear();
}

HWND TEmbeddedApplication::GetMainCenterWindow() const {
  return centerWnd_[static_cast<int>(messenger::ServerInstance::kMain)].load();
}

void TEmbeddedApplication::AddPlugin(const RefPtr<IPlugin>& plugin) {
  if (!plugin) return;
  std::lock_guard<std::mutex> lock(pluginLock_);
  plugins_.Add(plugin, false, CollectionKey(plugin->GetName()));
}

RefPtr<IPlugin> TEmbeddedApplication::GetPlugin(std::string_view name) const {
  std::lock_guard<std::mutex> lock(pluginLock_);
  return plugins_.GetItemsK(CollectionKey(name));
}

bool TEmbeddedApplication::NeedWinEventHook(DWORD eventId) const {
  if (eventId == EVENT_OBJECT_NAMECHANGE) return true;
  if (eventId == EVENT_OBJECT_SHOW) return setup_.lightDetection;
  return false;
}

std::vector<RefPtr<IPlugin>> TEmbeddedApplication::SnapshotPlugins() const {
  std::vector<RefPtr<IPlugin>> plugins;
  std::lock_guard<std::mutex> lock(pluginLock_);
  plugins.reserve(static_cast<std::size_t>(plugins_.Count()));
  for (int i = 0; i < plugins_.Count(); ++i) plugins.push_back(plugins_.GetItemsI(i));
  return plugins;
}

void TEmbeddedApplication::BroadcastCommand(std::int32_t commandCode,
                                            const std::string& commandData) {
  CallEach(SnapshotPlugins(), false,
           [&](IPlugin& plugin) { plugin.OnMessageFromServer(commandCode, commandData); });
}

void TEmbeddedApplication::OnMessageFromServer(HWND receiverWnd, const std::wstring& receiver,
                                               std::int32_t commandCode,
                                               const std::string& commandData) {
  const std::size_t prefix = receiver.find(kPluginsPrefix);
  if (prefix == std::wstring::npos) {
    if (commandCode == kCommandDisplaysChanged)
      RecreateGlobalMonitorClient();
    else if (commandCode == kCommandWorkAreaChanged)
      RefreshGlobalMonitorClient();
    return;
  }
  const std::wstring rest = receiver.substr(prefix + kPluginsPrefix.size());
  const std::size_t slash = rest.find(L'/');
  const RefPtr<IPlugin> plugin = [&] {
    std::lock_guard<std::mutex> lock(pluginLock_);
    return plugins_.GetItemsK(CollectionKey(std::wstring_view(rest).substr(0, slash)));
  }();
  if (!plugin) return;
  if (slash == std::wstring::npos) {
    plugin->OnMessageFromServer(commandCode, commandData);
    return;
  }
  if (auto* redirector = dynamic_cast<messenger::ServerMessageRedirector*>(plugin.get()))
    redirector->OnMessageFromServer(receiverWnd, rest.substr(slash + 1), commandCode, commandData);
}

void TEmbeddedApplication::OnClientRegistered(HWND messengerWnd,
                                              messenger::ServerInstance instance) {
  const int slot = Slot(instance);
  if (slot < 0) return;
  centerWnd_[slot] = ::FindWindowW(HandlerClass(instance), kCenterHandlerTitle);
  if (instance == messenger::ServerInstance::kMain) unloading_ = false;
  BroadcastCommand(instance == messenger::ServerInstance::kMain ? kCommandClientRegistered
                                                                : kCommandShellRegistered,
                   PackInteger(static_cast<std::int32_t>(PackedHandle(messengerWnd))));
}

void TEmbeddedApplication::OnClientUnregistered(messenger::ServerInstance instance) {
  const int slot = Slot(instance);
  if (slot < 0) return;
  centerWnd_[slot] = nullptr;
  BroadcastCommand(instance == messenger::ServerInstance::kMain ? kCommandClientUnregistered
                                                                : kCommandShellUnregistered,
                   std::string());
}

void TEmbeddedApplication::OnUnloading() {
  if (setup_.dropWork) setup_.dropWork();
  // The client reports the loss of its center on more than one path; the plug-ins drop
  // their work once.
  if (unloading_.exchange(true)) return;
  BroadcastCommand(kCommandUnloading, std::string());
}

void PublishEmbeddedApplication(RefPtr<IEmbeddedApplication> application) {
  g_application.Set(std::move(application));
}

RefPtr<IEmbeddedApplication> CurrentEmbeddedApplication() { return g_application.Get(); }

RefPtr<IEmbeddedApplication> UnpublishEmbeddedApplication() { return g_application.Exchange(nullptr); }

}  // namespace cadrelle::hook

#include "center/plugins/window_registry_plugin.h"

#include <algorithm>

#include "center/messenger/center_server.h"
#include "center/plugins/window_registry_query.h"
#include "support/text/packed_values.h"

namespace cadrelle::center {
namespace {

// The read-only query of tests (window_registry_query.h).
class TWindowRegistryQuery final : public RefCounted<ICCMessageHandler> {
 public:
  explicit TWindowRegistryQuery(RefPtr<ICCWindowRegistry> registry) : registry_(std::move(registry)) {}
  int Notify(std::int32_t code, const std::string& data, std::string& result, const RequestContext&) override {
    std::size_t position = 0;
    std::uint32_t window = 0;
    if (code != kQueryWindowParams || !UnpackCardinal(data, position, window)) return kNotifyNotHandled;
    const RefPtr<IWindowParamsItem> item = registry_->FindWindowItem(HandleFromPacked<HWND>(window));
    result = PackWindowParamsReply(item ? std::optional<WindowParams>(item->GetParams()) : std::nullopt);
    return kNotifyHandled;
  }
  void ProcessDeferred(std::int32_t, const std::string&) override {}

 private:
  RefPtr<ICCWindowRegistry> registry_;
};

}  // namespace

std::int32_t WindowRegistryKey(HWND window) noexcept { return static_cast<std::int32_t>(PackedHandle(window)); }

TWindowRegistryPlugin::~TWindowRegistryPlugin() = default;

void TWindowRegistryPlugin::Initialize() {
  TModelBaseObject::Initialize();
  typeName_ = "WindowRegistryPlugin";
  elementTag_ = "plugin";
  factory_ = [](HWND window) -> RefPtr<IWindowParamsItem> { return MakeRef<TWindowParamsItem>(window); };
  windows_ = MakeRef<TGCObjectCollection>();
}

void TWindowRegistryPlugin::SetOwner(IBOMObjectOwner* owner) {
  TModelBaseObject::SetOwner(owner);
  if (!IsAttached() || collecting_) return;
  windows_->StartCollecting(RefPtr<IGCNotificationReceiver>(this));
  collecting_ = true;
  if (WindowRegistryQueriesEnabled()) {
    query_ = MakeRef<TWindowRegistryQuery>(RefPtr<ICCWindowRegistry>(this));
    RegisterMessageHandler(kWindowRegistryQueryReceiver, query_, VerifiedSendersOnly());
  }
}

void TWindowRegistryPlugin::ClearOwner() {
  if (query_) {
    UnregisterMessageHandler(query_.get());
    query_.reset();
  }
  if (collecting_) {
    windows_->StopCollecting();
    collecting_ = false;
  }
  TModelBaseObject::ClearOwner();
}

void TWindowRegistryPlugin::SetItemClass(WindowItemFactory factory) {
  if (!factory) return;
  windows_->Lock();
  factory_ = std::move(factory);
  windows_->Unlock();
}

RefPtr<IWindowParamsItem> TWindowRegistryPlugin::GetWindowItem(HWND window) {
  const std::int32_t key = WindowRegistryKey(window);
  struct Locked {
    IGCCollection& c;
    explicit Locked(IGCCollection& collection) : c(collection) { c.Lock(); }
    ~Locked() { c.Unlock(); }
  } locked(*windows_);
  if (RefPtr<IGCCollectionItem> found = windows_->GetItem(key)) return found.Query<IWindowParamsItem>();
  RefPtr<IWindowParamsItem> item = factory_(window);
  if (!item) return nullptr;
  return windows_->Add(item, key).Query<IWindowParamsItem>();
}

void TWindowRegistryPlugin::RemoveWindow(HWND window) { windows_->Remove(WindowRegistryKey(window)); }

RefPtr<IWindowParamsItem> TWindowRegistryPlugin::FindWindowItem(HWND window) {
  return windows_->GetItem(WindowRegistryKey(window)).Query<IWindowParamsItem>();
}

void TWindowRegistryPlugin::AddListener(RefPtr<IGCNotificationReceiver> listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> guard(listenerLock_);
  listeners_.push_back(std::move(listener));
}

void TWindowRegistryPlugin::RemoveListener(const IGCNotificationReceiver* listener) {
  RefPtr<IGCNotificationReceiver> removed;
  std::lock_guard<std::mutex> guard(listenerLock_);
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
    if (it->get() != listener) continue;
    removed = std::move(*it);
    listeners_.erase(std::next(it).base());
    return;
  }
}

std::vector<RefPtr<IGCNotificationReceiver>> TWindowRegistryPlugin::Listeners() {
  std::lock_guard<std::mutex> guard(listenerLock_);
  return listeners_;
}

GCSnapshot TWindowRegistryPlugin::Snapshot() {
  return windows_->Snapshot([](IGCCollectionItem* item, std::int32_t& key) {
    const auto window = dynamic_cast<ISimpleWindowItem*>(item);
    if (!window) return false;
    key = WindowRegistryKey(window->GetWindow());
    return true;
  });
}

void TWindowRegistryPlugin::Clear() { windows_->Clear(); }

void TWindowRegistryPlugin::ItemAdded(IGCCollectionItem* item) {
  for (const auto& listener : Listeners()) listener->ItemAdded(item);
}

void TWindowRegistryPlugin::ItemRemoved(IGCCollectionItem* item) {
  for (const auto& listener : Listeners()) listener->ItemRemoved(item);
}

}  // namespace cadrelle::center

#include "center/plugins/unhide_window_plugin.h"

#include <charconv>

#include "center/messenger/center_server.h"
#include "foundation/base/packed_readers.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/windows/window_icons.h"

namespace cadrelle::center {
namespace {

constexpr char kWindowRegistryPath[] = "../WindowRegistry";

std::string IconText(HICON icon) { return std::to_string(static_cast<std::int32_t>(PackedHandle(icon))); }

void DestroyIconText(const std::string& text) noexcept {
  if (const HICON icon = UnhideIconOf(text)) ::DestroyIcon(icon);
}

// The window belongs to the process the request names, as the system sees it: the id of a
// request without a reply window is only claimed, so a window that merely asks to be
// addressed as that process does not count.
bool WindowOfProcess(HWND window, DWORD processId) noexcept {
  DWORD owner = 0;
  return window && processId != 0 && ::GetWindowThreadProcessId(window, &owner) != 0 && owner == processId;
}

}  // namespace

HICON UnhideIconOf(const std::string& text) noexcept {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return nullptr;
  return HandleFromPacked<HICON>(static_cast<std::uint32_t>(value));
}

void TUnhideWindowPlugin::Initialize() {
  TPlugin::Initialize();
  typeName_ = "UnhideWindowPlugin";
}

void TUnhideWindowPlugin::SetOwner(IBOMObjectOwner* owner) {
  TPlugin::SetOwner(owner);
  if (!IsAttached() || !Application()) return;
  RegisterMessageHandler("UnhideWindow", RefPtr<ICCMessageHandler>(this));
  RefPtr<ICCWindowRegistry> registry = FindByPath(kWindowRegistryPath).Query<ICCWindowRegistry>();
  if (registry) registry->AddListener(RefPtr<IGCNotificationReceiver>(this));
  std::lock_guard<std::mutex> guard(registryLock_);
  registry_ = std::move(registry);
}

void TUnhideWindowPlugin::ClearOwner() {
  RefPtr<ICCWindowRegistry> registry;
  {
    std::lock_guard<std::mutex> guard(registryLock_);
    registry.swap(registry_);
  }
  if (registry) registry->RemoveListener(this);
  UnregisterMessageHandler(this);
  TPlugin::ClearOwner();
}

RefPtr<ICCWindowRegistry> TUnhideWindowPlugin::WindowRegistry() {
  std::lock_guard<std::mutex> guard(registryLock_);
  return registry_;
}

int TUnhideWindowPlugin::Notify(std::int32_t code, const std::string& data, std::string&,
                                const RequestContext& context) {
  if (code != kUnhideWindowHidden && code != kUnhideWindowRestored) return kNotifyHandled;
  const RefPtr<ICCWindowRegistry> registry = WindowRegistry();
  if (!registry) return kNotifyHandled;
  std::size_t position = 0;
  std::uint32_t packedWindow = 0;
  if (!UnpackCardinal(data, position, packedWindow)) return kNotifyHandled;
  const HWND window = HandleFromPacked<HWND>(packedWindow);
  if (!WindowOfProcess(window, context.senderProcessId)) return kNotifyHandled;
  // Only windows the center already knows: a report never adds one.
  const RefPtr<IWindowParamsItem> item = registry->FindWindowItem(window);
  if (!item) return kNotifyHandled;
  if (code == kUnhideWindowRestored) {
    WindowRestored(*item);
    return kNotifyHandled;
  }
  std::string mode;
  std::wstring caption;
  if (!UnpackAnsiString(data, position, mode) || !UnpackWideString(data, position, caption)) return kNotifyHandled;
  WindowHidden(*item, window, mode, caption);
  return kNotifyHandled;
}

void TUnhideWindowPlugin::WindowHidden(IWindowParamsItem& item, HWND window, const std::string& mode,
                                       const std::wstring& caption) {
  item.SetParam(kMinimizeModeParam, mode);
  item.SetParam(kUnhideCaptionParam, WideToAnsi(caption));
  const HICON icon = GetWindowSmallIcon(window);
  std::string previous;
  item.ExchangeParam(kUnhideIconParam, icon ? IconText(icon) : std::string("0"), previous);
  DestroyIconText(previous);
  // The window may have gone while its icon was copied, after the sweep took the icon of its
  // item: then this copy is the item's last and goes too.
  if (!item.IsAlive()) {
    std::string late;
    if (item.ExchangeParam(kUnhideIconParam, "0", late)) DestroyIconText(late);
  }
}

void TUnhideWindowPlugin::WindowRestored(IWindowParamsItem& item) {
  std::string icon;
  if (item.TakeParam(kUnhideIconParam, icon)) DestroyIconText(icon);
  item.DeleteParam(kUnhideCaptionParam);
  item.DeleteParam(kMinimizeModeParam);
}

void TUnhideWindowPlugin::ItemRemoved(IGCCollectionItem* item) {
  const auto params = dynamic_cast<IWindowParamsItem*>(item);
  if (!params) return;
  std::string icon;
  if (params->ExchangeParam(kUnhideIconParam, "0", icon)) DestroyIconText(icon);
}

}  // namespace cadrelle::center

#pragma once
// The window registry ("/plugins/WindowRegistry"): the live top-level windows of other
// processes that the center knows of, each with named text params other plug-ins attach (the
// rule a window got, how a hidden window comes back). Entries of windows that are gone are
// swept away about once a second; listeners hear of every addition and removal.
#include <windows.h>

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "center/collections/gc_collection.h"
#include "center/collections/window_items.h"
#include "center/messenger/message_handler.h"
#include "model/rules/model_base.h"

namespace cadrelle::center {

// Makes the item of a window that is added to the registry.
using WindowItemFactory = std::function<RefPtr<IWindowParamsItem>(HWND window)>;

class ICCWindowRegistry : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{14CAEC78-8AE7-4ACF-AA9D-4A4565047578}";
  virtual void SetItemClass(WindowItemFactory factory) = 0;
  // The window's item; made, added and reported to the listeners when missing, all under the
  // collection's lock (two threads asking for one window get one item). A window that is gone
  // gets an item that is not added.
  virtual RefPtr<IWindowParamsItem> GetWindowItem(HWND window) = 0;
  // Removes the window's item, if any (the listeners hear ItemRemoved).
  virtual void RemoveWindow(HWND window) = 0;
  // The window's item, or null; never adds.
  virtual RefPtr<IWindowParamsItem> FindWindowItem(HWND window) = 0;
  virtual void AddListener(RefPtr<IGCNotificationReceiver> listener) = 0;
  // Removes the last registration of the listener.
  virtual void RemoveListener(const IGCNotificationReceiver* listener) = 0;
  // Every item, each under its window's key.
  virtual GCSnapshot Snapshot() = 0;
  // Removes every item without telling the listeners.
  virtual void Clear() = 0;
};

// The key of a window in the registry: its handle's low 32 bits, as handles travel between
// processes.
std::int32_t WindowRegistryKey(HWND window) noexcept;

class TWindowRegistryPlugin : public TModelBaseObject,
                              public virtual ICCWindowRegistry,
                              public virtual IGCNotificationReceiver {
 public:
  std::string_view ModelClassName() const override { return "TWindowRegistryPlugin"; }

  // --- ICCWindowRegistry ---
  void SetItemClass(WindowItemFactory factory) override;
  RefPtr<IWindowParamsItem> GetWindowItem(HWND window) override;
  void RemoveWindow(HWND window) override;
  RefPtr<IWindowParamsItem> FindWindowItem(HWND window) override;
  void AddListener(RefPtr<IGCNotificationReceiver> listener) override;
  void RemoveListener(const IGCNotificationReceiver* listener) override;
  GCSnapshot Snapshot() override;
  void Clear() override;

  // --- IGCNotificationReceiver: the collection's notices, passed on to every listener ---
  void ItemAdded(IGCCollectionItem* item) override;
  void ItemRemoved(IGCCollectionItem* item) override;

  // The collection (tests sweep it by hand).
  RefPtr<IGCCollection> Collection() const { return windows_; }

 protected:
  ~TWindowRegistryPlugin() override;
  void Initialize() override;
  // Starts collecting: the sweeper checks the windows from now on.
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  std::vector<RefPtr<IGCNotificationReceiver>> Listeners();

  RefPtr<IGCCollection> windows_;
  WindowItemFactory factory_;
  bool collecting_ = false;
  RefPtr<ICCMessageHandler> query_;  // only when tests asked for it
  // Listeners change on the main thread while the sweeper and the messenger threads tell
  // them; the list is copied under the lock and told outside it.
  std::mutex listenerLock_;
  std::vector<RefPtr<IGCNotificationReceiver>> listeners_;
};

}  // namespace cadrelle::center

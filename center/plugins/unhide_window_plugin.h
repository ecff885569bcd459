#pragma once
// The unhide plug-in ("/plugins/UnhideWindow"): keeps, for every window a hook library hid
// behind a notification-area or screen-edge icon, what the center's menus need to bring it
// back (mode, caption and a copy of its small icon) as params of the window's entry in the
// window registry. The hook libraries report hiding (16) and restoring (17) under the
// receiver name "UnhideWindow". The menus come with the menu manager.
#include <windows.h>

#include <mutex>
#include <string>

#include "center/plugins/plugin.h"
#include "center/plugins/window_registry_plugin.h"

namespace cadrelle::center {

inline constexpr std::int32_t kUnhideWindowHidden = 16;    // handle, mode (ANSI), caption (UTF-16)
inline constexpr std::int32_t kUnhideWindowRestored = 17;  // handle
inline constexpr char kMinimizeModeParam[] = "minimize_mode";
inline constexpr char kUnhideCaptionParam[] = "unhide_caption";
inline constexpr char kUnhideIconParam[] = "unhide_icon";

class TUnhideWindowPlugin : public TPlugin, public virtual IGCNotificationReceiver {
 public:
  std::string_view ModelClassName() const override { return "TUnhideWindowPlugin"; }

  // Requests of the hook libraries; always 1. A request acts only on a window that the
  // registry knows and that belongs to the process the request names.
  int Notify(std::int32_t code, const std::string& data, std::string& result,
             const RequestContext& context) override;

  // --- IGCNotificationReceiver (listener of the window registry) ---
  void ItemAdded(IGCCollectionItem* item) override {}
  // The window is gone: its icon copy is destroyed.
  void ItemRemoved(IGCCollectionItem* item) override;

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  RefPtr<ICCWindowRegistry> WindowRegistry();
  void WindowHidden(IWindowParamsItem& item, HWND window, const std::string& mode, const std::wstring& caption);
  static void WindowRestored(IWindowParamsItem& item);

  std::mutex registryLock_;
  RefPtr<ICCWindowRegistry> registry_;
};

// The icon a registry item's "unhide_icon" text names (0 or absent: none).
HICON UnhideIconOf(const std::string& text) noexcept;

}  // namespace cadrelle::center

#pragma once
// The unhide plug-in ("/plugins/UnhideWindow"): keeps, for every window a hook library hid
// behind a notification-area or screen-edge icon, what the center's menus need to bring it
// back (mode, caption and a copy of its small icon) as params of the window's entry in the
// window registry. The hook libraries report hiding (16) and restoring (17) under the
// receiver name "UnhideWindow". Its menu ("Unhide all" and one item per hidden window) goes
// into the notification-area menu as a sub-menu and is shown on its own by the hot key
// "ShowUnhideMenu" (the handler window's command 1009).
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
// The caption as hexadecimal UTF-16 (four digits a character, low byte first), only for a
// caption that the ANSI code page cannot hold.
inline constexpr char kUnhideWideCaptionParam[] = "unhide_caption_wide";
// The handler window's command that shows the unhide menu at the cursor.
inline constexpr WPARAM kShowUnhideMenuCommand = 1009;
// The owner's command of "Unhide all"; any other command but 0 is a window handle.
inline constexpr int kUnhideAllCommand = 1;

class TUnhideWindowPlugin : public TPlugin,
                            public virtual IGCNotificationReceiver,
                            public virtual ICCWindowMessageListener,
                            public virtual ICCMenuOwner {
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

  // --- ICCWindowMessageListener: command 1009 shows the unhide menu at the cursor ---
  void WindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // --- ICCMenuOwner ---
  // While running, except in the merged center menu: "Unhide all", then the windows hidden
  // behind notification-area icons, a separator, those hidden behind edge icons; below an
  // "Unhide" sub-menu unless extra is given.
  bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) override;
  // "Unhide all" or one window; a window is shown only while it is still recorded as hidden.
  void ExecuteCommand(int kind, int extra, int command) override;

 protected:
  void Initialize() override;
  void SetOwner(IBOMObjectOwner* owner) override;
  void ClearOwner() override;

 private:
  RefPtr<ICCWindowRegistry> WindowRegistry();
  RefPtr<ICCMenuManager> MenuManager();
  int AddWindowItems(ICCMenuManager& manager, TMenuItem* target, const GCSnapshot& snapshot, const std::string& mode);
  void WindowHidden(IWindowParamsItem& item, HWND window, const std::string& mode, const std::wstring& caption);
  static void WindowRestored(IWindowParamsItem& item);

  std::mutex registryLock_;
  RefPtr<ICCWindowRegistry> registry_;
  RefPtr<ICCMenuManager> menuManager_;
  bool listening_ = false;
};

// The icon a registry item's "unhide_icon" text names (0 or absent: none).
HICON UnhideIconOf(const std::string& text) noexcept;

}  // namespace cadrelle::center

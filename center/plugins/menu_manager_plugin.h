#pragma once
// The menu manager ("/plugins/MenuManager"): builds and shows the center's popup menus. It
// knows no items itself: a menu owner fills the menu through AddItem and the other item
// calls, and every item remembers its owner, the build's kind and extra value and the owner's
// command, so that a click goes back to the owner that made it. One menu at a time, made anew
// for every build.
#include <windows.h>

#include <atomic>
#include <vector>

#include "center/core/center_menu_interfaces.h"
#include "center/plugins/plugin.h"
#include "support/graphics/image_list.h"
#include "support/menus/popup_menu.h"

namespace cadrelle::center {

class TMenuManagerPlugin : public TPlugin, public virtual ICCMenuManager {
 public:
  std::string_view ModelClassName() const override { return "TMenuManagerPlugin"; }

  // --- ICCMenuManager ---
  // Builds the menu with icons sized for the DPI of the monitor at (x, y) and shows it there.
  // Nothing while a menu of the manager is open (a hot key pressed while it is shown).
  void ShowPopupMenu(int x, int y, ICCMenuOwner* owner, int kind, int extra, HWND ownerWindow,
                     bool adaptIcons) override;
  // Ampersands of the caption are shown as such (no accelerator letters). Null when the parent
  // is no item of the menu being built.
  TMenuItem* AddItem(TMenuItem* parent, const std::wstring& caption, int command, ICCMenuOwner* owner) override;
  void SetItemImage(TMenuItem* item, HICON icon) override;
  void SetItemState(TMenuItem* item, MenuItemState state, bool value) override;
  void SetItemShortCut(TMenuItem* item, const std::wstring& text) override;
  void SetItemHotkeyText(TMenuItem* item, const std::string& hotkeyName) override;
  // The menu (system DPI, no scaled image list), or null when the owner built nothing.
  HMENU BuildMenu(ICCMenuOwner* owner, int kind, bool useIcons, int extra) override;
  void ExecuteMenuCommand(int command) override;
  // Ends an open menu of the manager through its window; presses no keys.
  void CancelMenu() override;

  // The current menu (tests read it); null before the first build.
  TPopupMenu* CurrentMenu() const noexcept { return menu_.get(); }
  bool IsShowing() const noexcept { return showing_.load(); }

 protected:
  ~TMenuManagerPlugin() override;
  void Initialize() override;
  void ClearOwner() override;

 private:
  struct MenuOwnerEntry {
    RefPtr<ICCMenuOwner> owner;
    int kind = 0;
    int extra = 0;
    int command = 0;
  };

  bool Build(ICCMenuOwner* owner, int kind, int extra, bool useIcons, bool scaledImages);
  void FreeMenu() noexcept;
  TCustomImageList* RequireImages();
  void ItemClicked(TMenuItem& item);
  bool OnHandlerThread();
  void ShowMenu(int x, int y);

  ComponentPtr<TPopupMenu> menu_;
  ComponentPtr<TCustomImageList> images_;
  std::vector<MenuOwnerEntry> owners_;  // indexed by the items' tags
  int kind_ = 0;
  int extra_ = -1;
  bool useIcons_ = false;
  bool adaptIcons_ = false;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  int added_ = 0;
  // Read by CancelMenu on any thread.
  std::atomic<bool> showing_{false};
  std::atomic<DWORD> showingThread_{0};
};

// The display form of a stored hot-key text ("Win+67" gives "Win+C").
std::wstring HotKeyTextToDisplayText(std::string_view text);

}  // namespace cadrelle::center

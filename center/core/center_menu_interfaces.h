#pragma once
// The center's menus are built by the menu manager plug-in from the contributions of menu
// owners: the application (the notification-area menu and the center menu merged into the
// shell center's menus) and the plug-ins it asks. Every item remembers its owner and command,
// so a click goes back to the owner that made it.
#include <windows.h>

#include <string>
#include <string_view>

#include "support/objects/ref_ptr.h"

namespace cadrelle {
class TMenuItem;
}

namespace cadrelle::center {

class ICCMenuManager;

// Menu kinds; each owner decides by kind and extra value what to add.
inline constexpr int kTrayMenuKind = 0;          // the notification-area menu, extra 0
inline constexpr int kMergedCenterMenuKind = 1;  // merged into another menu, extra 0, no icons
inline constexpr int kUnhideMenuKind = 2;        // the unhide plug-in's menu, extra 1009

class ICCMenuOwner : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{54A8FA7F-6C07-47E1-A3E2-46EF7B848953}";
  // Adds the owner's items below parent; true when it added something.
  virtual bool BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) = 0;
  virtual void ExecuteCommand(int kind, int extra, int command) = 0;
};

// States of SetItemState.
enum class MenuItemState { Checked = 0, Default = 1, Enabled = 2, Radio = 3, WideCaption = 4, Selected = 5 };

// The menu manager plug-in as owners and the application use it. (It is also a plug-in; the
// plug-in interface comes with the plug-in frame.)
class ICCMenuManager : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{AAFBF3D9-49BA-46A7-8BF5-5114EFD8D188}";
  // Builds the menu from the owner and shows it at the screen point.
  virtual void ShowPopupMenu(int x, int y, ICCMenuOwner* owner, int kind, int extra, HWND ownerWindow,
                             bool adaptIcons) = 0;
  // A new item below parent; an item without owner and command is a sub-menu.
  virtual TMenuItem* AddItem(TMenuItem* parent, const std::wstring& caption, int command, ICCMenuOwner* owner) = 0;
  // The caller keeps the icon.
  virtual void SetItemImage(TMenuItem* item, HICON icon) = 0;
  virtual void SetItemState(TMenuItem* item, MenuItemState state, bool value) = 0;
  virtual void SetItemShortCut(TMenuItem* item, const std::wstring& text) = 0;
  // The shortcut text of the named hot key of the options, when that hot key is on.
  virtual void SetItemHotkeyText(TMenuItem* item, const std::string& hotkeyName) = 0;
  // The menu built from the owner, numbered from kFirstMenuCommand; null when the owner built
  // nothing.
  virtual HMENU BuildMenu(ICCMenuOwner* owner, int kind, bool useIcons, int extra) = 0;
  virtual void ExecuteMenuCommand(int command) = 0;
  virtual void CancelMenu() = 0;
};

// The first command id of the menus the manager builds.
inline constexpr int kFirstMenuCommand = 1001;

}  // namespace cadrelle::center

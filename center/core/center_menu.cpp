// The center's part of its menus: its own items of the notification-area menu, the groups of
// the registered menu owners, and the center menu merged into the shell center's menus.
#include <shlobj.h>

#include "center/core/center_handler.h"
#include "center/core/center_shell_api.h"
#include "foundation/icons/icon_descriptions.h"
#include "foundation/languages/multi_languages.h"

namespace cadrelle::center {
namespace {

constexpr UINT kLargestMergedCommand = 0xFFFF;

std::wstring Text(std::wstring_view id, std::wstring_view defaultText) { return GetLanguageString(id, defaultText); }

TMenuItem* AddCommand(ICCMenuManager& manager, TMenuItem* parent, ICCMenuOwner* owner, std::wstring_view id,
                      std::wstring_view defaultText, WPARAM command, const char* image) {
  TMenuItem* item = manager.AddItem(parent, Text(id, defaultText), static_cast<int>(command), owner);
  // The icons cached by the icon routines stay theirs.
  if (item && image) {
    if (const HICON icon = LoadIconFromDescription(image)) manager.SetItemImage(item, icon);
  }
  return item;
}

}  // namespace

void CenterHandler::AddMenuOwner(RefPtr<ICCMenuOwner> owner) {
  if (owner) menuOwners_.push_back(std::move(owner));
}

void CenterHandler::RemoveMenuOwner(const ICCMenuOwner* owner) {
  for (auto it = menuOwners_.rbegin(); it != menuOwners_.rend(); ++it) {
    if (it->get() == owner) {
      menuOwners_.erase(std::next(it).base());
      return;
    }
  }
}

bool CenterHandler::BuildMenu(int kind, int extra, ICCMenuManager* manager, TMenuItem* parent) {
  if (!manager) return false;
  ICCMenuOwner* self = host_.CenterMenuOwner();
  if (kind != kMergedCenterMenuKind) {
    // "Info": help, how-to topics, the update check and About.
    if (TMenuItem* info = manager->AddItem(parent, Text(L"AppCCMenu_Info", L"Info"), 0, nullptr)) {
      AddCommand(*manager, info, self, L"AppCCMenu_HelpContent", L"Help", kCommandHelp,
                 "\\type=icoresource\\value=HelpHelp");
      if (TMenuItem* howTo = manager->AddItem(info, Text(L"AppCCMenu_HelpHowTo", L"How to"), 0, nullptr)) {
        AddCommand(*manager, howTo, self, L"AppCCMenu_HideTrayIcon", L"Hide this icon", kCommandHelpHideTrayIcon,
                   nullptr);
        AddCommand(*manager, howTo, self, L"AppCCMenu_Uninstall", L"Uninstall %appname%", kCommandHelpUninstall,
                   nullptr);
      }
      AddCommand(*manager, info, self, L"AppCCMenu_CheckForUpdates", L"Check for updates", kCommandCheckForUpdates,
                 nullptr);
      AddCommand(*manager, info, self, L"AppCCMenu_About", L"About...", kCommandAbout,
                 "\\type=icoresource\\value=MainIcon");
    }
    manager->AddItem(parent, L"-", 0, nullptr);
  }
  // The owners' groups, each closed by a separator. An owner may register or leave while the
  // menu is built.
  const std::vector<RefPtr<ICCMenuOwner>> owners = menuOwners_;
  for (const auto& owner : owners) {
    if (owner->BuildMenu(kind, extra, manager, parent)) manager->AddItem(parent, L"-", 0, nullptr);
  }
  if (kind == kMergedCenterMenuKind) return true;
  AddCommand(*manager, parent, self, L"AppCCMenu_QuickSetup", L"Quick setup...", kCommandQuickSetup, nullptr);
  TMenuItem* toggle =
      host_.IsRunning()
          ? AddCommand(*manager, parent, self, L"AppCCMenu_Suspend", L"Pause", kCommandSuspendResume,
                       "\\type=icoresource\\value=ActionsStop")
          : AddCommand(*manager, parent, self, L"AppCCMenu_Resume", L"Resume", kCommandSuspendResume,
                       "\\type=icoresource\\value=ActionsStart");
  if (toggle) {
    manager->SetItemHotkeyText(toggle, "ToggleCenter");
    manager->SetItemState(toggle, MenuItemState::Enabled, host_.IsStarted());
  }
  AddCommand(*manager, parent, self, L"AppCCMenu_Close", L"Exit", kCommandClose,
             "\\type=icoresource\\value=ActionsUnload");
  if (TMenuItem* configure = AddCommand(*manager, parent, self, L"AppCCMenu_Config", L"Configure...",
                                        kCommandConfigure, "\\type=icoresource\\value=ActionsOptions")) {
    manager->SetItemState(configure, MenuItemState::Default, true);
    manager->SetItemHotkeyText(configure, "RunConfigurator");
  }
  return true;
}

void CenterHandler::ExecuteCommand(int, int, int command) {
  if (window_) ::SendMessageW(window_, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

int CenterHandler::MergeCenterMenu(HMENU menu, int position, int firstId) {
  if (!host_.IsRunning() || !menu) return 0;
  const RefPtr<ICCMenuManager> manager = host_.GetMenuManager();
  if (!manager) return 0;
  const HMENU centerMenu = manager->BuildMenu(host_.CenterMenuOwner(), kMergedCenterMenuKind, false, 0);
  if (!centerMenu || ::GetMenuItemCount(centerMenu) <= 0) return 0;
  return static_cast<int>(MergeMenusDyn(menu, centerMenu, static_cast<UINT>(position),
                                        static_cast<UINT>(firstId - kFirstMenuCommand), kLargestMergedCommand,
                                        MM_ADDSEPARATOR | MM_SUBMENUSHAVEIDS));
}

void CenterHandler::ExecuteMenuCommand(int offset) {
  if (const RefPtr<ICCMenuManager> manager = host_.GetMenuManager()) manager->ExecuteMenuCommand(offset + kFirstMenuCommand);
}

void CenterHandler::ShowTrayMenu() {
  const RefPtr<ICCMenuManager> manager = host_.GetMenuManager();
  if (!manager) return;
  POINT at{};
  ::GetCursorPos(&at);
  manager->ShowPopupMenu(at.x, at.y, host_.CenterMenuOwner(), kTrayMenuKind, 0, window_, true);
}

}  // namespace cadrelle::center

// The minimize action's menus: the window-menu item, the options menu (caption-button menu and
// window-menu submenu), the commands they give, and the context menu of the icons.
#include <cctype>
#include <cstdlib>
#include <string>

#include "extension/actions/alt_minimize_action.h"
#include "hookengine/framework/menu_structure.h"
#include "hookengine/framework/menu_text.h"
#include "hookengine/framework/param_values.h"
#include "support/keys/hotkeys.h"
#include "support/menus/popup_menu.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"

namespace cadrelle::hook {
namespace {

constexpr char kTransparentPrefix[] = "AltMinimizeAction_SetTransparent_";
constexpr char kRestoreItem[] = "AMA_RestoreWindow_Caption";
constexpr char kCloseItem[] = "AMA_CloseWindow_Caption";
constexpr char kTransparencySubmenu[] = "AMA_IconTransparencySubMenu_Caption";
// A transparency whose number cannot be read.
constexpr int kFallbackTransparency = 90;

std::string Item(std::string_view name, const std::string& caption, bool checked, bool enabled = true) {
  return MenuItemPair(MakeMenuItemText(name, caption, enabled, checked, true));
}

std::string Separator(std::string_view name) { return MenuItemPair(MakeSeparatorText(name)); }

// A submenu whose caption may hold any character.
std::string Submenu(std::string_view name, const std::string& caption, const std::string& items) {
  return MenuItemPair("\\name=" + std::string(name) + "\\type=menu\\hex_caption=" + AnsiBytesToHex(caption) +
                      "\\items={" + items + "}");
}

// The number after the prefix of a transparency command.
int TransparencyOf(std::string_view command) {
  const std::string number(command.substr(std::string_view(kTransparentPrefix).size()));
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || !end || *end != '\0' || value < 0 || value > 100) return kFallbackTransparency;
  return static_cast<int>(value);
}

std::string OnOff(std::string_view operation, bool value) { return std::string(operation) + (value ? "_ON" : "_OFF"); }

std::string ModeOf(const RefPtr<IAgent>& context) {
  return ParamText(GetAgentParamValue(context, "minimize_mode", Value("tray")));
}

}  // namespace

std::string TEAAltMinimizeAction::TransparencyItemsText() {
  std::string items;
  for (int n = 0; n <= 90; n += 10) {
    std::string caption = std::to_string(n) + "%";
    if (n == 0) caption += " (" + GetLocalizedParam("CV_Opaque", "") + ")";
    items += Item(kTransparentPrefix + std::to_string(n), caption, edgeIcon_->Transparency() == n);
  }
  return items;
}

std::string TEAAltMinimizeAction::OptionsMenuText(const RefPtr<IAgent>& context) {
  const std::string mode = ModeOf(context);
  const bool trayPlain = !trayIcon_->PermanentIcon() && !trayIcon_->NoTrayIcon();
  std::string text;
  text += Item("tray", GetLocalizedParam("AMA_ToTray", ""), SameTextAscii(mode, "tray"));
  text += Item("edge", GetLocalizedParam("AMA_OnScreen", ""), SameTextAscii(mode, "edge"));
  text += Item("disable", GetLocalizedParam("AMA_Disable", ""), !IsEnabled());
  text += Item("prevent", GetLocalizedParam("AMA_PreventRestore", ""), preventRestore_);
  text += Separator("AltMinimizeAction_Separator1");
  text += Submenu("AltMinimizeAction_Tray_SubMenu", GetLocalizedParam("AMA_TrayOptionsCaption", ""),
                  Item("toggle", GetLocalizedParam("AMA_Toggle", ""), trayPlain) +
                      Item("permanent", GetLocalizedParam("AMA_Permanent", ""), trayIcon_->PermanentIcon()) +
                      Item("nothing", GetLocalizedParam("AMA_NoIcon", ""), trayIcon_->NoTrayIcon()));
  text += Separator("AltMinimizeAction_Separator2");
  const std::string modeMenu =
      Submenu("AltMinimizeAction_Edge_SubMenuMode", GetLocalizedParam("AMA_Mode", ""),
              Item("icon", GetLocalizedParam("AMA_Icon", ""), !edgeIcon_->UsePreview()) +
                  Item("preview", GetLocalizedParam("AMA_Preview", ""), edgeIcon_->UsePreview()));
  text += Submenu("AltMinimizeAction_Edge_SubMenu", GetLocalizedParam("AMA_ScreenOptionsCaption", ""),
                  modeMenu + Item("permanent_edge_icon", GetLocalizedParam("AMA_Permanent", ""), edgeIcon_->PermanentIcon()) +
                      Item("use_large_icon", GetLocalizedParam("AMA_Large", ""), edgeIcon_->UseLargeIcon()) +
                      Item("keep_icon_on_top", GetLocalizedParam("AMA_OnTop", ""), edgeIcon_->KeepIconOnTop()) +
                      Item("save_icon_pos", GetLocalizedParam("AMA_SavePosition", ""), edgeIcon_->SaveIconPosition(),
                           !edgeIcon_->PermanentIcon()) +
                      Separator("AltMinimizeAction_Separator3") +
                      Submenu(kTransparencySubmenu, GetLocalizedParam(kTransparencySubmenu, ""),
                              TransparencyItemsText()));
  return text;
}

std::string TEAAltMinimizeAction::GetMenuStructure(TMenuKind kind, const RefPtr<IAgent>& context) {
  switch (kind) {
    case TMenuKind::mkNormal: {
      const std::string mode = ModeOf(context);
      std::string caption = GetLocalizedParam(SameTextAscii(mode, "tray") ? "AMA_ToTray" : "AMA_OnScreen", "");
      RefPtr<IOperations> operations = GetOperations();
      RefPtr<IOperation> on = operations ? operations->GetItems(ItemIndex(kAltMinimizeOn)) : nullptr;
      if (on && on->GetHotKeyInfo() != 0) caption += "\t" + WideToAnsi(HotKeyToText(on->GetHotKeyInfo()));
      return Item(mode, caption, false);
    }
    case TMenuKind::mkCaptionButton:
      return OptionsMenuText(context);
    case TMenuKind::mkOptions:
      return Submenu("AltMinimizeAction_SubMenu", GetLocalizedParam("AMA_SystemSubMenu", ""), OptionsMenuText(context));
  }
  return {};
}

bool TEAAltMinimizeAction::ExecuteMenuCommand(std::string_view command, const RefPtr<IAgent>& context,
                                              TMenuKind kind) {
  if (TMessageHandlerAction::ExecuteMenuCommand(command, context, kind)) return true;
  const RefPtr<IAction> hold(this);
  if ((command == "tray" || command == "edge") && context) {
    context->SetParamValue("minimize_mode", Value(std::string(command)));
    return ExecuteOperation(kAltMinimizeOn, context);
  }
  std::string logged;
  if (command == "disable") {
    const bool enable = !IsEnabled();
    SetEnabled(enable);
    logged = OnOff("ENABLEACTION", enable);
  } else if (command == "prevent") {
    preventRestore_ = !preventRestore_;
    logged = OnOff("PREVENTRESTORE", preventRestore_);
  } else if (command == "toggle") {
    trayIcon_->SetNoTrayIcon(false);
    trayIcon_->SetPermanentIcon(false);
    logged = "TRAYICON_MODE_TOGGLE";
  } else if (command == "permanent") {
    trayIcon_->SetNoTrayIcon(false);
    trayIcon_->SetPermanentIcon(true);
    logged = "TRAYICON_MODE_PERMANENT";
  } else if (command == "nothing") {
    trayIcon_->SetPermanentIcon(false);
    trayIcon_->SetNoTrayIcon(true);
    logged = "TRAYICON_MODE_NOICON";
  } else if (command == "icon") {
    edgeIcon_->SetUsePreview(false);
    logged = "EDGEICON_MODE_ICON";
  } else if (command == "preview") {
    edgeIcon_->SetUsePreview(true);
    logged = "EDGEICON_MODE_PREVIEW";
  } else if (command == "permanent_edge_icon") {
    if (!edgeIcon_->PermanentIcon()) StoreMainWndRect();
    edgeIcon_->SetPermanentIcon(!edgeIcon_->PermanentIcon());
    logged = OnOff("EDGEICON_PERMANENT", edgeIcon_->PermanentIcon());
  } else if (command == "use_large_icon") {
    edgeIcon_->SetUseLargeIcon(!edgeIcon_->UseLargeIcon());
    logged = OnOff("EDGEICON_LARGE", edgeIcon_->UseLargeIcon());
  } else if (command == "keep_icon_on_top") {
    edgeIcon_->SetKeepIconOnTop(!edgeIcon_->KeepIconOnTop());
    logged = OnOff("EDGEICON_ONTOP", edgeIcon_->KeepIconOnTop());
  } else if (command == "save_icon_pos") {
    edgeIcon_->SetSaveIconPosition(!edgeIcon_->SaveIconPosition());
    logged = OnOff("EDGEICON_SAVEPOSITION", edgeIcon_->SaveIconPosition());
  } else if (command.rfind(kTransparentPrefix, 0) == 0) {
    edgeIcon_->SetTransparency(TransparencyOf(command));
    logged = std::string(command);
    for (char& c : logged) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else {
    return false;
  }
  LogOperation(logged, context);
  NotifyObservers();
  return true;
}

void TEAAltMinimizeAction::PopupMenu(int x, int y, bool showTransparency) {
  const RefPtr<IAction> hold(this);
  FreeIconMenu();
  try {
    BuildIconMenu(showTransparency);
  } catch (...) {
    FreeIconMenu();
    return;
  }
  SetLogContextName(showTransparency ? "ScreenIcon.ContextMenu" : "TrayIcon.ContextMenu");
  ::SetForegroundWindow(Window());
  if (iconMenu_) iconMenu_->Popup(x, y);
}

void TEAAltMinimizeAction::BuildIconMenu(bool showTransparency) {
  iconMenu_ = MakeComponent<TPopupMenu>(nullptr);
  RefPtr<IWindowHandler> handler = WindowHandler();
  iconMenu_->SetWindowHandle(handler ? handler->GetServiceWnd() : nullptr);
  std::string text = Item(kRestoreItem, GetLocalizedParam(kRestoreItem, ""), false) +
                     Item(kCloseItem, GetLocalizedParam(kCloseItem, ""), false);
  if (showTransparency)
    text += Separator("AltMinimizeAction_Separator") +
            Submenu(kTransparencySubmenu, GetLocalizedParam(kTransparencySubmenu, ""), TransparencyItemsText());
  FillMenuFromStructure(iconMenu_->Items(), text, [this](TComponent& item) { OnIconMenuClick(item); }, 0);
  TMenuItem* root = iconMenu_->Items();
  for (int i = 0; i < root->Count(); ++i)
    if (TMenuItem* item = root->Items(i); item && item->Name() == AnsiToWide(kRestoreItem)) item->SetDefault(true);
}

void TEAAltMinimizeAction::FreeIconMenu() { iconMenu_.reset(); }

void TEAAltMinimizeAction::OnIconMenuClick(TComponent& item) {
  const RefPtr<IAction> hold(this);
  const std::string name = WideToAnsi(item.Name());
  if (name == kCloseItem) {
    SetLogContextName(LogContextName() + ".Close");
    const HWND window = Window();
    ExecuteOperation(kAltMinimizeOff, nullptr);
    if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (name == kRestoreItem) {
    SetLogContextName(LogContextName() + ".Restore");
    ExecuteOperation(kAltMinimizeOff, nullptr);
  } else if (name.rfind(kTransparentPrefix, 0) == 0) {
    edgeIcon_->SetTransparency(TransparencyOf(name));
    SetLogContextName(LogContextName() + "." + name.substr(std::string_view(kTransparentPrefix).size()));
    LogOperation("SETTRANSPARENCY", nullptr);
  }
}

}  // namespace cadrelle::hook

// The context menu of an action (its extended UI).
#include "hookengine/framework/action.h"
#include "hookengine/framework/menu_structure.h"
#include "support/menus/popup_menu.h"
#include "support/os/console_support.h"
#include "support/text/encoding.h"

namespace cadrelle::hook {
namespace {

// Asks the window of a packaged-application frame to let a menu show over it.
constexpr UINT kMetroFrameMenuMessage = 0x87D3;
// Console-patch commands: the point where the console host shows the menu, then the menu.
constexpr WPARAM kConsoleMenuPoint = 4;
constexpr WPARAM kConsoleShowMenu = 5;

}  // namespace

void TEAAction::ShowExtendedUI(TUIContext uiContext, const RefPtr<IAgent>& context) {
  if (!IsEnabled()) return;
  RefPtr<IAction> self(this);
  CloseContextMenu();
  if (!HasExtendedUI(uiContext, context)) return;
  extendedUIContext_ = context;
  ShowContextMenu(uiContext, context);
}

void TEAAction::CloseExtendedUI() {
  CloseContextMenu();
  extendedUIContext_.reset();
}

void TEAAction::ShowContextMenu(TUIContext, const RefPtr<IAgent>& context) {
  try {
    const std::string text = GetMenuStructure(TMenuKind::mkCaptionButton, context);
    if (text.empty()) return;
    RefPtr<IWindowHandler> handler = WindowHandler();
    const HWND window = handler ? handler->GetWnd() : nullptr;
    if (handler && handler->IsMetroFrame()) ::SendMessageW(window, kMetroFrameMenuMessage, 0, 0);
    popupMenu_ = MakeComponent<TPopupMenu>(nullptr);
    popupMenu_->SetWindowHandle(handler ? handler->GetServiceWnd() : nullptr);
    FillMenuFromStructure(popupMenu_->Items(), text, [this](TComponent& item) { MenuItemClick(item); },
                          static_cast<std::intptr_t>(TMenuKind::mkCaptionButton));
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (handler && handler->IsConsole()) {
      // The console host shows the menu for its window and answers the chosen command.
      const UINT patch = ConsolePatchMessage();
      if (patch == 0) return;
      const LPARAM point = static_cast<LPARAM>((static_cast<DWORD>(cursor.y) << 16) |
                                               (static_cast<DWORD>(cursor.x) & 0xFFFF));
      ::SendMessageW(window, patch, kConsoleMenuPoint, point);
      const LRESULT command = ::SendMessageW(window, patch, kConsoleShowMenu,
                                             reinterpret_cast<LPARAM>(popupMenu_->Handle()));
      if (!popupMenu_ || command <= 0 || command > 0xFFFF) return;
      if (TMenuItem* item = popupMenu_->FindItem(static_cast<std::uintptr_t>(command), TFindItemKind::fkCommand))
        item->Click();
      return;
    }
    popupMenu_->Popup(cursor.x, cursor.y);
  } catch (...) {
  }
}

void TEAAction::MenuItemClick(TComponent& item) {
  auto* menuItem = dynamic_cast<TMenuItem*>(&item);
  if (!menuItem || !extendedUIContext_) return;
  RefPtr<IAction> self(this);
  ExecuteMenuCommand(WideToAnsi(menuItem->Name()), extendedUIContext_, static_cast<TMenuKind>(menuItem->Tag()));
}

void TEAAction::CloseContextMenu() { popupMenu_.reset(); }

}  // namespace cadrelle::hook

// The item's menu handle: made on demand, filled from the visible items, emptied and filled
// again when an item below changes, and the change reports that travel up the tree.
#include <utility>

#include "support/keys/shortcut_text.h"
#include "support/menus/menu.h"
#include "support/menus/menu_item.h"
#include "support/menus/popup_menu.h"

namespace cadrelle {
namespace {

bool IsMainMenu(const TMenu* menu) noexcept { return dynamic_cast<const TMainMenu*>(menu) != nullptr; }

}  // namespace

HMENU TMenuItem::Handle() {
  if (handle_) return handle_;
  if (items_.empty()) return nullptr;
  handle_ = dynamic_cast<TPopupMenu*>(Owner()) ? ::CreatePopupMenu() : ::CreateMenu();
  if (!handle_) throw EMenuError(kOutOfResourcesError);
  FillMenuHandle();
  return handle_;
}

void TMenuItem::FillMenuHandle() {
  if (IsMainMenu(menu_)) {
    AssignAutoHotkeys(false);
    ReduceSeparators(false);
  }
  const TMenu* menu = GetParentMenu();
  const bool rightToLeft = menu && menu->IsRightToLeft();
  WalkMergedItems(
      [&](TMenuItem& item) {
        item.AppendToMenuHandle(handle_, rightToLeft);
        return false;
      },
      merged_, this);
}

bool TMenuItem::IsOwnerDrawn() const noexcept {
  const TMenu* menu = GetParentMenu();
  return (menu && (menu->OwnerDraw() || GetImageList())) || HasBitmap();
}

void TMenuItem::AppendToMenuHandle(HMENU menu, bool rightToLeft) {
  if (!visible_) return;
  std::wstring text = ShownCaption();
  HMENU subMenu = nullptr;
  if (!items_.empty()) {
    subMenu = Handle();
  } else if (shortCut_ != 0 && !(parent_ && IsMainMenu(parent_->menu_))) {
    text += L'\t';
    text += ShortCutToText(shortCut_);
  }
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
  if (radioItem_) info.fType |= MFT_RADIOCHECK;
  if (break_ == TMenuBreak::mbBreak) info.fType |= MFT_MENUBREAK;
  if (break_ == TMenuBreak::mbBarBreak) info.fType |= MFT_MENUBARBREAK;
  if (IsLine()) info.fType |= MFT_SEPARATOR;
  if (rightToLeft) info.fType |= MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
  if (IsOwnerDrawn()) info.fType |= MFT_OWNERDRAW;
  if (checked_) info.fState |= MFS_CHECKED;
  if (!enabled_) info.fState |= MFS_DISABLED | MFS_GRAYED;
  if (default_) info.fState |= MFS_DEFAULT;
  info.wID = command_;
  info.hSubMenu = subMenu;
  info.dwTypeData = text.data();
  info.cch = static_cast<UINT>(text.size());
  ::InsertMenuItemW(menu, static_cast<UINT>(-1), TRUE, &info);
}

void TMenuItem::UnlistSubMenu(HMENU subMenu) noexcept {
  TMenuItem* holder = this;
  for (int depth = 0; holder && depth < 16; ++depth, holder = holder->mergedWith_) {
    if (!holder->handle_) continue;
    for (int i = ::GetMenuItemCount(holder->handle_) - 1; i >= 0; --i)
      if (::GetSubMenu(holder->handle_, i) == subMenu) ::RemoveMenu(holder->handle_, static_cast<UINT>(i), MF_BYPOSITION);
  }
}

void TMenuItem::RefillMenuHandle() {
  if (HasState(csDestroying)) return;
  if (HasState(csReading)) {
    streamedRebuild_ = true;
    return;
  }
  if (mergedWith_) {
    mergedWith_->RefillMenuHandle();
    return;
  }
  if (handle_) {
    // RemoveMenu, not DeleteMenu: the sub-menu handles belong to their items.
    while (::GetMenuItemCount(handle_) > 0)
      if (!::RemoveMenu(handle_, 0, MF_BYPOSITION)) break;
    if (IsMainMenu(menu_)) {
      // A menu bar is made afresh: the window takes the new handle.
      ::DestroyMenu(std::exchange(handle_, nullptr));
    } else {
      FillMenuHandle();
    }
  } else if (!IsMainMenu(menu_)) {
    Handle();  // made and filled now, when the item has sub-items
  }
  MenuChanged(false);
}

void TMenuItem::MenuChanged(bool rebuild) {
  TMenuItem* source = (parent_ == nullptr && menu_) ? nullptr : this;
  if (parent_)
    parent_->ChildChanged(source, rebuild);
  else if (menu_)
    menu_->MenuChanged(this, source, rebuild);
}

void TMenuItem::ChildChanged(TMenuItem* source, bool rebuild) {
  if (rebuild && (handle_ || mergedWith_)) RefillMenuHandle();
  if (parent_)
    parent_->ChildChanged(source, false);
  else if (IsMainMenu(menu_))
    menu_->MenuChanged(nullptr, nullptr, false);
}

void TMenuItem::SetMergedMenu(TMenuItem* item) {
  if (merged_ == item) return;
  if (merged_) merged_->mergedWith_ = nullptr;
  // An item stands in for one menu at a time.
  if (item && item->mergedWith_) item->mergedWith_->SetMergedMenu(nullptr);
  merged_ = item;
  if (item) item->mergedWith_ = this;
  RefillMenuHandle();
}

void TMenuItem::RefreshSubtree() {
  std::function<bool(TMenuItem&)> update = [&update](TMenuItem& item) {
    WalkMergedItems(update, item.merged_, &item);
    item.ChildChanged(&item, true);
    return false;
  };
  WalkMergedItems(update, merged_, this);
  // The item's own entries change too (owner drawing comes and goes with an image list).
  if (handle_ || mergedWith_) RefillMenuHandle();
}

bool WalkMergedItems(const std::function<bool(TMenuItem&)>& visit, TMenuItem* first, TMenuItem* second) {
  int i = 0;
  int j = 0;
  auto left = [](TMenuItem* menu, int index) { return menu && index < menu->Count(); };
  while (left(first, i) || left(second, j)) {
    // The lower group comes first; on a tie the first menu's run stands in for the second's.
    // An exhausted list never wins (not even against group 255, the highest).
    const bool takeSecond = !left(first, i) || (left(second, j) && second->Items(j)->GroupIndex() <
                                                                       first->Items(i)->GroupIndex());
    TMenuItem* menu = takeSecond ? second : first;
    int& position = takeSecond ? j : i;
    const int group = menu->Items(position)->GroupIndex();
    while (left(menu, position) && menu->Items(position)->GroupIndex() <= group) {
      if (visit(*menu->Items(position))) return true;
      ++position;
    }
    while (left(first, i) && first->Items(i)->GroupIndex() <= group) ++i;
    while (left(second, j) && second->Items(j)->GroupIndex() <= group) ++j;
  }
  return false;
}

}  // namespace cadrelle

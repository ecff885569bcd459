// What a menu does with the messages its window receives: commands, opening sub-menus, typed
// characters in an open menu, and keyboard shortcuts.
#include <vector>

#include "support/keys/hotkey_markers.h"
#include "support/keys/shortcut_text.h"
#include "support/menus/menu.h"
#include "support/menus/menu_item_stack.h"

namespace cadrelle {
namespace {

bool SameLetter(wchar_t a, wchar_t b) noexcept {
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, &a, 1, &b, 1) == CSTR_EQUAL;
}

// Keeps the variable cleared when its item is freed, for as long as the scope lasts.
class WatchedItem {
 public:
  explicit WatchedItem(TMenuItem* item) noexcept : item_(item), watched_(PushMenuItemVariable(&item_)) {}
  WatchedItem(const WatchedItem&) = delete;
  WatchedItem& operator=(const WatchedItem&) = delete;
  ~WatchedItem() {
    if (watched_) PopMenuItemVariable(&item_);
  }
  bool Watched() const noexcept { return watched_; }
  TMenuItem* Get() const noexcept { return item_; }

 private:
  TMenuItem* item_;
  bool watched_;
};

// How a shortcut's click walk ended.
enum class ClickResult { kDone, kDisabled, kMoved, kFreed };

// Clicks the item's ancestors below the root, top first, then the item; each level must be
// enabled. A click that frees the item or takes its shortcut away ends the walk.
ClickResult ClickWithAncestors(WatchedItem& target, TShortCut shortCut) {
  std::vector<TMenuItem*> chain;
  for (TMenuItem* item = target.Get(); item && item->Parent(); item = item->Parent()) chain.insert(chain.begin(), item);
  for (std::size_t depth = 0; depth < chain.size(); ++depth) {
    TMenuItem* level = chain[depth];
    if (!level->Enabled()) return ClickResult::kDisabled;
    level->Click();
    if (!target.Get()) return ClickResult::kFreed;
    if (target.Get()->ShortCut() != shortCut) return ClickResult::kMoved;
    // The click may have moved the item elsewhere in the tree: the levels still to come are
    // those of its ancestors now.
    std::vector<TMenuItem*> now;
    for (TMenuItem* item = target.Get(); item && item->Parent(); item = item->Parent()) now.insert(now.begin(), item);
    if (now.size() <= depth || now[depth] != level) return ClickResult::kMoved;
    chain = std::move(now);
  }
  return ClickResult::kDone;
}

}  // namespace

bool TMenu::DispatchCommand(std::uint16_t command) {
  TMenuItem* item = FindItem(command, TFindItemKind::fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU handle) {
  if (TMenuItem* found = FindItem(reinterpret_cast<std::uintptr_t>(handle), TFindItemKind::fkHandle)) {
    WatchedItem item(found);
    if (!item.Watched()) return true;
    item.Get()->Click();
    if (!item.Get()) return true;  // its click freed it
    const bool hotkeys = item.Get()->AssignAutoHotkeys(false);
    const bool lines = item.Get()->ReduceSeparators(false);
    if (hotkeys || lines) item.Get()->RefillMenuHandle();
    return true;
  }
  if (handle && handle == items_->handle_) {
    int position = -1;
    for (int i = items_->Count() - 1; i >= 0 && position < 0; --i)
      if (items_->Items(i)->Selected()) position = i;
    if (position >= 0) {
      // The menu opens with nothing highlighted; each Down press moves one entry on. Hidden
      // items and separators count here although the menu skips them.
      std::vector<INPUT> presses(static_cast<std::size_t>(position + 1) * 2);
      for (std::size_t i = 0; i < presses.size(); ++i) {
        presses[i].type = INPUT_KEYBOARD;
        presses[i].ki.wVk = VK_DOWN;
        presses[i].ki.dwFlags = (i % 2) ? KEYEVENTF_KEYUP : 0;
      }
      ::SendInput(static_cast<UINT>(presses.size()), presses.data(), sizeof(INPUT));
    }
  }
  return false;
}

void TMenu::ProcessMenuChar(MenuMessage& message) {
  const auto ch = static_cast<wchar_t>(LOWORD(message.WParam));
  const auto menu = reinterpret_cast<HMENU>(message.LParam);
  message.Result = 0;
  const int count = ::GetMenuItemCount(menu);
  int result = 0;
  int first = -1;
  int selected = -1;
  int next = -1;
  // A match of entry i: the first enabled match executes, more than one select; a disabled
  // entry that matches first closes the menu.
  auto matched = [&](int i, UINT state) {
    if (state & MF_DISABLED) {
      if (first == -1) first = -2;
    } else if (first == -1) {
      first = i;
      result = MNC_EXECUTE;
    } else {
      result = MNC_SELECT;
    }
    if (state & MF_HILITE)
      selected = i;
    else if (selected >= 0)
      next = i;
  };

  for (int i = 0; i < count; ++i) {
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    TMenuItem* item = nullptr;
    if (state & MF_POPUP) {
      item = FindItem(reinterpret_cast<std::uintptr_t>(::GetSubMenu(menu, i)), TFindItemKind::fkHandle);
    } else {
      const UINT id = ::GetMenuItemID(menu, i);
      if (id != static_cast<UINT>(-1)) item = FindItem(id, TFindItemKind::fkCommand);
    }
    if (item && IsHotkeyChar(ch, item->ShownCaption())) matched(i, state);
  }
  if (first == -2) {
    message.Result = MAKELRESULT(0, MNC_CLOSE);
    return;
  }

  if (result == 0) {
    // No marked letter: the first letter of captions without a marker.
    TMenuItem* level = menu == items_->handle_ ? items_ : FindItem(message.LParam, TFindItemKind::fkHandle);
    for (int i = 0; i < count; ++i) {
      const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      const TMenuItem* item = nullptr;
      if (state & MF_POPUP)
        item = FindItem(reinterpret_cast<std::uintptr_t>(::GetSubMenu(menu, i)), TFindItemKind::fkHandle);
      else if (level && i < level->Count())
        item = level->Items(i);
      if (!item) continue;
      const std::wstring caption = item->ShownCaption();
      if (caption.empty() || !GetHotkeyChar(caption).empty() || !SameLetter(caption[0], ch)) continue;
      if (state & MF_DISABLED) {
        message.Result = MAKELRESULT(0, MNC_CLOSE);
        return;
      }
      matched(i, state);
    }
  }

  if (result == MNC_EXECUTE || result == MNC_SELECT) {
    const int position = (result == MNC_EXECUTE || next < 0) ? first : next;
    message.Result = MAKELRESULT(position, result);
  }
}

bool TMenu::IsShortCut(const MenuMessage& message) {
  TShortCut shortCut = static_cast<TShortCut>(message.WParam & 0xFF);
  if (::GetKeyState(VK_SHIFT) < 0) shortCut |= kShortCutShift;
  if (::GetKeyState(VK_CONTROL) < 0) shortCut |= kShortCutCtrl;
  if (message.LParam & 0x20000000) shortCut |= kShortCutAlt;

  // A click may give the shortcut to another item: that one runs next, a bounded number of
  // times, so items that pass it around cannot keep the loop going.
  constexpr int kMaxHandOvers = 64;
  for (int round = 0; round < kMaxHandOvers; ++round) {
    TMenuItem* found = FindItem(shortCut, TFindItemKind::fkShortCut);
    if (!found) return false;
    WatchedItem item(found);
    if (!item.Watched()) return false;
    const ClickResult result = ClickWithAncestors(item, shortCut);
    if (result != ClickResult::kMoved) return item.Get() != nullptr;
  }
  return false;
}

}  // namespace cadrelle

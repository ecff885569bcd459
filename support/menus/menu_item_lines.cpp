// Separators: inserting them next to an item and hiding those that separate nothing.
#include "support/menus/menu_item.h"

namespace cadrelle {

int TMenuItem::InsertNewLineBefore(TMenuItem* item) {
  const int index = IndexOf(item);
  if (index < 0) throw EMenuError(kMenuNotFoundError);
  if (index > 0 && items_[static_cast<std::size_t>(index) - 1]->IsLine()) {
    items_[static_cast<std::size_t>(index) - 1]->SetVisible(true);
    return index - 1;
  }
  Insert(index, NewSeparatorItem());
  return index;
}

int TMenuItem::InsertNewLineAfter(TMenuItem* item) {
  const int index = IndexOf(item);
  if (index < 0) throw EMenuError(kMenuNotFoundError);
  if (index + 1 < Count() && items_[static_cast<std::size_t>(index) + 1]->IsLine())
    items_[static_cast<std::size_t>(index) + 1]->SetVisible(true);
  else
    Insert(index + 1, NewSeparatorItem());
  return index + 2;
}

int TMenuItem::NewTopLine() {
  if (items_.empty()) {
    Add(NewSeparatorItem());
    return 0;
  }
  return InsertNewLineBefore(items_.front());
}

int TMenuItem::NewBottomLine() {
  if (items_.empty()) {
    Add(NewSeparatorItem());
    return 0;
  }
  return InsertNewLineAfter(items_.back());
}

bool TMenuItem::LinesAutomatic() const noexcept {
  switch (autoLineReduction_) {
    case TMenuItemAutoFlag::maAutomatic: return true;
    case TMenuItemAutoFlag::maManual: return false;
    case TMenuItemAutoFlag::maParent: break;
  }
  return parent_ ? parent_->LinesAutomatic() : true;
}

bool TMenuItem::ReduceSeparators(bool force) {
  if (!force && (HasState(csDesigning) || !LinesAutomatic())) return false;
  bool changed = false;
  const int count = Count();
  auto isShownItem = [](const TMenuItem* item) { return item->visible_ && !item->IsLine(); };

  // Leading separators go.
  int start = 0;
  while (start < count && !isShownItem(items_[static_cast<std::size_t>(start)])) ++start;
  if (start == count) start = 0;
  for (int i = 0; i < start; ++i) {
    TMenuItem* item = items_[static_cast<std::size_t>(i)];
    if (item->IsLine() && item->visible_) {
      item->visible_ = false;
      changed = true;
    }
  }

  // Of a run of separators between shown items, the last one stays.
  TMenuItem* pending = nullptr;
  int lastShown = -1;
  for (int i = start; i < count; ++i) {
    TMenuItem* item = items_[static_cast<std::size_t>(i)];
    if (item->IsLine()) {
      if (pending) pending->visible_ = false;
      pending = item;
      changed = true;
    } else if (item->visible_) {
      if (pending) pending->visible_ = true;
      pending = nullptr;
      lastShown = i;
    }
  }

  // Trailing separators go.
  for (int i = count - 1; i > lastShown; --i) {
    TMenuItem* item = items_[static_cast<std::size_t>(i)];
    if (item->IsLine() && item->visible_) {
      item->visible_ = false;
      changed = true;
    }
  }
  return changed;
}

}  // namespace cadrelle

#include "ui/widgets/item_list_view.h"

namespace cadrelle::widgets {

void ItemListView::FillNewWindow() {
  for (const Item& item : items_) InsertIntoWindow(item);
  FitColumn();
}

void ItemListView::InsertIntoWindow(const Item& item) {
  LVITEMW entry{};
  entry.mask = LVIF_TEXT | LVIF_IMAGE;
  entry.iItem = SendToItem(HandleIfExists(), LVM_GETITEMCOUNT, 0, 0);
  entry.pszText = const_cast<wchar_t*>(item.caption.c_str());
  entry.iImage = item.image;
  const auto index = SendToItem(HandleIfExists(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
  for (std::size_t i = 0; i < item.subItems.size(); ++i) {
    LVITEMW sub{};
    sub.iSubItem = static_cast<int>(i + 1);
    sub.pszText = const_cast<wchar_t*>(item.subItems[i].c_str());
    SendToItem(HandleIfExists(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
  }
}

void ItemListView::AddItem(std::wstring caption, int imageIndex) { AddItem(std::move(caption), imageIndex, {}); }

void ItemListView::AddItem(std::wstring caption, int imageIndex, std::vector<std::wstring> subItems) {
  items_.push_back({std::move(caption), imageIndex, std::move(subItems)});
  if (!HandleIfExists()) return;
  InsertIntoWindow(items_.back());
  FitColumn();
}

void ItemListView::ClearItems() {
  items_.clear();
  if (HWND window = HandleIfExists()) ::SendMessageW(window, LVM_DELETEALLITEMS, 0, 0);
}

std::wstring ItemListView::ItemCaption(int index) const { return ItemText(index, 0); }

std::wstring ItemListView::KeptItemText(int index, int column) const {
  if (index < 0 || column < 0 || index >= ItemCount()) return {};
  const Item& item = items_[static_cast<std::size_t>(index)];
  if (column == 0) return item.caption;
  return static_cast<std::size_t>(column) <= item.subItems.size() ? item.subItems[column - 1] : std::wstring();
}

}  // namespace cadrelle::widgets

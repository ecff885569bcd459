#pragma once
// A list view whose items the widget keeps, so a window made anew shows them again: the skin
// preview's captioned images, the regular-expression test's matches, the import form's rules.
#include <string>
#include <vector>

#include "ui/widgets/list_view.h"

namespace cadrelle::widgets {

class ItemListView : public ListView {
 public:
  ItemListView() = default;

  void AddItem(std::wstring caption, int imageIndex);
  // A row of a report: its caption in the first column, the texts in the next ones.
  void AddItem(std::wstring caption, int imageIndex, std::vector<std::wstring> subItems);
  void ClearItems();
  int ItemCount() const noexcept { return static_cast<int>(items_.size()); }
  // The caption shown at a position of the list (the window's order, sorted when asked; the
  // order of adding while there is no window); empty past the end.
  std::wstring ItemCaption(int index) const;

 protected:
  void FillNewWindow() override;
  std::wstring KeptItemText(int index, int column) const override;

 private:
  struct Item {
    std::wstring caption;
    int image = -1;
    std::vector<std::wstring> subItems;
  };
  void InsertIntoWindow(const Item& item);

  std::vector<Item> items_;
};

}  // namespace cadrelle::widgets

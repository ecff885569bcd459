#pragma once
// A list view (the system's SysListView32) with what the skin preview needs: captioned items
// with an image each, a large and a small image list of its own, the four view styles, and
// the options set once at setup. Items and images are kept by the widget, so a window made
// anew shows them again.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/win_widget.h"

namespace cadrelle::widgets {

enum class ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
// "vsIcon", "vsSmallIcon", "vsList", "vsReport"; EPropertyError for any other text.
ViewStyle ViewStyleFromText(std::string_view property, std::wstring_view text);

struct ListViewOptions {
  bool readOnly = true;         // no label editing
  bool sortByText = false;      // items kept in ascending order of their captions
  bool showColumnHeaders = true;
  bool autoSizeColumn = false;  // one column as wide as the list
  bool wrapText = true;         // icon captions on several lines
  bool autoArrange = false;
};

class ListView : public WinWidget {
 public:
  ListView();
  ~ListView() override;

  ViewStyle GetViewStyle() const noexcept { return viewStyle_; }
  void SetViewStyle(ViewStyle style);
  const ListViewOptions& Options() const noexcept { return options_; }
  void SetOptions(const ListViewOptions& options);

  // The lists are the widget's: the one replaced goes. Null removes it.
  void SetLargeImages(HIMAGELIST images);
  void SetSmallImages(HIMAGELIST images);
  HIMAGELIST LargeImages() const noexcept { return largeImages_; }
  HIMAGELIST SmallImages() const noexcept { return smallImages_; }

  // Changes between them are drawn once, at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  void AddItem(std::wstring caption, int imageIndex);
  // A row of a report: its caption in the first column, the texts in the next ones.
  void AddItem(std::wstring caption, int imageIndex, std::vector<std::wstring> subItems);
  // The report's columns (caption, width; width 0: as wide as the rest of the list); none
  // gives the one column without a caption.
  struct Column {
    std::wstring caption;
    int width = 0;
  };
  void SetColumns(std::vector<Column> columns);
  // A report column's width as shown (the window's, else the one set); 0 past the columns.
  int ColumnWidth(int index) const;
  void SetColumnWidth(int index, int width);
  // The text of a row in a column (0: its caption).
  std::wstring ItemText(int index, int column) const;
  void ClearItems();
  int ItemCount() const noexcept { return static_cast<int>(items_.size()); }
  // The caption shown at a position of the list (the window's order, sorted when asked; the
  // order of adding while there is no window); empty past the end.
  std::wstring ItemCaption(int index) const;

 protected:
  void CreateParams(WindowParams& params) override;
  void HandleCreated() override;

 private:
  struct Item {
    std::wstring caption;
    int image = -1;
    std::vector<std::wstring> subItems;
  };
  DWORD StyleBits() const noexcept;
  void ApplyStyle();
  void ApplyImages();
  void InsertIntoWindow(const Item& item);
  void FitColumn();

  ViewStyle viewStyle_ = ViewStyle::vsIcon;
  ListViewOptions options_;
  HIMAGELIST largeImages_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
  std::vector<Item> items_;
  std::vector<Column> columns_;
  int updateCount_ = 0;
};

}  // namespace cadrelle::widgets

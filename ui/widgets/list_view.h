#pragma once
// A list view (the system's SysListView32) with what the skin preview needs: captioned items
// with an image each, a large and a small image list of its own, the four view styles, and
// the options set once at setup. Items and images are kept by the widget, so a window made
// anew shows them again.
//
// The list control's report rides on the same widget as rows held by the window alone: each
// row carries its owner's value (its data), which every event about it gives back; state
// images, sorting through the window (LVM_SORTITEMSEX), selection and focus, the columns'
// widths the user drags, tips, the text colour of each row, and a drag of a row with the
// widget's own capture, auto-scroll and drag image (list_view_rows.cpp, list_view_drag.cpp).
#include <windows.h>
#include <commctrl.h>

#include <functional>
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
    int format = LVCFMT_LEFT;
    bool autoSize = false;
  };
  void SetColumns(std::vector<Column> columns);
  // A report column's width as shown (the window's, else the one set); 0 past the columns.
  int ColumnWidth(int index) const;
  // A width above 0, or LVSCW_AUTOSIZE / LVSCW_AUTOSIZE_USEHEADER; others change nothing.
  // Widths set here are not told back through OnColumnResized.
  void SetColumnWidth(int index, int width);
  // An auto-sized column fits its header, and the last one fills the list's remaining width;
  // again whenever the list's size changes (a column fitted once kept the width the list had
  // before it was laid out).
  void SetColumnAutoSize(int index, bool value);
  // Every column's width times m / d (a change of the form's pixels per inch), the auto-sized
  // ones fitted anew; not told back through OnColumnResized.
  void ScaleColumns(int m, int d);
  // The text of a row in a column (0: its caption).
  std::wstring ItemText(int index, int column) const;
  void ClearItems();
  int ItemCount() const noexcept { return static_cast<int>(items_.size()); }
  // The caption shown at a position of the list (the window's order, sorted when asked; the
  // order of adding while there is no window); empty past the end.
  std::wstring ItemCaption(int index) const;

  // --- rows held by the window ---
  // A new window starts without them: OnRowsReset tells the owner to fill it again.
  int RowCount() const;
  // At the index (past the end: appended), with an empty caption; the row's index, -1 when
  // the window refused it.
  int InsertRow(int index, LPARAM data);
  void DeleteRow(int index);
  void DeleteAllRows();
  LPARAM RowData(int index) const;
  // The row of that data; -1 when none.
  int FindRow(LPARAM data) const;
  void SetRowText(int index, int column, const std::wstring& text);
  void SetRowImage(int index, int image);
  // Index into the state images; -1 shows none.
  void SetRowStateImage(int index, int image);
  int RowStateImage(int index) const;
  bool RowSelected(int index) const;
  void SetRowSelected(int index, bool selected);
  // The rows selected, in the window's order.
  std::vector<int> SelectedRows() const;
  int SelectedCount() const;
  int FocusedRow() const;
  void SetFocusedRow(int index, bool focused);
  void MakeRowVisible(int index);
  // The row's rectangle (LVIR_BOUNDS ...) in client coordinates; empty when it has none.
  RECT RowRect(int index, int part) const;
  // The row under a client point and where on it (LVHT_*); -1 when none.
  int RowAt(POINT client, UINT* where = nullptr) const;
  // Sorts the rows by their data; the comparison never throws.
  void SortRows(const std::function<int(LPARAM, LPARAM)>& compare);
  // The row the drop-target look marks; -1 clears it.
  void SetDropTarget(int index);
  // The list's own (it destroys the one replaced); null removes it.
  void SetStateImages(HIMAGELIST images);
  HIMAGELIST StateImages() const noexcept { return stateImages_; }
  // Report-view switches applied to the window (LVS_EX_*).
  void SetExtendedStyle(DWORD mask, DWORD bits);
  void SetSingleSelection(bool single);
  // Text and background colours of the rows (clDefault: the system's).
  void SetRowColors(TColor text, TColor background);
  // Switches a window style bit (LVS_SHOWSELALWAYS) on or off.
  void SetStyleBit(DWORD bit, bool on);

  // --- the report's columns, live ---
  // Appends a column; its index. Width 0 keeps the window's default.
  int AddColumn(const std::wstring& caption, int width, int format);
  void DeleteAllColumns();
  int ColumnCount() const;
  void SetColumnCaption(int index, const std::wstring& caption);
  void SetColumnFormat(int index, int format);

  // --- events about rows (data: the row's value) ---
  // A row's selection changed (LVN_ITEMCHANGED); row -1: all rows at once.
  EventSlot<int, LPARAM, bool> OnRowSelected;
  // The window lets a row go (LVN_DELETEITEM, also when the window goes).
  EventSlot<LPARAM> OnRowDeleted;
  // The window was made anew and holds no rows.
  EventSlot<> OnRowsReset;
  EventSlot<int> OnColumnClick;
  // The user dragged a column's divider: its index and width.
  EventSlot<int, int> OnColumnResized;
  // Clicks and double-clicks in the client area, where they landed.
  EventSlot<POINT> OnRowClick;
  EventSlot<POINT> OnRowDoubleClick;
  EventSlot<WORD> OnKeyUp;
  EventSlot<> OnThemeChanged;
  // A tip for the row (LVN_GETINFOTIP); cut to the buffer the window gives.
  std::function<std::wstring(int, LPARAM)> rowTip;
  // The text colour of a row; clDefault keeps the window's.
  std::function<TColor(int, LPARAM)> rowTextColor;

  // --- dragging a row (list_view_drag.cpp) ---
  // Asked when the user starts to drag a row (LVN_BEGINDRAG); false: no drag.
  std::function<bool(int, LPARAM)> dragStart;
  // Whether the dragged row may drop on the row under the cursor (-1: none there).
  std::function<bool(LPARAM, int, LPARAM)> dragAccepts;
  // The drop on an accepting row (dragged, target row, its data).
  std::function<void(LPARAM, int, LPARAM)> dragDrop;
  // After every drag, dropped or not.
  EventSlot<> OnDragEnd;
  bool Dragging() const noexcept { return drag_.row >= 0; }
  // Ends a running drag without a drop.
  void CancelDrag();
  // Whether the window made a drag image for the last drag (docs/lists.md: Wine's answer).
  bool LastDragHadImage() const noexcept { return lastDragHadImage_; }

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
  void InsertColumnIntoWindow(int index, int width);
  void FitColumn();
  void HandleDestroying() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool RowNotification(const NMHDR& header, LRESULT& result);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  void HeaderNotification(const NMHDR& header);
  void ApplyRowColors();
  // The drag (list_view_drag.cpp).
  void BeginRowDrag(int row);
  bool DragMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void DragTo(POINT client);
  void EndDrag(bool drop);
  void DragScroll();

  ViewStyle viewStyle_ = ViewStyle::vsIcon;
  ListViewOptions options_;
  HIMAGELIST largeImages_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
  std::vector<Item> items_;
  std::vector<Column> columns_;
  int updateCount_ = 0;
  HIMAGELIST stateImages_ = nullptr;
  DWORD extendedStyle_ = 0;
  bool singleSelection_ = false;
  DWORD extraStyle_ = 0;
  TColor rowText_ = clDefault;
  TColor rowBackground_ = clDefault;
  int settingWidth_ = 0;
  void FitAutoSizedColumns();
  struct Drag {
    int row = -1;
    LPARAM data = 0;
    HIMAGELIST image = nullptr;
    int target = -1;
    POINT hotSpot{};
  } drag_;
  bool lastDragHadImage_ = false;
};

}  // namespace cadrelle::widgets

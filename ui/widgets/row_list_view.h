#pragma once
// A list view whose rows are held by the window alone, the list control's and the window
// picker's: each row carries its owner's value (its data), which every event about it gives
// back; state images, sorting through the window, selection and focus, the columns the owner
// adds and the widths the user drags, tips, the text colour of each row, and a drag of a row
// with the widget's own capture, auto-scroll and drag image (row_list_view_drag.cpp).
#include <functional>
#include <string>
#include <vector>

#include "ui/widgets/list_view.h"

namespace cadrelle::widgets {

class RowListView : public ListView {
 public:
  RowListView() = default;
  ~RowListView() override;

  // A new window starts without rows: OnRowsReset tells the owner to fill it again.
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
  // Draws the row again (its texts asked for anew when they are the owner's).
  void RedrawRow(int index);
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
  // OnSortDue comes once the messages posted before are handled; a request while one is on
  // its way adds none. False when there is no window to post to.
  bool RequestSort();
  // The row the drop-target look marks; -1 clears it.
  void SetDropTarget(int index);

  using ListView::SetStateImages;
  using ListView::StateImages;
  using ListView::SetExtendedStyle;
  using ListView::SetSingleSelection;
  using ListView::SetRowColors;
  using ListView::SetStyleBit;

  // --- the report's columns, live ---
  using ListView::AddColumn;
  using ListView::DeleteAllColumns;
  using ListView::ColumnCount;
  using ListView::SetColumnCaption;
  using ListView::SetColumnFormat;

  // --- events about rows (data: the row's value) ---
  // A row's selection changed (LVN_ITEMCHANGED); row -1: all rows at once.
  EventSlot<int, LPARAM, bool> OnRowSelected;
  // The window lets a row go (LVN_DELETEITEM, also when the window goes).
  EventSlot<LPARAM> OnRowDeleted;
  // The window was made anew and holds no rows.
  EventSlot<> OnRowsReset;
  EventSlot<int> OnColumnClick;
  // What RequestSort asked for: the owner sorts now.
  EventSlot<> OnSortDue;
  // The user dragged a column's divider: its index and width.
  EventSlot<int, int> OnColumnResized;
  // Clicks and double-clicks in the client area, where they landed.
  EventSlot<POINT> OnRowClick;
  EventSlot<POINT> OnRowDoubleClick;
  EventSlot<WORD> OnKeyUp;
  EventSlot<> OnThemeChanged;
  // When set before rows are made, the rows' texts stay the owner's: the window asks for a
  // cell's text each time it needs it (LVN_GETDISPINFO) by the row's data and the column; null
  // shows an empty cell. SetRowText then writes a text the window keeps instead.
  std::function<const std::wstring*(LPARAM, int)> rowText;
  // A tip for the row (LVN_GETINFOTIP); cut to the buffer the window gives.
  std::function<std::wstring(int, LPARAM)> rowTip;
  // The text colour of a row; clDefault keeps the window's.
  std::function<TColor(int, LPARAM)> rowTextColor;

  // --- dragging a row (row_list_view_drag.cpp) ---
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
  void FillNewWindow() override;
  void ColumnResizedByUser(int index, int width) override;

 private:
  void HandleDestroying() override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool RowNotification(const NMHDR& header, LRESULT& result);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  // The drag (row_list_view_drag.cpp).
  void BeginRowDrag(int row);
  bool DragMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void DragTo(POINT client);
  void EndDrag(bool drop);
  void DragScroll();

  struct Drag {
    int row = -1;
    LPARAM data = 0;
    HIMAGELIST image = nullptr;
    int target = -1;
    POINT hotSpot{};
  } drag_;
  bool lastDragHadImage_ = false;
  bool sortPending_ = false;  // a sort request is posted and not handled yet
};

}  // namespace cadrelle::widgets

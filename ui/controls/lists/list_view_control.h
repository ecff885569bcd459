#pragma once
// The list control ("listview"): the content items of one list element as the rows of a
// report, one column per column definition of its "columns" child. It never copies data into
// its rows: row objects and their cells (list_row.h, list_cell.h) follow the items; the
// control follows the list (items added, deleted, moved), owns the widget, selection, sorting,
// check-box images, commands and dragging, and writes the selection back into its params
// (CurrentUIElement, UIElementName). Rules: docs/lists.md.
#include <unordered_map>
#include <vector>

#include "ui/controls/lists/list_row.h"
#include "ui/controls/lists/list_view_interfaces.h"
#include "ui/controls/ui_control.h"

namespace cadrelle {

class TUIListViewControl : public TUIControl, public virtual IUIListView, public virtual IUIListListener {
 public:
  TUIListViewControl();
  ~TUIListViewControl() override;

  // --- IUIListView ---
  RefPtr<IBOMCollection> GetColumns() override;
  RefPtr<IUIDataConverter> GetCheckReadConverter() override { return checkRead_; }
  RefPtr<IUIDataConverter> GetCheckWriteConverter() override { return checkWrite_; }
  bool IsMultiSource() override { return MultiSource(); }
  void RequestResort() override;
  widgets::RowListView* GetListWidget() override;
  int RowIndexOf(IUILVItem* item) override;
  bool ShowsDisabled() override;

  // --- IUIListListener ---
  void ItemAdded(IUIElement* item) override;
  void ItemDeleted(IUIElement* item) override;
  void ItemMoved(IUIElement* item, IUIElement* placeItem) override;

  // --- overrides ---
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override;
  void UpdateCommand(IUICommand* command, IUIElement* sender) override;
  void ExecuteCommand(IUICommand* command, IUIElement* sender) override;
  bool HasContext() override;
  // Notes an Enter that a short cut used up: its key-up then acts as no double-click.
  bool HandleShortcut(const MSG& message) override;

  // The row objects the control holds (each until the widget lets its row go).
  std::size_t HeldRowCount() const noexcept { return rows_.size(); }
  // The row object of a widget row; null when the row has none.
  TUILVItem* RowObject(int row);

 protected:
  void Initialize() override;
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override;
  void AttachChildren() override;
  void DetachChildren() override;
  void ClearOwner() override;
  std::unique_ptr<widgets::Widget> CreateControl() override;
  void DestroyControl() override;
  void SetupControl() override;
  void BindUIElement(IUIElement* previous) override;
  void ScaleForDpi(int newPpi, int oldPpi) override;
  std::string GetOwnContext() override;
  void ControlResized(widgets::Widget& sender) override;

 private:
  friend class ListRowsUpdate;
  // --- rows (list_view_control.cpp) ---
  void Fill();
  TUILVItem* AddRow(IUIElement* element);
  int RowOfElement(IUIElement* element);
  int RowOfElementNamed(const std::string& name);
  void RowDeleted(LPARAM data);
  void RowsReset();
  void UpdateItemCount();
  void ApplyAutoHeight();
  // --- selection (list_view_selection.cpp) ---
  void RowSelected(int row, LPARAM data, bool selected);
  void SelectRow(TUILVItem* row);
  void ClearSelectionSilently();
  void SelectByName(const std::string& name);
  void SelectAll();
  RefPtr<IUIElement> MakeProxy();
  // The elements of the selected rows in the list's order.
  std::vector<RefPtr<IUIElement>> SelectedElements();
  void DropProxy();
  void WriteCurrent(bool notify);
  // --- sorting and input (list_view_input.cpp) ---
  void SortRows();
  // A cell of the column, bound to no row, that tells the sort the text of a row without cells;
  // made at the first sort by that column and kept until the window goes.
  IUILVCell* SortCell(int column);
  void DropSortCells();
  void HeaderClicked(int column);
  int SortDirection();
  void Clicked(POINT point);
  void ToggleRow(TUILVItem* row);
  void KeyReleased(WORD key);
  void DoubleClicked(POINT point);
  bool DragStarts(int row, LPARAM data);
  bool DragAccepts(LPARAM dragged, int row, LPARAM target);
  void Dropped(LPARAM dragged, int row, LPARAM target);
  void DragEnded();
  std::wstring RowTip(LPARAM data);
  TColor RowTextColor(LPARAM data);
  // --- look (list_view_look.cpp) ---
  void ApplyCheckbox();
  void ApplyShowIcons();
  void ApplyEnabledLook();
  void ApplyOptions();
  void NotifyIconsChanged();

  RefPtr<IUIList> list_;  // the bound list; the control is its list listener
  RefPtr<IBOMObject> columns_;
  RefPtr<IUIDataConverter> checkRead_, checkWrite_;
  POINT lastClick_{-1, -1};
  bool ownChange_ = false;
  int selectionCount_ = 1;
  RefPtr<IUIElement> current_;
  RefPtr<IUIMultiSourceProxy> proxy_;  // the element of several selected rows
  std::string sortParam_;
  // A row's sort value changed and no sort ran since: the widget's posted request sorts, or
  // the next command update if that comes first.
  bool resortPending_ = false;
  bool filling_ = false;
  int rowsUpdate_ = 0;
  bool settingUp_ = false;
  bool headerSorting_ = false;  // a header click sets the column and direction, then sorts once
  // The selected row was chosen while the list had no room to show it (a page a UI context
  // chose, laid out afterwards): it is scrolled into view once the list has its size.
  bool showSelectionWhenSized_ = false;
  // Enter's key-down reached this list and ran no short cut: only then does its key-up act. A
  // key-down that went to another window (the default button of a window that closed on it)
  // leaves its key-up to whatever has the focus next, often this list.
  bool enterPressed_ = false;
  // Row objects by their widget data, each held counted until its row goes (LVN_DELETEITEM):
  // an element's listener list does not count them.
  std::unordered_map<LPARAM, RefPtr<TUILVItem>> rows_;
  std::vector<RefPtr<IUILVCell>> sortCells_;  // by column (SortCell)
};

// Registers "ListViewItemCell", "uiListViewColumn", "uiListViewColumns", then "listview";
// notes the system's wide list-view procedure. Call once at start, after the control classes.
void RegisterListViewClasses();

}  // namespace cadrelle

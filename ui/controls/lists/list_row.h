#pragma once
// A row of the list control: bound to one item of the bound list, it holds the row's live
// cells (one per column definition) and the texts they show, and sets the row's icon and check
// state itself when the item's params change. The cells are made when a text of the row is
// first asked for (the widget draws the row, or someone reads it): a list of a thousand items
// makes the cells of the rows it shows, not of every row. The widget's row carries the row
// object as its data, uncounted; the control holds it counted until the widget lets the row go.
#include <string>
#include <vector>

#include "support/objects/abstract_object.h"
#include "ui/controls/lists/list_view_interfaces.h"

namespace cadrelle {

class TUILVItem : public TAbstractObject, public virtual IUIElementSession, public virtual IUILVItem {
 public:
  // --- IUILVItem ---
  void Bind(IUIListView* list, IUIElement* element) override;
  void Unbind() override;
  HICON GetIcon() override;
  RefPtr<IUIElement> GetElement() override { return element_; }
  int GetListItem() override;
  void Rebind() override;
  int ReadCheckState() override;
  void SetCheckState(int state) override;
  bool IsChecked() override { return checkState_ == 1; }
  void SetChecked(bool value) override { SetCheckState(value ? 1 : 0); }
  void SetCellText(int column, const std::wstring& text) override;
  IUIListView* GetListView() override { return list_; }
  // --- IUIElementSession ---
  void SessionParamChanged(std::string_view name, const Value& value) override;

  int CheckState() const noexcept { return checkState_; }
  // The text of a column, the row's cells made first when it has none; null past its columns.
  const std::wstring* Text(int column);
  // Whether the row made its cells (and so keeps its texts up to date).
  bool HasCells() const noexcept { return cellsMade_; }
  // Where the row stands in the widget now (a new row: where it was put), tried first.
  void SetRowHint(int index) noexcept { rowHint_ = index; }

 private:
  void ShowCheckState();
  void ShowIcon();
  void MakeCells();

  IUIListView* list_ = nullptr;  // the control, not counted: it unbinds every row before it goes
  RefPtr<IUIElement> element_;
  std::vector<RefPtr<IUILVCell>> cells_;
  std::vector<std::wstring> texts_;  // by column, written by the cells
  bool cellsMade_ = false;
  bool makingCells_ = false;  // the cells' first texts: asked for by the widget, no redraw
  int iconIndex_ = -1;
  int checkState_ = 0;
  int rowHint_ = -1;  // where the row was last found in the widget
};

}  // namespace cadrelle

#include "ui/controls/lists/list_row.h"

#include "foundation/icons/icon_descriptions.h"
#include "foundation/icons/image_list_icons.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle {

void TUILVItem::Bind(IUIListView* list, IUIElement* element) {
  if (list_) Unbind();
  list_ = list;
  widgets::RowListView* widget = list_ ? list_->GetListWidget() : nullptr;
  if (const int row = GetListItem(); widget && row >= 0) widget->SetRowImage(row, -1);
  iconIndex_ = -1;
  element_ = RefPtr<IUIElement>(element);
  // The first notification (empty name) sets the icon and the check state.
  if (element_) element_->AddSession(this);
}

void TUILVItem::MakeCells() {
  cellsMade_ = true;
  RefPtr<IBOMCollection> columns = list_ ? list_->GetColumns() : nullptr;
  texts_.assign(columns ? static_cast<std::size_t>(columns->Count()) : 0, std::wstring());
  auto listNode = RefPtr<IBOMObject>(list_).Query<IBOMObjectOwner>();
  const RefPtr<IUILVItem> self(this);
  makingCells_ = true;
  for (int i = 0; columns && i < columns->Count(); ++i) {
    RefPtr<IUILVColumn> column = columns->GetItemI(i).Query<IUILVColumn>();
    RefPtr<IUILVCell> cell = column ? column->CreateCell("cell") : nullptr;
    if (!cell) continue;
    if (auto slave = cell.Query<IBOMObjectSlave>(); slave && listNode) slave->Attach(listNode.get());
    // Binding sends the cell its first notification, which writes its text.
    cell->Bind(this, i, element_.get());
    cells_.push_back(cell);
  }
  makingCells_ = false;
}

const std::wstring* TUILVItem::Text(int column) {
  if (!list_ || column < 0) return nullptr;
  if (!cellsMade_) MakeCells();
  return static_cast<std::size_t>(column) < texts_.size() ? &texts_[static_cast<std::size_t>(column)] : nullptr;
}

void TUILVItem::Unbind() {
  // Kept while it unbinds: the element's listener list may hold the last other reference.
  RefPtr<IUILVItem> self(this);
  if (element_) element_->RemoveSession(this);
  for (const RefPtr<IUILVCell>& cell : cells_) {
    cell->Unbind();
    if (auto slave = cell.Query<IBOMObjectSlave>()) slave->Detach();
  }
  cells_.clear();
  texts_.clear();
  cellsMade_ = false;
  element_.reset();
  list_ = nullptr;
  rowHint_ = -1;
}

void TUILVItem::Rebind() {
  IUIListView* list = list_;
  RefPtr<IUIElement> element = element_;
  Unbind();
  Bind(list, element.get());
}

int TUILVItem::GetListItem() {
  widgets::RowListView* widget = list_ ? list_->GetListWidget() : nullptr;
  if (!widget) return -1;
  const auto data = reinterpret_cast<LPARAM>(static_cast<IUILVItem*>(this));
  // Sorting moves rows: the last place is tried first, then the rows are searched.
  if (rowHint_ >= 0 && rowHint_ < widget->RowCount() && widget->RowData(rowHint_) == data) return rowHint_;
  rowHint_ = widget->FindRow(data);
  return rowHint_;
}

HICON TUILVItem::GetIcon() {
  if (!element_ || !list_) return nullptr;
  std::string description;
  if (list_->HasParam("IconSource")) {
    RefPtr<IBOMObject> provider = list_->FindByPath(ParamText(list_, "IconSource", ""));
    if (provider) description = ParamText(provider.get(), ParamText(element_.get(), "IconName", ""), "");
  } else {
    description = ParamText(element_.get(), "IconValue", "");
  }
  return LoadNamedIcon(description, "", true);
}

void TUILVItem::ShowIcon() {
  widgets::RowListView* widget = list_ ? list_->GetListWidget() : nullptr;
  const int row = GetListItem();
  if (!widget || row < 0 || !widget->SmallImages()) return;
  HICON icon = GetIcon();
  if (iconIndex_ < 0) {
    iconIndex_ = AddIconToImageList(widget->SmallImages(), icon);
    if (iconIndex_ >= 0) widget->SetRowImage(row, iconIndex_);
  } else {
    ReplaceIconInImageList(widget->SmallImages(), iconIndex_, icon);
    widget->SetRowImage(row, iconIndex_);
  }
}

int TUILVItem::ReadCheckState() {
  if (!element_ || !list_) return checkState_ = 0;
  Value value = element_->GetParamDef(ParamText(list_, "CheckedName", ""), Value::Bool(false));
  if (RefPtr<IUIDataConverter> converter = list_->GetCheckReadConverter()) {
    Value converted;
    converter->Convert(value, converted);
    value = converted;
  }
  if (value.IsEmpty()) return checkState_ = 2;
  try {
    checkState_ = value.ToBool() ? 1 : 0;
  } catch (const std::exception&) {
    checkState_ = 0;
  }
  return checkState_;
}

void TUILVItem::ShowCheckState() {
  widgets::RowListView* widget = list_ ? list_->GetListWidget() : nullptr;
  const int row = GetListItem();
  if (!widget || row < 0 || !ParamBool(list_, "Checkbox", false)) return;
  widget->SetRowStateImage(row, ReadCheckState() + (list_->ShowsDisabled() ? 3 : 0));
}

void TUILVItem::SetCheckState(int state) {
  if (state == checkState_ || !element_ || !list_) return;
  checkState_ = state;
  Value value = Value::Bool(state == 1);
  if (RefPtr<IUIDataConverter> converter = list_->GetCheckWriteConverter()) {
    Value converted;
    converter->Convert(value, converted);
    value = converted;
  }
  RefPtr<IUILVItem> self(this);
  element_->SetParam(ParamText(list_, "CheckedName", ""), value);
  ShowCheckState();
}

void TUILVItem::SetCellText(int column, const std::wstring& text) {
  // Every text is UTF-16 here: a "Unicode" cell's text is kept and shown as any other.
  if (column < 0 || !list_) return;
  const auto at = static_cast<std::size_t>(column);
  if (at >= texts_.size()) texts_.resize(at + 1);
  if (texts_[at] == text) return;
  texts_[at] = text;
  if (makingCells_) return;
  widgets::RowListView* widget = list_->GetListWidget();
  if (const int row = GetListItem(); widget && row >= 0) widget->RedrawRow(row);
}

void TUILVItem::SessionParamChanged(std::string_view name, const Value&) {
  if (!list_ || !element_) return;
  if (name.empty() || name == "IconValue") ShowIcon();
  if (name.empty() || name == ParamText(list_, "CheckedName", "")) ShowCheckState();
  if (!name.empty() && list_->HasParam("SortParam") && name == ParamText(list_, "SortParam", "")) list_->RequestResort();
}

}  // namespace cadrelle

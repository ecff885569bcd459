// The list control's selection: what a selected row writes back (CurrentUIElement,
// UIElementName), the multi-source proxy of several rows, selecting by name and selecting all.
#include <algorithm>

#include "support/text/encoding.h"
#include "ui/controls/lists/list_rows_update.h"
#include "ui/controls/lists/list_view_control.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle {

void TUIListViewControl::RowSelected(int row, LPARAM data, bool selected) {
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  auto found = row >= 0 ? rows_.find(data) : rows_.end();
  if (found == rows_.end()) {
    // No row, or a row without row object: nothing stays selected as far as the params go.
    if (selectionCount_ > 1) {
      DropProxy();
      ClearSelectionSilently();
      selectionCount_ = 1;
    }
    current_.reset();
    WriteCurrent(true);
    return;
  }
  if (ParamBool(this, "MultiSelect", false)) {
    if (rowsUpdate_ > 0) return;
    if (selectionCount_ > 1) DropProxy();
    selectionCount_ = widget->SelectedCount();
    if (selectionCount_ == 0) {
      current_.reset();
    } else if (selectionCount_ == 1) {
      TUILVItem* only = RowObject(widget->SelectedRows().front());
      current_ = only ? only->GetElement() : nullptr;
    } else {
      current_ = MakeProxy();
    }
  } else if (selected) {
    current_ = found->second->GetElement();
  } else if (widget->SelectedCount() == 0) {
    current_.reset();
  }
  WriteCurrent(true);
}

void TUIListViewControl::WriteCurrent(bool notify) {
  const Value element = current_ ? Value::Interface(RefPtr<IUnknownLike>(current_.get())) : Value();
  if (notify) SetParam("CurrentUIElement", element);
  else StoreParam("CurrentUIElement", element);
  const std::string name = current_ ? current_->GetName() : std::string(kUndefinedName);
  if (notify) SetParam("UIElementName", Value(name));
  else StoreParam("UIElementName", Value(name));
}

RefPtr<IUIElement> TUIListViewControl::MakeProxy() {
  widgets::RowListView* widget = GetListWidget();
  auto controller = list_.Query<IUIMultiSelectController>();
  auto owner = list_.Query<IBOMObjectOwner>();
  if (!widget || !controller || !owner) return nullptr;
  const std::vector<RefPtr<IUIElement>> sources = SelectedElements();
  RefPtr<IBOMObject> made = CreateBOMObject("bomuimultisourceproxy", WideToAnsi(controller->GetMultiSelectionName()));
  RefPtr<IUIMultiSourceProxy> proxy = made ? made.Query<IUIMultiSourceProxy>() : nullptr;
  if (!proxy || !proxy->SetSources(sources)) return nullptr;
  if (auto slave = made.Query<IBOMObjectSlave>()) slave->Attach(owner.get());
  proxy_ = proxy;
  return RefPtr<IUIElement>(proxy.get());
}

std::vector<RefPtr<IUIElement>> TUIListViewControl::SelectedElements() {
  std::vector<RefPtr<IUIElement>> elements;
  widgets::RowListView* widget = GetListWidget();
  if (!widget || !list_) return elements;
  for (int index : widget->SelectedRows())
    if (TUILVItem* row = RowObject(index); row && row->GetElement()) elements.push_back(row->GetElement());
  // In the list's order, whatever order the window shows the rows in.
  std::stable_sort(elements.begin(), elements.end(), [&](const RefPtr<IUIElement>& a, const RefPtr<IUIElement>& b) {
    return list_->IndexOfItem(a->GetName()) < list_->IndexOfItem(b->GetName());
  });
  return elements;
}

void TUIListViewControl::DropProxy() {
  RefPtr<IUIMultiSourceProxy> proxy = std::move(proxy_);
  if (!proxy) return;
  if (current_.get() == static_cast<IUIElement*>(proxy.get())) current_.reset();
  if (auto slave = proxy.Query<IBOMObjectSlave>()) slave->Detach();
  proxy->ClearSources();
}

void TUIListViewControl::ClearSelectionSilently() {
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  widgets::EventSlot<int, LPARAM, bool>::Mute quiet(widget->OnRowSelected);
  for (int row : widget->SelectedRows()) widget->SetRowSelected(row, false);
}

void TUIListViewControl::SelectRow(TUILVItem* row) {
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  if (const int focused = widget->FocusedRow(); focused >= 0) widget->SetFocusedRow(focused, false);
  const int index = row ? row->GetListItem() : -1;
  {
    widgets::EventSlot<int, LPARAM, bool>::Mute quiet(widget->OnRowSelected);
    // The row itself too: selecting it again below is what the params follow.
    for (int selected : widget->SelectedRows()) widget->SetRowSelected(selected, false);
  }
  if (index < 0) {
    RowSelected(-1, 0, false);
    return;
  }
  widget->SetRowSelected(index, true);
  widget->MakeRowVisible(index);
  widget->SetFocusedRow(index, true);
  RECT client{};
  const RECT place = widget->RowRect(index, LVIR_BOUNDS);
  if (HWND window = widget->HandleIfExists()) ::GetClientRect(window, &client);
  showSelectionWhenSized_ = place.bottom > client.bottom || place.top < client.top;
}

void TUIListViewControl::ControlResized(widgets::Widget& sender) {
  TUIControl::ControlResized(sender);
  widgets::RowListView* widget = GetListWidget();
  if (!showSelectionWhenSized_ || !widget || widget->ClientHeight() <= 0) return;
  showSelectionWhenSized_ = false;
  if (const int focused = widget->FocusedRow(); focused >= 0) widget->MakeRowVisible(focused);
}

void TUIListViewControl::SelectByName(const std::string& name) {
  const int row = RowOfElementNamed(name);
  if (row < 0) return;
  TUILVItem* object = RowObject(row);
  if (!object || object->GetElement().get() == current_.get()) return;
  ClearSelectionSilently();
  SelectRow(object);
}

void TUIListViewControl::SelectAll() {
  widgets::RowListView* widget = GetListWidget();
  if (!widget || !ParamBool(this, "MultiSelect", false) || widget->RowCount() == 0) return;
  {
    ListRowsUpdate update(*this);
    for (int i = 0; i < widget->RowCount(); ++i) widget->SetRowSelected(i, true);
  }
  RowSelected(0, widget->RowData(0), true);
}

}  // namespace cadrelle

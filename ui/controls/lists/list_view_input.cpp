// What the user does to the list control: sorting by header clicks, check boxes toggled by
// mouse and Space, double-clicks and Enter, dragging a row onto another; and the rows' tips
// and colours.
#include <commctrl.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "foundation/languages/multi_languages.h"
#include "support/text/encoding.h"
#include "ui/controls/kinds/kind_support.h"
#include "ui/controls/lists/list_rows_update.h"
#include "ui/controls/lists/list_view_control.h"
#include "ui/core/element/element_scopes.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle {

namespace {

constexpr TColor kInvalidRowColor = 0x0000FF;  // red

int CompareTextsNoCase(const std::wstring& a, const std::wstring& b) {
  // Case ignored, in the user's locale, as the list's users read it.
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                          static_cast<int>(b.size())) -
         CSTR_EQUAL;
}

}  // namespace

// -------------------------------------------------------------------------------- sorting

int TUIListViewControl::SortDirection() {
  const int direction = ParamInt(this, "SortDirection", 1);
  if (direction != 0) return direction < 0 ? -1 : 1;
  // A stored 0 sorts ascending and reads so from now on.
  StoreParam("SortDirection", Value::Int32(1));
  return 1;
}

void TUIListViewControl::RequestResort() {
  resortPending_ = true;
  // Posted, not sorted now: the changes of one model change (several rows' places) come one by
  // one, and the sort reads them all once they are in. Not left to the periodic command
  // update either: that comes half a second later, and a new rule shows in the wrong place
  // until then.
  if (widgets::RowListView* widget = GetListWidget()) widget->RequestSort();
}

void TUIListViewControl::SortRows() {
  // Every sort reads every row's key: a requested one is done by any sort.
  resortPending_ = false;
  widgets::RowListView* widget = GetListWidget();
  if (!widget || widget->RowCount() < 2) return;
  const int direction = SortDirection();
  const bool byParam = HasParam("SortParam");
  const std::string param = ParamText(this, "SortParam", "");
  const bool numeric = HasParam("SortNumeric");
  const int column = std::max(ParamInt(this, "ColumnToSort", 0), 0);
  // Keys read once per row, by the row's data, before the window sorts. Rows of equal keys
  // keep the list's order (a row of no element compares equal to any by its key).
  struct Key {
    bool known = false;
    std::wstring text;
    int number = 0;
    int place = 0;
  };
  const int count = widget->RowCount();
  std::unordered_map<LPARAM, Key> keys;
  keys.reserve(static_cast<std::size_t>(count));
  // A row that made no cells yet (one never shown) has its text from the column's sort cell,
  // as its own cell would show it, instead of making its cells now.
  IUILVCell* textCell = nullptr;
  auto textOf = [&](TUILVItem* row, IUIElement* element) -> std::wstring {
    if (row && row->HasCells()) {
      const std::wstring* text = row->Text(column);
      return text ? *text : std::wstring();
    }
    if (!textCell) textCell = SortCell(column);
    return textCell ? textCell->TextFor(element) : std::wstring();
  };
  for (int i = 0; i < count; ++i) {
    const LPARAM data = widget->RowData(i);
    Key& key = keys[data];
    auto found = rows_.find(data);
    TUILVItem* row = found == rows_.end() ? nullptr : found->second.get();
    RefPtr<IUIElement> element = row ? row->GetElement() : nullptr;
    key.place = element && list_ ? list_->IndexOfItem(element->GetName()) : i;
    if (!byParam) {
      key.known = true;
      key.text = textOf(row, element.get());
    } else if (element) {
      key.known = true;
      if (numeric) key.number = ParamInt(element.get(), param, 0);
      else key.text = ParamWide(element.get(), param, L"");
    }
  }
  widget->SortRows([&](LPARAM a, LPARAM b) {
    const Key& first = keys[a];
    const Key& second = keys[b];
    int order = 0;
    if (first.known && second.known)
      order = byParam && numeric ? (first.number > second.number) - (first.number < second.number)
                                 : CompareTextsNoCase(first.text, second.text);
    return order != 0 ? direction * order : (first.place > second.place) - (first.place < second.place);
  });
}

IUILVCell* TUIListViewControl::SortCell(int column) {
  if (column < 0) return nullptr;
  const auto at = static_cast<std::size_t>(column);
  if (at < sortCells_.size() && sortCells_[at]) return sortCells_[at].get();
  RefPtr<IBOMCollection> columns = GetColumns();
  RefPtr<IUILVColumn> definition = columns && column < columns->Count() ? columns->GetItemI(column).Query<IUILVColumn>() : nullptr;
  RefPtr<IUILVCell> cell = definition ? definition->CreateCell("cell") : nullptr;
  if (!cell) return nullptr;
  // Owned by the list as the rows' cells are, so that its converter finds what theirs do.
  if (auto slave = cell.Query<IBOMObjectSlave>())
    slave->Attach(RefPtr<IBOMObject>(static_cast<IUIListView*>(this)).Query<IBOMObjectOwner>().get());
  if (at >= sortCells_.size()) sortCells_.resize(at + 1);
  sortCells_[at] = cell;
  return cell.get();
}

void TUIListViewControl::DropSortCells() {
  for (const RefPtr<IUILVCell>& cell : sortCells_)
    if (auto slave = cell ? cell.Query<IBOMObjectSlave>() : nullptr) slave->Detach();
  sortCells_.clear();
}

void TUIListViewControl::HeaderClicked(int column) {
  if (!ParamBool(this, "ColumnClick", false)) return;
  RefPtr<IUIListView> keep(this);
  {
    const FlagScope once(headerSorting_);
    if (column == ParamInt(this, "ColumnToSort", 0)) {
      SetParam("SortDirection", Value::Int32(-SortDirection()));
    } else {
      SetParam("ColumnToSort", Value::Int32(column));
      SetParam("SortDirection", Value::Int32(1));
    }
  }
  SortRows();
}

// ----------------------------------------------------------------------------- check boxes

void TUIListViewControl::Clicked(POINT point) {
  lastClick_ = point;
  widgets::RowListView* widget = GetListWidget();
  UINT where = 0;
  const int index = widget ? widget->RowAt(point, &where) : -1;
  TUILVItem* row = RowObject(index);
  if (!row || !(where & LVHT_ONITEMSTATEICON) || !ParamBool(this, "Checkbox", false)) return;
  RefPtr<IUIListView> keep(this);
  RefPtr<TUILVItem> held(row);
  ClearSelectionSilently();
  SelectRow(row);
  kinds::UndoGroup group(this);
  ToggleRow(row);
}

void TUIListViewControl::ToggleRow(TUILVItem* row) {
  if (!row) return;
  row->ReadCheckState();
  row->SetChecked(!row->IsChecked());
}

void TUIListViewControl::KeyReleased(WORD key) {
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  RefPtr<IUIListView> keep(this);
  if (key == VK_SPACE && ParamBool(this, "Checkbox", false)) {
    RefPtr<TUILVItem> row(RowObject(widget->FocusedRow()));
    ToggleRow(row.get());
  } else if (key == VK_RETURN) {
    // Only the key-up of an Enter pressed in this list: one that ran a command of its own (the
    // documents give "Edit" the short cut Enter, and make it the double-click command too) does
    // not run it a second time, and one pressed in another window does not run it at all.
    if (!std::exchange(enterPressed_, false)) return;
    const int focused = widget->FocusedRow();
    if (!RowObject(focused)) return;
    const RECT r = widget->RowRect(focused, LVIR_LABEL);
    const POINT saved = lastClick_;
    lastClick_ = POINT{r.left + 1, (r.top + r.bottom) / 2};
    DoubleClicked(lastClick_);
    lastClick_ = saved;
  }
}

bool TUIListViewControl::HandleShortcut(const MSG& message) {
  const bool used = TUIControl::HandleShortcut(message);
  // The key-down never reaches the list's window (the dialog keys take Enter): it is seen here,
  // where the focused control's window hands its keys first.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) enterPressed_ = !used;
  return used;
}

// ----------------------------------------------------------------------- double-clicks

void TUIListViewControl::DoubleClicked(POINT) {
  widgets::RowListView* widget = GetListWidget();
  if (!widget || lastClick_.x < 0 || !list_) return;
  const POINT at = lastClick_;
  lastClick_ = POINT{-1, -1};
  const int index = widget->RowAt(at);
  TUILVItem* row = RowObject(index);
  if (!row || !widget->RowSelected(index) || !row->GetElement()) return;
  RefPtr<IUIListView> keep(this);
  const std::string value = list_->GetName() + "/" + row->GetElement()->GetName();
  const std::string path = ParamText(this, "DoubleClickCommand", "");
  if (!path.empty()) {
    RefPtr<IBOMObject> found = FindByPath(path);
    RefPtr<IUICommand> command = found ? found.Query<IUICommand>() : nullptr;
    if (!command) return;
    if (!command->HasParam("ParamValue")) command->AddParam("ParamValue", Value(value), kParamPersistable);
    else command->SetParam("ParamValue", Value(value));
    command->Execute();
    return;
  }
  SetParam("DoubleClicked", Value(value));
  // Empty again without a word: the next double-click on the same row is a change again.
  StoreParam("DoubleClicked", Value(std::string()));
}

// ------------------------------------------------------------------------------ dragging

bool TUIListViewControl::DragStarts(int index, LPARAM data) {
  // With "dmManual" the list never starts a drag of its own.
  if (!rows_.count(data) || _wcsicmp(ParamWide(this, "DragMode", L"").c_str(), L"dmAutomatic") != 0) return false;
  if (selectionCount_ > 1) {
    DropProxy();
    ClearSelectionSilently();
    selectionCount_ = 1;
  }
  SelectRow(RowObject(index));
  return true;
}

bool TUIListViewControl::DragAccepts(LPARAM dragged, int index, LPARAM target) {
  if (index < 0 || !list_ || dragged == target) return false;
  auto a = rows_.find(dragged), b = rows_.find(target);
  if (a == rows_.end() || b == rows_.end()) return false;
  RefPtr<IUIElement> first = a->second->GetElement(), second = b->second->GetElement();
  return first && second && list_->AreSiblingItems(first.get(), second.get());
}

void TUIListViewControl::Dropped(LPARAM dragged, int, LPARAM target) {
  auto a = rows_.find(dragged), b = rows_.find(target);
  if (a == rows_.end() || b == rows_.end() || !list_) return;
  RefPtr<IUIElement> source = a->second->GetElement(), place = b->second->GetElement();
  if (!source || !place) return;
  RefPtr<IUIListView> keep(this);
  RefPtr<IUIList> list = list_;
  ownChange_ = true;
  try {
    kinds::UndoGroup group(this);
    if (HasParam("SortParam") && _wcsicmp(ParamWide(this, "DragMode", L"").c_str(), L"dmAutomatic") == 0) {
      RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", "MoveElement").Query<IUICommand>();
      if (command) {
        command->AddParam("SourceObject", Value::Interface(RefPtr<IUnknownLike>(source.get())), kParamPersistable);
        command->AddParam("TargetObject", Value::Interface(RefPtr<IUnknownLike>(place.get())), kParamPersistable);
        list->ExecuteCommand(command.get(), list.get());
      }
    } else {
      list->MoveItem(source.get(), place.get());
    }
  } catch (...) {
    ownChange_ = false;
    throw;
  }
  ownChange_ = false;
}

void TUIListViewControl::DragEnded() {
  if (HasParam("SortParam")) SortRows();
}

// --------------------------------------------------------------------- tips and colours

std::wstring TUIListViewControl::RowTip(LPARAM data) {
  auto found = rows_.find(data);
  RefPtr<IUIElement> element = found == rows_.end() ? nullptr : found->second->GetElement();
  if (!element) return {};
  std::wstring tip = ExpandLanguageMacros(ParamWide(element.get(), "Hint", L""), true);
  const auto first = tip.find_first_not_of(L" \t\r\n");
  const auto last = tip.find_last_not_of(L" \t\r\n");
  return first == std::wstring::npos ? std::wstring() : tip.substr(first, last - first + 1);
}

TColor TUIListViewControl::RowTextColor(LPARAM data) {
  if (!ParamBool(this, "ValidateItems", false)) return clDefault;
  auto found = rows_.find(data);
  RefPtr<IUIElement> element = found == rows_.end() ? nullptr : found->second->GetElement();
  if (!element || !ParamBool(element.get(), "Valid", false)) return kInvalidRowColor;
  return clDefault;
}

}  // namespace cadrelle

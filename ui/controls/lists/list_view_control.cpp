#include "ui/controls/lists/list_view_control.h"

#include <commctrl.h>

#include <cmath>

#include "support/graphics/default_font.h"
#include "support/objects/class_registry.h"
#include "support/text/brace_lists.h"
#include "support/text/encoding.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/lists/list_cell.h"
#include "ui/controls/lists/list_columns.h"
#include "ui/controls/lists/list_rows_update.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/row_list_view.h"

namespace cadrelle {

TUIListViewControl::TUIListViewControl() = default;

TUIListViewControl::~TUIListViewControl() {
  if (list_) list_->RemoveListListener(this);
}

void TUIListViewControl::Initialize() {
  TUIControl::Initialize();
  typeName_ = "listview";
  const std::pair<const char*, Value> params[] = {
      {"BorderStyle", Value::Wide(L"bsSingle")}, {"Checkbox", Value::Bool(false)},
      {"CheckedName", Value(std::string())},     {"GridLines", Value::Bool(false)},
      {"HideSelection", Value::Bool(false)},     {"RowSelect", Value::Bool(true)},
      {"ShowColumnHeaders", Value::Bool(true)},  {"ShowIcons", Value::Bool(false)},
      {"SortType", Value::Wide(L"stNone")},      {"MultiSelect", Value::Bool(false)},
      {"DragMode", Value::Wide(L"dmAutomatic")}, {"CurrentUIElement", Value()},
      {"UIElementName", Value(std::string(kUndefinedName))}};
  for (const auto& [name, value] : params) AddParam(name, value, kParamPersistable);
  AddParam("ItemCount", Value::Int32(0), 0);
  AddParam("AutoHeight", Value::Bool(false), 0);
  const std::pair<const char*, Value> sorting[] = {{"ColumnClick", Value::Bool(false)},
                                                   {"ColumnToSort", Value::Int32(0)},
                                                   {"SortDirection", Value::Int32(1)},
                                                   {"ValidateItems", Value::Bool(false)},
                                                   {"VisibleItems", Value::Int32(-1)}};
  for (const auto& [name, value] : sorting) AddParam(name, value, kParamPersistable);
  // Written on a double click, read by whoever listens.
  AddParam("DoubleClicked", Value(), 0);
  AddNewChild("uiListViewColumns", "columns");
  selectionCount_ = 1;
}

void TUIListViewControl::AttachChildren() {
  TUIControl::AttachChildren();
  if (!IsAttached()) return;
  auto converter = [this](std::string_view name) -> RefPtr<IUIDataConverter> {
    RefPtr<IBOMObject> child = FindChild(name);
    return child ? child.Query<IUIDataConverter>() : nullptr;
  };
  checkRead_ = converter("checkbox_read");
  checkWrite_ = converter("checkbox_write");
  columns_ = FindChild("columns");
}

void TUIListViewControl::DetachChildren() {
  checkRead_.reset();
  checkWrite_.reset();
  columns_.reset();
  TUIControl::DetachChildren();
}

void TUIListViewControl::ClearOwner() {
  DropProxy();
  current_.reset();
  StoreParam("CurrentUIElement", Value());
  if (list_) list_->RemoveListListener(this);
  list_.reset();
  TUIControl::ClearOwner();
}

RefPtr<IBOMCollection> TUIListViewControl::GetColumns() {
  RefPtr<IBOMObject> columns = columns_ ? columns_ : FindChild("columns");
  return columns && !columns->IsContentEmpty() ? columns->GetContent() : nullptr;
}

widgets::RowListView* TUIListViewControl::GetListWidget() { return dynamic_cast<widgets::RowListView*>(ExistingControl()); }

bool TUIListViewControl::ShowsDisabled() {
  const widgets::Widget* widget = ExistingControl();
  return widget && !widget->Enabled();
}

int TUIListViewControl::RowIndexOf(IUILVItem* item) {
  widgets::RowListView* widget = GetListWidget();
  return widget && item ? widget->FindRow(reinterpret_cast<LPARAM>(item)) : -1;
}

TUILVItem* TUIListViewControl::RowObject(int row) {
  widgets::RowListView* widget = GetListWidget();
  if (!widget || row < 0) return nullptr;
  auto found = rows_.find(widget->RowData(row));
  return found == rows_.end() ? nullptr : found->second.get();
}

// ------------------------------------------------------------------------------ widget

std::unique_ptr<widgets::Widget> TUIListViewControl::CreateControl() {
  auto widget = std::make_unique<widgets::RowListView>();
  // The rows' texts stay with the row objects, which make their cells when first asked.
  widget->rowText = [this](LPARAM data, int column) -> const std::wstring* {
    auto found = rows_.find(data);
    return found == rows_.end() ? nullptr : found->second->Text(column);
  };
  return widget;
}

void TUIListViewControl::SetupControl() {
  TUIControl::SetupControl();
  widgets::RowListView* widget = GetListWidget();
  if (!widget) return;
  settingUp_ = true;
  widget->SetViewStyle(widgets::ViewStyle::vsReport);
  // Tips of rows whose text does not fit, and the row tips of the items' hints.
  widget->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_INFOTIP, LVS_EX_LABELTIP | LVS_EX_INFOTIP);
  for (const char* name : {"ShowIcons", "Checkbox", "GridLines", "HideSelection", "RowSelect", "ShowColumnHeaders",
                           "BorderStyle", "SortType", "MultiSelect", "DragMode", "ColumnClick", "ColumnToSort",
                           "SortDirection", "UIElementName", "Enabled"})
    PushParam(name);
  RefPtr<IBOMCollection> columns = GetColumns();
  DropSortCells();
  widget->BeginUpdate();
  widget->DeleteAllColumns();
  for (int i = 0; columns && i < columns->Count(); ++i)
    if (RefPtr<IUILVColumn> column = columns->GetItemI(i).Query<IUILVColumn>()) {
      const int index = widget->AddColumn(std::wstring(), 0, LVCFMT_LEFT);
      column->BindToListColumn(widget, index);
    }
  // The definition's widths are at 96 pixels per inch and the standard font, as every size of
  // a definition is (the controls' own are scaled at their setup).
  widget->ScaleColumns(GetElementPixelsPerInch(this) * UIFontSize(), 96 * kStandardFontSize);
  widget->EndUpdate();
  sortParam_ = HasParam("SortParam") ? ParamText(this, "SortParam", "") : std::string();

  widget->OnRowSelected.Set([this](int row, LPARAM data, bool selected) { RowSelected(row, data, selected); });
  widget->OnRowDeleted.Set([this](LPARAM data) { RowDeleted(data); });
  widget->OnRowsReset.Set([this] { RowsReset(); });
  widget->OnColumnClick.Set([this](int column) { HeaderClicked(column); });
  widget->OnSortDue.Set([this] {
    if (!resortPending_) return;  // a sort ran since the request
    RefPtr<IUIListView> keep(this);
    SortRows();
  });
  widget->OnColumnResized.Set([this](int index, int width) {
    RefPtr<IBOMCollection> columns = GetColumns();
    if (RefPtr<IUILVColumn> column = columns && index < columns->Count() ? columns->GetItemI(index).Query<IUILVColumn>() : nullptr)
      column->ColumnResized(width);
  });
  widget->OnRowClick.Set([this](POINT point) { Clicked(point); });
  widget->OnRowDoubleClick.Set([this](POINT point) { DoubleClicked(point); });
  widget->OnKeyUp.Set([this](WORD key) { KeyReleased(key); });
  widget->OnThemeChanged.Set([this] { ApplyCheckbox(); });
  widget->rowTip = [this](int, LPARAM data) { return RowTip(data); };
  widget->rowTextColor = [this](int, LPARAM data) { return RowTextColor(data); };
  widget->dragStart = [this](int row, LPARAM data) { return DragStarts(row, data); };
  widget->dragAccepts = [this](LPARAM dragged, int row, LPARAM target) { return DragAccepts(dragged, row, target); };
  widget->dragDrop = [this](LPARAM dragged, int row, LPARAM target) { Dropped(dragged, row, target); };
  widget->OnDragEnd.Set([this] { DragEnded(); });
  settingUp_ = false;
  Fill();
}

void TUIListViewControl::DestroyControl() {
  if (widgets::RowListView* widget = GetListWidget()) {
    widget->CancelDrag();
    ListRowsUpdate update(*this);
    widget->DeleteAllRows();
    widget->SetStateImages(nullptr);
  }
  // Rows the widget did not hand back (none should be left) are let go here.
  for (auto& [data, row] : rows_) row->Unbind();
  rows_.clear();
  DropSortCells();
  TUIControl::DestroyControl();
}

void TUIListViewControl::BindUIElement(IUIElement* previous) {
  RefPtr<IUIElement> element = GetUIElement();
  TUIControl::BindUIElement(previous);
  // The readers just rebound can hand the list another element at once (one that feeds the
  // converter of the element's own reader): that nested binding has taken its list already,
  // and going on here would let go of it (a filtered view nobody hears releases its source).
  if (GetUIElement() != element) return;
  if (list_) list_->RemoveListListener(this);
  list_ = element ? element->FindList("") : nullptr;
  if (list_) list_->AddListListener(this);
  Fill();
}

// -------------------------------------------------------------------------------- rows

void TUIListViewControl::Fill() {
  widgets::RowListView* widget = GetListWidget();
  if (!widget || settingUp_) return;
  const int visible = ParamInt(this, "VisibleItems", -1);
  {
    ListRowsUpdate update(*this);
    filling_ = true;
    widget->DeleteAllRows();
    if (list_) {
      int count = list_->GetItemCount();
      if (visible != -1) count = std::min(count, std::max(visible, 0));
      for (int i = 0; i < count; ++i)
        if (RefPtr<IUIElement> item = list_->GetItem(Value::Int32(i))) AddRow(item.get());
    }
    // A list ordered by a param shows that order from the start, as after any addition.
    if (ParamBool(this, "ColumnClick", false) || !sortParam_.empty()) SortRows();
    filling_ = false;
  }
  UpdateItemCount();
  const std::string name = ParamText(this, "UIElementName", kUndefinedName);
  TUILVItem* select = nullptr;
  if (name != kUndefinedName)
    if (const int row = RowOfElementNamed(name); row >= 0) select = RowObject(row);
  if (!select && widget->RowCount() > 0) select = RowObject(0);
  SelectRow(select);
}

int TUIListViewControl::RowOfElementNamed(const std::string& name) {
  widgets::RowListView* widget = GetListWidget();
  for (int i = 0; widget && i < widget->RowCount(); ++i)
    if (TUILVItem* row = RowObject(i); row && row->GetElement() && row->GetElement()->GetName() == name) return i;
  return -1;
}

TUILVItem* TUIListViewControl::AddRow(IUIElement* element) {
  widgets::RowListView* widget = GetListWidget();
  if (!widget || !element) return nullptr;
  RefPtr<TUILVItem> row = TAbstractObject::Create<TUILVItem>();
  const auto data = reinterpret_cast<LPARAM>(static_cast<IUILVItem*>(row.get()));
  const int index = widget->InsertRow(-1, data);
  if (index < 0) return nullptr;
  rows_[data] = row;
  row->SetRowHint(index);
  row->Bind(this, element);
  if (!filling_) {
    UpdateItemCount();
    if (!sortParam_.empty()) SortRows();
  }
  return row.get();
}

int TUIListViewControl::RowOfElement(IUIElement* element) {
  widgets::RowListView* widget = GetListWidget();
  for (int i = 0; widget && element && i < widget->RowCount(); ++i)
    if (TUILVItem* row = RowObject(i); row && row->GetElement().get() == element) return i;
  return -1;
}

void TUIListViewControl::RowDeleted(LPARAM data) {
  auto found = rows_.find(data);
  // A row the control holds no object for (gone already, or never its own) changes nothing.
  if (found == rows_.end()) return;
  RefPtr<TUILVItem> row = std::move(found->second);
  rows_.erase(found);
  row->Unbind();
}

void TUIListViewControl::RowsReset() {
  // A new window of the widget: the rows of the old one are gone; show the list again.
  if (!settingUp_ && !filling_ && list_ && GetListWidget() && GetListWidget()->RowCount() == 0 && !rows_.empty()) {
    for (auto& [data, row] : rows_) row->Unbind();
    rows_.clear();
    Fill();
  }
}

void TUIListViewControl::UpdateItemCount() {
  widgets::RowListView* widget = GetListWidget();
  SetParam("ItemCount", Value::Int32(widget ? widget->RowCount() : 0));
}

void TUIListViewControl::ApplyAutoHeight() {
  widgets::RowListView* widget = GetListWidget();
  if (!widget || !widget->HandleIfExists() || !ParamBool(this, "AutoHeight", false)) return;
  const int n = ParamInt(this, "ItemCount", 0);
  const HWND window = widget->HandleIfExists();
  // What the rows, a row's height each, the header and the frame take.
  // The header's height as it lays itself out (its window may not show yet).
  int headerHeight = 0;
  const HWND headerWindow = reinterpret_cast<HWND>(::SendMessageW(window, LVM_GETHEADER, 0, 0));
  if (headerWindow && !(::GetWindowLongPtrW(window, GWL_STYLE) & LVS_NOCOLUMNHEADER)) {
    RECT area{0, 0, 1000, 1000};
    WINDOWPOS place{};
    HDLAYOUT layout{&area, &place};
    if (::SendMessageW(headerWindow, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) headerHeight = place.cy;
  }
  const RECT row = widget->RowRect(0, LVIR_BOUNDS);
  RECT frame{0, 0, 0, 0};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
  const int needed = n * (row.bottom - row.top) + headerHeight + (frame.bottom - frame.top);
  const auto approximate = ::SendMessageW(window, LVM_APPROXIMATEVIEWRECT, static_cast<WPARAM>(-1), MAKELPARAM(-1, -1));
  const int h = static_cast<short>(HIWORD(approximate));
  // The approximate view, and half a row's share of it more; where the window's approximation
  // leaves out the header (Wine's does), the rows and the header themselves.
  int height = static_cast<int>(std::lround(h + static_cast<double>(h) / (n + 1) / 2));
  if (h <= 0 || height < needed) height = needed;
  SetMinHeight(height);
  SetMaxHeight(GetMinHeight());
  SetHeight(GetMinHeight());
}

// ------------------------------------------------------------------------ list changes

void TUIListViewControl::ItemAdded(IUIElement* item) {
  TUILVItem* row = AddRow(item);
  if (!row) return;
  ClearSelectionSilently();
  if (ParamBool(this, "ColumnClick", false)) SortRows();
  SelectRow(row);
}

void TUIListViewControl::ItemDeleted(IUIElement* item) {
  widgets::RowListView* widget = GetListWidget();
  const int index = RowOfElement(item);
  if (!widget || index < 0) return;
  widget->DeleteRow(index);
  UpdateItemCount();
  if (!ownChange_ || widget->RowCount() == 0) return;
  const int next = std::min(index, widget->RowCount() - 1);
  SelectRow(RowObject(next));
}

void TUIListViewControl::ItemMoved(IUIElement* item, IUIElement* placeItem) {
  widgets::RowListView* widget = GetListWidget();
  if (!widget || !sortParam_.empty() || HasParam("SortParam")) return;
  if (_wcsicmp(ParamWide(this, "SortType", L"stNone").c_str(), L"stNone") != 0) return;
  const int from = RowOfElement(item);
  const int to = RowOfElement(placeItem);
  if (from < 0 || to < 0 || from == to) return;
  TUILVItem* row = RowObject(from);
  RefPtr<TUILVItem> held(row);
  const auto data = reinterpret_cast<LPARAM>(static_cast<IUILVItem*>(row));
  {
    ListRowsUpdate update(*this);
    // The row object stays while its row moves: the widget's deletion must not unbind it.
    rows_.erase(data);
    widget->DeleteRow(from);
    widget->InsertRow(to, data);
    rows_[data] = held;
    row->Bind(this, item);
  }
  if (ownChange_) SelectRow(row);
}

// ---------------------------------------------------------------------------- commands

void TUIListViewControl::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (resortPending_) {
    resortPending_ = false;
    SortRows();
    return;
  }
  widgets::RowListView* widget = GetListWidget();
  if (!command || !list_ || !widget) return;
  const std::vector<RefPtr<IUIElement>> selected = SelectedElements();
  if (selected.empty()) {
    list_->UpdateCommand(command, list_.get());
    return;
  }
  for (const RefPtr<IUIElement>& element : selected) {
    element->UpdateCommand(command, element.get());
    if (command->GetHandled() == 0) list_->UpdateCommand(command, element.get());
    if (!command->GetEnabled()) break;
  }
}

void TUIListViewControl::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  widgets::RowListView* widget = GetListWidget();
  if (!command || !widget || !list_) return;
  if (command->GetName() == "SelectAllItems") {
    SelectAll();
    return;
  }
  RefPtr<IUIListView> keep(this);
  RefPtr<IBOMObject> commandOwner = command->FindByPath("../..");
  const bool own = commandOwner && commandOwner.get() == static_cast<IBOMObject*>(static_cast<IUIListView*>(this));
  if (own) ownChange_ = true;
  const int remembered = widget->SelectedRows().empty() ? -1 : widget->SelectedRows().front();
  const LPARAM rememberedData = remembered >= 0 ? widget->RowData(remembered) : 0;
  try {
    {
      ListRowsUpdate update(*this);
      const std::vector<RefPtr<IUIElement>> elements = SelectedElements();
      if (elements.empty()) list_->ExecuteCommand(command, list_.get());
      for (const RefPtr<IUIElement>& element : elements) {
        command->SetHandled(0);
        element->ExecuteCommand(command, element.get());
        if (command->GetHandled() == 0 && list_) list_->ExecuteCommand(command, element.get());
      }
      if (command->GetName() == "ClearContent") Fill();
    }
    const std::vector<int> now = widget->SelectedRows();
    const LPARAM nowData = now.empty() ? 0 : widget->RowData(now.front());
    if (nowData != rememberedData) RowSelected(now.empty() ? -1 : now.front(), nowData, !now.empty());
  } catch (...) {
    if (own) ownChange_ = false;
    throw;
  }
  if (own) ownChange_ = false;
}

// ----------------------------------------------------------------------------- context

bool TUIListViewControl::HasContext() {
  return list_ && list_->GetItemCount() > 0 && ParamText(this, "UIElementName", kUndefinedName) != kUndefinedName;
}

std::string TUIListViewControl::GetOwnContext() {
  // The item's name as a descriptor value: a name may hold a backslash or "=".
  const std::string name = ParamText(this, "UIElementName", kUndefinedName);
  return "\\params={\\UIElementName=" + DescriptorValueText(name).value_or(name) + "}";
}

// ------------------------------------------------------------------------ registration

void RegisterListViewClasses() {
  if (!FindObjectClass("ListViewItemCell")) RegisterObjectClass(ClassRef<TUILVCell>, "ListViewItemCell");
  if (!FindObjectClass("uiListViewColumn")) RegisterObjectClass(ClassRef<TUILVColumn>, "uiListViewColumn");
  if (!FindObjectClass("uiListViewColumns")) RegisterObjectClass(ClassRef<TListViewColumns>, "uiListViewColumns");
  if (!FindObjectClass("listview")) RegisterObjectClass(ClassRef<TUIListViewControl>, "listview");
}

}  // namespace cadrelle

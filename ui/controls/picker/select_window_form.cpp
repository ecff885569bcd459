#include "ui/controls/picker/select_window_form.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "foundation/languages/multi_languages.h"
#include "foundation/objectmodel/bom_object.h"
#include "support/windows/window_dpi.h"
#include "ui/controls/control_routines.h"
#include "ui/core/element/param_access.h"
#include "ui/controls/picker/window_flash.h"
#include "ui/widgets/modal/scale_control_tree.h"
#include "ui/widgets/text_metrics.h"

namespace cadrelle {

namespace {

constexpr int kClientWidth = 492;
constexpr int kClientHeight = 266;
constexpr int kDesignFontSize = 8;
constexpr int kColumnWidths[TSelectWindowFromListForm::kColumnCount] = {225, 100, 140, 100};

std::string ColumnWidthParam(int column) { return "Width" + std::to_string(column + 1); }

// The folder of a full path, without the trailing backslash; the file name after it.
std::wstring FolderOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}
std::wstring FileNameOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  const int result = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                                      b.c_str(), static_cast<int>(b.size()));
  return result == 0 ? 0 : result - CSTR_EQUAL;
}

void Place(widgets::Widget& widget, widgets::WinWidget& parent, int left, int top, int width, int height) {
  widget.SetParent(&parent);
  widget.SetBounds(left, top, width, height);
}

}  // namespace

// ------------------------------------------------------------------------------------ form

TSelectWindowFromListForm::TSelectWindowFromListForm(HWND parentWindow)
    : TBaseModalForm(parentWindow) {
  // The DPI of the monitor the user works on: where the active window is.
  HWND active = ::GetActiveWindow();
  if (!active) active = parentWindow;
  formDpi_ = static_cast<int>(GetMonitorDpi(::MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST)));
  if (formDpi_ <= 0) formDpi_ = static_cast<int>(GetSystemDpi());
  SetPixelsPerInch(formDpi_);

  widgets::FontDescription font = Font();
  font.name = L"MS Sans Serif";
  font.size = kDesignFontSize;
  SetFont(font);
  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  SetBounds(0, 0, frame.right - frame.left, frame.bottom - frame.top);

  commandPanel_.SetParent(this);
  commandPanel_.SetHeight(41);
  commandPanel_.SetAlign(widgets::Align::Bottom);
  list_.SetParent(this);
  list_.SetAlign(widgets::Align::Client);
  list_.SetViewStyle(widgets::ViewStyle::vsReport);
  widgets::ListViewOptions options;
  options.readOnly = true;
  options.wrapText = false;
  list_.SetOptions(options);
  list_.SetDoubleBuffered(true);
  list_.SetSingleSelection(true);
  list_.SetStyleBit(LVS_SHOWSELALWAYS, true);
  list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // On selection only: a row losing its selection keeps the choice.
  list_.OnRowSelected.Set([this](int, LPARAM data, bool selected) {
    if (!selected || !data) return;
    selectedWindow_ = reinterpret_cast<HWND>(data);
    UpdateActions();
  });
  list_.OnColumnClick.Set([this](int column) { ColumnClick(column); });
  list_.OnRowDoubleClick.Set([this](POINT) { FlashSelected(); });
  list_.OnRowsReset.Set([this] { FillRows(); });
  list_.SetColumns({{GetLanguageString(L"SWFLF_WindowTitleListViewColumn", L"Window Caption"), kColumnWidths[0]},
                     {GetLanguageString(L"SWFLF_FileNameListViewColumn", L"Program"), kColumnWidths[1]},
                     {GetLanguageString(L"SWFLF_PathListViewColumn", L"Path"), kColumnWidths[2]},
                     {GetLanguageString(L"SWFLF_WindowClassListViewColumn", L"Window Class"), kColumnWidths[3]}});

  SetCaption(GetLanguageString(L"SWFLF_Caption", L"Select Window"));
  Place(flashButton_, commandPanel_, 8, 8, 137, 25);
  flashButton_.SetCaption(GetLanguageString(L"SWFLF_FlashWindowCommand", L"Flash Window"));
  flashButton_.OnClick.Set([this](widgets::Widget&) { FlashSelected(); });
  Place(refreshButton_, commandPanel_, 155, 8, 95, 25);
  refreshButton_.SetCaption(GetLanguageString(L"SWFLF_RefreshCommand", L"Refresh"));
  refreshButton_.OnClick.Set([this](widgets::Widget&) { Populate(); });
  Place(okButton_, commandPanel_, 285, 8, 95, 25);
  okButton_.SetCaption(GetLanguageString(L"BC_OK", L"OK"));
  okButton_.SetModalResult(widgets::mrOk);
  okButton_.SetAnchors(widgets::akTop | widgets::akRight);
  Place(cancelButton_, commandPanel_, 390, 8, 95, 25);
  cancelButton_.SetCaption(GetLanguageString(L"BC_Cancel", L"Cancel"));
  cancelButton_.SetModalResult(widgets::mrCancel);
  cancelButton_.SetCancel(true);
  cancelButton_.SetAnchors(widgets::akTop | widgets::akRight);

  // Designed at 96 pixels per inch and an 8-point UI font.
  const int m = formDpi_ * UIFontSize(), d = static_cast<int>(GetSystemDpi()) * kDesignFontSize;
  if (m != d && d > 0) widgets::ScaleControlTree(*this, m, d);

  const int mHeight = widgets::MeasureWidgetText(*this, L"M").cy;
  list_.SetConstraints({0, 0, 3 * mHeight, 0});
  commandPanel_.SetConstraints({5 * flashButton_.Left() + flashButton_.Width() + refreshButton_.Width() +
                                    okButton_.Width() + cancelButton_.Width(),
                                0, 0, 0});

  // The stored params, under the form's class name in the UI preferences.
  preferences_ = CreateBOMObject("bomuicontrol", "TSelectWindowFromListForm").Query<IUIControl>();
  if (preferences_) {
    std::string names = "Left;Top;Width;Height;ColumnToSort;SortDirection;";
    for (const char* name : {"Left", "Top", "Width", "Height", "ColumnToSort"})
      preferences_->AddParam(name, Value::Int32(0), kParamPersistable);
    preferences_->AddParam("SortDirection", Value::Int32(1), kParamPersistable);
    for (int column = 0; column < kColumnCount; ++column) {
      preferences_->AddParam(ColumnWidthParam(column), Value::Int32(0), kParamPersistable);
      names += ColumnWidthParam(column) + ";";
    }
    preferences_->AddParam("OriginalDPI", Value::Int32(96), kParamPersistable);
    preferences_->AddParam("FontSize", Value::Int32(kDesignFontSize), kParamPersistable);
    names += "OriginalDPI;FontSize";
    preferences_->AddParam("IntersessionParams", Value(names), 0);
  }
  OnDestroy.Set([this](widgets::Form&) { StoreGeometry(); });
  UpdateActions();
}

TSelectWindowFromListForm::~TSelectWindowFromListForm() {
  // The form's window goes while the list and the buttons still stand: its end stores their
  // geometry.
  DestroyHandle();
}

RefPtr<IUI> TSelectWindowFromListForm::PreferencesRoot() const {
  IBOMObject* tag = TagElement();
  RefPtr<IBOMObject> root = tag ? tag->FindByPath("/UI") : nullptr;
  return root ? root.Query<IUI>() : nullptr;
}

void TSelectWindowFromListForm::Execute() {
  selectedWindow_ = nullptr;
  Populate();
  RestoreGeometry();
  ShowModal();
}

void TSelectWindowFromListForm::RestoreGeometry() {
  bool designed = false;
  RefPtr<IUI> ui = PreferencesRoot();
  IBOMObject* prefs = preferences_.get();
  if (ui && prefs) {
    ui->LoadIntersessionParams(preferences_.Query<IIntersessionParamsHolder>().get());
    const int width = ParamInt(prefs, "Width", 0), height = ParamInt(prefs, "Height", 0);
    // A place is taken only when one was stored: a form that never closed stored no size, and
    // its defaults (0, 0) put it at the screen's top-left corner, which a monitor shows.
    if (width != 0 && height != 0 && ParamInt(prefs, "OriginalDPI", 96) == formDpi_ &&
        ParamInt(prefs, "FontSize", kDesignFontSize) == UIFontSize()) {
      designed = true;
      SetBounds(ParamInt(prefs, "Left", 0), ParamInt(prefs, "Top", 0), width, height);
      Handle();
      for (int column = 0; column < kColumnCount; ++column)
        if (const int stored = ParamInt(prefs, ColumnWidthParam(column), 0); stored != 0)
          list_.SetColumnWidth(column, stored);
    }
  }
  RECT bounds = BoundsRect();
  if (!designed || !::MonitorFromRect(&bounds, MONITOR_DEFAULTTONULL)) CentreOnScreen();
  if (ui && prefs) {
    columnToSort_ = ParamInt(prefs, "ColumnToSort", 0);
    sortDirection_ = ParamInt(prefs, "SortDirection", 1);
  }
  Sort();
}

void TSelectWindowFromListForm::CentreOnScreen() {
  HWND reference = ParentWindow() ? ParentWindow() : ::GetActiveWindow();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoW(::MonitorFromWindow(reference, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT& area = monitor.rcWork;
  SetBounds(area.left + (area.right - area.left - Width()) / 2, area.top + (area.bottom - area.top - Height()) / 2,
            Width(), Height());
}

void TSelectWindowFromListForm::StoreGeometry() {
  IBOMObject* prefs = preferences_.get();
  if (!prefs) return;
  prefs->SetParam("Left", Value::Int32(Left()));
  prefs->SetParam("Top", Value::Int32(Top()));
  prefs->SetParam("Width", Value::Int32(Width()));
  prefs->SetParam("Height", Value::Int32(Height()));
  prefs->SetParam("ColumnToSort", Value::Int32(columnToSort_));
  prefs->SetParam("SortDirection", Value::Int32(sortDirection_));
  for (int column = 0; column < kColumnCount; ++column)
    prefs->SetParam(ColumnWidthParam(column), Value::Int32(list_.ColumnWidth(column)));
  prefs->SetParam("OriginalDPI", Value::Int32(formDpi_));
  prefs->SetParam("FontSize", Value::Int32(UIFontSize()));
  if (RefPtr<IUI> ui = PreferencesRoot()) ui->SaveIntersessionParams(preferences_.Query<IIntersessionParamsHolder>().get());
}

void TSelectWindowFromListForm::Populate() {
  windows_.Clear();
  EnumWindowsToList(&windows_);
  rows_.clear();
  selectedWindow_ = nullptr;
  HWND own = HandleIfExists();
  for (int i = 0; i < windows_.Count(); ++i) {
    const TWindowData* data = windows_.GetItemsI(i);
    if (data && data->Wnd && data->Wnd != own) rows_.emplace(data->Wnd, data);
  }
  list_.Handle();
  FillRows();
}

void TSelectWindowFromListForm::FillRows() {
  selectedWindow_ = nullptr;
  if (list_.HandleAllocated()) {
    list_.BeginUpdate();
    list_.DeleteAllRows();
    for (int i = 0; i < windows_.Count(); ++i) {
      const TWindowData* data = windows_.GetItemsI(i);
      if (!data || !rows_.count(data->Wnd) || list_.FindRow(reinterpret_cast<LPARAM>(data->Wnd)) >= 0) continue;
      const int row = list_.InsertRow(list_.RowCount(), reinterpret_cast<LPARAM>(data->Wnd));
      if (row < 0) continue;
      list_.SetRowText(row, 0, data->Caption);
      list_.SetRowText(row, 1, FileNameOf(data->FileName));
      list_.SetRowText(row, 2, FolderOf(data->FileName));
      list_.SetRowText(row, 3, data->ClassName);
    }
    list_.EndUpdate();
    Sort();
  }
  UpdateActions();
}

HWND TSelectWindowFromListForm::RowWindow(int row) const {
  return row >= 0 && row < list_.RowCount() ? reinterpret_cast<HWND>(list_.RowData(row)) : nullptr;
}

std::wstring TSelectWindowFromListForm::RowText(int row, int column) const {
  HWND window = list_.HandleIfExists();
  if (!window || row < 0 || row >= list_.RowCount()) return {};
  std::wstring text(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  const auto length = static_cast<std::size_t>(
      ::SendMessageW(window, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
  text.resize(std::min(length, text.size()));
  return text;
}

void TSelectWindowFromListForm::UpdateActions() {
  flashButton_.SetEnabled(selectedWindow_ != nullptr);
  okButton_.SetEnabled(selectedWindow_ != nullptr);
}

void TSelectWindowFromListForm::FlashSelected() const { StartWindowFlash(selectedWindow_); }

void TSelectWindowFromListForm::ColumnClick(int column) {
  if (column == columnToSort_) {
    sortDirection_ = -sortDirection_;
  } else {
    sortDirection_ = 1;
    columnToSort_ = column;
  }
  Sort();
}

int TSelectWindowFromListForm::Compare(HWND a, HWND b) const {
  const auto left = rows_.find(a), right = rows_.find(b);
  if (left == rows_.end() || right == rows_.end()) return 0;
  auto text = [this](const TWindowData& data) -> std::wstring {
    switch (columnToSort_) {
      case 0: return data.Caption;
      case 1: return FileNameOf(data.FileName);
      case 2: return FolderOf(data.FileName);
      case 3: return data.ClassName;
      default: return std::to_wstring(reinterpret_cast<std::uintptr_t>(data.Wnd));
    }
  };
  return CompareNoCase(text(*left->second), text(*right->second)) * sortDirection_;
}

void TSelectWindowFromListForm::Sort() {
  if (sortDirection_ == 0) sortDirection_ = 1;
  list_.SortRows([this](LPARAM a, LPARAM b) { return Compare(reinterpret_cast<HWND>(a), reinterpret_cast<HWND>(b)); });
}

}  // namespace cadrelle

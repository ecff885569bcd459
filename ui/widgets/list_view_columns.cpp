// The report's columns of a list view: kept by the widget, put into every window made anew,
// and the widths the user drags read back (list_view.h).
#include <algorithm>

#include "ui/widgets/list_view.h"

namespace cadrelle::widgets {

void ListView::SetColumns(std::vector<Column> columns) { columns_ = std::move(columns); }

void ListView::InsertColumnIntoWindow(int index, int width) {
  const Column& source = columns_[static_cast<std::size_t>(index)];
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
  column.fmt = source.format;
  // The special widths (fit the contents, fit the header) are the window's to work out.
  column.cx = width > 0 ? width : 50;
  column.pszText = const_cast<wchar_t*>(source.caption.c_str());
  ++settingWidth_;
  ::SendMessageW(HandleIfExists(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
  if (width < 0) ::SendMessageW(HandleIfExists(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width);
  --settingWidth_;
}

int ListView::AddColumn(const std::wstring& caption, int width, int format) {
  const HWND window = HandleIfExists();
  // The one column without a caption that a window made before any column has goes.
  if (window && columns_.empty())
    while (SendToItem(window, LVM_DELETECOLUMN, 0, 0)) {
    }
  columns_.push_back({caption, width == 0 ? 50 : width, format});
  const int index = static_cast<int>(columns_.size()) - 1;
  if (window) InsertColumnIntoWindow(index, columns_.back().width);
  return index;
}

void ListView::DeleteAllColumns() {
  columns_.clear();
  if (const HWND window = HandleIfExists())
    while (SendToItem(window, LVM_DELETECOLUMN, 0, 0)) {
    }
}

int ListView::ColumnCount() const {
  const HWND header = reinterpret_cast<HWND>(SendToItem(HandleIfExists(), LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendToItem(header, HDM_GETITEMCOUNT, 0, 0)) : static_cast<int>(columns_.size());
}

int ListView::ColumnWidth(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return 0;
  if (const HWND window = HandleIfExists())
    return static_cast<int>(SendToItem(window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0));
  return columns_[static_cast<std::size_t>(index)].width;
}

void ListView::SetColumnWidth(int index, int width) {
  // A width, or the window's own two: fit the contents, fit the header.
  const bool special = width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER;
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size() || (width <= 0 && !special)) return;
  columns_[static_cast<std::size_t>(index)].width = width;
  ++settingWidth_;
  SendToItem(HandleIfExists(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width);
  --settingWidth_;
}

void ListView::SetColumnAutoSize(int index, bool value) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return;
  columns_[static_cast<std::size_t>(index)].autoSize = value;
  FitAutoSizedColumns();
}

void ListView::ScaleColumns(int m, int d) {
  if (d == 0 || m == d) return;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (!columns_[i].autoSize)
      if (const int width = ColumnWidth(static_cast<int>(i)); width > 0)
        SetColumnWidth(static_cast<int>(i), ::MulDiv(width, m, d));
  FitAutoSizedColumns();
}

void ListView::FitAutoSizedColumns() {
  if (!HandleIfExists()) return;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].autoSize) SetColumnWidth(static_cast<int>(i), LVSCW_AUTOSIZE_USEHEADER);
}

void ListView::SetColumnCaption(int index, const std::wstring& caption) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return;
  columns_[static_cast<std::size_t>(index)].caption = caption;
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT;
  column.pszText = const_cast<wchar_t*>(caption.c_str());
  SendToItem(HandleIfExists(), LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void ListView::SetColumnFormat(int index, int format) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return;
  columns_[static_cast<std::size_t>(index)].format = format;
  LVCOLUMNW column{};
  column.mask = LVCF_FMT;
  column.fmt = format;
  SendToItem(HandleIfExists(), LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void ListView::HeaderNotification(const NMHDR& header) {
  if (header.code != HDN_ITEMCHANGEDW && header.code != HDN_ITEMCHANGEDA) return;
  const auto& change = reinterpret_cast<const NMHEADERW&>(header);
  if (!change.pitem || !(change.pitem->mask & HDI_WIDTH) || change.iItem < 0) return;
  if (static_cast<std::size_t>(change.iItem) < columns_.size())
    columns_[static_cast<std::size_t>(change.iItem)].width = change.pitem->cxy;
  if (settingWidth_ == 0) ColumnResizedByUser(change.iItem, change.pitem->cxy);
}

LRESULT ListView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
          header && header->hwndFrom == reinterpret_cast<HWND>(::SendMessageW(HandleIfExists(), LVM_GETHEADER, 0, 0))) {
        const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
        HeaderNotification(*header);
        return result;
      }
      break;
    case WM_SIZE: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      FitAutoSizedColumns();
      return result;
    }
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets

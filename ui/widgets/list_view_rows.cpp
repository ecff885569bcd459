// The rows and live columns of a list view, held by its window, and the notifications about
// them (list_view.h).
#include <algorithm>

#include "support/graphics/colors.h"
#include "ui/widgets/list_view.h"

namespace cadrelle::widgets {

namespace {

// A row's messages go straight to the list view's procedure; the whole list's are sent.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return WinWidget::SendToItem(window, message, wParam, lParam);
}

void SetState(HWND window, int index, UINT mask, UINT state) {
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  Send(window, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

struct SortContext {
  const std::function<int(LPARAM, LPARAM)>* compare;
};

int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context) {
  auto* sort = reinterpret_cast<SortContext*>(context);
  try {
    return (*sort->compare)(a, b);
  } catch (...) {
    return 0;
  }
}

LPARAM DataAt(HWND window, int index) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  return Send(window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

}  // namespace

int ListView::RowCount() const { return static_cast<int>(Send(HandleIfExists(), LVM_GETITEMCOUNT)); }

int ListView::InsertRow(int index, LPARAM data) {
  const HWND window = Handle();
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  item.iItem = index < 0 ? RowCount() : std::min(index, RowCount());
  item.pszText = const_cast<wchar_t*>(L"");
  item.iImage = I_IMAGENONE;
  item.lParam = data;
  return static_cast<int>(Send(window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListView::DeleteRow(int index) { Send(HandleIfExists(), LVM_DELETEITEM, static_cast<WPARAM>(index)); }

void ListView::DeleteAllRows() {
  if (const HWND window = HandleIfExists()) ::SendMessageW(window, LVM_DELETEALLITEMS, 0, 0);
}

LPARAM ListView::RowData(int index) const { return DataAt(HandleIfExists(), index); }

int ListView::FindRow(LPARAM data) const {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = data;
  return static_cast<int>(Send(HandleIfExists(), LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

void ListView::SetRowText(int index, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  Send(HandleIfExists(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void ListView::SetRowImage(int index, int image) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = index;
  item.iImage = image;
  Send(HandleIfExists(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void ListView::SetRowStateImage(int index, int image) {
  SetState(HandleIfExists(), index, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(image + 1));
}

int ListView::RowStateImage(int index) const {
  const auto state = static_cast<UINT>(Send(HandleIfExists(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
  return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1;
}

bool ListView::RowSelected(int index) const {
  return (Send(HandleIfExists(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void ListView::SetRowSelected(int index, bool selected) {
  SetState(HandleIfExists(), index, LVIS_SELECTED, selected ? LVIS_SELECTED : 0);
}

std::vector<int> ListView::SelectedRows() const {
  std::vector<int> rows;
  for (int i = static_cast<int>(Send(HandleIfExists(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
       i >= 0; i = static_cast<int>(Send(HandleIfExists(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)))
    rows.push_back(i);
  return rows;
}

int ListView::SelectedCount() const { return static_cast<int>(Send(HandleIfExists(), LVM_GETSELECTEDCOUNT)); }

int ListView::FocusedRow() const {
  return static_cast<int>(Send(HandleIfExists(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void ListView::SetFocusedRow(int index, bool focused) {
  SetState(HandleIfExists(), index, LVIS_FOCUSED, focused ? LVIS_FOCUSED : 0);
}

void ListView::MakeRowVisible(int index) { Send(HandleIfExists(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE); }

RECT ListView::RowRect(int index, int part) const {
  RECT r{};
  r.left = part;
  if (!Send(HandleIfExists(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return RECT{};
  return r;
}

int ListView::RowAt(POINT client, UINT* where) const {
  LVHITTESTINFO hit{};
  hit.pt = client;
  const auto row = static_cast<int>(Send(HandleIfExists(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (where) *where = hit.flags;
  return row;
}

void ListView::SortRows(const std::function<int(LPARAM, LPARAM)>& compare) {
  const HWND window = HandleIfExists();
  if (!window || !compare) return;
  // By the rows' data, not by index (LVM_SORTITEMSEX): Wine hands an index comparison the
  // places from before the sort while the rows move during it (docs/lists.md).
  SortContext byData{&compare};
  ::SendMessageW(window, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&byData), reinterpret_cast<LPARAM>(&CompareRows));
}

void ListView::SetDropTarget(int index) {
  SetState(HandleIfExists(), -1, LVIS_DROPHILITED, 0);
  if (index >= 0) SetState(HandleIfExists(), index, LVIS_DROPHILITED, LVIS_DROPHILITED);
}

void ListView::SetStateImages(HIMAGELIST images) {
  if (images == stateImages_) return;
  HIMAGELIST old = stateImages_;
  stateImages_ = images;
  ApplyImages();
  if (old) ::ImageList_Destroy(old);
}

void ListView::SetExtendedStyle(DWORD mask, DWORD bits) {
  extendedStyle_ = (extendedStyle_ & ~mask) | (bits & mask);
  Send(HandleIfExists(), LVM_SETEXTENDEDLISTVIEWSTYLE, mask, bits);
}

void ListView::SetSingleSelection(bool single) {
  singleSelection_ = single;
  ApplyStyle();
}

void ListView::SetStyleBit(DWORD bit, bool on) {
  extraStyle_ = on ? (extraStyle_ | bit) : (extraStyle_ & ~bit);
  ApplyStyle();
}

void ListView::SetRowColors(TColor text, TColor background) {
  rowText_ = text;
  rowBackground_ = background;
  ApplyRowColors();
}

void ListView::ApplyRowColors() {
  const HWND window = HandleIfExists();
  if (!window) return;
  const COLORREF back = ColorToRGB(rowBackground_ == clDefault ? clWindow : rowBackground_);
  Send(window, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
  Send(window, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
  Send(window, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(rowText_ == clDefault ? clWindowText : rowText_)));
  ::InvalidateRect(window, nullptr, TRUE);
}

// ------------------------------------------------------------------------------- columns

int ListView::AddColumn(const std::wstring& caption, int width, int format) {
  const HWND window = HandleIfExists();
  // The one column without a caption that a window made before any column has goes.
  if (window && columns_.empty())
    while (Send(window, LVM_DELETECOLUMN, 0)) {
    }
  columns_.push_back({caption, width == 0 ? 50 : width, format});
  const int index = static_cast<int>(columns_.size()) - 1;
  if (window) InsertColumnIntoWindow(index, columns_.back().width);
  return index;
}

void ListView::DeleteAllColumns() {
  columns_.clear();
  if (const HWND window = HandleIfExists())
    while (Send(window, LVM_DELETECOLUMN, 0)) {
    }
}

int ListView::ColumnCount() const {
  const HWND header = reinterpret_cast<HWND>(Send(HandleIfExists(), LVM_GETHEADER));
  return header ? static_cast<int>(Send(header, HDM_GETITEMCOUNT)) : static_cast<int>(columns_.size());
}

int ListView::ColumnWidth(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return 0;
  if (const HWND window = HandleIfExists()) return static_cast<int>(Send(window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
  return columns_[static_cast<std::size_t>(index)].width;
}

void ListView::SetColumnWidth(int index, int width) {
  // A width, or the window's own two: fit the contents, fit the header.
  const bool special = width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER;
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size() || (width <= 0 && !special)) return;
  columns_[static_cast<std::size_t>(index)].width = width;
  ++settingWidth_;
  Send(HandleIfExists(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width);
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
  Send(HandleIfExists(), LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void ListView::SetColumnFormat(int index, int format) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return;
  columns_[static_cast<std::size_t>(index)].format = format;
  LVCOLUMNW column{};
  column.mask = LVCF_FMT;
  column.fmt = format;
  Send(HandleIfExists(), LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// ------------------------------------------------------------------------- notifications

void ListView::HandleDestroying() {
  CancelDrag();
  // The rows go with the window: their owner hears of each while it can still answer.
  DeleteAllRows();
}

bool ListView::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY && lParam) return RowNotification(*reinterpret_cast<const NMHDR*>(lParam), result);
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

bool ListView::RowNotification(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
        OnRowSelected(change.iItem, change.iItem >= 0 ? change.lParam : 0, (change.uNewState & LVIS_SELECTED) != 0);
      return false;
    }
    case LVN_DELETEITEM:
      OnRowDeleted(reinterpret_cast<const NMLISTVIEW&>(header).lParam);
      return false;
    case LVN_DELETEALLITEMS:
      result = FALSE;  // one LVN_DELETEITEM per row
      return true;
    case LVN_COLUMNCLICK:
      OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      return false;
    case LVN_BEGINDRAG:
      BeginRowDrag(reinterpret_cast<const NMLISTVIEW&>(header).iItem);
      return false;
    case LVN_GETINFOTIPW: {
      auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
      if (!rowTip || !tip.pszText || tip.cchTextMax <= 0) return false;
      const std::wstring text = rowTip(tip.iItem, RowData(tip.iItem));
      // Cut to the buffer the window gave, terminator included.
      const std::size_t room = static_cast<std::size_t>(tip.cchTextMax) - 1;
      const std::size_t length = std::min(text.size(), room);
      std::copy_n(text.data(), length, tip.pszText);
      tip.pszText[length] = L'\0';
      return false;
    }
    case NM_CUSTOMDRAW:
      if (!rowTextColor) return false;
      result = CustomDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
      return true;
    case NM_CLICK:
    case NM_DBLCLK: {
      POINT at{};
      ::GetCursorPos(&at);
      ::ScreenToClient(header.hwndFrom, &at);
      if (header.code == NM_CLICK) OnRowClick(at);
      else OnRowDoubleClick(at);
      return false;
    }
    default:
      return false;
  }
}

LRESULT ListView::CustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      const TColor color = rowTextColor(static_cast<int>(draw.nmcd.dwItemSpec), draw.nmcd.lItemlParam);
      if (color != clDefault) {
        draw.clrText = ColorToRGB(color);
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

void ListView::HeaderNotification(const NMHDR& header) {
  if (header.code != HDN_ITEMCHANGEDW && header.code != HDN_ITEMCHANGEDA) return;
  const auto& change = reinterpret_cast<const NMHEADERW&>(header);
  if (!change.pitem || !(change.pitem->mask & HDI_WIDTH) || change.iItem < 0) return;
  if (static_cast<std::size_t>(change.iItem) < columns_.size())
    columns_[static_cast<std::size_t>(change.iItem)].width = change.pitem->cxy;
  if (settingWidth_ == 0) OnColumnResized(change.iItem, change.pitem->cxy);
}

LRESULT ListView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Escape ends a drag: the dialog keys must not take it for the form's cancel meanwhile.
  if (Dragging() && message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (Dragging() && DragMessage(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
          header && header->hwndFrom == reinterpret_cast<HWND>(::SendMessageW(HandleIfExists(), LVM_GETHEADER, 0, 0))) {
        const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
        HeaderNotification(*header);
        return result;
      }
      break;
    case WM_KEYUP: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      OnKeyUp(static_cast<WORD>(wParam));
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      FitAutoSizedColumns();
      return result;
    }
    case WM_THEMECHANGED: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      OnThemeChanged();
      return result;
    }
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets

// The rows of a list view, held by its window, and the notifications about them
// (row_list_view.h).
#include <algorithm>

#include "support/graphics/colors.h"
#include "ui/widgets/row_list_view.h"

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

// The sort request travels as a message of the widget layer's own: a WM_APP of the list
// would be anybody's.
UINT SortDueMessage() noexcept {
  static const UINT message = ::RegisterWindowMessageW(L"CadrelleRowListViewSortDue");
  return message;
}

LPARAM DataAt(HWND window, int index) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  return Send(window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

}  // namespace

RowListView::~RowListView() {
  // Its rows' owner hears of each while this is still what the window calls.
  DestroyHandle();
}

void RowListView::FillNewWindow() {
  FitColumn();
  OnRowsReset();
}

int RowListView::RowCount() const { return static_cast<int>(Send(HandleIfExists(), LVM_GETITEMCOUNT)); }

int RowListView::InsertRow(int index, LPARAM data) {
  const HWND window = Handle();
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
  item.iItem = index < 0 ? RowCount() : std::min(index, RowCount());
  item.pszText = rowText ? LPSTR_TEXTCALLBACKW : const_cast<wchar_t*>(L"");
  item.iImage = I_IMAGENONE;
  item.lParam = data;
  const int row = static_cast<int>(Send(window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row >= 0 && rowText)
    for (int column = 1; column < ColumnCount(); ++column) {
      LVITEMW sub{};
      sub.iSubItem = column;
      sub.pszText = LPSTR_TEXTCALLBACKW;
      Send(window, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    }
  return row;
}

void RowListView::DeleteRow(int index) { Send(HandleIfExists(), LVM_DELETEITEM, static_cast<WPARAM>(index)); }

void RowListView::DeleteAllRows() {
  if (const HWND window = HandleIfExists()) ::SendMessageW(window, LVM_DELETEALLITEMS, 0, 0);
}

LPARAM RowListView::RowData(int index) const { return DataAt(HandleIfExists(), index); }

int RowListView::FindRow(LPARAM data) const {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = data;
  return static_cast<int>(Send(HandleIfExists(), LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

void RowListView::SetRowText(int index, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  Send(HandleIfExists(), LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void RowListView::RedrawRow(int index) {
  Send(HandleIfExists(), LVM_REDRAWITEMS, static_cast<WPARAM>(index), static_cast<LPARAM>(index));
}

void RowListView::SetRowImage(int index, int image) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = index;
  item.iImage = image;
  Send(HandleIfExists(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void RowListView::SetRowStateImage(int index, int image) {
  SetState(HandleIfExists(), index, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(image + 1));
}

int RowListView::RowStateImage(int index) const {
  const auto state = static_cast<UINT>(Send(HandleIfExists(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
  return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1;
}

bool RowListView::RowSelected(int index) const {
  return (Send(HandleIfExists(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void RowListView::SetRowSelected(int index, bool selected) {
  SetState(HandleIfExists(), index, LVIS_SELECTED, selected ? LVIS_SELECTED : 0);
}

std::vector<int> RowListView::SelectedRows() const {
  std::vector<int> rows;
  for (int i = static_cast<int>(Send(HandleIfExists(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
       i >= 0; i = static_cast<int>(Send(HandleIfExists(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)))
    rows.push_back(i);
  return rows;
}

int RowListView::SelectedCount() const { return static_cast<int>(Send(HandleIfExists(), LVM_GETSELECTEDCOUNT)); }

int RowListView::FocusedRow() const {
  return static_cast<int>(Send(HandleIfExists(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void RowListView::SetFocusedRow(int index, bool focused) {
  SetState(HandleIfExists(), index, LVIS_FOCUSED, focused ? LVIS_FOCUSED : 0);
}

void RowListView::MakeRowVisible(int index) { Send(HandleIfExists(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE); }

RECT RowListView::RowRect(int index, int part) const {
  RECT r{};
  r.left = part;
  if (!Send(HandleIfExists(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return RECT{};
  return r;
}

int RowListView::RowAt(POINT client, UINT* where) const {
  LVHITTESTINFO hit{};
  hit.pt = client;
  const auto row = static_cast<int>(Send(HandleIfExists(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (where) *where = hit.flags;
  return row;
}

void RowListView::SortRows(const std::function<int(LPARAM, LPARAM)>& compare) {
  const HWND window = HandleIfExists();
  if (!window || !compare) return;
  // By the rows' data, not by index (LVM_SORTITEMSEX): Wine hands an index comparison the
  // places from before the sort while the rows move during it (docs/lists.md).
  SortContext byData{&compare};
  ::SendMessageW(window, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&byData), reinterpret_cast<LPARAM>(&CompareRows));
}

bool RowListView::RequestSort() {
  const HWND window = HandleIfExists();
  if (!window) return false;
  if (!sortPending_) sortPending_ = ::PostMessageW(window, SortDueMessage(), 0, 0) != FALSE;
  return sortPending_;
}

void RowListView::SetDropTarget(int index) {
  SetState(HandleIfExists(), -1, LVIS_DROPHILITED, 0);
  if (index >= 0) SetState(HandleIfExists(), index, LVIS_DROPHILITED, LVIS_DROPHILITED);
}

// ------------------------------------------------------------------------- notifications

void RowListView::HandleDestroying() {
  // A request posted to this window dies with it: the next one posts again.
  sortPending_ = false;
  CancelDrag();
  // The rows go with the window: their owner hears of each while it can still answer.
  DeleteAllRows();
}

void RowListView::ColumnResizedByUser(int index, int width) { OnColumnResized(index, width); }

bool RowListView::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY && lParam) return RowNotification(*reinterpret_cast<const NMHDR*>(lParam), result);
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

bool RowListView::RowNotification(const NMHDR& header, LRESULT& result) {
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
    case LVN_GETDISPINFOW: {
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      if (!rowText || !(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return false;
      const std::wstring* text = nullptr;
      try {
        text = rowText(info.item.lParam ? info.item.lParam : RowData(info.item.iItem), info.item.iSubItem);
      } catch (...) {
        // An owner that cannot tell the text shows an empty cell; nothing leaves the window's call.
      }
      // Cut to the buffer the window gave, terminator included.
      const std::size_t length = text ? std::min(text->size(), static_cast<std::size_t>(info.item.cchTextMax) - 1) : 0;
      if (length) std::copy_n(text->data(), length, info.item.pszText);
      info.item.pszText[length] = L'\0';
      return false;
    }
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
      // The click's own point, which the window hands with it: a busy program handles the
      // notification after the pointer has moved on, maybe over another row.
      const POINT at = reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction;
      if (header.code == NM_CLICK) OnRowClick(at);
      else OnRowDoubleClick(at);
      return false;
    }
    default:
      return false;
  }
}

LRESULT RowListView::CustomDraw(NMLVCUSTOMDRAW& draw) {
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

LRESULT RowListView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == SortDueMessage()) {
    sortPending_ = false;
    OnSortDue();
    return 0;
  }
  // Escape ends a drag: the dialog keys must not take it for the form's cancel meanwhile.
  if (Dragging() && message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (Dragging() && DragMessage(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_KEYUP: {
      const LRESULT result = ListView::WndProc(message, wParam, lParam);
      OnKeyUp(static_cast<WORD>(wParam));
      return result;
    }
    case WM_THEMECHANGED: {
      const LRESULT result = ListView::WndProc(message, wParam, lParam);
      OnThemeChanged();
      return result;
    }
    default:
      break;
  }
  return ListView::WndProc(message, wParam, lParam);
}

}  // namespace cadrelle::widgets

#include "ui/widgets/tree_view.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace cadrelle::widgets {

namespace {

// The deferred height travels as a message of the widget layer's own: a WM_APP of the tree
// would be anybody's, and dropping pending ones would drop other code's messages too.
UINT DeferredHeightMessage() noexcept {
  static const UINT message = ::RegisterWindowMessageW(L"CadrelleTreeViewDeferredHeight");
  return message;
}

void DestroyList(HIMAGELIST& list) noexcept {
  if (list) ::ImageList_Destroy(list);
  list = nullptr;
}

// The side of a list's images; 0 for no list.
int ImageWidth(HIMAGELIST list) noexcept {
  int width = 0, height = 0;
  return list && ::ImageList_GetIconSize(list, &width, &height) ? width : 0;
}

int CALLBACK CompareByRank(LPARAM a, LPARAM b, LPARAM ranks) {
  const auto& rank = *reinterpret_cast<const std::unordered_map<LPARAM, int>*>(ranks);
  const auto ra = rank.find(a), rb = rank.find(b);
  const int x = ra == rank.end() ? 0 : ra->second, y = rb == rank.end() ? 0 : rb->second;
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

TreeView::TreeView() {
  SetTabStop(true);
  SetBounds(0, 0, 150, 120);
}

TreeView::~TreeView() {
  // The window goes first: its items' deletions still reach the owner, and it must not draw
  // with lists that are gone.
  DestroyHandle();
  DestroyList(images_);
  DestroyList(stateImages_);
}

DWORD TreeView::StyleBits() const noexcept {
  DWORD bits = 0;
  if (style_.showButtons) bits |= TVS_HASBUTTONS;
  // The system draws no lines in a full-row tree: row selection wins only without lines.
  if (style_.showLines) bits |= TVS_HASLINES;
  else if (style_.rowSelect) bits |= TVS_FULLROWSELECT;
  if (style_.showRoot) bits |= TVS_LINESATROOT;
  if (!style_.hideSelection) bits |= TVS_SHOWSELALWAYS;
  if (style_.hotTrack) bits |= TVS_TRACKSELECT;
  if (!style_.dragEnabled) bits |= TVS_DISABLEDRAGDROP;
  return bits;
}

void TreeView::CreateParams(WindowParams& params) {
  UseCommonControls(ICC_TREEVIEW_CLASSES);
  params.className = WC_TREEVIEWW;
  params.style = WS_CHILD | WS_CLIPSIBLINGS | StyleBits();
  if (style_.border) params.exStyle |= WS_EX_CLIENTEDGE;
}

void TreeView::HandleCreated() {
  HWND window = HandleIfExists();
  ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
  ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(stateImages_));
  heightPending_ = false;
}

void TreeView::HandleDestroying() {
  // The lists stay the widget's: the window must not destroy them with itself.
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_STATE, 0);
  }
}

void TreeView::SetStyle(const TreeViewStyle& style) {
  const bool borderChanged = style.border != style_.border;
  style_ = style;
  HWND window = HandleIfExists();
  if (!window) return;
  constexpr DWORD kOwnBits = TVS_HASBUTTONS | TVS_HASLINES | TVS_FULLROWSELECT | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                             TVS_TRACKSELECT | TVS_DISABLEDRAGDROP;
  const DWORD old = static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
  ::SetWindowLongW(window, GWL_STYLE, static_cast<LONG>((old & ~kOwnBits) | StyleBits()));
  if (borderChanged) {
    const DWORD ex = static_cast<DWORD>(::GetWindowLongW(window, GWL_EXSTYLE));
    ::SetWindowLongW(window, GWL_EXSTYLE,
                     static_cast<LONG>(style_.border ? (ex | WS_EX_CLIENTEDGE) : (ex & ~WS_EX_CLIENTEDGE)));
  }
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(window, nullptr, TRUE);
}

void TreeView::SetImages(HIMAGELIST images) {
  if (images == images_) return;
  if (HWND window = HandleIfExists()) ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
  DestroyList(images_);
  images_ = images;
}

void TreeView::SetStateImages(HIMAGELIST images) {
  if (images == stateImages_) return;
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(images));
    // Wine's tree places the items' icons and texts behind their state images only when the
    // normal list changes its size: after state images of another size (a change of pixels per
    // inch) the icons covered the check boxes. The normal list once away and back lays them out.
    if (images_ && ImageWidth(images) != ImageWidth(stateImages_)) {
      ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
      ::SendMessageW(window, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
    }
  }
  DestroyList(stateImages_);
  stateImages_ = images;
}

HTREEITEM TreeView::InsertItem(HTREEITEM parent, const std::wstring& text, LPARAM data) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.lParam = data;
  insert.item.iImage = insert.item.iSelectedImage = -1;
  return reinterpret_cast<HTREEITEM>(SendToItem(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void TreeView::DeleteItem(HTREEITEM item) {
  if (item && HandleIfExists()) ::SendMessageW(HandleIfExists(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

void TreeView::DeleteAllItems() {
  if (HandleIfExists()) ::SendMessageW(HandleIfExists(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void TreeView::SetItemText(HTREEITEM item, const std::wstring& text) {
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = const_cast<wchar_t*>(text.c_str());
  ItemSend(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
}

std::wstring TreeView::ItemText(HTREEITEM item) {
  wchar_t buffer[1024] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = buffer;
  data.cchTextMax = static_cast<int>(std::size(buffer));
  if (!item || !ItemSend(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return {};
  return data.pszText ? std::wstring(data.pszText) : std::wstring();
}

void TreeView::SetItemImage(HTREEITEM item, int image) {
  TVITEMW data{};
  data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  data.hItem = item;
  data.iImage = data.iSelectedImage = image;
  ItemSend(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
}

int TreeView::ItemImage(HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_IMAGE;
  data.hItem = item;
  return ItemSend(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)) ? data.iImage : -1;
}

void TreeView::SetItemStateImage(HTREEITEM item, int index) {
  TVITEMW data{};
  data.mask = TVIF_STATE;
  data.hItem = item;
  data.stateMask = TVIS_STATEIMAGEMASK;
  data.state = INDEXTOSTATEIMAGEMASK(std::clamp(index, 0, 15));
  ItemSend(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
}

int TreeView::ItemStateImage(HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_STATE;
  data.hItem = item;
  data.stateMask = TVIS_STATEIMAGEMASK;
  if (!ItemSend(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return 0;
  return static_cast<int>((data.state & TVIS_STATEIMAGEMASK) >> 12);
}

void TreeView::SetItemHasChildren(HTREEITEM item, bool value) {
  TVITEMW data{};
  data.mask = TVIF_CHILDREN;
  data.hItem = item;
  data.cChildren = value ? 1 : 0;
  ItemSend(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
}

bool TreeView::ItemHasChildren(HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_CHILDREN;
  data.hItem = item;
  return ItemSend(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)) && data.cChildren != 0;
}

void TreeView::ReorderChildren(HTREEITEM parent, const std::vector<HTREEITEM>& order) {
  std::unordered_map<LPARAM, int> ranks;
  for (std::size_t i = 0; i < order.size(); ++i) {
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = order[i];
    if (ItemSend(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
      ranks[data.lParam] = static_cast<int>(i);
  }
  TVSORTCB sort{};
  sort.hParent = parent ? parent : TVI_ROOT;
  sort.lpfnCompare = &CompareByRank;
  sort.lParam = reinterpret_cast<LPARAM>(&ranks);
  Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

void TreeView::Expand(HTREEITEM item, bool expand) {
  if (item) Send(TVM_EXPAND, expand ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
}

bool TreeView::IsExpanded(HTREEITEM item) {
  return item && (ItemSend(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                  TVIS_EXPANDED) != 0;
}

HTREEITEM TreeView::Selected() {
  if (!HandleIfExists()) return nullptr;
  return reinterpret_cast<HTREEITEM>(::SendMessageW(HandleIfExists(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

void TreeView::Select(HTREEITEM item) {
  Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void TreeView::SetDropHighlight(HTREEITEM item) {
  if (HandleIfExists()) ::SendMessageW(HandleIfExists(), TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
}

namespace {
HTREEITEM NextItem(HWND window, HTREEITEM item, UINT code) {
  return window ? reinterpret_cast<HTREEITEM>(WinWidget::SendToItem(window, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)))
                : nullptr;
}
}  // namespace

HTREEITEM TreeView::Parent(HTREEITEM item) { return item ? NextItem(HandleIfExists(), item, TVGN_PARENT) : nullptr; }
HTREEITEM TreeView::FirstChild(HTREEITEM item) {
  return item ? NextItem(HandleIfExists(), item, TVGN_CHILD) : NextItem(HandleIfExists(), nullptr, TVGN_ROOT);
}
HTREEITEM TreeView::NextSibling(HTREEITEM item) { return item ? NextItem(HandleIfExists(), item, TVGN_NEXT) : nullptr; }
HTREEITEM TreeView::PreviousSibling(HTREEITEM item) {
  return item ? NextItem(HandleIfExists(), item, TVGN_PREVIOUS) : nullptr;
}
HTREEITEM TreeView::NextVisible(HTREEITEM item) {
  return item ? NextItem(HandleIfExists(), item, TVGN_NEXTVISIBLE) : nullptr;
}
HTREEITEM TreeView::FirstVisible() { return NextItem(HandleIfExists(), nullptr, TVGN_FIRSTVISIBLE); }

HTREEITEM TreeView::HitTest(POINT point, UINT* flags) {
  TVHITTESTINFO info{};
  info.pt = point;
  const auto item = HandleIfExists() ? reinterpret_cast<HTREEITEM>(
                                           ::SendMessageW(HandleIfExists(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)))
                                     : nullptr;
  if (flags) *flags = info.flags;
  return item;
}

RECT TreeView::ItemRect(HTREEITEM item, bool textOnly) {
  RECT rect{};
  // The message takes the item in the rectangle's first bytes.
  static_assert(sizeof(item) <= sizeof(rect));
  std::memcpy(&rect, &item, sizeof(item));
  if (!item || !HandleIfExists() ||
      !::SendMessageW(HandleIfExists(), TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)))
    return RECT{};
  return rect;
}

void TreeView::InvalidateItem(HTREEITEM item) {
  const RECT rect = ItemRect(item);
  if (!::IsRectEmpty(&rect)) ::InvalidateRect(HandleIfExists(), &rect, TRUE);
}

void TreeView::SetTopItem(HTREEITEM item) {
  if (item) Send(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
}

int TreeView::ItemHeight() { return static_cast<int>(Send(TVM_GETITEMHEIGHT, 0, 0)); }

int TreeView::Count() {
  return HandleIfExists() ? static_cast<int>(::SendMessageW(HandleIfExists(), TVM_GETCOUNT, 0, 0)) : 0;
}

int TreeView::VisibleItemCount() {
  int count = 0;
  for (HTREEITEM item = FirstChild(nullptr); item;) {
    ++count;
    // Depth first through expanded items only: what the user can scroll to.
    if (IsExpanded(item) && FirstChild(item)) {
      item = FirstChild(item);
      continue;
    }
    while (item && !NextSibling(item)) item = Parent(item);
    if (item) item = NextSibling(item);
  }
  return count;
}

bool TreeView::HorizontalScrollBarShown() {
  HWND window = HandleIfExists();
  return window && (::GetWindowLongW(window, GWL_STYLE) & WS_HSCROLL) != 0;
}

void TreeView::BeginUpdate() {
  if (updateCount_++ == 0 && HandleIfExists()) ::SendMessageW(HandleIfExists(), WM_SETREDRAW, FALSE, 0);
}

void TreeView::EndUpdate() {
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  if (HWND window = HandleIfExists()) {
    ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(window, nullptr, TRUE);
  }
}

void TreeView::StartTimer(UINT_PTR id, UINT milliseconds) {
  if (HandleIfExists()) ::SetTimer(HandleIfExists(), id, milliseconds, nullptr);
}

void TreeView::StopTimer(UINT_PTR id) {
  if (HandleIfExists()) ::KillTimer(HandleIfExists(), id);
}

void TreeView::RequestDeferredHeight() {
  HWND window = HandleIfExists();
  if (!window) {
    if (TreeViewListener* listener = Listener()) listener->TreeDeferredHeight();
    return;
  }
  if (heightPending_) return;
  heightPending_ = ::PostMessageW(window, DeferredHeightMessage(), 0, 0) != FALSE;
}

LRESULT TreeView::ItemSend(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendToItem(HandleIfExists(), message, wParam, lParam);
}

LRESULT TreeView::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = HandleIfExists();
  return window ? ::SendMessageW(window, message, wParam, lParam) : 0;
}

TreeViewListener* TreeView::Listener() const noexcept { return dynamic_cast<TreeViewListener*>(Owner()); }

LRESULT TreeView::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  TreeViewListener* listener = Listener();
  if (message == DeferredHeightMessage()) {
    heightPending_ = false;
    if (listener) listener->TreeDeferredHeight();
    return 0;
  }
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) press_ = point;
  if (!listener) return WinWidget::WndProc(message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      listener->TreeMouseDown(point, static_cast<UINT>(wParam));
      break;
    case WM_MOUSEMOVE:
      listener->TreeMouseMove(point, static_cast<UINT>(wParam));
      break;
    case WM_LBUTTONUP: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      if (TreeViewListener* still = Listener()) still->TreeMouseUp(point, static_cast<UINT>(wParam));
      return result;
    }
    case WM_CAPTURECHANGED:
      listener->TreeCaptureLost();
      break;
    case WM_KEYDOWN:
      if (listener->TreeKeyDown(static_cast<WORD>(wParam))) return 0;
      break;
    case WM_KEYUP:
      listener->TreeKeyUp(static_cast<WORD>(wParam));
      break;
    case WM_TIMER:
      // The window's own timers (editing, refresh) have small ids; the owner's are its own.
      if (wParam >= kOwnerTimerBase) {
        listener->TreeTimer(wParam);
        return 0;
      }
      break;
    case WM_THEMECHANGED: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      if (TreeViewListener* still = Listener()) still->TreeThemeChanged();
      return result;
    }
    case WM_SETFOCUS: {
      const LRESULT result = WinWidget::WndProc(message, wParam, lParam);
      if (TreeViewListener* still = Listener()) still->TreeFocused();
      return result;
    }
    default:
      break;
  }
  return WinWidget::WndProc(message, wParam, lParam);
}

bool TreeView::ReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_NOTIFY && lParam) return Notify(*reinterpret_cast<NMHDR*>(lParam), result);
  return WinWidget::ReflectedMessage(message, wParam, lParam, result);
}

bool TreeView::Notify(NMHDR& header, LRESULT& result) {
  TreeViewListener* listener = Listener();
  if (!listener) return false;
  switch (header.code) {
    case TVN_SELCHANGINGW:
    case TVN_SELCHANGINGA:
      result = listener->TreeSelChanging(reinterpret_cast<NMTREEVIEWW&>(header).itemNew.hItem) ? FALSE : TRUE;
      return true;
    case TVN_SELCHANGEDW:
    case TVN_SELCHANGEDA: {
      const auto& change = reinterpret_cast<NMTREEVIEWW&>(header);
      listener->TreeSelChanged(change.itemNew.hItem, change.action);
      result = 0;
      return true;
    }
    case TVN_ITEMEXPANDINGW:
    case TVN_ITEMEXPANDINGA: {
      const auto& change = reinterpret_cast<NMTREEVIEWW&>(header);
      if (change.action & TVE_EXPAND) listener->TreeItemExpanding(change.itemNew.hItem);
      result = FALSE;
      return true;
    }
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDEDA:
      listener->TreeItemExpanded(reinterpret_cast<NMTREEVIEWW&>(header).itemNew.hItem);
      result = 0;
      return true;
    case TVN_DELETEITEMW:
    case TVN_DELETEITEMA:
      listener->TreeItemDeleted(reinterpret_cast<NMTREEVIEWW&>(header).itemOld.hItem);
      result = 0;
      return true;
    case TVN_BEGINDRAGW:
    case TVN_BEGINDRAGA:
      listener->TreeBeginDrag(reinterpret_cast<NMTREEVIEWW&>(header).itemNew.hItem);
      result = 0;
      return true;
    case NM_CLICK: {
      // The press's own place, not the pointer's: a busy thread handles the click after the
      // pointer has moved on, maybe over another node's check box. The notification carries no
      // point; the tree sends it while it handles the press, having taken the release itself.
      POINT point{};
      if (press_) {
        point = *press_;
      } else {
        const DWORD at = ::GetMessagePos();
        point = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        ::ScreenToClient(header.hwndFrom, &point);
      }
      listener->TreeClick(point);
      result = 0;
      return true;
    }
    case NM_CUSTOMDRAW:
      result = CustomDraw(reinterpret_cast<NMTVCUSTOMDRAW&>(header));
      return true;
    default:
      return false;
  }
}

LRESULT TreeView::CustomDraw(NMTVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (!style_.hideSelection)
        if (TreeViewListener* listener = Listener();
            listener && listener->TreeItemMarked(reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec))) {
          draw.clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
          draw.clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
        }
      return CDRF_DODEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

}  // namespace cadrelle::widgets

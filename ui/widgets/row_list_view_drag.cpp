// Dragging a row inside a list view: the widget holds the mouse itself (no OLE drag source),
// shows the window's drag image of the row, marks the row it would drop on, scrolls a line
// every 75 ms while the cursor is above or below the rows, and ends on the button's release,
// Escape, the right button or a capture taken away (row_list_view.h).
#include "ui/widgets/row_list_view.h"

namespace cadrelle::widgets {

namespace {

constexpr UINT_PTR kScrollTimer = 0x4C56;
constexpr UINT kScrollInterval = 75;

POINT ClientPoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

void RowListView::BeginRowDrag(int row) {
  const HWND window = HandleIfExists();
  if (!window || row < 0 || Dragging()) return;
  const LPARAM data = RowData(row);
  if (!dragStart || !dragStart(row, data)) return;
  drag_ = Drag{};
  drag_.row = row;
  drag_.data = data;
  POINT origin{};
  drag_.image = reinterpret_cast<HIMAGELIST>(
      ::SendMessageW(window, LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&origin)));
  lastDragHadImage_ = drag_.image != nullptr;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(window, &cursor);
  drag_.hotSpot = POINT{cursor.x - origin.x, cursor.y - origin.y};
  if (drag_.image && ::ImageList_BeginDrag(drag_.image, 0, drag_.hotSpot.x, drag_.hotSpot.y))
    ::ImageList_DragEnter(window, cursor.x, cursor.y);
  ::SetCapture(window);
  ::SetTimer(window, kScrollTimer, kScrollInterval, nullptr);
  DragTo(cursor);
}

bool RowListView::DragMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      DragTo(ClientPoint(lParam));
      return true;
    case WM_LBUTTONUP:
      DragTo(ClientPoint(lParam));
      EndDrag(true);
      return true;
    case WM_RBUTTONDOWN:
      EndDrag(false);
      return true;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) EndDrag(false);
      return true;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != HandleIfExists()) EndDrag(false);
      return true;
    case WM_TIMER:
      if (wParam != kScrollTimer) return false;
      DragScroll();
      return true;
    default:
      return false;
  }
}

void RowListView::DragTo(POINT client) {
  if (!Dragging()) return;
  if (drag_.image) ::ImageList_DragMove(client.x, client.y);
  const int row = RowAt(client);
  const bool accepted = dragAccepts && dragAccepts(drag_.data, row, row >= 0 ? RowData(row) : 0);
  const int target = accepted ? row : -1;
  if (target != drag_.target) {
    if (drag_.image) ::ImageList_DragShowNolock(FALSE);
    SetDropTarget(target);
    ::UpdateWindow(HandleIfExists());
    if (drag_.image) ::ImageList_DragShowNolock(TRUE);
    drag_.target = target;
  }
  ::SetCursor(::LoadCursorW(nullptr, accepted ? IDC_ARROW : IDC_NO));
}

void RowListView::DragScroll() {
  const HWND window = HandleIfExists();
  if (!window || !Dragging()) return;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(window, &cursor);
  RECT client{};
  ::GetClientRect(window, &client);
  int code = -1;
  if (cursor.y < client.top) code = SB_LINEUP;
  else if (cursor.y >= client.bottom) code = SB_LINEDOWN;
  if (code < 0) return;
  if (drag_.image) ::ImageList_DragShowNolock(FALSE);
  ::SendMessageW(window, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
  ::UpdateWindow(window);
  if (drag_.image) ::ImageList_DragShowNolock(TRUE);
}

void RowListView::EndDrag(bool drop) {
  if (!Dragging()) return;
  const Drag ended = drag_;
  // Forgotten first: releasing the capture comes back here through WM_CAPTURECHANGED.
  drag_ = Drag{};
  const HWND window = HandleIfExists();
  if (window) ::KillTimer(window, kScrollTimer);
  if (ended.image) {
    ::ImageList_DragLeave(window);
    ::ImageList_EndDrag();
    ::ImageList_Destroy(ended.image);
  }
  if (window && ::GetCapture() == window) ::ReleaseCapture();
  SetDropTarget(-1);
  if (drop && ended.target >= 0 && dragDrop) dragDrop(ended.data, ended.target, RowData(ended.target));
  OnDragEnd();
}

void RowListView::CancelDrag() { EndDrag(false); }

}  // namespace cadrelle::widgets

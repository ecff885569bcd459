#include "center/plugins/log_console_window.h"

#include <commctrl.h>

#include <algorithm>

#include "foundation/display/desktop_monitors.h"
#include "foundation/languages/multi_languages.h"
#include "support/os/system_bindings.h"
#include "support/windows/window_services.h"

namespace cadrelle::center {
namespace {

constexpr int kCheckBoxId = 1;
constexpr int kListViewId = 2;
constexpr int kListTop = 30;
constexpr std::size_t kFindTextLength = 255;

// Commands of the row menu that the keys give.
constexpr int kRowCopyLine = 1;
constexpr int kRowFind = 3;
constexpr int kRowFindNext = 4;

UINT FindReplaceMessage() {
  static const UINT message = ::RegisterWindowMessageW(FINDMSGSTRINGW);
  return message;
}

std::wstring UpperCase(std::wstring text) {
  if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

COLORREF LogRowTextColor(std::int32_t ruleKind, COLORREF fallback) noexcept {
  switch (ruleKind) {
    case kLogRuleDefault:
      return 0x800080;
    case kLogRuleSpecific:
      return 0xFF0000;
    case kLogRuleExclusion:
      return 0x0000FF;
    default:
      return fallback;
  }
}

COLORREF LogRowBackColor(std::int32_t eventKind, COLORREF fallback) noexcept {
  switch (eventKind) {
    case kLogEventCaptionChanged:
      return 0xDDFFCC;
    case kLogEventVDActivation:
      return 0xCCFFFF;
    default:
      return fallback;
  }
}

TLogConsoleWindow::~TLogConsoleWindow() { Destroy(); }

bool TLogConsoleWindow::Create(const LogWindowLayout& layout, const std::wstring& caption, bool enabled,
                               bool& registeredClass) {
  registeredClass = false;
  if (window_) return true;
  InitCommonControlsAll();
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!::GetClassInfoExW(instance, kLogWindowClass, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.hIcon = ::LoadIconW(instance, L"MAINICON");
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kLogWindowClass;
    registeredClass = ::RegisterClassExW(&wc) != 0;
  }
  layout_ = layout;
  const RECT rect = PlaceOnVirtualScreen(layout.position, GetVirtualScreenRect());
  const HWND window = ::CreateWindowExW(0, kLogWindowClass, caption.c_str(),
                                        WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, rect.left,
                                        rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                        instance, nullptr);
  if (!window) return false;
  window_.reset(window);
  // The class keeps the default procedure (anyone may register it first); this window's
  // messages come here.
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TLogConsoleWindow::WindowProc));
  if (const auto enable = reinterpret_cast<BOOL(WINAPI*)(HWND, BOOL)>(SystemFunction(SysFn::EnableChildWindowDpiMessage)))
    enable(window, TRUE);

  RECT client{};
  ::GetClientRect(window, &client);
  const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  checkBox_ = ::CreateWindowExW(0, L"Button", GetLanguageString(L"GOP_EnableLogging_Caption", L"Enable logging").c_str(),
                                WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 3, client.right, 25, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCheckBoxId)), instance, nullptr);
  ::SendMessageW(checkBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(checkBox_, BM_SETCHECK, enabled ? BST_CHECKED : BST_UNCHECKED, 0);
  list_ = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_TABSTOP | WS_BORDER | WS_HSCROLL | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
                                LVS_SHOWSELALWAYS,
                            client.left, client.top + kListTop, client.right, std::max<LONG>(0, client.bottom - kListTop),
                            window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListViewId)), instance, nullptr);
  ::SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  InsertColumns();
  Refill();
  ::ShowWindow(checkBox_, SW_SHOW);
  ::ShowWindow(list_, SW_SHOW);
  ::ShowWindow(window, SW_SHOWNORMAL);
  postTarget_ = window;
  return true;
}

void TLogConsoleWindow::Destroy() {
  postTarget_ = nullptr;
  const HWND window = window_.release();
  if (window) ::DestroyWindow(window);
}

LogWindowLayout TLogConsoleWindow::CurrentLayout() {
  if (!window_) return layout_;
  ::GetWindowRect(window_.get(), &layout_.position);
  for (int c = 0; c < kLogColumnCount; ++c) {
    if (!layout_.shown[c]) continue;
    const int width = static_cast<int>(::SendMessageW(list_, LVM_GETCOLUMNWIDTH, ListColumnOf(c), 0));
    layout_.widths[c] = width > 0 ? width : -1;
  }
  return layout_;
}

void TLogConsoleWindow::SetCaption(const std::wstring& caption) {
  if (window_) ::SetWindowTextW(window_.get(), caption.c_str());
}

void TLogConsoleWindow::SetTitles() {
  if (!window_) return;
  ::SetWindowTextW(checkBox_, GetLanguageString(L"GOP_EnableLogging_Caption", L"Enable logging").c_str());
  for (int c = 0; c < kLogColumnCount; ++c) {
    if (!layout_.shown[c]) continue;
    std::wstring title = LogColumnTitle(c);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = title.data();
    ::SendMessageW(list_, LVM_SETCOLUMNW, ListColumnOf(c), reinterpret_cast<LPARAM>(&column));
  }
}

void TLogConsoleWindow::InsertColumns() {
  for (int c = 0; c < kLogColumnCount; ++c) {
    if (!layout_.shown[c]) continue;
    std::wstring title = LogColumnTitle(c);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title.data();
    column.cx = layout_.widths[c];
    ::SendMessageW(list_, LVM_INSERTCOLUMNW, ListColumnOf(c), reinterpret_cast<LPARAM>(&column));
  }
}

int TLogConsoleWindow::ListColumnOf(int column) const {
  int position = 0;
  for (int c = 0; c < column && c < kLogColumnCount; ++c)
    if (layout_.shown[c]) ++position;
  return position;
}

int TLogConsoleWindow::ColumnAt(int listColumn) const {
  int position = 0;
  for (int c = 0; c < kLogColumnCount; ++c) {
    if (!layout_.shown[c]) continue;
    if (position == listColumn) return c;
    ++position;
  }
  return -1;
}

void TLogConsoleWindow::InsertRow(const TEvent& event) {
  bool first = true;
  for (int c = 0; c < kLogColumnCount; ++c) {
    if (!layout_.shown[c]) continue;
    std::wstring text = LogCellText(event, c);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = 0;
    item.iSubItem = ListColumnOf(c);
    item.pszText = text.data();
    if (first) {
      if (::SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) return;
      first = false;
    } else {
      ::SendMessageW(list_, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  if (first) {
    // No column shown: the row still stands for its event.
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"");
    if (::SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) return;
  }
  rows_.push_front(event);
}

void TLogConsoleWindow::TrimRows() {
  while (static_cast<int>(rows_.size()) > kLogRowLimit) {
    ::SendMessageW(list_, LVM_DELETEITEM, rows_.size() - 1, 0);
    rows_.pop_back();
  }
}

void TLogConsoleWindow::AddQueuedRows() {
  if (!window_) return;
  for (const TEvent& event : host_.Events().TakeQueued()) InsertRow(event);
  TrimRows();
}

void TLogConsoleWindow::Refill() {
  if (!window_) return;
  ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  rows_.clear();
  for (const TEvent& event : host_.Events().SnapshotForRows()) InsertRow(event);
  TrimRows();
  ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list_, nullptr, TRUE);
}

void TLogConsoleWindow::ToggleColumn(int column) {
  if (column < 0 || column >= kLogColumnCount || !window_) return;
  const int position = ListColumnOf(column);
  ::SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  if (layout_.shown[column]) {
    const int width = static_cast<int>(::SendMessageW(list_, LVM_GETCOLUMNWIDTH, position, 0));
    if (width > 0) layout_.widths[column] = width;
    layout_.shown[column] = false;
    ::SendMessageW(list_, LVM_DELETECOLUMN, position, 0);
  } else {
    layout_.shown[column] = true;
    std::wstring title = LogColumnTitle(column);
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_WIDTH;
    entry.pszText = title.data();
    entry.cx = layout_.widths[column];
    ::SendMessageW(list_, LVM_INSERTCOLUMNW, position, reinterpret_cast<LPARAM>(&entry));
  }
  // The cells are written again in either case: the list's first column holds the item text.
  ::SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  Refill();
  ::RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

std::wstring TLogConsoleWindow::CellText(int row, int listColumn) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const int column = ColumnAt(listColumn);
  return column < 0 ? std::wstring() : LogCellText(rows_[row], column);
}

std::wstring TLogConsoleWindow::RowLineText(int row) const {
  std::wstring line;
  bool first = true;
  for (int c = 0; c < kLogColumnCount; ++c) {
    if (!layout_.shown[c] || row < 0 || row >= static_cast<int>(rows_.size())) continue;
    if (!first) line += L'\t';
    line += LogCellText(rows_[row], c);
    first = false;
  }
  return line;
}

void TLogConsoleWindow::ForgetContext() {
  contextLine_.clear();
  contextCell_.clear();
  contextEvent_.reset();
}

// ---- find ---------------------------------------------------------------------------------

void TLogConsoleWindow::SetFindText(const std::wstring& text, bool down) {
  const std::size_t length = std::min(text.size(), kFindTextLength);
  std::copy_n(text.begin(), length, findText_.begin());
  findText_[length] = L'\0';
  findDown_ = down;
}

void TLogConsoleWindow::OpenFind() {
  if (!window_) return;
  if (findDialog_ && ::IsWindow(findDialog_)) {
    ::SetFocus(findDialog_);
    return;
  }
  find_ = FINDREPLACEW{};
  find_.lStructSize = sizeof find_;
  find_.hwndOwner = window_.get();
  find_.lpstrFindWhat = findText_.data();
  find_.wFindWhatLen = static_cast<WORD>(findText_.size() * sizeof(wchar_t));
  find_.Flags = FR_HIDEWHOLEWORD | FR_HIDEMATCHCASE | (findDown_ ? FR_DOWN : 0);
  findDialog_ = ::FindTextW(&find_);
  if (!findDialog_) return;
  findOpened_ = true;
  host_.DialogWindowChanged(findDialog_);
}

void TLogConsoleWindow::FindNext() {
  if (!window_) return;
  const std::wstring wanted = UpperCase(findText_.data());
  if (wanted.empty()) {
    OpenFind();
    return;
  }
  const int count = static_cast<int>(rows_.size());
  if (count == 0) {
    ::MessageBeep(MB_ICONASTERISK);
    return;
  }
  const int selected = static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  const int step = findDown_ ? 1 : -1;
  const int start = selected < 0 ? (findDown_ ? 0 : count - 1) : selected + step;
  for (int i = 0; i < count; ++i) {
    const int row = ((start + step * i) % count + count) % count;
    if (UpperCase(RowLineText(row)).find(wanted) == std::wstring::npos) continue;
    ::SendMessageW(list_, LVM_ENSUREVISIBLE, row, FALSE);
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    return;
  }
  ::MessageBeep(MB_ICONASTERISK);
}

// ---- messages -----------------------------------------------------------------------------

LRESULT CALLBACK TLogConsoleWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TLogConsoleWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->postTarget_ = nullptr;
    if (self->window_.get() == window) self->window_.release();
    self->list_ = self->checkBox_ = nullptr;
    self->rows_.clear();
    if (self->findDialog_) {
      self->findDialog_ = nullptr;
      self->host_.DialogWindowChanged(nullptr);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  try {
    return self->HandleMessage(window, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

void TLogConsoleWindow::ShortcutKey(WORD key) {
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  int command = 0;
  if (control && key == 'C') command = kRowCopyLine;
  if (control && key == 'F') command = kRowFind;
  if (!control && key == VK_F3) command = kRowFindNext;
  if (command == 0) return;
  if (command == kRowCopyLine) {
    // The keys copy the selected row.
    const int selected = static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected >= 0) {
      contextLine_ = RowLineText(selected);
      contextEvent_ = rows_[selected];
    }
  }
  host_.RowMenuCommand(command);
}

bool TLogConsoleWindow::ContextMenuFromList(LPARAM lParam) {
  POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  if (lParam == -1) {
    // From the keyboard: the selected row.
    const int selected = static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected < 0) return false;
    RECT box{};
    box.left = LVIR_LABEL;
    ::SendMessageW(list_, LVM_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&box));
    at = POINT{box.left, box.bottom};
    ::ClientToScreen(list_, &at);
  }
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(list_, LVM_GETHEADER, 0, 0));
  if (header && ::WindowFromPoint(at) == header) {
    host_.ShowColumnMenu(at);
    return true;
  }
  LVHITTESTINFO hit{};
  hit.pt = at;
  ::ScreenToClient(list_, &hit.pt);
  ::SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  if (hit.iItem < 0 || hit.iItem >= static_cast<int>(rows_.size())) return false;
  contextLine_ = RowLineText(hit.iItem);
  contextCell_ = CellText(hit.iItem, hit.iSubItem);
  contextEvent_ = rows_[hit.iItem];
  host_.ShowRowMenu(at);
  return true;
}

LRESULT TLogConsoleWindow::HandleNotify(NMHDR& header) {
  if (header.hwndFrom != list_) return 0;
  switch (header.code) {
    case LVN_KEYDOWN:
      ShortcutKey(reinterpret_cast<NMLVKEYDOWN&>(header).wVKey);
      return 0;
    case NM_CUSTOMDRAW: {
      auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
      if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
      if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const std::size_t row = draw.nmcd.dwItemSpec;
        if (row < rows_.size()) {
          draw.clrText = LogRowTextColor(rows_[row].RuleKind, draw.clrText);
          draw.clrTextBk = LogRowBackColor(rows_[row].EventKind, draw.clrTextBk);
        }
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    }
    case NM_RCLICK: {
      POINT at{};
      ::GetCursorPos(&at);
      const HWND headerWindow = reinterpret_cast<HWND>(::SendMessageW(list_, LVM_GETHEADER, 0, 0));
      if (headerWindow && ::WindowFromPoint(at) == headerWindow) {
        host_.ShowColumnMenu(at);
        return 1;
      }
      return 0;
    }
    case NM_DBLCLK: {
      const int row = reinterpret_cast<NMITEMACTIVATE&>(header).iItem;
      if (row >= 0 && row < static_cast<int>(rows_.size())) {
        const TEvent event = rows_[row];
        host_.RowDoubleClicked(CellText(row, kLogRuleNameColumn), event);
      }
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT TLogConsoleWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      host_.CloseRequested();
      return 0;
    case WM_SIZE:
      if (list_) ::MoveWindow(list_, 0, kListTop, LOWORD(lParam), std::max(0, static_cast<int>(HIWORD(lParam)) - kListTop), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (list_) ::SetFocus(list_);
      return 0;
    case WM_COMMAND:
      if (checkBox_ && reinterpret_cast<HWND>(lParam) == checkBox_ && HIWORD(wParam) == BN_CLICKED) {
        host_.CheckBoxSwitched(::SendMessageW(checkBox_, BM_GETCHECK, 0, 0) == BST_CHECKED);
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == checkBox_) {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
      }
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    case WM_KEYDOWN:
      ShortcutKey(static_cast<WORD>(wParam));
      return 0;
    case WM_NOTIFY:
      return HandleNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU:
      if (list_ && reinterpret_cast<HWND>(wParam) == list_ && ContextMenuFromList(lParam)) return 0;
      break;
    case kLogWindowAddRowsMessage:
      AddQueuedRows();
      return 0;
    case kLogWindowRefillMessage:
      if (wParam != 0) host_.Events().Clear();
      Refill();
      return 0;
    default:
      if (message == FindReplaceMessage() && message != 0) {
        const auto* find = reinterpret_cast<const FINDREPLACEW*>(lParam);
        if (find->Flags & FR_DIALOGTERM) {
          findDialog_ = nullptr;
          host_.DialogWindowChanged(nullptr);
        } else if (find->Flags & FR_FINDNEXT) {
          findDown_ = (find->Flags & FR_DOWN) != 0;
          FindNext();
        }
        return 0;
      }
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace cadrelle::center

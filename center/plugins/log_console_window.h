#pragma once
// The rule log's window: a check box that switches logging on and off, a list view with one
// row per event (the newest at the top), the find dialog and the remembered row of a context
// menu. It exists only while shown; the plug-in (its host) makes it from the options and
// destroys it when it is hidden. Everything here runs on the thread that made the window.
#include <windows.h>

#include <commdlg.h>

#include <array>
#include <atomic>
#include <deque>
#include <optional>
#include <string>

#include "center/plugins/log_console_columns.h"
#include "center/plugins/log_events.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {

// What the window asks of the plug-in.
class LogConsoleWindowHost {
 public:
  virtual ~LogConsoleWindowHost() = default;
  virtual TEventList& Events() = 0;
  // The check box was switched.
  virtual void CheckBoxSwitched(bool enabled) = 0;
  // WM_CLOSE: the plug-in hides (destroys) the window.
  virtual void CloseRequested() = 0;
  // The header's column menu and a row's context menu, at a screen point.
  virtual void ShowColumnMenu(POINT at) = 0;
  virtual void ShowRowMenu(POINT at) = 0;
  // A shortcut key: a command of the row menu.
  virtual void RowMenuCommand(int command) = 0;
  // A double click on a row: the text of its third shown column and its event.
  virtual void RowDoubleClicked(const std::wstring& thirdColumnText, const TEvent& event) = 0;
  // The find dialog came or went (null): the message loop hands it its messages.
  virtual void DialogWindowChanged(HWND dialog) = 0;
};

// Messages of the window (posted by the plug-in).
inline constexpr UINT kLogWindowAddRowsMessage = WM_USER;         // the queued events become rows
inline constexpr UINT kLogWindowRefillMessage = WM_USER + 1;      // wParam != 0: empty the events first
// The most rows the list shows.
inline constexpr int kLogRowLimit = static_cast<int>(kLogEventCapacity);
// The class of the log window.
inline constexpr wchar_t kLogWindowClass[] = L"ConsoleWindow";

// Row colours (COLORREF): text by rule kind, background by event kind.
COLORREF LogRowTextColor(std::int32_t ruleKind, COLORREF fallback) noexcept;
COLORREF LogRowBackColor(std::int32_t eventKind, COLORREF fallback) noexcept;

class TLogConsoleWindow {
 public:
  explicit TLogConsoleWindow(LogConsoleWindowHost& host) : host_(host) {}
  TLogConsoleWindow(const TLogConsoleWindow&) = delete;
  TLogConsoleWindow& operator=(const TLogConsoleWindow&) = delete;
  ~TLogConsoleWindow();

  // Registers the class once (true when this call registered it), makes the window at the
  // layout's position (moved onto the virtual screen when it lies off every screen), fills
  // the rows and shows it. False when the window could not be made.
  bool Create(const LogWindowLayout& layout, const std::wstring& caption, bool enabled, bool& registeredClass);
  // The layout now: the window's rectangle, the shown columns' widths as the list has them.
  LogWindowLayout CurrentLayout();
  // Destroys the window (the find dialog with it).
  void Destroy();

  HWND Handle() const noexcept { return window_.get(); }
  // The window for messages posted from other threads (null while hidden).
  HWND PostTarget() const noexcept { return postTarget_.load(); }
  HWND ListView() const noexcept { return list_; }
  HWND CheckBox() const noexcept { return checkBox_; }
  bool IsVisible() const noexcept { return window_ && ::IsWindowVisible(window_.get()); }
  void Show() { ::ShowWindow(window_.get(), SW_SHOWNORMAL); }

  void SetCaption(const std::wstring& caption);
  void SetTitles();
  // The queued events as rows at the top; rows beyond the limit go from the bottom.
  void AddQueuedRows();
  // All rows again from the events, oldest first.
  void Refill();
  void ToggleColumn(int column);
  const std::array<bool, kLogColumnCount>& ShownColumns() const noexcept { return layout_.shown; }
  int RowCount() const noexcept { return static_cast<int>(rows_.size()); }

  // Find: the dialog (or its focus when open); the next row whose line holds the text.
  void OpenFind();
  void FindNext();
  bool FindWasOpened() const noexcept { return findOpened_; }
  void SetFindText(const std::wstring& text, bool down);

  // The row of the last context menu.
  const std::wstring& ContextLine() const noexcept { return contextLine_; }
  const std::wstring& ContextCell() const noexcept { return contextCell_; }
  const std::optional<TEvent>& ContextEvent() const noexcept { return contextEvent_; }
  void ForgetContext();
  // The shown cells of a row joined by tabs.
  std::wstring RowLineText(int row) const;
  std::wstring CellText(int row, int listColumn) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleNotify(NMHDR& header);
  void InsertColumns();
  void InsertRow(const TEvent& event);
  void TrimRows();
  int ListColumnOf(int column) const;
  int ColumnAt(int listColumn) const;
  bool ContextMenuFromList(LPARAM lParam);
  void ShortcutKey(WORD key);

  LogConsoleWindowHost& host_;
  win::Window window_;
  std::atomic<HWND> postTarget_{nullptr};
  HWND list_ = nullptr;
  HWND checkBox_ = nullptr;
  LogWindowLayout layout_;
  // One copy of its event per row, in the rows' order (the newest first).
  std::deque<TEvent> rows_;
  std::wstring contextLine_;
  std::wstring contextCell_;
  std::optional<TEvent> contextEvent_;
  // The find dialog's state lives as long as the window.
  FINDREPLACEW find_{};
  std::array<wchar_t, 256> findText_{};
  HWND findDialog_ = nullptr;
  bool findOpened_ = false;
  bool findDown_ = true;
};

}  // namespace cadrelle::center

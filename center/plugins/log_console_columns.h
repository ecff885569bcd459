#pragma once
// The nine columns of the rule log's list, their texts and the layout options of the log
// window ("window_position", "column_widths", "columns_enabled").
#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "center/plugins/log_events.h"

namespace cadrelle::center {

inline constexpr int kLogColumnCount = 9;
// The column of the rule name (the third with the default layout).
inline constexpr int kLogRuleNameColumn = 2;

struct LogColumn {
  const wchar_t* languageId;
  const wchar_t* defaultText;
  int width;
  bool shown;
};

extern const std::array<LogColumn, kLogColumnCount> kLogColumns;

// The title of column c from the language file.
std::wstring LogColumnTitle(int column);
// The text of the event's cell in column c.
std::wstring LogCellText(const TEvent& event, int column);

// The window's layout as the options keep it.
struct LogWindowLayout {
  RECT position{100, 100, 700, 500};
  std::array<int, kLogColumnCount> widths{};
  std::array<bool, kLogColumnCount> shown{};
  LogWindowLayout();
};

// Exactly four integers, else the default rectangle.
RECT ParseWindowPosition(std::string_view text);
// Nine integers; an entry of -1 or one that is no number takes its column's default width,
// a list of another length the defaults for all.
std::array<int, kLogColumnCount> ParseColumnWidths(std::string_view text);
// Nine values: "0" hides, anything else shows; another length keeps the defaults.
std::array<bool, kLogColumnCount> ParseColumnsEnabled(std::string_view text);
std::string FormatWindowPosition(const RECT& rect);
std::string FormatColumnWidths(const std::array<int, kLogColumnCount>& widths);
std::string FormatColumnsEnabled(const std::array<bool, kLogColumnCount>& shown);

// The rectangle moved onto the virtual screen when it lies entirely outside it.
RECT PlaceOnVirtualScreen(RECT rect, const RECT& screen);

}  // namespace cadrelle::center

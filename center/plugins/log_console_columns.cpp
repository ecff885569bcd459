#include "center/plugins/log_console_columns.h"

#include <charconv>
#include <vector>

#include "foundation/base/window_descriptions.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/value/date_time.h"
#include "support/geometry/rects.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"

namespace cadrelle::center {
namespace {

constexpr RECT kDefaultPosition{100, 100, 700, 500};
constexpr std::string_view kStyleSeparator = " | ";

std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parts;
}

bool ParseInt(std::string_view text, int& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The names joined by the separator, without the one the description puts after the last.
std::string JoinedStyles(std::string text) {
  if (text.size() >= kStyleSeparator.size() &&
      text.compare(text.size() - kStyleSeparator.size(), kStyleSeparator.size(), kStyleSeparator) == 0)
    text.resize(text.size() - kStyleSeparator.size());
  return text;
}

// One line in a list cell: a text from another process may hold line breaks and tabs.
std::wstring OneLine(std::wstring text) {
  for (wchar_t& c : text)
    if (c < 0x20) c = L' ';
  return text;
}

std::wstring DateTimeText(double time) {
  DateTimeParts parts;
  try {
    parts = DecodeDateTime(time);
  } catch (...) {
    return L"?";
  }
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(parts.year);
  st.wMonth = static_cast<WORD>(parts.month);
  st.wDay = static_cast<WORD>(parts.day);
  wchar_t date[80] = {};
  if (::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 80) == 0) date[0] = L'\0';
  wchar_t clock[32] = {};
  swprintf(clock, 32, L"%02d:%02d:%02d.%03d", parts.hour, parts.minute, parts.second, parts.millisecond);
  return std::wstring(date) + L" " + clock;
}

}  // namespace

const std::array<LogColumn, kLogColumnCount> kLogColumns = {{
    {L"LCW_DateTimeColumn", L"Date/Time", 150, true},
    {L"LCW_EventColumn", L"Event", 85, true},
    {L"LCW_RuleNameColumn", L"Rule/Exclusion Name", 130, true},
    {L"LCW_ClassColumn", L"Window Class", 180, true},
    {L"LCW_CaptionColumn", L"Window Title", 190, true},
    {L"LCW_ProgramColumn", L"Program", 275, true},
    {L"LCW_HandleColumn", L"Handle", 75, false},
    {L"LCW_StylesColumn", L"Styles", 300, false},
    {L"LCW_ExStylesColumn", L"Extended Styles", 300, false},
}};

std::wstring LogColumnTitle(int column) {
  if (column < 0 || column >= kLogColumnCount) return {};
  return GetLanguageString(kLogColumns[column].languageId, kLogColumns[column].defaultText);
}

std::wstring LogCellText(const TEvent& event, int column) {
  switch (column) {
    case 0:
      return DateTimeText(event.Time);
    case 1:
      if (event.EventKind == kLogEventCaptionChanged) return GetLanguageString(L"LCW_CaptionChanged", L"Caption changed");
      if (event.EventKind == kLogEventVDActivation) return GetLanguageString(L"LCW_VDActivation", L"Desktop switched");
      return GetLanguageString(L"LCW_NewWindow", L"New window");
    case 2:
      if (event.RuleKind == kLogRuleDefault) return GetLanguageString(L"LCW_DefaultWindowRule", L"Default rule");
      return OneLine(AnsiToWide(event.RuleName));
    case 3:
      return OneLine(AnsiToWide(event.WindowClass));
    case 4:
      return OneLine(AnsiToWide(event.Caption));
    case 5:
      return OneLine(AnsiToWide(event.FileName));
    case 6: {
      wchar_t text[16] = {};
      swprintf(text, 16, L"%08X", static_cast<unsigned>(PackedHandle(event.Window)));
      return text;
    }
    case 7:
      return AnsiToWide(JoinedStyles(WindowStyleText(event.Style, kStyleSeparator)));
    case 8:
      return AnsiToWide(JoinedStyles(WindowExStyleText(event.ExStyle, kStyleSeparator)));
    default:
      return {};
  }
}

LogWindowLayout::LogWindowLayout() : position(kDefaultPosition) {
  for (int c = 0; c < kLogColumnCount; ++c) {
    widths[c] = kLogColumns[c].width;
    shown[c] = kLogColumns[c].shown;
  }
}

RECT ParseWindowPosition(std::string_view text) {
  const auto parts = SplitCommas(text);
  int values[4] = {};
  if (parts.size() != 4) return kDefaultPosition;
  for (int i = 0; i < 4; ++i)
    if (!ParseInt(parts[i], values[i])) return kDefaultPosition;
  return RECT{values[0], values[1], values[2], values[3]};
}

std::array<int, kLogColumnCount> ParseColumnWidths(std::string_view text) {
  std::array<int, kLogColumnCount> widths{};
  const auto parts = SplitCommas(text);
  for (int c = 0; c < kLogColumnCount; ++c) {
    int value = -1;
    if (parts.size() != kLogColumnCount || !ParseInt(parts[c], value) || value == -1) value = kLogColumns[c].width;
    widths[c] = value;
  }
  return widths;
}

std::array<bool, kLogColumnCount> ParseColumnsEnabled(std::string_view text) {
  std::array<bool, kLogColumnCount> shown{};
  const auto parts = SplitCommas(text);
  for (int c = 0; c < kLogColumnCount; ++c)
    shown[c] = parts.size() == kLogColumnCount ? parts[c] != "0" : kLogColumns[c].shown;
  return shown;
}

std::string FormatWindowPosition(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom);
}

std::string FormatColumnWidths(const std::array<int, kLogColumnCount>& widths) {
  std::string text;
  for (int c = 0; c < kLogColumnCount; ++c) text += (c ? "," : "") + std::to_string(widths[c]);
  return text;
}

std::string FormatColumnsEnabled(const std::array<bool, kLogColumnCount>& shown) {
  std::string text;
  for (int c = 0; c < kLogColumnCount; ++c) text += std::string(c ? "," : "") + (shown[c] ? "1" : "0");
  return text;
}

RECT PlaceOnVirtualScreen(RECT rect, const RECT& screen) {
  RECT overlap{};
  if (!::IntersectRect(&overlap, &rect, &screen)) MoveRectInside(screen, rect);
  return rect;
}

}  // namespace cadrelle::center

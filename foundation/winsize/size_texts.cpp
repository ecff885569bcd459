#include "foundation/winsize/size_texts.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "foundation/value/value.h"

namespace cadrelle {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator, bool dropEmpty) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!part.empty() || !dropEmpty) parts.push_back(part);
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool ParseSides(const std::vector<std::string_view>& parts, TSizeValue& x, TSizeValue& y) {
  if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) return false;
  try {
    const TSizeValue first = ParseSizeValue(parts[0]);
    const TSizeValue second = ParseSizeValue(parts[1]);
    x = first;
    y = second;
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

std::string SideText(const TSizeValue& side, std::string_view switchedOff) {
  if (!side.Enabled) return std::string(switchedOff);
  return std::to_string(side.Number) + std::string(SizeUnitSuffix(side.Unit));
}

}  // namespace

std::string SizeUnitName(TSizeUnit unit) {
  switch (unit) {
    case TSizeUnit::MonitorPercents: return "monitor_percents";
    case TSizeUnit::Percents: return "percents";
    default: return "pixels";
  }
}

TSizeUnit SizeUnitFromName(std::string_view name) {
  auto same = [name](std::string_view other) {
    if (name.size() != other.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(name[i])) != other[i]) return false;
    }
    return true;
  };
  if (same("monitor_percents")) return TSizeUnit::MonitorPercents;
  if (same("percents")) return TSizeUnit::Percents;
  return TSizeUnit::Pixels;
}

std::string_view SizeUnitSuffix(TSizeUnit unit) {
  switch (unit) {
    case TSizeUnit::MonitorPercents: return "%m";
    case TSizeUnit::Percents: return "%";
    default: return "";
  }
}

std::string SizeValueToText(int number, bool enabled, TSizeUnit unit) {
  return (enabled ? "" : "0_") + std::to_string(number) + std::string(SizeUnitSuffix(unit));
}

TSizeValue ParseSizeValue(std::string_view text) {
  TSizeValue value;
  std::string_view rest = text;
  if (!rest.empty() && (rest.back() == 'm' || rest.back() == 'M')) {
    value.Unit = TSizeUnit::MonitorPercents;
    rest.remove_suffix(rest.size() >= 2 ? 2 : rest.size());
  } else if (!rest.empty() && rest.back() == '%') {
    value.Unit = TSizeUnit::Percents;
    rest.remove_suffix(1);
  }
  if (rest.size() >= 2 && rest.substr(0, 2) == "0_") {
    value.Enabled = false;
    rest.remove_prefix(2);
  }
  const char* begin = rest.data();
  const char* end = begin + rest.size();
  if (begin != end && *begin == '+') ++begin;  // the run time's integer texts take a sign
  int number = 0;
  const auto [at, error] = std::from_chars(begin, end, number);
  if (rest.empty() || error != std::errc() || at != end || (begin != rest.data() && *begin == '-')) {
    throw ConversionError("'" + std::string(rest) + "' is not a valid integer value");
  }
  value.Number = number;
  return value;
}

bool SplitWinSizeText(std::string_view text, TSizeValue& x, TSizeValue& y) {
  return ParseSides(Split(text, 'x', false), x, y);
}

std::string WinSizeDisplayText(std::string_view text, std::string_view placeholder) {
  if (text.empty()) return "0x0";
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TSizeValue x, y;
  if (!ParseSides(Split(upper, 'X', true), x, y)) return std::string(text);
  return SideText(x, placeholder) + " x " + SideText(y, placeholder);
}

std::string WinSizeListDisplayText(std::string_view text) {
  std::string result;
  for (const std::string_view entry : Split(text, ';', true)) {
    TSizeValue x, y;
    if (SplitWinSizeText(entry, x, y)) {
      result += SideText(x, "-") + " x " + SideText(y, "-");
    } else {
      result += entry;
    }
    result += ';';
  }
  return result;
}

}  // namespace cadrelle

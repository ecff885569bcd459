#include "center/plugins/log_events.h"

#include <charconv>
#include <cstring>

#include "foundation/value/date_time.h"
#include "support/text/packed_values.h"

namespace cadrelle::center {
namespace {

constexpr std::string_view kEventKindNames[] = {"NewWindow", "CaptionChanged", "VDActivation"};
constexpr std::string_view kRuleKindNames[] = {"None", "Default", "Specific", "Exclusion", "VD"};
// An old spelling that files may hold.
constexpr std::string_view kOldExclusionName = "Excusion";
constexpr char kFieldSeparator = '\t';
constexpr std::size_t kFieldCount = 10;

bool NeedsEscape(char c) noexcept {
  return c == '%' || c == '{' || c == '}' || (static_cast<unsigned char>(c) < 0x20);
}

void AppendHexByte(std::string& out, unsigned char byte) {
  static const char digits[] = "0123456789ABCDEF";
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

std::string EscapeField(std::string_view text) {
  if (text.empty()) return " ";
  if (text == " ") return "%20";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (NeedsEscape(c)) {
      out += '%';
      AppendHexByte(out, static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "%" and two hexadecimal digits give that byte; any other "%" stays as it is (older files
// wrote texts unescaped).
std::string UnescapeField(std::string_view text) {
  if (text == " ") return {};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return BoundedEventText(out);
}

std::string Hex8(std::uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) AppendHexByte(out, static_cast<unsigned char>(value >> shift));
  return out;
}

bool ParseHex32(std::string_view text, std::uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return error == std::errc() && end == text.data() + text.size();
}

bool SameName(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() &&
         ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

// A name of the table, compared without regard to case; no match keeps 0.
std::int32_t KindByName(std::string_view name, const std::string_view* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (SameName(name, names[i])) return static_cast<std::int32_t>(i);
  return 0;
}

// The line split at tabs outside braces, empty parts dropped.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    const char c = i < line.size() ? line[i] : kFieldSeparator;
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    if (c == kFieldSeparator && (depth == 0 || i == line.size())) {
      if (i > start) parts.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

double LogTimeNow() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  DateTimeParts parts;
  parts.year = now.wYear;
  parts.month = now.wMonth;
  parts.day = now.wDay;
  parts.hour = now.wHour;
  parts.minute = now.wMinute;
  parts.second = now.wSecond;
  parts.millisecond = now.wMilliseconds;
  try {
    return EncodeDateTime(parts);
  } catch (...) {
    return 0;
  }
}

std::string BoundedEventText(std::string_view text) {
  return std::string(text.substr(0, kLogEventTextLimit));
}

std::string_view EventKindName(std::int32_t kind) noexcept {
  return kind >= 0 && kind < static_cast<std::int32_t>(std::size(kEventKindNames)) ? kEventKindNames[kind]
                                                                                    : kEventKindNames[0];
}

std::string_view RuleKindName(std::int32_t kind) noexcept {
  return kind >= 0 && kind < static_cast<std::int32_t>(std::size(kRuleKindNames)) ? kRuleKindNames[kind]
                                                                                   : kRuleKindNames[0];
}

std::string FormatEventLine(const TEvent& event) {
  std::int64_t timeBits = 0;
  static_assert(sizeof timeBits == sizeof event.Time);
  std::memcpy(&timeBits, &event.Time, sizeof timeBits);
  const std::string fields[kFieldCount] = {
      std::to_string(timeBits),
      std::string(EventKindName(event.EventKind)),
      std::string(RuleKindName(event.RuleKind)),
      EscapeField(event.RuleName),
      EscapeField(event.Caption),
      EscapeField(event.WindowClass),
      EscapeField(event.FileName),
      Hex8(PackedHandle(event.Window)),
      Hex8(event.Style),
      Hex8(event.ExStyle),
  };
  std::string line;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (i > 0) line += kFieldSeparator;
    line += fields[i];
  }
  return line;
}

std::optional<TEvent> ParseEventLine(std::string_view line) {
  const std::vector<std::string_view> parts = SplitFields(line);
  if (parts.size() != kFieldCount) return std::nullopt;
  TEvent event;
  std::int64_t timeBits = 0;
  {
    const std::string_view text = parts[0];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), timeBits);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  }
  std::memcpy(&event.Time, &timeBits, sizeof timeBits);
  event.EventKind = KindByName(parts[1], kEventKindNames, std::size(kEventKindNames));
  event.RuleKind = SameName(parts[2], kOldExclusionName)
                      ? kLogRuleExclusion
                      : KindByName(parts[2], kRuleKindNames, std::size(kRuleKindNames));
  event.RuleName = UnescapeField(parts[3]);
  event.Caption = UnescapeField(parts[4]);
  event.WindowClass = UnescapeField(parts[5]);
  event.FileName = UnescapeField(parts[6]);
  std::uint32_t window = 0;
  if (!ParseHex32(parts[7], window) || !ParseHex32(parts[8], event.Style) || !ParseHex32(parts[9], event.ExStyle))
    return std::nullopt;
  event.Window = HandleFromPacked<HWND>(window);
  return event;
}

std::string FormatEventFile(const std::vector<TEvent>& events) {
  std::string text;
  for (const TEvent& event : events) {
    text += FormatEventLine(event);
    text += "\r\n";
  }
  return text;
}

std::vector<TEvent> ParseEventFile(std::string_view text) {
  std::vector<TEvent> events;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto event = ParseEventLine(line)) events.push_back(std::move(*event));
    start = end + 1;
  }
  return events;
}

// ---- the list ------------------------------------------------------------------------------

bool TEventList::Append(TEvent event, bool queueRow) {
  std::lock_guard<std::mutex> guard(lock_);
  if (queueRow) {
    queued_.push_back(event);
    if (queued_.size() > kLogEventCapacity) queued_.pop_front();
  }
  events_.push_back(std::move(event));
  modified_ = true;
  if (events_.size() <= kLogEventCapacity) return false;
  events_.pop_front();
  return true;
}

void TEventList::Load(std::vector<TEvent> events) {
  std::lock_guard<std::mutex> guard(lock_);
  for (TEvent& event : events) {
    events_.push_back(std::move(event));
    if (events_.size() > kLogEventCapacity) events_.pop_front();
  }
}

void TEventList::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  events_.clear();
  queued_.clear();
  modified_ = true;
}

std::vector<TEvent> TEventList::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return {events_.begin(), events_.end()};
}

std::vector<TEvent> TEventList::SnapshotForRows() {
  std::lock_guard<std::mutex> guard(lock_);
  queued_.clear();
  return {events_.begin(), events_.end()};
}

std::vector<TEvent> TEventList::TakeForSave() {
  std::lock_guard<std::mutex> guard(lock_);
  modified_ = false;
  return {events_.begin(), events_.end()};
}

std::vector<TEvent> TEventList::TakeQueued() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<TEvent> rows(std::make_move_iterator(queued_.begin()), std::make_move_iterator(queued_.end()));
  queued_.clear();
  return rows;
}

std::size_t TEventList::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return events_.size();
}

bool TEventList::IsModified() const {
  std::lock_guard<std::mutex> guard(lock_);
  return modified_;
}

bool TEventList::ExchangeModified(bool modified) {
  std::lock_guard<std::mutex> guard(lock_);
  const bool previous = modified_;
  modified_ = modified;
  return previous;
}

}  // namespace cadrelle::center

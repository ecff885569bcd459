#include "foundation/xml/xml_text.h"

#include <cstdio>

#include "foundation/value/date_time.h"
#include "support/text/encoding.h"

namespace cadrelle {

std::string VariantToXmlText(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Empty:
      return {};
    case ValueKind::Null:
      return "{{null}}";
    case ValueKind::Single: case ValueKind::Double:
      return FloatToXmlText(value.FloatPayload());
    case ValueKind::Currency:
      return FloatToXmlText(static_cast<double>(value.IntegerPayload()) / 10000.0);
    case ValueKind::Date:
      return DateTimeToXmlText(value.FloatPayload());
    case ValueKind::WideString:
      return WideToAnsi(value.WidePayload());
    case ValueKind::Bool:
      return value.IntegerPayload() ? "1" : "0";
    case ValueKind::AnsiString:
      return value.AnsiPayload();
    case ValueKind::ByteArray: {
      const auto& bytes = value.BytesPayload();
      return Base64EncodeLines(bytes.data(), bytes.size(), 0);
    }
    default:
      return value.ToAnsi();  // integers in decimal; interfaces fail
  }
}

std::string FloatToXmlText(double x) { return FormatFloat(x, 15); }

double XmlTextToFloat(std::string_view text) {
  std::string t(text);
  if (const size_t comma = t.find(','); comma != std::string::npos) t[comma] = '.';
  double d;
  if (!ParseFloatText(t, d))
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
  return d;
}

std::string DateTimeToXmlText(double dateTime) {
  const DateTimeParts p = DecodeDateTime(dateTime);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d-%.2d-%.2d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

double XmlTextToDateTime(std::string_view text) {
  static const char kSeparators[] = {'-', '-', 'T', '-', '-', '\0'};
  int fields[6] = {};
  size_t pos = 0;
  for (int i = 0; i < 6; ++i) {
    int v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (v < 1000000) v = v * 10 + (text[pos] - '0');
      ++pos;
    }
    fields[i] = v;
    if (i == 5) break;
    if (pos >= text.size() || text[pos] != kSeparators[i]) break;  // later fields stay 0
    ++pos;
  }
  DateTimeParts p;
  p.year = fields[0];
  p.month = fields[1];
  p.day = fields[2];
  p.hour = fields[3];
  p.minute = fields[4];
  p.second = fields[5];
  p.millisecond = 0;
  return EncodeDateTime(p);
}

std::string EscapeXmlText(std::string_view text) {
  if (text.find_first_of("\"&<>") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> SplitCDataText(std::string_view text) {
  std::vector<std::string> pieces;
  for (;;) {
    const size_t end = text.find("]]>");
    if (end == std::string_view::npos) {
      pieces.emplace_back(text);
      return pieces;
    }
    // Cut after the first "]" of the terminator: "]>" starts the next section.
    pieces.emplace_back(text.substr(0, end + 1));
    text.remove_prefix(end + 1);
  }
}

std::string EscapeCDataText(std::string_view text) {
  std::string out;
  for (const auto& piece : SplitCDataText(text)) out += "<![CDATA[" + piece + "]]>";
  return out;
}

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint8_t DecodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;  // anything else counts as "A"
}
}  // namespace

std::string Base64EncodeLines(const uint8_t* bytes, size_t count, int lineLength) {
  std::string out;
  out.reserve((count + 2) / 3 * 4 + (lineLength > 0 ? count / 2 : 0));
  size_t column = 0;
  auto put = [&](char c) {
    if (lineLength > 0 && column == static_cast<size_t>(lineLength)) {
      out += "\r\n";
      column = 0;
    }
    out += c;
    ++column;
  };
  for (size_t i = 0; i < count; i += 3) {
    const uint32_t b0 = bytes[i];
    const uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
    const uint32_t group = b0 << 16 | b1 << 8 | b2;
    put(kAlphabet[group >> 18 & 63]);
    put(kAlphabet[group >> 12 & 63]);
    put(i + 1 < count ? kAlphabet[group >> 6 & 63] : '=');
    put(i + 2 < count ? kAlphabet[group & 63] : '=');
  }
  return out;
}

std::vector<uint8_t> Base64DecodeText(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) >= '!') s += c;
  std::vector<uint8_t> out;
  if (s.size() <= 3) return out;
  const size_t groups = s.size() / 4;
  out.reserve(groups * 3);
  for (size_t g = 0; g < groups; ++g) {
    const char* q = s.data() + g * 4;
    const uint32_t v = uint32_t{DecodeChar(q[0])} << 18 | uint32_t{DecodeChar(q[1])} << 12 |
                       uint32_t{DecodeChar(q[2])} << 6 | DecodeChar(q[3]);
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (q[2] == '=') continue;  // one byte in this group
    out.push_back(static_cast<uint8_t>(v >> 8));
    if (q[3] == '=') continue;  // two bytes
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

}  // namespace cadrelle

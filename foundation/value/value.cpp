#include "foundation/value/value.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/value/date_time.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

[[noreturn]] void CannotConvert(ValueKind from, ValueKind to) {
  throw ConversionError(std::string("Could not convert variant of type (") +
                        ValueKindName(from) + ") into type (" + ValueKindName(to) + ")");
}

[[noreturn]] void Overflow(ValueKind from, ValueKind to) {
  throw ConversionError(std::string("Overflow while converting variant of type (") +
                        ValueKindName(from) + ") into type (" + ValueKindName(to) + ")");
}

bool IsIntegerKind(ValueKind k) {
  switch (k) {
    case ValueKind::Int8: case ValueKind::Byte: case ValueKind::Int16: case ValueKind::UInt16:
    case ValueKind::Int32: case ValueKind::UInt32: case ValueKind::Int64:
      return true;
    default:
      return false;
  }
}

bool IsFloatKind(ValueKind k) {
  return k == ValueKind::Single || k == ValueKind::Double || k == ValueKind::Date;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Round half to even, as the automation coercions round floats to integers.
bool RoundToInt64(double x, int64_t& out) {
  if (!std::isfinite(x)) return false;
  const double r = std::nearbyint(x);  // default rounding mode: to nearest, ties to even
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = static_cast<int64_t>(r);
  return true;
}

// Digits of a run, with a value limit; returns the count of digits read.
size_t ReadDigits(std::string_view s, size_t& pos, int& value) {
  size_t n = 0;
  value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    if (value < 100000) value = value * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  return n;
}

// "YYYY-MM-DD", optionally followed by " " or "T" and "HH:MM[:SS[.ZZZ]]" or "HH-MM-SS".
bool ParseDateText(std::string_view text, double& out) {
  const std::string_view s = Trim(text);
  size_t pos = 0;
  DateTimeParts p;
  if (ReadDigits(s, pos, p.year) == 0 || pos >= s.size() || s[pos++] != '-') return false;
  if (ReadDigits(s, pos, p.month) == 0 || pos >= s.size() || s[pos++] != '-') return false;
  if (ReadDigits(s, pos, p.day) == 0) return false;
  if (pos < s.size()) {
    if (s[pos] != ' ' && s[pos] != 'T') return false;
    ++pos;
    if (ReadDigits(s, pos, p.hour) == 0 || pos >= s.size()) return false;
    const char sep = s[pos];
    if (sep != ':' && sep != '-') return false;
    ++pos;
    if (ReadDigits(s, pos, p.minute) == 0) return false;
    if (pos < s.size()) {
      if (s[pos++] != sep || ReadDigits(s, pos, p.second) == 0) return false;
      if (pos < s.size()) {
        if (s[pos++] != '.') return false;
        const size_t start = pos;
        if (ReadDigits(s, pos, p.millisecond) != 3 || pos - start != 3) return false;
      }
    }
    if (pos != s.size()) return false;
  }
  out = EncodeDateTime(p);
  return true;
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string FormatDate(double value) {
  const DateTimeParts p = DecodeDateTime(value);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  std::string out = buf;
  if (p.hour || p.minute || p.second || p.millisecond) {
    out += ' ' + TwoDigits(p.hour) + ':' + TwoDigits(p.minute) + ':' + TwoDigits(p.second);
    if (p.millisecond) {
      std::snprintf(buf, sizeof buf, ".%03d", p.millisecond);
      out += buf;
    }
  }
  return out;
}

std::string FormatCurrency(int64_t scaled) {
  const bool negative = scaled < 0;
  // Work in unsigned to keep the most negative amount.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : scaled;
  char buf[40];
  int n = std::snprintf(buf, sizeof buf, "%s%llu", negative ? "-" : "",
                        static_cast<unsigned long long>(magnitude / 10000));
  if (const unsigned frac = static_cast<unsigned>(magnitude % 10000)) {
    n += std::snprintf(buf + n, sizeof buf - n, ".%04u", frac);
    while (buf[n - 1] == '0') --n;
  }
  return std::string(buf, static_cast<size_t>(n));
}

bool SameKindEqual(const Value& a, const Value& b) {
  switch (a.kind()) {
    case ValueKind::Empty: case ValueKind::Null:
      return true;
    case ValueKind::Single: case ValueKind::Double: case ValueKind::Date:
      return a.FloatPayload() == b.FloatPayload();
    case ValueKind::AnsiString:
      return a.AnsiPayload() == b.AnsiPayload();
    case ValueKind::WideString:
      return a.WidePayload() == b.WidePayload();
    case ValueKind::ByteArray:
      return a.BytesPayload() == b.BytesPayload();
    case ValueKind::Unknown: case ValueKind::Dispatch:
      return a.InterfacePayload().get() == b.InterfacePayload().get();
    default:
      return a.IntegerPayload() == b.IntegerPayload();
  }
}

// Both non-empty, non-null, of different kinds: converted to the common kind and compared.
bool CommonKindEqual(const Value& a, const Value& b) {
  if (a.IsInterface() || b.IsInterface()) return false;
  ValueKind common;
  if (a.kind() == ValueKind::AnsiString || b.kind() == ValueKind::AnsiString)
    common = ValueKind::AnsiString;
  else if (a.kind() == ValueKind::Bool || b.kind() == ValueKind::Bool)
    common = ValueKind::Bool;
  else
    common = a.code() > b.code() ? a.kind() : b.kind();
  return SameKindEqual(a.ChangeType(common), b.ChangeType(common));
}

}  // namespace

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Empty: return "Empty";
    case ValueKind::Null: return "Null";
    case ValueKind::Int16: return "Smallint";
    case ValueKind::Int32: return "Integer";
    case ValueKind::Single: return "Single";
    case ValueKind::Double: return "Double";
    case ValueKind::Currency: return "Currency";
    case ValueKind::Date: return "Date";
    case ValueKind::WideString: return "OleStr";
    case ValueKind::Dispatch: return "Dispatch";
    case ValueKind::Bool: return "Boolean";
    case ValueKind::Unknown: return "Unknown";
    case ValueKind::Int8: return "ShortInt";
    case ValueKind::Byte: return "Byte";
    case ValueKind::UInt16: return "Word";
    case ValueKind::UInt32: return "LongWord";
    case ValueKind::Int64: return "Int64";
    case ValueKind::AnsiString: return "String";
    case ValueKind::ByteArray: return "Array Byte";
  }
  return "Unknown";
}

bool IsKnownValueKind(uint16_t code) {
  switch (static_cast<ValueKind>(code)) {
    case ValueKind::Empty: case ValueKind::Null: case ValueKind::Int16: case ValueKind::Int32:
    case ValueKind::Single: case ValueKind::Double: case ValueKind::Currency:
    case ValueKind::Date: case ValueKind::WideString: case ValueKind::Dispatch:
    case ValueKind::Bool: case ValueKind::Unknown: case ValueKind::Int8: case ValueKind::Byte:
    case ValueKind::UInt16: case ValueKind::UInt32: case ValueKind::Int64:
    case ValueKind::AnsiString: case ValueKind::ByteArray:
      return true;
  }
  return false;
}

bool Value::IsNumeric() const noexcept {
  return IsIntegerKind(kind_) || IsFloatKind(kind_) || kind_ == ValueKind::Currency ||
         kind_ == ValueKind::Bool;
}

int64_t Value::IntegerPayload() const {
  if (const auto* p = std::get_if<int64_t>(&data_)) return *p;
  CannotConvert(kind_, ValueKind::Int64);
}

double Value::FloatPayload() const {
  if (const auto* p = std::get_if<double>(&data_)) return *p;
  CannotConvert(kind_, ValueKind::Double);
}

const std::string& Value::AnsiPayload() const {
  if (const auto* p = std::get_if<std::string>(&data_)) return *p;
  CannotConvert(kind_, ValueKind::AnsiString);
}

const std::wstring& Value::WidePayload() const {
  if (const auto* p = std::get_if<std::wstring>(&data_)) return *p;
  CannotConvert(kind_, ValueKind::WideString);
}

const std::vector<uint8_t>& Value::BytesPayload() const {
  if (const auto* p = std::get_if<std::vector<uint8_t>>(&data_)) return *p;
  CannotConvert(kind_, ValueKind::ByteArray);
}

RefPtr<IUnknownLike> Value::InterfacePayload() const {
  if (const auto* p = std::get_if<RefPtr<IUnknownLike>>(&data_)) return *p;
  return nullptr;
}

bool Value::ToBool() const {
  switch (kind_) {
    case ValueKind::Empty:
      return false;
    case ValueKind::AnsiString: case ValueKind::WideString: {
      const std::string text = kind_ == ValueKind::AnsiString ? AnsiPayload() : ToAnsi();
      const std::string_view t = Trim(text);
      if (EqualsNoCase(t, "true")) return true;
      if (EqualsNoCase(t, "false")) return false;
      double d;
      if (ParseFloatText(t, d)) return d != 0;
      CannotConvert(kind_, ValueKind::Bool);
    }
    default:
      if (IsFloatKind(kind_)) return FloatPayload() != 0;
      if (IsNumeric()) return IntegerPayload() != 0;
      CannotConvert(kind_, ValueKind::Bool);
  }
}

int64_t Value::ToInt64() const {
  switch (kind_) {
    case ValueKind::Empty:
      return 0;
    case ValueKind::Currency: {
      int64_t out;
      // Scaled amounts beyond 2^53 lose nothing that matters after dividing by 10000.
      if (!RoundToInt64(static_cast<double>(IntegerPayload()) / 10000.0, out))
        Overflow(kind_, ValueKind::Int64);
      return out;
    }
    case ValueKind::AnsiString: case ValueKind::WideString: {
      const std::string text = kind_ == ValueKind::AnsiString ? AnsiPayload() : ToAnsi();
      int64_t i;
      if (ParseIntegerText(text, i)) return i;
      double d;
      if (!ParseFloatText(text, d)) CannotConvert(kind_, ValueKind::Int32);
      if (!RoundToInt64(d, i)) Overflow(kind_, ValueKind::Int64);
      return i;
    }
    default:
      if (IsFloatKind(kind_)) {
        int64_t out;
        if (!RoundToInt64(FloatPayload(), out)) Overflow(kind_, ValueKind::Int64);
        return out;
      }
      if (IsNumeric()) return IntegerPayload();
      CannotConvert(kind_, ValueKind::Int64);
  }
}

int32_t Value::ToInt32() const {
  const int64_t v = ToInt64();
  if (v < INT32_MIN || v > INT32_MAX) Overflow(kind_, ValueKind::Int32);
  return static_cast<int32_t>(v);
}

double Value::ToDouble() const {
  switch (kind_) {
    case ValueKind::Empty:
      return 0;
    case ValueKind::Currency:
      return static_cast<double>(IntegerPayload()) / 10000.0;
    case ValueKind::AnsiString: case ValueKind::WideString: {
      const std::string text = kind_ == ValueKind::AnsiString ? AnsiPayload() : ToAnsi();
      double d;
      if (ParseFloatText(text, d)) return d;
      int64_t i;
      if (ParseIntegerText(text, i)) return static_cast<double>(i);
      CannotConvert(kind_, ValueKind::Double);
    }
    default:
      if (IsFloatKind(kind_)) return FloatPayload();
      if (IsNumeric()) return static_cast<double>(IntegerPayload());
      CannotConvert(kind_, ValueKind::Double);
  }
}

double Value::ToDate() const {
  double d;
  if (kind_ == ValueKind::AnsiString || kind_ == ValueKind::WideString) {
    const std::string text = kind_ == ValueKind::AnsiString ? AnsiPayload() : ToAnsi();
    if (!ParseDateText(text, d) && !ParseFloatText(text, d))
      CannotConvert(kind_, ValueKind::Date);
  } else if (kind_ == ValueKind::Empty || IsNumeric()) {
    d = ToDouble();
  } else {
    CannotConvert(kind_, ValueKind::Date);
  }
  DecodeDateTime(d);  // range check
  return d;
}

std::string Value::ToAnsi() const {
  switch (kind_) {
    case ValueKind::Empty: case ValueKind::Null:
      return {};
    case ValueKind::Bool:
      return IntegerPayload() ? "-1" : "0";
    case ValueKind::Single:
      return FormatFloat(FloatPayload(), 7);
    case ValueKind::Double:
      return FormatFloat(FloatPayload(), 15);
    case ValueKind::Currency:
      return FormatCurrency(IntegerPayload());
    case ValueKind::Date:
      return FormatDate(FloatPayload());
    case ValueKind::AnsiString:
      return AnsiPayload();
    case ValueKind::WideString:
      return WideToAnsi(WidePayload());
    default:
      if (IsIntegerKind(kind_)) return std::to_string(IntegerPayload());
      CannotConvert(kind_, ValueKind::AnsiString);
  }
}

std::wstring Value::ToWide() const {
  if (kind_ == ValueKind::WideString) return WidePayload();
  if (kind_ == ValueKind::AnsiString) return AnsiToWide(AnsiPayload());
  const std::string text = ToAnsi();  // ASCII only for every other kind
  return std::wstring(text.begin(), text.end());
}

Value Value::ChangeType(ValueKind to) const {
  if (to == kind_) return *this;
  auto inRange = [&](int64_t v, int64_t lo, int64_t hi) {
    if (v < lo || v > hi) Overflow(kind_, to);
    return v;
  };
  switch (to) {
    case ValueKind::Empty:
      return Value();
    case ValueKind::Null:
      if (kind_ != ValueKind::Empty) CannotConvert(kind_, to);
      return Value::Null();
    case ValueKind::Int8: return Value(to, inRange(ToInt64(), INT8_MIN, INT8_MAX));
    case ValueKind::Byte: return Value(to, inRange(ToInt64(), 0, UINT8_MAX));
    case ValueKind::Int16: return Value(to, inRange(ToInt64(), INT16_MIN, INT16_MAX));
    case ValueKind::UInt16: return Value(to, inRange(ToInt64(), 0, UINT16_MAX));
    case ValueKind::Int32: return Value(to, inRange(ToInt64(), INT32_MIN, INT32_MAX));
    case ValueKind::UInt32: return Value(to, inRange(ToInt64(), 0, UINT32_MAX));
    case ValueKind::Int64: return Value(to, ToInt64());
    case ValueKind::Single: {
      const double d = ToDouble();
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) Overflow(kind_, to);
      return Value::Single(static_cast<float>(d));
    }
    case ValueKind::Double:
      return Value::Double(ToDouble());
    case ValueKind::Currency: {
      if (IsIntegerKind(kind_) || kind_ == ValueKind::Bool) {
        const int64_t v = IntegerPayload();
        if (v > INT64_MAX / 10000 || v < INT64_MIN / 10000) Overflow(kind_, to);
        return Value::CurrencyScaled(v * 10000);
      }
      int64_t scaled;
      if (!RoundToInt64(ToDouble() * 10000.0, scaled)) Overflow(kind_, to);
      return Value::CurrencyScaled(scaled);
    }
    case ValueKind::Date:
      return Value::Date(ToDate());
    case ValueKind::Bool:
      return Value(ToBool());
    case ValueKind::AnsiString:
      return Value(ToAnsi());
    case ValueKind::WideString:
      return Value(ToWide());
    case ValueKind::ByteArray:
      if (kind_ != ValueKind::Empty) CannotConvert(kind_, to);
      return Value::Bytes({});
    case ValueKind::Unknown: case ValueKind::Dispatch:
      if (kind_ == ValueKind::Empty) return Value(to, RefPtr<IUnknownLike>());
      if (!IsInterface()) CannotConvert(kind_, to);
      return Value(to, InterfacePayload());
  }
  CannotConvert(kind_, to);
}

bool operator==(const Value& a, const Value& b) {
  return a.kind() == b.kind() && SameKindEqual(a, b);
}

bool ValuesDiffer(const Value& a, const Value& b) {
  if (a.kind() == b.kind()) return !SameKindEqual(a, b);
  if (a.IsNull() || b.IsNull()) return true;
  if (a.IsEmpty() || b.IsEmpty()) {
    const Value& other = a.IsEmpty() ? b : a;
    if (other.IsInterface()) return other.InterfacePayload() != nullptr;
    return !SameKindEqual(Value().ChangeType(other.kind()), other);
  }
  return !CommonKindEqual(a, b);
}

bool ValuesEqual(const Value& a, const Value& b) {
  if (a.IsEmpty() || a.IsNull() || b.IsEmpty() || b.IsNull()) return a.kind() == b.kind();
  if (a.kind() == b.kind()) return SameKindEqual(a, b);
  return CommonKindEqual(a, b);
}

std::string FormatFloat(double value, int significantDigits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                               significantDigits);
  std::string out(buf, r.ptr);
  // Exponents as "1E15" and "1E-5" rather than "1e+15" and "1e-05".
  const size_t e = out.find('e');
  if (e != std::string::npos) {
    std::string mantissa = out.substr(0, e);
    std::string exponent = out.substr(e + 1);
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      if (exponent[0] == '-') sign = "-";
      exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    out = mantissa + "E" + sign + exponent;
  }
  if (out == "-0") out = "0";
  return out;
}

bool ParseFloatText(std::string_view text, double& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large is no number we keep.
    const bool tiny = s.find("e-") != std::string_view::npos ||
                      s.find("E-") != std::string_view::npos ||
                      (s.find_first_of("eE") == std::string_view::npos && s[0] == '0');
    if (!tiny) return false;
    d = 0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  if (r.ptr != s.data() + s.size()) return false;
  out = negative ? -d : d;
  return true;
}

bool ParseIntegerText(std::string_view text, int64_t& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  uint64_t magnitude;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  if (base == 16) {
    // Hexadecimal texts are bit patterns: "$FFFFFFFF" is -1 as a 32-bit integer, and a
    // pattern of 16 digits is the 64-bit one.
    if (s.size() > 16) return false;
    int64_t v;
    if (magnitude <= UINT32_MAX && s.size() <= 8)
      v = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    else
      v = static_cast<int64_t>(magnitude);
    out = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v;
    return true;
  }
  if (negative) {
    if (magnitude > uint64_t{1} << 63) return false;
    out = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

}  // namespace cadrelle

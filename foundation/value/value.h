#pragma once
// The typed value that documents, params, storage and notifications carry: a kind code (the
// classic automation type codes, plus 256 for an 8-bit ANSI text) and its payload. Decisions
// that every user relies on are in docs/typed-value.md.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/value/ref_ptr.h"

namespace cadrelle {

enum class ValueKind : uint16_t {
  Empty = 0,
  Null = 1,
  Int16 = 2,
  Int32 = 3,
  Single = 4,
  Double = 5,
  Currency = 6,  // signed 64-bit amount x 10000
  Date = 7,      // days since 30 December 1899, fraction = time of day
  WideString = 8,
  Dispatch = 9,
  Bool = 11,
  Unknown = 13,  // an interface reference
  Int8 = 16,
  Byte = 17,
  UInt16 = 18,
  UInt32 = 19,
  Int64 = 20,
  AnsiString = 256,
  ByteArray = 0x2011,
};

// A value that cannot take the kind asked for (a text that is no number, an overflow, a kind
// without that conversion).
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Name of a kind as conversion errors quote it ("Integer", "String", ...).
const char* ValueKindName(ValueKind kind);
// True for the kind codes this type can hold.
bool IsKnownValueKind(uint16_t code);

class Value {
 public:
  Value() noexcept = default;  // Empty
  Value(bool b) : kind_(ValueKind::Bool), data_(int64_t{b ? -1 : 0}) {}
  Value(int32_t i) : kind_(ValueKind::Int32), data_(int64_t{i}) {}
  Value(double d) : kind_(ValueKind::Double), data_(d) {}
  Value(const char* s) : kind_(ValueKind::AnsiString), data_(std::string(s)) {}
  Value(std::string s) : kind_(ValueKind::AnsiString), data_(std::move(s)) {}
  Value(std::string_view s) : kind_(ValueKind::AnsiString), data_(std::string(s)) {}
  Value(const wchar_t* s) : kind_(ValueKind::WideString), data_(std::wstring(s)) {}
  Value(std::wstring s) : kind_(ValueKind::WideString), data_(std::move(s)) {}
  Value(std::wstring_view s) : kind_(ValueKind::WideString), data_(std::wstring(s)) {}
  Value(RefPtr<IUnknownLike> object)
      : kind_(ValueKind::Unknown), data_(std::move(object)) {}

  static Value Null() { return Value(ValueKind::Null, std::monostate{}); }
  static Value Int8(int8_t v) { return Value(ValueKind::Int8, int64_t{v}); }
  static Value Byte(uint8_t v) { return Value(ValueKind::Byte, int64_t{v}); }
  static Value Int16(int16_t v) { return Value(ValueKind::Int16, int64_t{v}); }
  static Value UInt16(uint16_t v) { return Value(ValueKind::UInt16, int64_t{v}); }
  static Value Int32(int32_t v) { return Value(ValueKind::Int32, int64_t{v}); }
  static Value UInt32(uint32_t v) { return Value(ValueKind::UInt32, int64_t{v}); }
  static Value Int64(int64_t v) { return Value(ValueKind::Int64, v); }
  static Value Single(float v) { return Value(ValueKind::Single, double{v}); }
  static Value Double(double v) { return Value(ValueKind::Double, v); }
  // Currency from its scaled form (amount x 10000).
  static Value CurrencyScaled(int64_t scaled) { return Value(ValueKind::Currency, scaled); }
  static Value Date(double oleDate) { return Value(ValueKind::Date, oleDate); }
  static Value Bool(bool b) { return Value(b); }
  static Value Ansi(std::string s) { return Value(std::move(s)); }
  static Value Wide(std::wstring s) { return Value(std::move(s)); }
  static Value Bytes(std::vector<uint8_t> bytes) {
    return Value(ValueKind::ByteArray, std::move(bytes));
  }
  static Value Interface(RefPtr<IUnknownLike> object) { return Value(std::move(object)); }
  static Value Dispatch(RefPtr<IUnknownLike> object) {
    return Value(ValueKind::Dispatch, std::move(object));
  }

  ValueKind kind() const noexcept { return kind_; }
  uint16_t code() const noexcept { return static_cast<uint16_t>(kind_); }
  bool IsEmpty() const noexcept { return kind_ == ValueKind::Empty; }
  bool IsNull() const noexcept { return kind_ == ValueKind::Null; }
  bool IsText() const noexcept {
    return kind_ == ValueKind::AnsiString || kind_ == ValueKind::WideString;
  }
  bool IsInterface() const noexcept {
    return kind_ == ValueKind::Unknown || kind_ == ValueKind::Dispatch;
  }
  // Integer kinds, floats, currency, date and Boolean.
  bool IsNumeric() const noexcept;
  void Clear() noexcept { *this = Value(); }

  // Raw payloads; each is valid for the kinds named and throws ConversionError otherwise.
  int64_t IntegerPayload() const;  // integer kinds, Bool (-1/0), Currency (scaled)
  double FloatPayload() const;     // Single, Double, Date
  const std::string& AnsiPayload() const;
  const std::wstring& WidePayload() const;
  const std::vector<uint8_t>& BytesPayload() const;
  // The referenced object of Unknown or Dispatch; null for every other kind.
  RefPtr<IUnknownLike> InterfacePayload() const;
  template <class T>
  RefPtr<T> Query() const {
    return InterfacePayload().template Query<T>();
  }

  // Coercions by the value rules (see docs/typed-value.md); all throw ConversionError.
  bool ToBool() const;
  int32_t ToInt32() const;
  int64_t ToInt64() const;
  double ToDouble() const;
  double ToDate() const;
  std::string ToAnsi() const;   // Booleans "-1"/"0", numbers with "."
  std::wstring ToWide() const;
  Value ChangeType(ValueKind kind) const;

  // Same kind and same payload (interfaces by identity, floats bitwise-equal by value).
  friend bool operator==(const Value& a, const Value& b);

 private:
  using Data = std::variant<std::monostate, int64_t, double, std::string, std::wstring,
                            std::vector<uint8_t>, RefPtr<IUnknownLike>>;
  Value(ValueKind kind, Data data) : kind_(kind), data_(std::move(data)) {}

  ValueKind kind_ = ValueKind::Empty;
  Data data_;
};

// The change rule of params: true when the two values count as different (kinds compared
// through a common kind; "-1" and true do not differ, "abc" and "ABC" do). Conversion failures
// propagate as ConversionError.
bool ValuesDiffer(const Value& a, const Value& b);
// Equality as attribute searches use it: Empty equals only Empty, Null only Null; otherwise
// values compare through the common kind. Conversion failures propagate.
bool ValuesEqual(const Value& a, const Value& b);

// Text forms used by the coercions: locale-independent, "." as decimal separator.
std::string FormatFloat(double value, int significantDigits);
// Parses a whole text (blanks around allowed) as a number; false when it is not one.
bool ParseFloatText(std::string_view text, double& out);
bool ParseIntegerText(std::string_view text, int64_t& out);  // decimal, "$hex" or "0xhex"

}  // namespace cadrelle

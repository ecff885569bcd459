#include "ui/core/converters/value_converters.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "support/os/version_flags.h"
#include "ui/core/element/token_filter.h"

namespace cadrelle {

namespace {

bool IsIntegral(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Int8:
    case ValueKind::Byte:
    case ValueKind::Int16:
    case ValueKind::UInt16:
    case ValueKind::Int32:
    case ValueKind::UInt32:
    case ValueKind::Int64:
    case ValueKind::Bool:
      return true;
    default:
      return false;
  }
}

Value IntegerValue(int64_t x) {
  if (x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max())
    return Value(static_cast<int32_t>(x));
  return Value::Int64(x);
}

// Integer arithmetic while both are integers and the result fits, else real.
template <class IntOp, class RealOp>
Value Arithmetic(const Value& a, const Value& b, IntOp intOp, RealOp realOp) {
  if (a.IsNull() || b.IsNull()) return Value::Null();
  if (IsIntegral(a) && IsIntegral(b)) {
    int64_t out = 0;
    if (intOp(a.ToInt64(), b.ToInt64(), out)) return IntegerValue(out);
  }
  return Value(realOp(a.ToDouble(), b.ToDouble()));
}

Value Multiply(const Value& a, const Value& b) {
  return Arithmetic(
      a, b, [](int64_t x, int64_t y, int64_t& out) { return !__builtin_mul_overflow(x, y, &out); },
      [](double x, double y) { return x * y; });
}

Value Subtract(const Value& a, const Value& b) {
  return Arithmetic(
      a, b, [](int64_t x, int64_t y, int64_t& out) { return !__builtin_sub_overflow(x, y, &out); },
      [](double x, double y) { return x - y; });
}

Value Divide(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return Value::Null();
  const double divisor = b.ToDouble();
  if (divisor == 0) throw ConversionError("Floating point division by zero");
  return Value(a.ToDouble() / divisor);
}

}  // namespace

Value AddValues(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return Value::Null();
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  if (a.IsText() && b.IsText()) {
    if (a.kind() == ValueKind::AnsiString && b.kind() == ValueKind::AnsiString)
      return Value(a.AnsiPayload() + b.AnsiPayload());
    return Value(a.ToWide() + b.ToWide());
  }
  return Arithmetic(
      a, b, [](int64_t x, int64_t y, int64_t& out) { return !__builtin_add_overflow(x, y, &out); },
      [](double x, double y) { return x + y; });
}

// ------------------------------------------------------------------------- if_equal, if_unequal

void TUIIfEqual::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "if_equal";
  AddParam("ValueToCheck", Value(std::string()), kParamPersistable);
  AddParam("ValueToSet", Value(std::string()), kParamPersistable);
}

void TUIIfEqual::Convert(const Value& value, Value& result) {
  if (!ValuesDiffer(value, GetParamDef("ValueToCheck", Value(std::string())))) {
    result = GetParamDef("ValueToSet", Value(std::string()));
    return;
  }
  Value otherwise;
  if (FindParam("ValueToSetElse", otherwise)) result = otherwise;
}

void TUIIfUnequal::Initialize() {
  TUIIfEqual::Initialize();
  typeName_ = "if_unequal";
}

void TUIIfUnequal::Convert(const Value& value, Value& result) {
  if (ValuesDiffer(value, GetParamDef("ValueToCheck", Value(std::string()))))
    result = GetParamDef("ValueToSet", Value(std::string()));
}

// ----------------------------------------------------------------------------------- uncond_set

void TUIUncondSet::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "uncond_set";
}

void TUIUncondSet::Convert(const Value&, Value& result) {
  result = GetParamDef("ValueToSet", Value());
}

// --------------------------------------------------------------------------------- alter_source

void TUIAlterSource::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "alter_source";
  AddParam("Operation", Value(std::string()), kParamPersistable);
}

void TUIAlterSource::Convert(const Value& value, Value& result) {
  const std::string op = AnsiParam("Operation");
  const Value zero(int32_t{0}), one(int32_t{1});
  if (op.empty()) {
    result = value;
  } else if (op == "+") {
    result = AddValues(value, GetParamDef("Value", zero));
  } else if (op == "0+") {
    result = AddValues(GetParamDef("Value", zero), value);
  } else if (op == "*") {
    result = Multiply(value, GetParamDef("Value", one));
  } else if (op == "/") {
    result = Divide(value, GetParamDef("Value", one));
  } else if (op == "neg") {
    result = Subtract(GetParamDef("Value", zero), value);
  } else if (op == "rev") {
    result = Divide(GetParamDef("Value", one), value);
  } else if (op == "not") {
    result = Value(!value.ToBool());
  }
}

// --------------------------------------------------------------------------------- bit masks

void TUIBitTest::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "bittest";
  AddParam("BitMask", Value(int32_t{0}), kParamPersistable);
}

void TUIBitTest::Convert(const Value& value, Value& result) {
  const auto mask = static_cast<uint32_t>(GetParamDef("BitMask", Value(int32_t{0})).ToInt64());
  result = Value((static_cast<uint32_t>(value.ToInt64()) & mask) == mask);
}

void TUIBitSet::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "bitset";
  AddParam("BitMask", Value(int32_t{0}), kParamPersistable);
}

void TUIBitSet::Convert(const Value& value, Value& result) {
  auto bits = static_cast<uint32_t>(result.ToInt64());
  const auto mask = static_cast<uint32_t>(GetParamDef("BitMask", Value(int32_t{0})).ToInt64());
  if (value.ToBool()) {
    Value clear;
    if (FindParam("ClearMask", clear)) bits &= ~static_cast<uint32_t>(clear.ToInt64());
    bits |= mask;
  } else {
    bits &= ~mask;
  }
  result = Value(static_cast<int32_t>(bits));
}

// ------------------------------------------------------------------------------------- scale

void TUIScale::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "scale";
}

void TUIScale::Convert(const Value& value, Value& result) {
  int64_t n = 1;
  try {
    n = value.ToInt32();
  } catch (const ConversionError&) {
    n = 1;
  }
  result = n <= 0 ? Value(L"1/" + std::to_wstring(2 - n)) : Value(L"x" + std::to_wstring(n));
}

// ------------------------------------------------------------------------------ token_filter

void TUITokenFilter::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "token_filter";
}

void TUITokenFilter::Convert(const Value& value, Value& result) {
  result = Value(
      PassesTokenFilter(WideParam("FilteringMode", L"reject"), WideParam("ValueToCheck"), TextOf(value)));
}

// ---------------------------------------------------------------------- has_param, has_not_param

void TUIHasParam::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "has_param";
}

void TUIHasParam::Convert(const Value& value, Value& result) {
  RefPtr<IBOMObject> node = value.Query<IBOMObject>();
  if (!node) return;
  result = Value(node->HasParam(AnsiParam("ParamName", "-undefined-")) == Expected());
}

void TUIHasNotParam::Initialize() {
  TUIHasParam::Initialize();
  typeName_ = "has_not_param";
}

// --------------------------------------------------------------------------- os_version_check

void TUIOSVersionCheck::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "os_version_check";
}

void TUIOSVersionCheck::Convert(const Value&, Value& result) {
  auto bound = [this](std::string_view name, int64_t def) {
    return GetParamDef(name, Value::Int64(def)).ToInt64();
  };
  const int64_t major = GetWindowsMajorVersion(), minor = GetWindowsMinorVersion();
  const int64_t minMajor = bound("MinMajorVersion", 0), minMinor = bound("MinMinorVersion", 0);
  const int64_t maxMajor = bound("MaxMajorVersion", 2147483647),
                maxMinor = bound("MaxMinorVersion", 2147483647);
  const bool atLeast = major > minMajor || (major == minMajor && minor >= minMinor);
  const bool atMost = major < maxMajor || (major == maxMajor && minor <= maxMinor);
  result = Value(atLeast && atMost);
}

}  // namespace cadrelle

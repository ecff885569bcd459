#include "foundation/value/value.h"

#include <gtest/gtest.h>

#include "foundation/value/date_time.h"

namespace cadrelle {
namespace {

class Probe : public RefCounted<IUnknownLike> {
 public:
  explicit Probe(int* alive) : alive_(alive) { ++*alive_; }
  ~Probe() override { --*alive_; }

 private:
  int* alive_;
};

TEST(Value, KindsAndCodes) {
  EXPECT_EQ(Value().code(), 0);
  EXPECT_EQ(Value::Null().code(), 1);
  EXPECT_EQ(Value(true).code(), 11);
  EXPECT_EQ(Value(5).code(), 3);
  EXPECT_EQ(Value(1.5).code(), 5);
  EXPECT_EQ(Value("a").code(), 256);
  EXPECT_EQ(Value(L"a").code(), 8);
  EXPECT_EQ(Value::Bytes({1, 2}).code(), 0x2011);
  EXPECT_EQ(Value::Byte(1).code(), 17);
  EXPECT_TRUE(IsKnownValueKind(256));
  EXPECT_FALSE(IsKnownValueKind(10));
  EXPECT_FALSE(IsKnownValueKind(257));
  EXPECT_EQ(Value(true).IntegerPayload(), -1);
}

TEST(Value, TextForms) {
  struct Case { Value v; const char* text; };
  const Case cases[] = {
      {Value(), ""},
      {Value::Null(), ""},
      {Value(true), "-1"},
      {Value(false), "0"},
      {Value(-42), "-42"},
      {Value::Byte(200), "200"},
      {Value::Int64(INT64_MIN), "-9223372036854775808"},
      {Value(1.5), "1.5"},
      {Value(0.1), "0.1"},
      {Value(1e15), "1E15"},
      {Value(1.25e-7), "1.25E-7"},
      {Value(-0.0), "0"},
      {Value::Single(0.1f), "0.1"},
      {Value::CurrencyScaled(15000), "1.5"},
      {Value::CurrencyScaled(-1), "-0.0001"},
      {Value::Date(EncodeDateTime({2003, 1, 2})), "2003-01-02"},
      {Value::Date(EncodeDateTime({2003, 1, 2, 4, 5, 6})), "2003-01-02 04:05:06"},
      {Value("abc"), "abc"},
      {Value(L"wide"), "wide"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.v.ToAnsi(), c.text) << c.text;
  EXPECT_THROW(Value::Bytes({1}).ToAnsi(), ConversionError);
  EXPECT_EQ(Value("abc").ToWide(), L"abc");
  EXPECT_EQ(Value(7).ToWide(), L"7");
}

TEST(Value, TextToNumbersAndBooleans) {
  EXPECT_EQ(Value(" 12 ").ToInt32(), 12);
  EXPECT_EQ(Value("-7").ToInt32(), -7);
  EXPECT_EQ(Value("$FF").ToInt32(), 255);
  EXPECT_EQ(Value("$FFFFFFFF").ToInt32(), -1);
  EXPECT_EQ(Value("0x10").ToInt32(), 16);
  EXPECT_EQ(Value("2.5").ToInt32(), 2);  // ties to even
  EXPECT_EQ(Value("3.5").ToInt32(), 4);
  EXPECT_THROW(Value("abc").ToInt32(), ConversionError);
  EXPECT_THROW(Value("").ToInt32(), ConversionError);
  EXPECT_THROW(Value("3000000000").ToInt32(), ConversionError);
  EXPECT_THROW(Value("1.5.2").ToDouble(), ConversionError);
  EXPECT_DOUBLE_EQ(Value("1.5").ToDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Value("-1E-5").ToDouble(), -1e-5);

  EXPECT_TRUE(Value("1").ToBool());
  EXPECT_FALSE(Value("0").ToBool());
  EXPECT_TRUE(Value("-1").ToBool());
  EXPECT_TRUE(Value("True").ToBool());
  EXPECT_FALSE(Value("FALSE").ToBool());
  EXPECT_THROW(Value("yes").ToBool(), ConversionError);
  EXPECT_FALSE(Value().ToBool());
  EXPECT_EQ(Value(true).ToInt32(), -1);
  EXPECT_THROW(Value::Null().ToInt32(), ConversionError);
  EXPECT_THROW(Value::Bytes({}).ToDouble(), ConversionError);
}

TEST(Value, ChangeTypeChecksRanges) {
  EXPECT_EQ(Value(255).ChangeType(ValueKind::Byte), Value::Byte(255));
  EXPECT_THROW(Value(256).ChangeType(ValueKind::Byte), ConversionError);
  EXPECT_THROW(Value(-1).ChangeType(ValueKind::UInt32), ConversionError);
  EXPECT_THROW(Value(1e300).ChangeType(ValueKind::Single), ConversionError);
  EXPECT_EQ(Value(3).ChangeType(ValueKind::Currency), Value::CurrencyScaled(30000));
  EXPECT_EQ(Value("1.23456").ChangeType(ValueKind::Currency), Value::CurrencyScaled(12346));
  EXPECT_EQ(Value("-1").ChangeType(ValueKind::Bool), Value(true));
  EXPECT_EQ(Value().ChangeType(ValueKind::AnsiString), Value(""));
  EXPECT_EQ(Value().ChangeType(ValueKind::ByteArray), Value::Bytes({}));
  EXPECT_THROW(Value(1).ChangeType(ValueKind::ByteArray), ConversionError);
  EXPECT_THROW(Value(1).ChangeType(ValueKind::Null), ConversionError);
  const double date = Value("2003-01-02T04-05-06").ToDate();
  const DateTimeParts p = DecodeDateTime(date);
  EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 20030102);
  EXPECT_EQ(p.hour * 10000 + p.minute * 100 + p.second, 40506);
  EXPECT_EQ(Value("2003-01-02 04:05:06").ToDate(), date);
  EXPECT_THROW(Value("2003-02-30").ToDate(), ConversionError);
  EXPECT_THROW(Value(1e9).ToDate(), ConversionError);
  // Text form of a date reads back to the same value, milliseconds included.
  const Value withMs = Value::Date(EncodeDateTime({1999, 12, 31, 23, 59, 58, 7}));
  EXPECT_EQ(Value(withMs.ToAnsi()).ToDate(), withMs.FloatPayload());
}

TEST(Value, DateTimeScale) {
  EXPECT_EQ(EncodeDateTime({1899, 12, 30}), 0.0);
  EXPECT_EQ(EncodeDateTime({1900, 1, 1}), 2.0);
  EXPECT_EQ(EncodeDateTime({1899, 12, 29, 6}), -1.25);
  const DateTimeParts p = DecodeDateTime(-1.25);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 6);
  EXPECT_EQ(DecodeDateTime(EncodeDateTime({2024, 2, 29, 23, 59, 59, 999})).millisecond, 999);
  EXPECT_EQ(DecodeDateTime(EncodeDateTime({9999, 12, 31})).year, 9999);
  EXPECT_THROW(EncodeDateTime({2023, 2, 29}), ConversionError);
  EXPECT_THROW(EncodeDateTime({2023, 1, 1, 24}), ConversionError);
  EXPECT_THROW(DecodeDateTime(std::numeric_limits<double>::quiet_NaN()), ConversionError);
}

TEST(Value, ValuesDifferFollowsTheParamRule) {
  int alive = 0;
  RefPtr<IUnknownLike> obj = MakeRef<Probe>(&alive);
  RefPtr<IUnknownLike> other = MakeRef<Probe>(&alive);
  struct Case { Value a, b; bool differ; const char* what; };
  const Case cases[] = {
      {Value(), Value(""), false, "empty vs empty text"},
      {Value(), Value(0), false, "empty vs 0"},
      {Value(), Value(false), false, "empty vs false"},
      {Value(), Value(1), true, "empty vs 1"},
      {Value::Null(), Value::Null(), false, "null vs null"},
      {Value::Null(), Value(), true, "null vs empty"},
      {Value("1"), Value(1), false, "text 1 vs 1"},
      {Value("-1"), Value(true), false, "text -1 vs true"},
      {Value("0"), Value(false), false, "text 0 vs false"},
      {Value("1"), Value(true), true, "text 1 vs true"},
      {Value("abc"), Value("ABC"), true, "case matters"},
      {Value(L"abc"), Value("abc"), false, "wide vs ansi"},
      {Value(2), Value(2.0), false, "int vs double"},
      {Value(2), Value(2.5), true, "int vs double fraction"},
      {Value::Byte(3), Value(3.4), false, "byte vs double compared as bytes"},
      {Value(5), Value(true), false, "5 vs true compared as Booleans"},
      {Value(obj), Value(obj), false, "same object"},
      {Value(obj), Value(other), true, "other object"},
      {Value(obj), Value(1), true, "interface vs int"},
      {Value(obj), Value(), true, "interface vs empty"},
      {Value(RefPtr<IUnknownLike>()), Value(), false, "nil interface vs empty"},
      {Value::Bytes({1}), Value::Bytes({1}), false, "same bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValuesDiffer(c.a, c.b), c.differ) << c.what;
    EXPECT_EQ(ValuesDiffer(c.b, c.a), c.differ) << c.what << " (mirrored)";
  }
  EXPECT_TRUE(ValuesDiffer(Value("x"), Value(1.5)));  // compared as texts
  EXPECT_THROW(ValuesDiffer(Value::Bytes({1}), Value(1)), ConversionError);
}

TEST(Value, ValuesEqualTreatsEmptyAndNullApart) {
  EXPECT_TRUE(ValuesEqual(Value(), Value()));
  EXPECT_FALSE(ValuesEqual(Value(), Value("")));
  EXPECT_FALSE(ValuesEqual(Value::Null(), Value()));
  EXPECT_TRUE(ValuesEqual(Value("5"), Value(5)));
  EXPECT_TRUE(ValuesEqual(Value(5), Value::Int16(5)));
  EXPECT_THROW(ValuesEqual(Value::Bytes({1}), Value(1)), ConversionError);
}

TEST(Value, InterfacesAreCountedAndQueried) {
  int alive = 0;
  {
    Value a(RefPtr<IUnknownLike>(MakeRef<Probe>(&alive)));
    EXPECT_EQ(alive, 1);
    Value b = a;  // copies share the object
    a.Clear();
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(b.Query<Probe>());
    EXPECT_EQ(b.Query<Probe>()->RefCount(), 2);  // b and the temporary
    EXPECT_EQ(b.ChangeType(ValueKind::Dispatch).kind(), ValueKind::Dispatch);
    EXPECT_THROW(b.ToInt32(), ConversionError);
  }
  EXPECT_EQ(alive, 0);
}

TEST(Value, FloatTextParsing) {
  double d = 0;
  EXPECT_TRUE(ParseFloatText("+1.5", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_TRUE(ParseFloatText(".5", d));
  EXPECT_EQ(d, 0.5);
  EXPECT_FALSE(ParseFloatText("1,5", d));
  EXPECT_FALSE(ParseFloatText("--1", d));
  EXPECT_FALSE(ParseFloatText("1e999", d));
  EXPECT_FALSE(ParseFloatText("", d));
  int64_t i = 0;
  EXPECT_FALSE(ParseIntegerText("9223372036854775808", i));
  EXPECT_TRUE(ParseIntegerText("-9223372036854775808", i));
  EXPECT_EQ(i, INT64_MIN);
  EXPECT_FALSE(ParseIntegerText("$", i));
  EXPECT_FALSE(ParseIntegerText("12a", i));
}

}  // namespace
}  // namespace cadrelle

#include "foundation/xml/xml_text.h"

#include <gtest/gtest.h>

#include "foundation/value/date_time.h"

namespace cadrelle {
namespace {

TEST(XmlValueText, VariantToXmlText) {
  struct Case { Value v; const char* text; };
  const Case cases[] = {
      {Value(), ""},
      {Value::Null(), "{{null}}"},
      {Value(true), "1"},
      {Value(false), "0"},
      {Value::Int16(-3), "-3"},
      {Value(123456), "123456"},
      {Value::Byte(255), "255"},
      {Value(1.5), "1.5"},
      {Value(1.0 / 3), "0.333333333333333"},
      {Value::CurrencyScaled(12345), "1.2345"},
      {Value::Date(EncodeDateTime({2003, 1, 2, 4, 5, 6, 789})), "2003-01-02T04-05-06"},
      {Value(L"wide"), "wide"},
      {Value("a<b"), "a<b"},  // escaping is the writer's job
      {Value::Bytes({'M', 'a', 'n'}), "TWFu"},
  };
  for (const auto& c : cases) EXPECT_EQ(VariantToXmlText(c.v), c.text) << c.text;
}

TEST(XmlValueText, FloatsReadWithEitherSeparator) {
  EXPECT_EQ(FloatToXmlText(1.5), "1.5");
  EXPECT_EQ(FloatToXmlText(-2.0), "-2");
  EXPECT_EQ(XmlTextToFloat("1.5"), 1.5);
  EXPECT_EQ(XmlTextToFloat("1,5"), 1.5);
  EXPECT_EQ(XmlTextToFloat(" 7 "), 7.0);
  EXPECT_EQ(XmlTextToFloat(FloatToXmlText(1e-7)), 1e-7);
  EXPECT_THROW(XmlTextToFloat("abc"), ConversionError);
  EXPECT_THROW(XmlTextToFloat("1,5,5"), ConversionError);
  EXPECT_THROW(XmlTextToFloat(""), ConversionError);
}

TEST(XmlValueText, DateTimes) {
  const double t = EncodeDateTime({2003, 1, 2, 4, 5, 6});
  EXPECT_EQ(DateTimeToXmlText(t), "2003-01-02T04-05-06");
  EXPECT_EQ(XmlTextToDateTime("2003-01-02T04-05-06"), t);
  EXPECT_EQ(XmlTextToDateTime("2003-01-02"), EncodeDateTime({2003, 1, 2}));
  // A field not followed by its separator ends the reading; the rest is 0.
  EXPECT_EQ(XmlTextToDateTime("2003-01-02T04:05:06"), EncodeDateTime({2003, 1, 2, 4}));
  EXPECT_THROW(XmlTextToDateTime("2003-13-01"), ConversionError);
  EXPECT_THROW(XmlTextToDateTime(""), ConversionError);  // year 0
  EXPECT_THROW(XmlTextToDateTime("99999999999999999999-01-01"), ConversionError);
}

TEST(XmlValueText, Escapes) {
  EXPECT_EQ(EscapeXmlText("it's"), "it's");
  EXPECT_EQ(EscapeXmlText("a\"b&c<d>e"), "a&quot;b&amp;c&lt;d&gt;e");
  EXPECT_EQ(EscapeCDataText("plain"), "<![CDATA[plain]]>");
  EXPECT_EQ(EscapeCDataText("a]]>b"), "<![CDATA[a]]]><![CDATA[]>b]]>");
  EXPECT_EQ(EscapeCDataText("]]>]]>"), "<![CDATA[]]]><![CDATA[]>]]]><![CDATA[]>]]>");
  std::string joined;
  for (const auto& piece : SplitCDataText("x]]>y]]>")) {
    EXPECT_EQ(piece.find("]]>"), std::string::npos);
    joined += piece;
  }
  EXPECT_EQ(joined, "x]]>y]]>");
}

TEST(XmlValueText, Base64Lines) {
  std::vector<uint8_t> bytes(58);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::string one = Base64EncodeLines(bytes.data(), 57, 76);
  EXPECT_EQ(one.size(), 76u);
  EXPECT_EQ(one.find('\r'), std::string::npos);
  const std::string two = Base64EncodeLines(bytes.data(), 58, 76);
  ASSERT_EQ(two.size(), 76u + 2 + 4);
  EXPECT_EQ(two.substr(76, 2), "\r\n");
  EXPECT_EQ(Base64EncodeLines(bytes.data(), 58, 0).find('\r'), std::string::npos);

  EXPECT_EQ(Base64DecodeText(two), bytes);
  std::string spaced;
  for (char c : Base64EncodeLines(bytes.data(), 58, 0)) {
    spaced += c;
    spaced += " \t\n";
  }
  EXPECT_EQ(Base64DecodeText(spaced), bytes);
  for (size_t n = 0; n <= 5; ++n) {
    const std::string enc = Base64EncodeLines(bytes.data(), n, 0);
    EXPECT_EQ(Base64DecodeText(enc), std::vector<uint8_t>(bytes.begin(), bytes.begin() + n)) << n;
  }
  EXPECT_TRUE(Base64DecodeText("QQ=").empty());           // three characters or fewer
  EXPECT_EQ(Base64DecodeText("TWFuTW").size(), 3u);       // the incomplete group is dropped
  EXPECT_EQ(Base64DecodeText("T*Fu"), Base64DecodeText("TAFu"));  // unknown counts as "A"
}

}  // namespace
}  // namespace cadrelle

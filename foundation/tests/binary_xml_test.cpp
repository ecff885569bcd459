#include "foundation/xml/binary_xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/value/date_time.h"
#include "foundation/tests/test_support.h"
#include "foundation/xml/byte_stream.h"

namespace cadrelle {
namespace {

std::string Hex(std::string_view spaced) {
  std::string out;
  for (size_t i = 0; i + 1 < spaced.size() + 1;) {
    while (i < spaced.size() && spaced[i] == ' ') ++i;
    if (i >= spaced.size()) break;
    out += static_cast<char>(std::stoi(std::string(spaced.substr(i, 2)), nullptr, 16));
    i += 2;
  }
  return out;
}

std::string Quoted(std::string_view s) {  // "abc" as its length byte and bytes
  return std::string(1, static_cast<char>(s.size())) + std::string(s);
}

const std::string kHeader = "< binary-xml >" + Hex("00 00 00 00");
const std::string kFixedNames = Quoted("#text") + Quoted("#cdata-section") + Quoted("#comment") +
                                Quoted("#document") + Quoted("xml");
const std::string kFixedBuckets = Hex(
    "83 28 01 00 00 00 00  87 B6 01 02 00 00 00  8A C2 01 01 00 00 00  8C F1 01 04 00 00 00"
    "8D 82 01 03 00 00 00");

std::string AttrName(size_t i) {
  std::string name = "a";
  name += std::to_string(i);
  return name;
}

RefPtr<IXmlDocument> FreshDoc() { return CreateXmlDoc({}, MakeRef<IXmlNameTable>()); }

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

std::string LoadError(const std::string& bytes) {
  return MessageOf([&] { FreshDoc()->LoadBinaryFromString(bytes); });
}

TEST(BinaryXml, PackedCounts) {
  struct Case { int32_t value; const char* bytes; };
  const Case cases[] = {
      {0, "00"},          {127, "7F"},          {128, "80 80"},
      {4096, "90 00"},    {0x7EFF, "FE FF"},    {0x7F00, "FF 00 7F 00 00"},
      {-1, "FF FF FF FF FF"}, {INT32_MAX, "FF FF FF FF 7F"},
  };
  for (const auto& c : cases) {
    StrXmlWriter w;
    WriteBinXmlCount(w, c.value);
    const std::string image = w.Take();
    EXPECT_EQ(image.substr(18), Hex(c.bytes)) << c.value;
    StrXmlReader r(image);
    EXPECT_EQ(ReadBinXmlCount(r), c.value);
    EXPECT_EQ(r.Remaining(), 0u);
  }
}

TEST(BinaryXml, EmptyDocumentIs103Bytes) {
  const std::string image = FreshDoc()->SaveBinaryToString();
  const std::string expected =
      kHeader + Hex("05") + kFixedNames + Hex("90 00 05") + kFixedBuckets + Hex("00 00");
  ASSERT_EQ(image.size(), 103u);
  EXPECT_EQ(image, expected);
  auto doc = FreshDoc();
  doc->LoadBinaryFromString(image);
  EXPECT_EQ(doc->SaveBinaryToString(), image);
}

// <r a=7><x>true</x>5</r> with typed values, byte for byte.
TEST(BinaryXml, GoldenSmallDocument) {
  auto doc = FreshDoc();
  auto r = doc->NewDocument("r");
  r->SetIntAttr("a", 7);
  r->SetValue(Value("hidden by the children"));
  r->AppendElement("x")->SetValue(Value(true));
  r->GetChildNodes();
  r->AppendText("")->SetValue(Value(5));
  const std::string expected =
      kHeader + Hex("08") + kFixedNames + Quoted("r") + Quoted("a") + Quoted("x") +
      Hex("90 00 08") +
      Hex("61 01 06 00 00 00  72 01 05 00 00 00  78 01 07 00 00 00") + kFixedBuckets +
      Hex("00 01"                      // document: no attributes, one child
          "01 05 00 01 06 03 07 00 00 00 02"  // r: Empty value, a=Int32 7, two children
          "01 07 0B FF FF 00 00"       // x: Boolean true, no attributes, no children
          "03 03 05 00 00 00");        // text: Int32 5
  const std::string image = doc->SaveBinaryToString();
  EXPECT_EQ(image, expected);

  auto back = FreshDoc();
  back->LoadBinaryFromString(image);
  EXPECT_EQ(back->SaveBinaryToString(), image);
  auto root = back->GetDocumentElement();
  EXPECT_TRUE(root->OwnValue().IsEmpty());
  EXPECT_EQ(root->GetVarAttr("a"), Value(7));
  EXPECT_EQ(root->SelectSingleNode("x")->GetValue(), Value(true));
  EXPECT_EQ(root->GetChildNodes()->GetItem(1)->GetValue(), Value(5));  // an integer, not text
  EXPECT_EQ(back->GetXml(), "<r a=\"7\"><x>1</x>5</r>");
}

TEST(BinaryXml, EveryValueKindRoundTrips) {
  const Value values[] = {
      Value(), Value::Null(), Value::Int16(-2), Value(-70000), Value::Single(1.25f),
      Value(0.1), Value::CurrencyScaled(-123456789), Value::Date(EncodeDateTime({2020, 2, 29, 1, 2, 3})),
      Value(L"w\u00e9"), Value(false), Value(true), Value::Byte(200), Value("ansi"),
      Value::Bytes({0, 255, 7}), Value(""), Value::Bytes({}),
  };
  auto doc = FreshDoc();
  auto root = doc->NewDocument("v");
  for (const auto& v : values) root->AppendElement("e")->SetValue(v);
  for (const auto& v : values) root->AppendText("")->SetValue(v);
  for (size_t i = 0; i < std::size(values); ++i)
    root->SetVarAttr(AttrName(i), values[i]);
  for (uint32_t options : {0u, kBinXmlWideStrings}) {
    MemoryStream stream;
    doc->SaveBinaryToStream(stream, options);
    stream.Seek(0);
    auto back = FreshDoc();
    back->LoadFromStream(stream);
    auto r = back->GetDocumentElement();
    const size_t n = std::size(values);
    for (size_t i = 0; i < n; ++i) {
      const Value& v = values[i];
      // An element holding an Empty value reads back as Empty; all others keep kind and payload.
      EXPECT_EQ(r->GetChildNodes()->GetItem(static_cast<int32_t>(i))->AsElement()->OwnValue(), v) << i;
      EXPECT_EQ(r->GetChildNodes()->GetItem(static_cast<int32_t>(n + i))->GetValue(), v) << i;
      EXPECT_EQ(r->GetVarAttr(AttrName(i)), v) << i;
    }
    EXPECT_EQ(back->SaveBinaryToString(), doc->SaveBinaryToString());
  }
}

TEST(BinaryXml, TypeCodesOnTheWire) {
  struct Case { Value v; const char* bytes; };
  const Case cases[] = {
      {Value("ab"), "81 00 02 61 62"},
      {Value::Bytes({9}), "A0 11 01 09"},
      {Value(L"A"), "08 01 41 00"},
      {Value(false), "0B 00 00"},
  };
  for (const auto& c : cases) {
    StrXmlWriter w;
    WriteBinXmlValue(w, c.v);
    EXPECT_EQ(w.Take().substr(18), Hex(c.bytes)) << c.bytes;
  }
  for (const Value& v : {Value::Int64(1), Value::UInt32(1), Value(RefPtr<IUnknownLike>())}) {
    StrXmlWriter w;
    EXPECT_EQ(MessageOf([&] { WriteBinXmlValue(w, v); }), "Value writing error: incorrect type");
  }
}

TEST(BinaryXml, ChildrenHideTheElementValue) {
  auto doc = FreshDoc();
  auto e = doc->NewDocument("e");
  e->SetValue(Value(3));
  e->AppendElement("k");
  auto back = FreshDoc();
  back->LoadBinaryFromString(doc->SaveBinaryToString());
  EXPECT_TRUE(back->GetDocumentElement()->OwnValue().IsEmpty());
  EXPECT_EQ(back->GetDocumentElement()->ChildCount(), 1);
}

TEST(BinaryXml, NodeKindsAndWideNames) {
  auto doc = FreshDoc();
  doc->LoadXml("<?xml version=\"1.0\"?><r><!--c--><![CDATA[d]]><?pi data?></r>");
  for (uint32_t options : {0u, kBinXmlWideStrings}) {
    MemoryStream stream;
    doc->SaveBinaryToStream(stream, options);
    auto back = FreshDoc();
    back->LoadBinaryFromString(stream.bytes());
    EXPECT_EQ(back->GetXml(), doc->GetXml()) << options;
  }
}

TEST(BinaryXml, BinaryTextBinaryRoundTrip) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rules count=\"2\"><rule name=\"a&amp;b\">"
      "<caption>x &lt; y</caption><![CDATA[raw]]></rule><!--note--><rule name=\"c\"/></rules>";
  auto first = FreshDoc();
  first->LoadXml(text);
  const std::string bin1 = first->SaveBinaryToString();
  auto second = FreshDoc();
  second->LoadBinaryFromString(bin1);
  const std::string text2 = second->GetXml();
  EXPECT_EQ(text2, text);
  auto third = CreateXmlDoc({}, second->GetNameTable());
  third->LoadXml(text2);
  EXPECT_EQ(third->SaveBinaryToString(), bin1);
}

TEST(BinaryXml, SignatureDetection) {
  // 14 bytes or fewer are never binary: the text reader then fails on the blank after "<".
  MemoryStream exact{std::string(kBinXmlSignature)};
  EXPECT_EQ(MessageOf([&] { FreshDoc()->LoadFromStream(exact); }),
            "Name can only begin with a letter or \"_\"");
  // Through LoadXml the signature alone is binary, and the options word is missing.
  EXPECT_EQ(LoadError(std::string(kBinXmlSignature)), "Data reading error");
  EXPECT_EQ(MessageOf([&] { FreshDoc()->LoadXml(std::string(kBinXmlSignature)); }),
            "Data reading error");
  // A stream positioned after a prefix is read from there on.
  MemoryStream withPrefix("junk" + FreshDoc()->SaveBinaryToString());
  withPrefix.Seek(4);
  auto doc = FreshDoc();
  doc->LoadFromStream(withPrefix);
  EXPECT_EQ(doc->GetNameTable()->Count(), 5);
}

TEST(BinaryXml, EveryTruncationFailsCleanly) {
  auto doc = FreshDoc();
  doc->LoadXml("<r a='1'><x>t</x><![CDATA[c]]></r>");
  const std::string image = doc->SaveBinaryToString();
  for (size_t n = 14; n < image.size(); ++n) {
    EXPECT_EQ(LoadError(image.substr(0, n)), "Data reading error") << n;
    if (n > 14) {
      MemoryStream stream(image.substr(0, n));
      EXPECT_EQ(MessageOf([&] { FreshDoc()->LoadFromStream(stream); }), "Data reading error") << n;
    }
  }
  EXPECT_EQ(LoadError(image + "trailing bytes are ignored"), "(no error)");
}

TEST(BinaryXml, MalformedInputMessages) {
  const std::string table = kHeader + Hex("05") + kFixedNames + Hex("90 00 05") + kFixedBuckets;
  struct Case { std::string bytes; const char* message; const char* what; };
  const Case cases[] = {
      {table + Hex("00 01 02"), "Binary XML reading error: incorrect node type", "node type 2"},
      {table + Hex("00 01 09"), "Binary XML reading error: incorrect node type", "document node"},
      {table + Hex("00 01 03 0A"), "Value reading error: incorrect type", "value type 10"},
      {table + Hex("00 01 03 14 00 00 00 00 00 00 00 00"), "Value reading error: incorrect type",
       "value type 20"},
      {table + Hex("00 01 03 FF FF FF FF FF"), "Value reading error: incorrect type",
       "negative value type"},
      {table + Hex("00 01 01 05"), "Data reading error", "element name id 5 of 5 names"},
      {table + Hex("00 01 01 FF FF FF FF FF"), "Data reading error", "negative name id"},
      {table + Hex("00 FF FF FF FF FF"), "Data reading error", "negative child count"},
      {table + Hex("00 FF 00 00 00 10"), "Data reading error", "child count beyond the data"},
      {table + Hex("FF FF FF FF 7F"), "Data reading error", "attribute count beyond the data"},
      {table + Hex("01 07 00 00"), "Data reading error", "attribute name id 7"},
      {table + Hex("00 01 03 81 00 FF 00 00 00 40"), "Data reading error",
       "string length beyond the data"},
      {table + Hex("00 01 03 08 FF FF FF FF FF"), "Data reading error", "negative wide length"},
      {table + Hex("00 01 03 A0 11 7F 00"), "Data reading error", "byte array beyond the data"},
      {kHeader + Hex("04") + kFixedNames, "Data reading error", "fewer than five names"},
      {kHeader + Hex("05") + kFixedNames + Hex("00 00 00 00"), "Data reading error", "no buckets"},
      {kHeader + Hex("05") + kFixedNames + Hex("FF 00 00 00 40 00"), "Data reading error",
       "a billion buckets"},
      {kHeader + Hex("05") + kFixedNames + Hex("90 00 01 90 00 01 00 00 00 00"),
       "Data reading error", "bucket index 4096"},
      {kHeader + Hex("05") + kFixedNames + Hex("90 00 01 01 01 05 00 00 00"),
       "Data reading error", "bucket id 5 of 5 names"},
      {kHeader + Hex("FF FF FF FF FF"), "Data reading error", "negative name count"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadError(c.bytes), c.message) << c.what;
}

TEST(BinaryXml, NestingIsLimited) {
  const std::string table = kHeader + Hex("06") + kFixedNames + Quoted("e") +
                            Hex("90 00 06 65 01 05 00 00 00") + kFixedBuckets;
  auto nested = [&](int depth) {
    std::string body = Hex("00 01");
    for (int i = 0; i < depth; ++i) body += Hex("01 05 00 00") + (i + 1 < depth ? Hex("01") : Hex("00"));
    return table + body;
  };
  EXPECT_EQ(LoadError(nested(kXmlMaxDepth)), "(no error)");
  EXPECT_EQ(LoadError(nested(kXmlMaxDepth + 1)), "Data reading error");
  EXPECT_EQ(LoadError(nested(100000)), "Data reading error");
}

TEST(BinaryXml, FilesAndStreams) {
  wchar_t folder[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, folder), 0u);
  const std::wstring path = std::wstring(folder) + L"cadrelle_binary_xml_test.bxml";
  auto doc = FreshDoc();
  doc->LoadXml("<r><k v='1'/></r>");
  doc->SaveBinaryToFile(path);
  auto back = FreshDoc();
  back->LoadFromFile(path);
  EXPECT_EQ(back->GetXml(), "<r><k v=\"1\"/></r>");
  doc->SaveToFile(path);
  auto text = FreshDoc();
  text->LoadFromFile(path);
  EXPECT_EQ(text->GetXml(), "<r><k v=\"1\"/></r>");
  ::DeleteFileW(path.c_str());
  EXPECT_THROW(back->LoadFromFile(path), XmlError);
}

// A rules file of 1,000 rules is larger than two stream buffers: strings that cross the edge
// of a refill, one longer than the buffer itself, and the end of the file all go through the
// file stream's reader and writer.
TEST(BinaryXml, LargeDocumentThroughFilesAcrossBufferEdges) {
  auto Text = [](size_t size, char first) {
    std::string text(size, ' ');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(first + i % 23);
    return text;
  };
  const std::string crossing = Text(50 * 1024, 'a');  // shorter than the buffer
  const std::string longer = Text(70 * 1024, 'A');    // longer than the buffer
  auto doc = FreshDoc();
  auto root = doc->NewDocument("WINDOWRULES");
  for (int i = 0; i < 1000; ++i) {
    auto rule = root->AppendElement("WINDOWRULE");
    rule->SetAttr("name", "Rule number " + std::to_string(i));
    rule->AppendElement("criterion")->SetAttr("text", "*Untitled - Notepad " + std::to_string(i) + "*");
    if (i == 600) rule->SetAttr("caption", crossing);
    if (i == 850) rule->AppendElement("comment")->SetText(longer);
  }
  const std::string bytes = doc->SaveBinaryToString();
  ASSERT_GT(bytes.size(), 128u * 1024);
  const size_t at = bytes.find(crossing);
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(at, 60000u);  // the string spans the first refill (about 64 KB in)
  ASSERT_GT(at + crossing.size(), 70000u);

  test::ScratchFolder folder;
  const std::wstring path = folder.path() + L"WindowRules.bxml";
  doc->SaveBinaryToFile(path);
  EXPECT_EQ(test::ReadFileBytes(path), bytes);
  auto back = FreshDoc();
  back->LoadFromFile(path);
  EXPECT_EQ(back->GetXml(), doc->GetXml());
  auto rules = back->GetDocumentElement();
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->ChildCount(), 1000);
  EXPECT_EQ(rules->GetChildNodes()->GetItem(600)->AsElement()->GetAttr("caption"), crossing);
  EXPECT_EQ(rules->GetChildNodes()->GetItem(999)->AsElement()->GetAttr("name"), "Rule number 999");
}

TEST(BinaryXml, ASaveThatBreaksOffKeepsTheOldFile) {
  test::ScratchFolder folder;
  const std::wstring path = folder.path() + L"Options.bxml";
  auto good = FreshDoc();
  good->LoadXml("<r><k v='1'/></r>");
  good->SaveBinaryToFile(path);
  // The binary writer has no encoding for a 64-bit integer: it fails after the name table and
  // the first elements are written.
  auto bad = FreshDoc();
  bad->LoadXml("<r><k v='2'/><k v='3'/></r>");
  bad->GetDocumentElement()->GetChildNodes()->GetItem(1)->SetValue(Value::Int64(1));
  EXPECT_THROW(bad->SaveBinaryToFile(path), XmlError);
  auto back = FreshDoc();
  back->LoadFromFile(path);
  EXPECT_EQ(back->GetXml(), "<r><k v=\"1\"/></r>");
  // A file that cannot be written is a document error, and the old file stays.
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_THROW(good->SaveToFile(path), XmlError);
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  back->LoadFromFile(path);
  EXPECT_EQ(back->GetXml(), "<r><k v=\"1\"/></r>");
}


// Strings are taken straight from the stream reader's buffer when they lie in it whole; a
// string that ends a few bytes before, at or after the buffer's end must come through whole.
TEST(BinaryXml, StringsEndingAtEveryPlaceAroundTheStreamBufferEdge) {
  for (size_t pad = 65280; pad < 65440; ++pad) {
    auto doc = FreshDoc();
    auto root = doc->NewDocument("r");
    root->SetAttr("pad", std::string(pad, 'p'));
    for (int i = 0; i < 8; ++i) root->AppendElement("e")->SetAttr("v", "value " + std::to_string(i) + "!");
    MemoryStream stream(doc->SaveBinaryToString().substr(kBinXmlSignature.size()));
    auto back = FreshDoc();
    back->ReplaceNameTable(MakeRef<IXmlNameTable>());
    StmXmlReader reader(stream);
    LoadBinaryNameTable(reader, *back->GetNameTable());
    LoadBinaryNodeBody(reader, *back);
    ASSERT_EQ(back->GetXml(), doc->GetXml()) << pad;
  }
}

}  // namespace
}  // namespace cadrelle

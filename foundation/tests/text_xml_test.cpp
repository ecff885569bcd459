#include "foundation/xml/text_xml.h"

#include <gtest/gtest.h>

#include "foundation/xml/byte_stream.h"

namespace cadrelle {
namespace {

RefPtr<IXmlDocument> Parse(std::string_view text, bool preserve = false) {
  auto doc = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  doc->SetPreserveWhiteSpace(preserve);
  doc->LoadXml(text);
  return doc;
}

std::string ParseError(std::string_view text) {
  try {
    Parse(text);
  } catch (const XmlError& e) {
    return e.what();
  }
  return "(no error)";
}

// The message without the position text that follows it for texts held in memory.
std::string MessageOnly(const std::string& full) {
  const size_t at = full.find("  at position ");
  return at == std::string::npos ? full : full.substr(0, at);
}

TEST(TextXml, ReadAndWriteBack) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"<a>  </a>", "<a/>"},
      {"<a> x </a>", "<a> x </a>"},
      {"<a x='1' y=\"2\"/>", "<a x=\"1\" y=\"2\"/>"},
      {"<a>&#65;&#x42;&lt;&amp;</a>", "<a>AB&lt;&amp;</a>"},
      {"<a>&#321;&#x4a;&quot;&apos;&gt;</a>", "<a>AJ&quot;'&gt;</a>"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"},
      {"<?pi some data?>", "<?pi  some data?>"},
      {"<!-- a -- b --><r/>", "<!-- a -- b --><r/>"},
      {"<a/></x><b/>", "<a/>"},
      {"<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", "<r/>"},
      {"<a><![CDATA[<x>&amp;]]]></a>", "<a><![CDATA[<x>&amp;]]]></a>"},
      {"<a><!-- x---></a>", "<a><!-- x---></a>"},
      {"<a b='&quot;&lt;' c='x\ty\nz'/>", "<a b=\"&quot;&lt;\" c=\"x\ty\nz\"/>"},
      {"<a b='1' b='2'/>", "<a b=\"2\"/>"},
      {"<a>\n  <b/>\n</a  >", "<a><b/></a>"},
      {"<_x.y-z:w/>", "<_x.y-z:w/>"},
      {"", ""},
      {"text only", "text only"},
      {"<", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.in)->GetXml(), c.out) << c.in;
}

TEST(TextXml, NodeDetails) {
  auto kept = Parse("<a>  </a>", true);
  ASSERT_EQ(kept->GetDocumentElement()->ChildCount(), 1);
  EXPECT_EQ(kept->GetDocumentElement()->GetChildNodes()->GetItem(0)->GetText(), "  ");

  auto pi = Parse("<?pi some data?>")->GetChildNodes()->GetItem(0);
  EXPECT_EQ(pi->GetNodeType(), XmlNodeType::ProcessingInstruction);
  EXPECT_EQ(pi->GetNodeName(), "pi");
  EXPECT_EQ(pi->GetText(), " some data");

  auto decl = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r/>")->GetChildNodes()->GetItem(0);
  EXPECT_EQ(decl->GetText(), "");
  EXPECT_EQ(decl->GetAttr("encoding"), "UTF-8");

  auto comment = Parse("<!-- a -- b -->")->GetChildNodes()->GetItem(0);
  EXPECT_EQ(comment->GetNodeType(), XmlNodeType::Comment);
  EXPECT_EQ(comment->AsComment()->RawText(), " a -- b ");

  auto text = Parse("<a> x </a>")->GetDocumentElement()->GetChildNodes()->GetItem(0);
  EXPECT_EQ(text->GetValue(), Value(" x "));
  EXPECT_EQ(text->GetValueType(), 256);

  auto attrs = Parse("<a s='1' d=\"2\"/>")->GetDocumentElement();
  EXPECT_EQ(attrs->GetAttrType("s"), 256);
  EXPECT_EQ(attrs->GetAttrType("d"), 256);
}

TEST(TextXml, ErrorMessages) {
  struct Case { const char* in; const char* message; };
  const Case cases[] = {
      {"<a>x</b>", "\"a\" expected"},
      {"<a x=1/>", "String literal expected"},
      {"<1a/>", "Name can only begin with a letter or \"_\""},
      {"<a", "Incomplete element definition"},
      {"<a*/>", "Incorrect symbol in the element name"},
      {"<a x=", "Attribute value expected"},
      {"<a x='<'/>", "\"<\" cannot be used in attribute values"},
      {"<a x='abc", "\"'\" expected"},
      {"<a x 'v'/>", "\"=\" expected"},
      {"<a>&", "\"#\" or control symbol name expected"},
      {"<a>& </a>", "\"#\" or control symbol name expected"},
      {"<a>&#;</a>", "Number expected"},
      {"<a>&#x;</a>", "Hexadecimal number expected"},
      {"<a>&nbsp;</a>", "Incorrect control symbol name"},
      {"<a>&AMP;</a>", "Incorrect control symbol name"},
      {"<a>&amp</a>", "\";\" expected"},
      {"<a>", "\"/\" expected"},
      {"<a></a", "\">\" expected"},
      {"<a></ab>", "\">\" expected"},
      {"<a/ >", "\">\" expected"},
      {"<!-- never closed", "\"-->\" expected"},
      {"<![CDATA[x]]", "\"]]>\" expected"},
      {"<![CDTA[x]]>", "\"ATA[\" expected"},
      {"<!- x -->", "\"-\" expected"},
      {"<?pi data", "\"?>\" expected"},
      {"<?xml version='1'", "\"?>\" expected"},
      {"<!DOCTYPE x", "\">\" expected"},
      {"<!ELEMENT x>", "\"DOCTYPE\" expected"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOnly(ParseError(c.in)), c.message) << c.in;
}

TEST(TextXml, PositionTextLocatesTheError) {
  const std::string text = "<root><item name='one'/><item name=two/></root>";
  EXPECT_EQ(ParseError(text),
            "String literal expected  at position 35: \"... ne'/><item name=two/></root> ...\"");
  EXPECT_EQ(ParseError("<1"), "Name can only begin with a letter or \"_\"  at position 1: \"... <1 ...\"");
  // Streams give no position.
  MemoryStream stream(std::string("<a x=1/>") + std::string(20, ' '));
  auto doc = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  try {
    doc->LoadFromStream(stream);
    FAIL();
  } catch (const XmlError& e) {
    EXPECT_STREQ(e.what(), "String literal expected");
  }
}

TEST(TextXml, PartialDocumentStaysAfterAnError) {
  auto doc = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  EXPECT_THROW(doc->LoadXml("<r><a/><b x=1/></r>"), XmlError);
  EXPECT_EQ(doc->GetXml(), "<r><a/><b/></r>");
  doc->LoadXml("<s/>");  // loading clears what was there
  EXPECT_EQ(doc->GetXml(), "<s/>");
}

TEST(TextXml, NestingIsLimited) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<e>";
    for (int i = 0; i < depth; ++i) s += "</e>";
    return s;
  };
  EXPECT_EQ(ParseError(nested(kXmlMaxDepth)), "(no error)");
  EXPECT_EQ(MessageOnly(ParseError(nested(kXmlMaxDepth + 1))), "Elements nested too deeply");
  EXPECT_EQ(MessageOnly(ParseError(nested(200000))), "Elements nested too deeply");
}

}  // namespace
}  // namespace cadrelle

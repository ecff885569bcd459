#include "foundation/xml/xml_dom.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/value/date_time.h"

namespace cadrelle {
namespace {

RefPtr<IXmlDocument> Parse(std::string_view text) {
  auto doc = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  doc->LoadXml(text);
  return doc;
}

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(XmlNameTable, FixedNamesAndIds) {
  IXmlNameTable table;
  EXPECT_EQ(table.Count(), 5);
  EXPECT_EQ(table.GetName(kXmlTextNameId), "#text");
  EXPECT_EQ(table.GetName(kXmlXmlNameId), "xml");
  EXPECT_EQ(table.GetId("xml"), kXmlXmlNameId);
  EXPECT_EQ(table.GetId(""), -1);
  EXPECT_EQ(table.Count(), 5);
  EXPECT_EQ(table.GetName(-1), "");
  EXPECT_EQ(table.GetName(99), "");
  const int32_t item = table.GetId("item");
  EXPECT_EQ(item, 5);
  EXPECT_NE(table.GetId("Item"), item);
  EXPECT_EQ(table.GetId("item"), item);
  EXPECT_EQ(table.FindId("other"), -1);
  EXPECT_EQ(table.Count(), 7);
  EXPECT_EQ(IXmlNameTable::Hash("#text") % 4096, 808u);
}

TEST(XmlDom, ElementTextAndValue) {
  auto doc = Parse("<a/>");
  auto a = doc->GetDocumentElement();
  a->SetText("abc");
  EXPECT_EQ(a->GetText(), "abc");
  EXPECT_EQ(a->GetValueType(), 256);
  a->AppendText("x");
  EXPECT_EQ(a->GetText(), "x");  // children win over the value
  a->SetText("y");
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_EQ(a->GetText(), "y");
  a->SetValue(Value(42));
  EXPECT_EQ(a->GetValueType(), 3);
  EXPECT_EQ(a->GetValue(), Value(42));
  EXPECT_EQ(a->GetXml(), "<a>42</a>");

  auto b = Parse("<b>a<![CDATA[ b ]]></b>")->GetDocumentElement();
  b->InsertBefore(b->GetChildNodes()->GetItem(1)->CloneNode(false), nullptr);
  b->AsElement()->AppendText("");
  EXPECT_EQ(b->GetText(), "a b b");  // CDATA trimmed, empty texts skipped
  auto keep = Parse("<c><![CDATA[ b ]]><!-- c --></c>");
  keep->SetPreserveWhiteSpace(true);
  auto c = keep->GetDocumentElement();
  EXPECT_EQ(c->GetChildNodes()->GetItem(0)->GetText(), " b ");
  EXPECT_EQ(c->GetChildNodes()->GetItem(1)->GetText(), " c ");
  EXPECT_THROW(c->GetChildNodes()->GetItem(2), XmlError);
  EXPECT_EQ(MessageOf([&] { c->GetChildNodes()->GetItem(-1); }), "List index out of bounds");
}

TEST(XmlDom, SelectAndFind) {
  auto doc = Parse(
      "<r><item n='1'/><Item n='2'/><a><item id='Main'/><x id='Main' v='7'/><x id='main'/></a>"
      "<a><item/></a></r>");
  auto r = doc->GetDocumentElement();
  EXPECT_EQ(r->SelectSingleNode("item")->GetAttr("n"), "1");
  EXPECT_EQ(r->SelectSingleNode("Item")->GetAttr("n"), "2");
  EXPECT_EQ(r->SelectSingleNode("A/ITEM")->GetAttr("id"), "Main");  // path segments ignore case
  EXPECT_FALSE(r->SelectSingleNode("./item"));
  EXPECT_EQ(r->SelectSingleNode("a/x[@id=MAIN]")->GetAttr("v"), "7");
  EXPECT_EQ(r->SelectSingleNode("a/x[id=main]")->GetAttr("v"), "7");
  EXPECT_EQ(r->SelectSingleNode("a/x[nothing]"), r->SelectSingleNode("a"));
  EXPECT_FALSE(r->SelectSingleNode("a/x[=main]"));
  EXPECT_EQ(r->SelectSingleNode("a/x["), r->SelectSingleNode("a"));
  EXPECT_EQ(r->SelectSingleNode("a/item/../x")->GetAttr("v"), "7");
  EXPECT_FALSE(r->SelectSingleNode("a/missing/x"));
  EXPECT_EQ(r->SelectNodes("a")->GetCount(), 2);
  EXPECT_FALSE(r->SelectNodes("a/x"));
  auto all = r->SelectNodes("*");
  EXPECT_EQ(all.get(), r->GetChildNodes().get());  // the node's own live list
  EXPECT_EQ(r->SelectNodes("a/*")->GetCount(), 3);
  EXPECT_EQ(r->SelectSingleNode("a")->FindElementByAttrValue("x", "v", Value(7))->GetAttr("id"), "Main");
  EXPECT_FALSE(r->SelectSingleNode("a")->FindElementByAttrValue("x", "id", Value()));
}

TEST(XmlDom, ValuePaths) {
  auto doc = Parse("<r a='1'><b>x</b></r>");
  auto r = doc->GetDocumentElement();
  EXPECT_EQ(r->GetValueAt("@a"), Value("1"));
  EXPECT_EQ(r->GetValueAt("@none"), Value(""));
  EXPECT_EQ(r->GetValueAt("b"), Value("x"));
  EXPECT_EQ(r->GetValueAt("c"), Value(""));
  r->SetValueAt("a/b", Value(5));
  EXPECT_EQ(r->GetChildNodes()->GetItem(1)->GetNodeName(), "a/b");
  r->SetValueAt("@c", Value(true));
  EXPECT_EQ(r->GetAttrType("c"), 11);
  r->SetValueAt("b", Value(2.5));
  EXPECT_EQ(r->GetXml(), "<r a=\"1\" c=\"1\"><b>2.5</b><a/b>5</a/b></r>");
}

TEST(XmlDom, TypedAttributes) {
  auto doc = Parse("<r t='True' one='1' f='1,5' h='ff' bad='x' e='Two' d='2003-01-02T04-05-06'/>");
  auto r = doc->GetDocumentElement();
  EXPECT_TRUE(r->GetBoolAttr("t", false));
  EXPECT_TRUE(r->GetBoolAttr("one", false));
  EXPECT_TRUE(r->GetBoolAttr("missing", true));
  EXPECT_EQ(r->GetIntAttr("one", 0), 1);
  EXPECT_THROW(r->GetIntAttr("bad", 0), ConversionError);
  EXPECT_EQ(r->GetFloatAttr("f", 0), 1.5);
  EXPECT_EQ(r->GetHexAttr("h", 0), 255);
  EXPECT_THROW(r->GetHexAttr("bad", 0), ConversionError);
  EXPECT_EQ(r->GetDateTimeAttr("d", 0), EncodeDateTime({2003, 1, 2, 4, 5, 6}));
  EXPECT_EQ(r->GetAttrType("missing"), 256);

  r->SetHexAttr("h", -1, 4);
  EXPECT_EQ(r->GetAttr("h"), "FFFFFFFF");
  EXPECT_EQ(r->GetHexAttr("h", 0), -1);
  r->SetHexAttr("h", 10, 4);
  EXPECT_EQ(r->GetAttr("h"), "000A");
  r->SetBoolAttr("b", true);
  EXPECT_EQ(r->GetAttrType("b"), 11);
  EXPECT_EQ(r->GetAttr("b"), "-1");  // value coercion, not the writer's "1"
  r->SetFloatAttr("g", 0.25);
  EXPECT_EQ(r->GetFloatAttr("g", 0), 0.25);
  r->SetDateTimeAttr("d2", 1.5);
  EXPECT_EQ(r->GetDateTimeAttr("d2", 0), 1.5);

  const std::vector<std::string> list = {"one", "two"};
  EXPECT_EQ(r->GetEnumAttr("e", list, 0), 1);
  EXPECT_EQ(r->GetEnumAttr("missing", list, 7), 7);
  EXPECT_EQ(MessageOf([&] { r->GetEnumAttr("bad", list, 0); }),
            "Wrong value of attribute \"bad\" in element \"r\".\r\nValid values are:\r\none\r\ntwo");
  EXPECT_EQ(MessageOf([&] { r->NeedEnumAttr("missing", list); }),
            "Attribute \"missing\" not found");
  EXPECT_EQ(MessageOf([&] { r->NeedAttr("missing"); }), "Attribute \"missing\" not specified");
  EXPECT_EQ(MessageOf([&] { r->NeedChild("kid"); }), "Child element \"kid\" not found");
  r->RemoveAttr("t");
  EXPECT_FALSE(r->AttrExists("t"));
  EXPECT_EQ(r->GetAttrName(0), "one");  // later attributes moved down
  EXPECT_EQ(r->GetAttrNameId(1000), -1);
}

TEST(XmlDom, ChildTextHelpers) {
  auto doc = Parse("<r><a>1</a></r>");
  auto r = doc->GetDocumentElement();
  EXPECT_EQ(r->GetChildText("a", "d"), "1");
  EXPECT_EQ(r->GetChildText("b", "d"), "d");
  r->SetChildText("b", "2");
  r->SetChildText("a", "3");
  EXPECT_EQ(r->GetXml(), "<r><a>3</a><b>2</b></r>");
  EXPECT_EQ(r->EnsureChild("b").get(), r->NeedChild("b").get());
  r->EnsureChild("c");
  EXPECT_EQ(r->ChildCount(), 3);
}

TEST(XmlDom, CloneKeepsValuesAndAttributeOrder) {
  auto doc = Parse("<r z='1' a='2'><k>t</k></r>");
  auto r = doc->GetDocumentElement();
  r->SelectSingleNode("k")->SetValue(Value(3.5));
  auto deep = r->CloneNode(true);
  auto shallow = r->CloneNode(false);
  EXPECT_EQ(deep->GetXml(), r->GetXml());
  EXPECT_EQ(shallow->GetXml(), "<r z=\"1\" a=\"2\"/>");
  EXPECT_EQ(deep->SelectSingleNode("k")->GetValue(), Value(3.5));
  EXPECT_EQ(deep->GetParentNode(), nullptr);
}

TEST(XmlDom, ParentLinksAndOwnership) {
  auto doc = Parse("<r><a/></r>");
  auto r = doc->GetDocumentElement();
  RefPtr<IXmlNode> a = r->SelectSingleNode("a");
  EXPECT_EQ(a->GetParentNode(), r.get());
  EXPECT_EQ(a->GetOwnerDocument().get(), doc.get());
  EXPECT_EQ(r->RemoveChild(a.get()), 0);
  EXPECT_EQ(a->GetParentNode(), nullptr);
  EXPECT_FALSE(a->GetOwnerDocument());
  EXPECT_EQ(r->RemoveChild(a.get()), -1);
  // A cycle would make every writer recurse forever: refused.
  a->AppendChild(r);
  EXPECT_THROW(r->AppendChild(a), XmlError);
  EXPECT_THROW(r->AppendChild(r), XmlError);
  EXPECT_THROW(r->AppendChild(nullptr), XmlError);
  // A child list that outlives its owner no longer points to it.
  RefPtr<IXmlNodeList> kids;
  {
    auto lone = CreateXmlDoc("x", MakeRef<IXmlNameTable>());
    kids = lone->GetDocumentElement()->GetChildNodes();
    lone->GetDocumentElement()->AppendElement("y");
    lone->RemoveAllChildren();
  }
  EXPECT_EQ(kids->Owner(), nullptr);
  EXPECT_EQ(kids->GetItem(0)->GetParentNode(), nullptr);
}

TEST(XmlDom, ReplaceAndInsert) {
  auto doc = Parse("<r><a/><b/></r>");
  auto r = doc->GetDocumentElement();
  auto c = doc->CreateElement("c");
  EXPECT_EQ(c->GetParentNode(), nullptr);
  r->InsertBefore(c, r->SelectSingleNode("b").get());
  EXPECT_EQ(r->GetXml(), "<r><a/><c/><b/></r>");
  auto old = r->ReplaceChild(doc->CreateElement("d"), r->SelectSingleNode("a").get());
  EXPECT_EQ(old->GetNodeName(), "a");
  EXPECT_EQ(old->GetParentNode(), nullptr);
  EXPECT_FALSE(r->ReplaceChild(doc->CreateElement("e"), old.get()));
  r->InsertBefore(doc->CreateComment("n"), old.get());  // not a child: appended
  EXPECT_EQ(r->GetXml(), "<r><d/><c/><b/><!--n--></r>");
}

TEST(XmlDom, MovingBetweenNameTablesKeepsNames) {
  auto own = CreateXmlDoc({}, MakeRef<IXmlNameTable>());
  own->LoadXml("<zq9 attrq9='v'><innerq9/></zq9>");
  auto target = CreateXmlDoc("root");
  ASSERT_NE(own->GetNameTable().get(), target->GetNameTable().get());
  RefPtr<IXmlNode> moved = own->GetDocumentElement();
  own->RemoveAllChildren();
  target->GetDocumentElement()->AppendChild(moved);
  EXPECT_EQ(moved->GetNameTable().get(), target->GetNameTable().get());
  EXPECT_EQ(moved->GetNodeName(), "zq9");
  EXPECT_EQ(moved->GetAttrName(0), "attrq9");
  EXPECT_EQ(moved->SelectSingleNode("innerq9")->GetNodeName(), "innerq9");
  EXPECT_EQ(target->GetXml(), "<root><zq9 attrq9=\"v\"><innerq9/></zq9></root>");
}

TEST(XmlDom, BinaryTextOfElements) {
  auto doc = Parse("<r><![CDATA[old]]><keep/></r>");
  auto r = doc->GetDocumentElement()->AsElement();
  const uint8_t bytes[] = {0, 1, 2, 250, 251, 252, 253};
  r->ReplaceTextByBinary(bytes, sizeof bytes, 4);
  EXPECT_EQ(r->GetChildNodes()->GetCount(), 2);  // other children stay
  EXPECT_EQ(r->GetBinaryText(), std::vector<uint8_t>(bytes, bytes + sizeof bytes));
  r->ReplaceTextByCDATA("a]]>b");
  EXPECT_EQ(r->GetXml(), "<r><keep/><![CDATA[a]]]><![CDATA[]>b]]></r>");
}

}  // namespace
}  // namespace cadrelle

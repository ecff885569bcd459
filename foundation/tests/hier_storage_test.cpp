#include "foundation/storage/hier_storage.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/storage/storage_path.h"
#include "foundation/storage/streams.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

std::wstring TempFile(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"cadrelle-hier-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + name;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD n = 0;
  ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  ::CloseHandle(f);
}

std::string ReadBytes(const std::wstring& path) {
  auto s = TBufferedFileStream::Open(path);
  return s ? ReadRemainingBytes(*s) : std::string();
}

class HierStorage : public ::testing::Test {
 protected:
  void SetUp() override { ForgetStorageContainer(); }
  void TearDown() override {
    ForgetStorageContainer();
    for (const auto& f : files_) ::DeleteFileW(f.c_str());
  }
  std::wstring File(const wchar_t* name, const std::string& bytes) {
    files_.push_back(TempFile(name));
    WriteBytes(files_.back(), bytes);
    return files_.back();
  }
  std::vector<std::wstring> files_;
};

std::string RootText(const RefPtr<IHierStorage>& s) { return s ? s->ReadChildText("t").ToAnsi() : "<none>"; }

TEST_F(HierStorage, EncodingDecisions) {
  const std::string eAcute = WideToAnsi(L"\u00e9");
  // The test scripts pin the locale Wine derives the code page from (scripts/wine-env.sh).
  ASSERT_EQ(eAcute, "\xE9") << "the ANSI code page is " << ::GetACP() << ", not Western (1252)";
  struct Case { const char* bytes; const char* expected; };
  const Case cases[] = {
      {"<r><t>caf\xC3\xA9</t></r>", "caf\xE9"},                                              // UTF-8, no declaration
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><t>caf\xC3\xA9</t></r>", "caf\xE9"},    // case ignored
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><r><t>caf\xC3\xA9</t></r>", "caf\xC3\xA9"},
      {"<r><t>caf\xE9</t></r>", "caf\xE9"},  // not UTF-8 and undeclared: taken as ANSI, nothing lost
  };
  for (const auto& c : cases) {
    auto storage = OpenXMLFileStorage(File(L"enc.xml", c.bytes));
    EXPECT_EQ(RootText(storage), c.expected) << c.bytes;
  }
}

TEST_F(HierStorage, ADocumentWithoutRootElementIsALoadFailure) {
  const std::wstring empty = File(L"empty.xml", "<!-- only a comment -->");
  EXPECT_THROW(LoadXMLDocument(empty), XmlError);
  EXPECT_THROW(OpenXMLFileStorage(empty), XmlError);
  auto storage = CreateXMLStorage();
  EXPECT_FALSE(storage->LoadFromFile(empty));
  EXPECT_FALSE(storage->LoadFromString("   "));
  // A UTF-8 declaration over bytes that are not UTF-8 decodes to nothing: also a failure.
  EXPECT_FALSE(storage->LoadFromFile(File(L"bad.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xE9</r>")));
  EXPECT_EQ(LoadXMLDocument(TempFile(L"missing.xml")), nullptr);
  try {
    LoadXMLDocument(File(L"broken.xml", "<r><t></r>"));
    FAIL();
  } catch (const XmlError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open cadrelle-hier-", 0), 0u) << e.what();
  }
}

TEST_F(HierStorage, BinaryAndTextRoundTripsThroughFiles) {
  auto storage = NewXMLStorage("config");
  ASSERT_TRUE(storage);
  auto node = storage.Query<IHierStorage>();
  node->SetAttr("version", Value(3));
  node->AddChild("param")->SetAttr("name", Value("alpha"));
  node->WriteChildText("note", Value("text & <more>"));
  const std::wstring binary = TempFile(L"doc.bxml"), text = TempFile(L"doc.xml");
  files_ = {binary, text};
  ASSERT_TRUE(storage->SaveToFile(binary, true));
  ASSERT_TRUE(storage->SaveToFile(text, false));
  EXPECT_EQ(ReadBytes(binary).rfind(std::string("< binary-xml >\0", 15), 0), 0u);
  for (const auto& path : {binary, text}) {
    auto loaded = OpenXMLFileStorage(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "config");
    EXPECT_EQ(loaded->GetAttr("version", Value()).ToAnsi(), "3");
    EXPECT_EQ(loaded->GetChild("param", 0)->GetAttr("name", Value()).ToAnsi(), "alpha");
    EXPECT_EQ(loaded->ReadChildText("note").ToAnsi(), "text & <more>");
  }
  // Saving into the program's resources writes nothing and succeeds.
  EXPECT_TRUE(storage->SaveToFile(L"res:iniresource/x.ini", true));
}

TEST_F(HierStorage, DeclarationIsKeptAndTheTextIsUtf8) {
  auto storage = CreateXMLStorage();
  ASSERT_TRUE(storage->LoadFromString("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>caf\xE9</r>"));
  const std::wstring out = TempFile(L"decl.xml");
  files_.push_back(out);
  storage->SaveToFile(out, false);
  const std::string bytes = ReadBytes(out);
  EXPECT_NE(bytes.find("encoding=\"windows-1252\""), std::string::npos);
  EXPECT_NE(bytes.find("caf\xC3\xA9"), std::string::npos) << bytes;  // the Western code page is pinned
}

TEST_F(HierStorage, ByteOrderMarkBecomesATextNodeBeforeTheRoot) {
  auto storage = OpenXMLFileStorage(File(L"bom.xml", "\xEF\xBB\xBF<r><t>x</t></r>"));
  ASSERT_TRUE(storage);
  EXPECT_EQ(storage->GetName(), "r");
}

TEST_F(HierStorage, ChildListsAndTheirCache) {
  auto s = OpenXMLTextStorage("<r>text<param n='1'/><param n='2'/><other/></r>");
  EXPECT_EQ(s->GetChildCount("param"), 2);
  EXPECT_EQ(s->GetChild("param", 2), nullptr);
  EXPECT_EQ(s->GetChild("param", -1), nullptr);
  EXPECT_EQ(s->GetChildCount(""), 4);  // the text child counts too
  EXPECT_EQ(s->GetChildCount("not a name"), 0);
  EXPECT_EQ(s->GetChildCount("param"), 2);
  s->AddChild("param");
  EXPECT_EQ(s->GetChildCount("param"), 3);  // AddChild of the cached name drops the cache
  auto copy = OpenXMLTextStorage("<param n='copy'/>");
  EXPECT_TRUE(s->AppendStorageCopy(copy.get()));
  EXPECT_EQ(s->GetChildCount("param"), 3);  // still the cached snapshot
  EXPECT_EQ(s->GetChildCount("other"), 1);
  EXPECT_EQ(s->GetChildCount("param"), 4);  // asked afresh after another name
  EXPECT_TRUE(s->InsertStorageCopy(copy.get(), "other"));
  EXPECT_EQ(s->GetChild("", 3)->GetAttr("n", Value()).ToAnsi(), "copy");  // before "other"
  s->RemoveChild(s->SelectChild("other").get());
  EXPECT_EQ(s->SelectChild("other"), nullptr);
}

// Counting none makes no list, and the cache still answers as the list would have: an absent
// name's count is a snapshot of none until another name is asked, and a leaf's children are
// counted live.
TEST_F(HierStorage, CountsOfNoneAnswerAsTheirListsWould) {
  auto s = OpenXMLTextStorage("<r><other/></r>");
  auto copy = OpenXMLTextStorage("<param n='copy'/>");
  EXPECT_EQ(s->GetChildCount("param"), 0);
  EXPECT_TRUE(s->AppendStorageCopy(copy.get()));
  EXPECT_EQ(s->GetChildCount("param"), 0);  // still the snapshot of none
  EXPECT_EQ(s->GetChild("param", 0), nullptr);
  EXPECT_EQ(s->GetChildCount("other"), 1);
  EXPECT_EQ(s->GetChildCount("param"), 1);  // asked afresh after another name
  EXPECT_EQ(s->GetChild("param", 0)->GetAttr("n", Value()).ToAnsi(), "copy");
  auto leaf = s->GetChild("other", 0);
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf->GetChildCount(""), 0);
  EXPECT_EQ(leaf->GetChildCount("x"), 0);
  leaf->AddChild("x");
  EXPECT_EQ(leaf->GetChildCount(""), 1);
  EXPECT_EQ(leaf->GetChildCount("x"), 1);
  EXPECT_EQ(leaf->GetChild("", 0)->GetName(), "x");
}

// A walk hands out what the loop of GetChildCount and GetChild hands out, in its order, for
// every kind of list: a name's snapshot, the live list of every child, a cached list, none; and
// when a visit removes a child or adds one of the name.
TEST_F(HierStorage, VisitChildrenHandsOutWhatGetChildDoes) {
  enum class Change { None, RemoveFirstOther, RemoveNextSibling, AddOfTheName, KeepEach };
  struct Case { const char* xml; const char* name; Change change; bool cacheFirst; };
  const Case cases[] = {
      {"<r/>", "p", Change::None, false},
      {"<r/>", "", Change::None, false},
      {"<r><q n='1'/></r>", "p", Change::None, false},
      {"<r><p n='1'/><p n='2'/><p n='3'/></r>", "p", Change::None, false},
      {"<r>text<p n='1'/><q n='x'/><!--c--><p n='2'/><q n='y'/><p n='3'/></r>", "p", Change::None, false},
      {"<r>text<p n='1'/><q n='x'/><!--c--><p n='2'/><q n='y'/><p n='3'/></r>", "", Change::None, false},
      {"<r><P n='1'/><p n='2'/></r>", "p", Change::None, false},  // the name as written
      {"<r><p n='1'/></r>", "not a name", Change::None, false},
      {"<r><p n='1'/><p n='2'/><p n='3'/><p n='4'/><p n='5'/><p n='6'/><p n='7'/><p n='8'/><q/>"
       "<p n='9'/><p n='10'/></r>", "p", Change::None, false},  // more than a walk keeps on its stack
      {"<r><p n='1'/><q n='x'/><p n='2'/><q n='y'/><p n='3'/></r>", "p", Change::RemoveNextSibling, false},
      {"<r><p n='1'/><q n='x'/><p n='2'/><q n='y'/><p n='3'/></r>", "", Change::RemoveNextSibling, false},
      {"<r><p n='1'/><q n='x'/><p n='2'/><q n='y'/><p n='3'/></r>", "", Change::RemoveFirstOther, false},
      {"<r><p n='1'/><p n='2'/></r>", "p", Change::AddOfTheName, false},
      {"<r><p n='1'/><p n='2'/></r>", "", Change::AddOfTheName, false},
      {"<r><p n='1'/><p n='2'/></r>", "p", Change::None, true},  // the cached snapshot
      {"<r><p n='1'/><p n='2'/></r>", "", Change::None, true},   // the cached live list
      {"<r><p n='1'/><q n='x'/><p n='2'/></r>", "p", Change::KeepEach, false},
      {"<r><p n='1'/><q n='x'/><p n='2'/></r>", "", Change::KeepEach, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xml) + " name '" + c.name + "' change " + std::to_string(static_cast<int>(c.change)));
    // What a visit of one child does, to the parent it is a child of; its trace of the child.
    auto visitOne = [&](IHierStorage& parent, IHierStorage& child, std::vector<RefPtr<IHierStorage>>& kept) {
      const std::string seen = child.GetName() + child.GetAttr("n", Value()).ToAnsi();
      IXmlNode& parentNode = *dynamic_cast<IXMLNodeStorage&>(parent).GetNode();
      IXmlNode& node = *dynamic_cast<IXMLNodeStorage&>(child).GetNode();
      switch (c.change) {
        case Change::None: break;
        case Change::RemoveFirstOther:
          if (auto other = parentNode.SelectSingleNode("q")) parentNode.RemoveChild(other.get());
          break;
        case Change::RemoveNextSibling: {
          IXmlNodeList& list = *parentNode.ChildList();
          const int32_t at = list.IndexOf(&node);
          if (at + 1 < list.GetCount()) parentNode.RemoveChild(list[static_cast<std::size_t>(at + 1)]);
          break;
        }
        case Change::AddOfTheName:
          if (parentNode.ChildCount() < 4) parentNode.AppendElement("p")->SetAttr("n", "added");
          break;
        case Change::KeepEach: kept.push_back(RefPtr<IHierStorage>(&child)); break;
      }
      return seen;
    };
    auto byIndex = OpenXMLTextStorage(c.xml);
    auto walked = OpenXMLTextStorage(c.xml);
    if (c.cacheFirst) {  // counted, then a child added past the storage: the count's list still answers
      for (IHierStorage* storage : {byIndex.get(), walked.get()}) {
        storage->GetChildCount(c.name);
        dynamic_cast<IXMLNodeStorage&>(*storage).GetNode()->AppendElement("p")->SetAttr("n", "late");
      }
    }
    std::vector<std::string> expected, seen;
    std::vector<RefPtr<IHierStorage>> keptByIndex, keptWalked;
    const int count = byIndex->GetChildCount(c.name);
    for (int i = 0; i < count; ++i)
      if (RefPtr<IHierStorage> child = byIndex->GetChild(c.name, i))
        expected.push_back(visitOne(*byIndex, *child, keptByIndex));
    walked->VisitChildren(c.name, [&](IHierStorage& child) { seen.push_back(visitOne(*walked, child, keptWalked)); });
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(walked->GetXml().ToAnsi(), byIndex->GetXml().ToAnsi());
    // A storage a visit kept stays on its own child once the walk has moved on.
    ASSERT_EQ(keptWalked.size(), keptByIndex.size());
    for (std::size_t i = 0; i < keptWalked.size(); ++i)
      EXPECT_EQ(keptWalked[i]->GetXml().ToAnsi(), keptByIndex[i]->GetXml().ToAnsi()) << "kept storage " << i;
  }
}

// Walks nested in walks (a load's walk at every depth) each stand on their own children, and a
// second walk of the same storage hands out the same.
TEST_F(HierStorage, NestedWalksStandOnTheirOwnChildren) {
  auto s = OpenXMLTextStorage("<r><c n='1'><i n='a'/><i n='b'/></c><x/><c n='2'><i n='c'/></c></r>");
  for (int round = 0; round < 2; ++round) {
    std::string seen;
    s->VisitChildren("c", [&](IHierStorage& list) {
      seen += list.GetAttr("n", Value()).ToAnsi() + "(";
      list.VisitChildren("i", [&](IHierStorage& item) { seen += item.GetAttr("n", Value()).ToAnsi(); });
      seen += ")" + list.GetAttr("n", Value()).ToAnsi();
    });
    EXPECT_EQ(seen, "1(ab)12(c)2") << "round " << round;
  }
}

TEST_F(HierStorage, ContentIsXmlOrText) {
  auto s = OpenXMLTextStorage("<r><c>plain</c></r>");
  EXPECT_EQ(s->ReadChildContent("c").ToAnsi(), "plain");
  EXPECT_TRUE(s->ReadChildContent("none").IsEmpty());
  s->WriteChildContent("d", Value("<a x='1'/>"));
  EXPECT_EQ(s->SelectChild("d/a")->GetAttr("x", Value()).ToAnsi(), "1");
  EXPECT_EQ(s->ReadChildContent("d").ToAnsi(), "<a x=\"1\"/>");
  s->WriteChildContent("c", Value("other"));
  EXPECT_EQ(s->ReadChildText("c").ToAnsi(), "other");
  EXPECT_THROW(s->WriteContent(Value("<a><b></a>")), std::exception);
}

TEST_F(HierStorage, FindByPathLooksInTheContainerFirst) {
  auto s = OpenXMLTextStorage(
      "<root><items><item name='A'><sub name='x' v='in-container'/></item></items>"
      "<item name='a'><sub name='X' v='own'/></item><B/></root>");
  EXPECT_EQ(s->FindByPath("A/x", "items")->GetAttr("v", Value()).ToAnsi(), "in-container");
  EXPECT_EQ(s->FindByPath("a/X", "")->GetAttr("v", Value()).ToAnsi(), "own");
  EXPECT_EQ(s->FindByPath("b", "")->GetName(), "B");  // node names too, ignoring case
  EXPECT_EQ(s->FindByPath("b/", "")->GetName(), "B");  // a trailing "/" is ignored
  EXPECT_EQ(s->FindByPath("nope/x", "items"), nullptr);
  EXPECT_EQ(s->FindByPath("", "").get(), s.get());
}

TEST_F(HierStorage, DetachedStorageIsSafe) {
  auto s = CreateXMLStorage();
  EXPECT_EQ(s->GetName(), "");
  EXPECT_EQ(s->GetAttrCount(), 0);
  EXPECT_EQ(s->GetChildCount(""), 0);
  EXPECT_EQ(s->GetAttr("x", Value(5)).ToAnsi(), "5");
  s->RemoveAttr("x");
  EXPECT_THROW(s->AddChild("x"), XmlError);
  std::string text = "x";
  EXPECT_TRUE(s->SaveToString(text));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace cadrelle

// Loading and saving object trees: element rules, templates, difference saving, own storage
// files in a real configuration folder, partial loads and the cross-process file lock.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/lock/file_access_mutex.h"
#include "foundation/messages/declarations.h"
#include "foundation/storage/hier_storage.h"
#include "foundation/storage/storage_path.h"
#include "foundation/storage/streams.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "foundation/tests/bom_test_support.h"
#include "foundation/tests/test_support.h"
#include "support/objects/class_registry.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

using testing::EnsureObjectModelClasses;

// A control-like node: its own type and tag, as UI controls have.
class TTestControl : public TBOMObject {
 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "bomuicontrol";
    elementTag_ = "control";
  }
};

// A list whose content items are controls.
class TTestPanel : public TBOMObject {
 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "testpanel";
    elementTag_ = "panel";
    contentItemType_ = "bomuicontrol";
    contentItemTag_ = "control";
  }
};

// A node that links its structure from its own code, as model classes do.
class TTestRule : public TBOMObject {
 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "testrule";
    elementTag_ = "rule";
    SetTemplateByName("RuleTemplate");
  }
};

// A list of such nodes.
class TTestRules : public TBOMObject {
 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "testrules";
    elementTag_ = "rules";
    contentItemType_ = "testrule";
    contentItemTag_ = "rule";
  }
};

// A node that counts the nodes of its class alive: how many copies of a template's items a
// tree holds.
class TCountedNode : public TBOMObject {
 public:
  static inline int alive = 0;
  TCountedNode() { ++alive; }

 protected:
  ~TCountedNode() override { --alive; }
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "countednode";
  }
};

// A node whose attach is seen (its hook runs, as the model's hooks do) and that, as "fetcher",
// fetches its sibling "a" from its hook, as a trigger's agent reaches for its rule's action.
class TAttachSeenNode : public TBOMObject {
 public:
  static inline int attaches = 0;

 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "attachseen";
  }
  void SetOwner(IBOMObjectOwner* owner) override {
    TBOMObject::SetOwner(owner);
    ++attaches;
    if (GetName() == "fetcher") FindByPath("../a");
  }
};

// A node that attaches without its unmade children "a" (the center's rules do so with their
// templates' actions and triggers).
class TSparingNode : public TBOMObject {
 protected:
  void Initialize() override {
    TBOMObject::Initialize();
    typeName_ = "sparingnode";
  }
  void AttachChildren() override { AttachChildrenLeavingUnmade({"a"}); }
};

void RegisterTestClasses() {
  EnsureObjectModelClasses();
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterObjectClass(ClassRef<TTestControl>, "bomuicontrol");
    RegisterObjectClass(ClassRef<TTestPanel>, "testpanel");
    RegisterObjectClass(ClassRef<TTestRule>, "testrule");
    RegisterObjectClass(ClassRef<TTestRules>, "testrules");
    RegisterObjectClass(ClassRef<TBOMObject>, "writers");
    RegisterObjectClass(ClassRef<TCountedNode>, "countednode");
    RegisterObjectClass(ClassRef<TAttachSeenNode>, "attachseen");
    RegisterObjectClass(ClassRef<TSparingNode>, "sparingnode");
  });
}

RefPtr<IBOMObject> LoadFromText(std::string_view type, std::string_view xml) {
  RefPtr<IBOMObject> node = CreateBOMObject(type);
  RefPtr<IHierStorage> storage = OpenXMLTextStorage(xml);
  node.Query<IPersistObject>()->Load(storage.get());
  return node;
}

// The XML text a node saves into a fresh element named after its tag.
std::string SavedText(IBOMObject* node) {
  auto persist = RefPtr<IBOMObject>(node).Query<IBOMPersistObject>();
  RefPtr<IXMLStorage> document = NewXMLStorage(persist->GetElementTag());
  persist->Save(document.Query<IHierStorage>().get());
  std::string text;
  document->SaveToString(text);
  return text;
}

std::string ReadFileText(const std::wstring& path) {
  auto stream = TBufferedFileStream::Open(path);
  return stream ? ReadRemainingBytes(*stream) : std::string();
}

void WriteFileText(const std::wstring& path, std::string_view text) {
  test::Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

class Persistence : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    ReleaseTemplateSet();
    ForgetStorageContainer();
    savedFolder_ = ConfigFolder();
    SetConfigFolder(folder_.path());
  }
  void TearDown() override {
    ForgetStorageContainer();
    ReleaseTemplateSet();
    SetConfigFolder(savedFolder_);
  }
  // Loads a template library from text; it becomes the process's template set.
  RefPtr<IBOMObject> LoadTemplates(std::string_view content) {
    return LoadFromText("Templates", "<Templates><content>" + std::string(content) +
                                         "</content></Templates>");
  }
  std::wstring File(const wchar_t* name) const { return folder_.path() + name; }

  test::ScratchFolder folder_;
  std::wstring savedFolder_;
};

// ------------------------------------------------------------------------- element rules

TEST_F(Persistence, ElementAttributesBecomeParamsAndStructure) {
  auto root = LoadFromText("object", R"(<object name="root">
      <object name="Box" type="object" Width="12" persistable="0" condition="x" />
      <object name="Skipped" type="nosuchtype" />
      <object name="After" Blank="-UNASSIGNED-">
        <params><param name="Hidden" persistable="0">h</param><param name="Kept">k</param></params>
      </object>
    </object>)");
  auto box = root->FindByPath("Box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetParamDef("Width", Value()).ToAnsi(), "12");
  EXPECT_EQ(box->GetParamFlags("Width"), kParamPersistable | kParamAttribute);
  EXPECT_FALSE(box.Query<IBOMPersistObject>()->IsPersistable());
  EXPECT_FALSE(box->HasParam("persistable"));
  EXPECT_FALSE(box->HasParam("condition"));
  EXPECT_FALSE(root->FindByPath("Skipped"));  // unregistered type skipped, next sibling loads

  auto after = root->FindByPath("After");
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->HasParam("Blank"));
  EXPECT_TRUE(after->GetParamDef("Blank", Value("x")).IsEmpty());
  EXPECT_EQ(after->GetParamFlags("Hidden"), 0);
  EXPECT_EQ(after->GetParamFlags("Kept"), kParamPersistable);
  const std::string saved = SavedText(after.get());
  EXPECT_FALSE(Contains(saved, "Hidden"));
  EXPECT_TRUE(Contains(saved, R"(<param name="Kept">k</param>)"));
}

TEST_F(Persistence, RemoveMarkerReplacesAnExistingChild) {
  auto root = CreateBOMObject("object", "root");
  auto old = CreateBOMObject("writers", "writers");
  old->AddParam("Old", Value("1"), kParamPersistable);
  root->GetChildren()->Add(old);
  RefPtr<IHierStorage> storage =
      OpenXMLTextStorage(R"(<object><writers type="-remove-"/><writers New="2"/></object>)");
  root.Query<IPersistObject>()->Load(storage.get());
  auto now = root->FindByPath("writers");
  ASSERT_TRUE(now);
  EXPECT_NE(now.get(), old.get());
  EXPECT_FALSE(now->HasParam("Old"));
  EXPECT_EQ(now->GetParamDef("New", Value()).ToAnsi(), "2");
  EXPECT_EQ(root->GetChildren()->Count(), 1);
}

TEST_F(Persistence, ContentItemsTakeTheListsItemType) {
  auto panel = LoadFromText("testpanel", R"(<panel><content>
      <control name="a"/><control name="b" type="object"/><control name="c" type="BOMOBJECT"/>
      <control/><control/><other name="ignored"/>
    </content></panel>)");
  RefPtr<IBOMCollection> items = panel->GetContent();
  ASSERT_EQ(items->Count(), 4);  // the second unnamed item is not kept
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items->GetItemI(i)->GetTypeName(), "bomuicontrol");
  // Saved back: a name or type equal to the element tag is not repeated.
  panel->SetParam("name", Value("panel"));
  const std::string saved = SavedText(panel.get());
  EXPECT_TRUE(Contains(saved, R"(<panel type="testpanel"><content><control name="a" type="bomuicontrol"/>)")) << saved;
}

TEST_F(Persistence, BadPersistableTextPassesOutOfLoad) {
  EXPECT_THROW(LoadFromText("object", R"(<object><object name="x" persistable="maybe"/></object>)"),
               ConversionError);
}

// ---------------------------------------------------------------------------- templates

TEST_F(Persistence, TemplatesGiveStructureAndSavesKeepOnlyTheDifference) {
  auto library = LoadTemplates(R"(
      <object name="RuleTemplate" Caption="none" Enabled="-1">
        <params><param name="Secret" persistable="0">s</param></params>
        <conditions type="object"><object name="c1" Text="*"/></conditions>
        <content><object name="t1" Kind="1"/></content>
      </object>)");
  auto templ = FindTemplate("ruletemplate");
  ASSERT_TRUE(templ);
  templ->AddParam("Local", Value("L"), kParamPersistable | kParamNotInherited);

  auto rule = CreateBOMObject("testrule", "R1");
  EXPECT_EQ(rule->GetParamDef("Caption", Value()).ToAnsi(), "none");
  EXPECT_FALSE(rule->HasParam("Local"));  // not inherited
  EXPECT_EQ(rule->GetParamFlags("Secret"), 0);
  ASSERT_TRUE(rule->FindByPath("conditions/c1"));
  EXPECT_EQ(rule->FindByPath("conditions/c1")->GetParamDef("Text", Value()).ToAnsi(), "*");
  ASSERT_TRUE(rule->FindByPath("t1"));
  EXPECT_NE(rule->FindByPath("t1").get(), templ->FindByPath("t1").get());

  // Unchanged: no param, no child element, no content element.
  EXPECT_EQ(SavedText(rule.get()), R"(<rule name="R1" type="testrule"/>)");

  rule->SetParam("Caption", Value("Notepad"));
  rule->FindByPath("conditions/c1")->SetParam("Text", Value("*.txt"));
  rule->GetContent()->Add(CreateBOMObject("object", "t2"));
  const std::string saved = SavedText(rule.get());
  EXPECT_TRUE(Contains(saved, R"(Caption="Notepad")")) << saved;
  EXPECT_FALSE(Contains(saved, "Enabled")) << saved;
  EXPECT_TRUE(Contains(saved, R"(<object name="conditions"><object name="c1" Text="*.txt"/></object>)"))
      << saved;
  EXPECT_TRUE(Contains(saved, R"(<content><object name="t2"/></content>)")) << saved;

  // Loaded again, the difference is laid over the template.
  auto again = LoadFromText("testrule", saved);
  EXPECT_EQ(again->GetParamDef("Caption", Value()).ToAnsi(), "Notepad");
  EXPECT_EQ(again->GetParamDef("Enabled", Value()).ToAnsi(), "-1");
  EXPECT_EQ(again->FindByPath("conditions/c1")->GetParamDef("Text", Value()).ToAnsi(), "*.txt");
  EXPECT_TRUE(again->FindByPath("t1"));
  EXPECT_TRUE(again->FindByPath("t2"));
}

// A template's copy of a node was made with the node's structure as it was then; what a later
// document added to that structure (the configuration program's display params) is no
// difference when the node still holds it: it is not written, and the node loads to it again.
TEST_F(Persistence, WhatTheNodesOwnStructureGivesIsNoDifference) {
  auto library = LoadTemplates(R"(
      <object name="RuleTemplate" Caption="none"><conditions type="object"/></object>
      <object name="Holder" type="testrules"><content><rule name="r"/></content></object>)");
  auto structure = FindTemplate("RuleTemplate");
  ASSERT_TRUE(structure && structure->FindByPath("conditions"));
  structure->AddParam("Icon", Value("shown"), kParamPersistable | kParamAttribute);
  structure->AddParam("Note", Value(""), kParamPersistable | kParamAttribute);
  // A child takes its params from its owner's structure.
  structure->FindByPath("conditions")->AddParam("Panel", Value("list"), kParamPersistable | kParamAttribute);
  ASSERT_TRUE(FindTemplate("Holder") && FindTemplate("Holder")->FindByPath("r"));
  ASSERT_FALSE(FindTemplate("Holder")->FindByPath("r")->HasParam("Icon"));

  const struct {
    const char* what;
    const char* icon;  // null: left as the structure gives it
    const char* note;
    const char* panel;
    std::vector<std::string> written, notWritten;
  } cases[] = {
      {"as the structure gives them", nullptr, nullptr, nullptr, {}, {"Icon", "Note", "Panel"}},
      {"changed", "other", "mine", "own", {R"(Icon="other")", R"(Note="mine")", R"(Panel="own")"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto holder = LoadFromText("testrules", R"(<rules name="h" template="Holder"/>)");
    holder.Query<IBOMObjectSlave>()->Attach(nullptr);  // owners are known to attached nodes
    RefPtr<IBOMObject> rule = holder->FindByPath("r");
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->GetParamDef("Icon", Value()).ToAnsi(), "shown");
    if (c.icon) rule->SetParam("Icon", Value(c.icon));
    if (c.note) rule->SetParam("Note", Value(c.note));
    ASSERT_TRUE(rule->FindByPath("conditions"));
    EXPECT_EQ(rule->FindByPath("conditions")->GetParamDef("Panel", Value()).ToAnsi(), "list");
    if (c.panel) rule->FindByPath("conditions")->SetParam("Panel", Value(c.panel));
    const std::string saved = SavedText(holder.get());
    for (const std::string& part : c.written) EXPECT_TRUE(Contains(saved, part)) << saved;
    for (const std::string& part : c.notWritten) EXPECT_FALSE(Contains(saved, part)) << saved;
    auto again = LoadFromText("testrules", saved);
    ASSERT_TRUE(again->FindByPath("r"));
    EXPECT_EQ(again->FindByPath("r")->GetParamDef("Icon", Value()).ToAnsi(), c.icon ? c.icon : "shown");
    EXPECT_EQ(again->FindByPath("r")->GetParamDef("Note", Value()).ToAnsi(), c.note ? c.note : "");
    EXPECT_EQ(again->FindByPath("r/conditions")->GetParamDef("Panel", Value()).ToAnsi(), c.panel ? c.panel : "list");
  }
}

// A loaded node and a copy made from a template keep exactly their params (a thousand loaded
// rules held almost twice the param records they used), and still take more afterwards.
TEST_F(Persistence, LoadedAndDerivedNodesKeepNoSpareParamRecords) {
  auto library = LoadTemplates(R"(
      <object name="Wide" A="1" B="2" C="3" D="4" E="5">
        <conditions type="object"><object name="c1" Text="*" Kind="1" Mode="2"/></conditions>
      </object>)");
  auto loaded = LoadFromText("object", R"(<object name="R" template="Wide" F="6" G="7" H="8">
      <conditions><object name="c1" Text="x"/></conditions>
      <content><object name="own" X="1" Y="2" Z="3"/></content></object>)");
  auto derived = FindTemplate("Wide")->CreateDerived("copy of ");
  ASSERT_TRUE(loaded && derived);
  std::vector<std::string> spare;
  std::function<void(IBOMObject&)> check = [&](IBOMObject& node) {
    if (const auto* bom = InterfaceCast<TBOMObject>(&node); bom && bom->Params().Capacity() != static_cast<std::size_t>(bom->Params().GetCount()))
      spare.push_back(node.GetPath() + " " + std::to_string(bom->Params().Capacity()) + "/" + std::to_string(bom->Params().GetCount()));
    for (const RefPtr<IBOMCollection>& list : {node.GetChildren(), node.GetContent()})
      for (int i = 0; list && i < list->Count(); ++i) check(*list->GetItemI(i));
  };
  check(*loaded);
  check(*derived);
  EXPECT_EQ(spare, std::vector<std::string>{});
  EXPECT_EQ(loaded->GetParamDef("G", Value()).ToAnsi(), "7");
  EXPECT_EQ(loaded->FindByPath("conditions/c1")->GetParamDef("Mode", Value()).ToAnsi(), "2");
  loaded->AddParam("Later", Value("8"), kParamPersistable);
  EXPECT_EQ(loaded->GetParamDef("Later", Value()).ToAnsi(), "8");
  EXPECT_EQ(derived->GetParamDef("E", Value()).ToAnsi(), "5");
}

// Two nodes hold the very same param records.
bool ShareParams(IBOMObject* a, IBOMObject* b) {
  const auto* x = InterfaceCast<TBOMObject>(a);
  const auto* y = InterfaceCast<TBOMObject>(b);
  return x && y && x->Params().GetCount() > 0 && &x->Params()[0] == &y->Params()[0];
}

// A template's copies hold its param records until one of them is written (a thousand rules
// of one template held a thousand copies of the same records): a write, to a copy or to the
// template, reaches only the node written, and a copy's saved difference is what it was.
TEST_F(Persistence, TemplateCopiesShareParamsUntilOneIsWritten) {
  auto library = LoadTemplates(R"(
      <object name="RuleTemplate" Caption="none" Enabled="-1">
        <conditions type="object"><object name="c1" Text="*" Kind="1"/><object name="c2" Text="?"/></conditions>
      </object>)");
  auto list = LoadFromText("testrules", R"(<rules name="list"><content><rule name="R1"/>
      <rule name="R2"><object name="conditions"><object name="c2" Text="own"/></object></rule>
      </content></rules>)");
  auto templ = FindTemplate("RuleTemplate");
  ASSERT_TRUE(templ && list->FindByPath("R1/conditions/c1") && list->FindByPath("R2/conditions/c2"));
  auto node = [&](std::string_view path) { return list->FindByPath(path); };
  const RefPtr<IBOMObject> templC1 = templ->FindByPath("conditions/c1");
  const RefPtr<IBOMObject> templC2 = templ->FindByPath("conditions/c2");
  EXPECT_TRUE(ShareParams(node("R1/conditions/c1").get(), templC1.get()));
  EXPECT_TRUE(ShareParams(node("R2/conditions/c1").get(), templC1.get()));
  EXPECT_TRUE(ShareParams(node("R1/conditions").get(), templ->FindByPath("conditions").get()));
  EXPECT_TRUE(ShareParams(node("R1/conditions/c2").get(), templC2.get()));
  // What the document wrote is the node's own.
  EXPECT_FALSE(ShareParams(node("R2/conditions/c2").get(), templC2.get()));
  EXPECT_EQ(templC2->GetParamDef("Text", Value()).ToAnsi(), "?");

  node("R1/conditions/c1")->SetParam("Text", Value("*.txt"));
  EXPECT_EQ(node("R1/conditions/c1")->GetParamDef("Text", Value()).ToAnsi(), "*.txt");
  EXPECT_EQ(templC1->GetParamDef("Text", Value()).ToAnsi(), "*");
  EXPECT_EQ(node("R2/conditions/c1")->GetParamDef("Text", Value()).ToAnsi(), "*");
  EXPECT_FALSE(ShareParams(node("R1/conditions/c1").get(), templC1.get()));
  EXPECT_TRUE(ShareParams(node("R2/conditions/c1").get(), templC1.get()));

  // The template's own write leaves the copies made before it as they were made.
  templC1->SetParam("Kind", Value("2"));
  EXPECT_EQ(node("R2/conditions/c1")->GetParamDef("Kind", Value()).ToAnsi(), "1");
  EXPECT_EQ(node("R1/conditions/c1")->GetParamDef("Kind", Value()).ToAnsi(), "1");
  EXPECT_FALSE(ShareParams(node("R2/conditions/c1").get(), templC1.get()));
  EXPECT_EQ(templC1->GetParamDef("Kind", Value()).ToAnsi(), "2");
  // A copy made after it takes the template as it is now, shared again.
  auto later = CreateBOMObject("testrule", "R3");
  EXPECT_EQ(later->FindByPath("conditions/c1")->GetParamDef("Kind", Value()).ToAnsi(), "2");
  EXPECT_TRUE(ShareParams(later->FindByPath("conditions/c1").get(), templC1.get()));

  // R1 differs only where it was written; R2 only where its document wrote.
  templC1->SetParam("Kind", Value("1"));
  const std::string saved = SavedText(list.get());
  EXPECT_TRUE(Contains(saved, R"(<rule name="R1" type="testrule"><object name="conditions"><object name="c1" Text="*.txt"/></object></rule>)"))
      << saved;
  EXPECT_TRUE(Contains(saved, R"(<rule name="R2" type="testrule"><object name="conditions"><object name="c2" Text="own"/></object></rule>)"))
      << saved;
}

// A node's params as they read: each record's name, value text, value kind and flags, in order.
std::vector<std::string> ParamRecords(IBOMObject* node) {
  std::vector<std::string> records;
  const auto* bom = InterfaceCast<TBOMObject>(node);
  for (int i = 0; bom && i < bom->Params().GetCount(); ++i) {
    const TBOMParam& p = bom->Params()[i];
    records.push_back(p.Name + "=" + p.Value.ToAnsi() + " kind " + std::to_string(p.Value.code()) +
                      " flags " + std::to_string(p.Flags));
  }
  return records;
}

// A plain copy takes its template's records whole instead of being given each param, but only
// where being given each would have come out the same: every copy reads, and is flagged, as a
// node of its class named as the copy and given each inherited param by AddParam (its hooks
// run; "Changed" sets Modified) reads.
TEST_F(Persistence, PlainCopiesTakeTheirTemplatesRecordsOnlyWhereGivingEachIsTheSame) {
  auto library = LoadTemplates(R"(
      <object name="Plain" Text="*" Kind="1"><params><param name="Note">n</param></params></object>
      <object name="Secret" Text="*"/>
      <object name="Dirty" Text="*" Changed="-1"/>
      <object name="Counted" type="countednode" Text="*"/>)");
  FindTemplate("Secret")->AddParam("Key", Value("k"), kParamNotInherited | kParamPersistable);
  const struct {
    const char* templateName;
    const char* prefix;
    bool shared;  // holds the template's very records
  } cases[] = {
      {"Plain", "", true},
      {"Secret", "", false},        // a param not inherited
      {"Dirty", "", true},          // the same records, but Modified as given
      {"Plain", "copy of ", false},  // another name
      {"Counted", "", true},        // a class of its own: given each, then shared as the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.templateName) + " " + c.prefix);
    const RefPtr<IBOMObject> templ = FindTemplate(c.templateName);
    ASSERT_TRUE(templ);
    const RefPtr<IBOMObject> copy = templ->CreateDerived(c.prefix);
    RefPtr<IBOMObject> given = CreateBOMObject(templ->GetTypeName(), c.prefix + templ->GetName());
    ASSERT_TRUE(copy && given);
    const auto* source = InterfaceCast<TBOMObject>(templ.get());
    for (int i = 0; i < source->Params().GetCount(); ++i) {
      const TBOMParam& p = source->Params()[i];
      if (p.Name != "name" && !(p.Flags & kParamNotInherited)) given->AddParam(p.Name, p.Value, p.Flags);
    }
    EXPECT_EQ(ParamRecords(copy.get()), ParamRecords(given.get()));
    EXPECT_EQ(copy->GetName(), given->GetName());
    EXPECT_EQ(copy->IsModified(), given->IsModified());
    EXPECT_EQ(ShareParams(copy.get(), templ.get()), c.shared);
    // The copy's write stays its own.
    copy->SetParam("Text", Value("own"));
    EXPECT_EQ(templ->GetParamDef("Text", Value()).ToAnsi(), "*");
    EXPECT_EQ(templ->CreateDerived(c.prefix)->GetParamDef("Text", Value()).ToAnsi(), "*");
  }
}

// A node loaded from a template holds the template's items it never named unmade: no copy
// exists until something fetches the item, and every kind of fetch hands out a copy (never the
// template's own item) made as a copy made at the load would have been.
TEST_F(Persistence, TemplateItemsAreCopiedWhenFirstFetched) {
  auto library = LoadTemplates(R"(
      <object name="Base" Caption="base">
        <content><object name="a" type="countednode" Text="A"/><object name="b" type="countednode" Text="B"/></content>
      </object>)");
  const RefPtr<IBOMObject> templateA = FindTemplate("Base")->FindByPath("a");
  ASSERT_TRUE(templateA);
  const int templates = TCountedNode::alive;

  using Fetch = std::function<RefPtr<IBOMObject>(RefPtr<IBOMObject>& node)>;
  const struct {
    const char* kind;
    const char* document;
    Fetch fetch;  // the copy of "a" it hands out, or null for a fetch that hands out none
    int made;     // copies alive afterwards
    const char* text;
  } cases[] = {
      {"by position", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) { return n->GetContent()->GetItemI(0); }, 1, "A"},
      {"by a position key", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) { return n->GetContent()->GetItem(Value(int32_t{0})); }, 1, "A"},
      {"by a name key", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) { return n->GetContent()->GetItem(Value("A")); }, 1, "A"},
      {"by name", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) { return n->GetContent()->GetItemByName("a"); }, 1, "A"},
      {"by path", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) { return n->FindByPath("a"); }, 1, "A"},
      {"by type", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) { return n->GetContent()->FindByType("object"); }, 1, "A"},
      {"a sort", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) {
         std::vector<IBOMObject*> compared;
         n->GetContent()->Sort([&](IBOMObject* x, IBOMObject* y) {
           compared.push_back(x);
           compared.push_back(y);
           return x->GetName().compare(y->GetName());
         });
         for (IBOMObject* seen : compared)
           if (seen == FindTemplate("Base")->FindByPath(seen->GetName()).get()) return RefPtr<IBOMObject>();
         return n->GetContent()->GetItemI(0);
       },
       2, "A"},
      {"a broadcast", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) {
         n->BroadcastEvent(1, 0, nullptr);
         return n->GetContent()->GetItemI(0);
       },
       2, "A"},
      {"an attach", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) {
         n.Query<IBOMObjectSlave>()->Attach(nullptr);
         RefPtr<IBOMObject> a = n->GetContent()->GetItemI(0);
         return a && a->IsAttached() && n->GetContent()->GetItemI(1)->IsAttached() ? a : nullptr;
       },
       2, "A"},
      {"a save", R"(<object name="n" template="Base"/>)",
       [](RefPtr<IBOMObject>& n) {
         EXPECT_EQ(SavedText(n.get()), R"(<object template="Base" name="n"/>)");
         return n->GetContent()->GetItemI(0);
       },
       2, "A"},
      {"a load naming it", R"(<object name="n" template="Base"><content><object name="a" Text="own"/></content></object>)",
       [](RefPtr<IBOMObject>& n) { return n->GetContent()->GetItemI(0); }, 1, "own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    RefPtr<IBOMObject> node = LoadFromText("object", c.document);
    ASSERT_TRUE(node && node->GetContent());
    const int before = TCountedNode::alive - templates;
    // Count, names and order come from the entries; none of them makes a copy.
    EXPECT_EQ(node->GetContent()->Count(), 2);
    EXPECT_EQ(node->GetContent()->IndexOf("b"), 1);
    EXPECT_EQ(node->GetParamDef("Caption", Value()).ToAnsi(), "base");
    EXPECT_EQ(TCountedNode::alive - templates, before);
    RefPtr<IBOMObject> a = c.fetch(node);
    ASSERT_TRUE(a);
    EXPECT_NE(a.get(), templateA.get());
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(a->GetParamDef("Text", Value()).ToAnsi(), c.text);
    EXPECT_EQ(TCountedNode::alive - templates, c.made);
    // The copy, once made, is the item from then on, and a write reaches only it.
    EXPECT_EQ(node->FindByPath("a").get(), a.get());
    a->SetParam("Text", Value("written"));
    EXPECT_EQ(templateA->GetParamDef("Text", Value()).ToAnsi(), "A");
    if (node->IsAttached()) node.Query<IBOMObjectSlave>()->Detach();
  }
  EXPECT_EQ(TCountedNode::alive, templates);
}

// What a thousand rules of one template hold: their own nodes, and for every item they never
// named an entry, not a copy. A copy made later is what a copy made at the load would have been,
// with each template that named the item applied in order.
TEST_F(Persistence, ItemsNeverAskedForHoldNoCopy) {
  auto library = LoadTemplates(R"(
      <object name="RuleTemplate" Caption="none">
        <conditions type="countednode"><object name="c1" type="countednode" Text="*" Kind="1"/></conditions>
        <actions type="countednode"><object name="act" type="countednode" Mode="tray"/></actions>
      </object>
      <object name="Narrow">
        <conditions type="countednode"><object name="c1" type="countednode" Text="narrow"/></conditions>
      </object>)");
  const int templates = TCountedNode::alive;
  std::string xml = R"(<rules name="list"><content>)";
  for (int i = 0; i < 1000; ++i)
    xml += "<rule name=\"R" + std::to_string(i) + "\" template=\"Narrow\" Caption=\"" + std::to_string(i) + "\"/>";
  auto list = LoadFromText("testrules", xml + "</content></rules>");
  ASSERT_EQ(list->GetContent()->Count(), 1000);
  RefPtr<IBOMObject> last = list->GetContent()->GetItemByName("R999");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetParamDef("Caption", Value()).ToAnsi(), "999");
  EXPECT_EQ(last->GetChildren()->Count(), 2);
  EXPECT_EQ(last->GetChildren()->IndexOf("actions"), 1);
  EXPECT_EQ(TCountedNode::alive, templates);

  // The structure's conditions, then the stored template's laid over them; the other rules
  // still hold nothing.
  RefPtr<IBOMObject> c1 = last->FindByPath("conditions/c1");
  ASSERT_TRUE(c1);
  EXPECT_EQ(c1->GetParamDef("Text", Value()).ToAnsi(), "narrow");
  EXPECT_EQ(c1->GetParamDef("Kind", Value()).ToAnsi(), "1");
  EXPECT_EQ(TCountedNode::alive, templates + 2);
  // The same difference as a rule made whole at its load writes.
  EXPECT_EQ(SavedText(last.get()),
            R"(<rule template="Narrow" name="R999" type="testrule" Caption="999">)"
            R"(<object name="conditions" type="countednode"><object name="c1" type="countednode" Kind="1"/></object>)"
            R"(<object name="actions" type="countednode"><object name="act" type="countednode" Mode="tray"/></object></rule>)");
  EXPECT_EQ(TCountedNode::alive, templates + 4);
  list.reset();
  last.reset();
  c1.reset();
  EXPECT_EQ(TCountedNode::alive, templates);
}

// A node that attaches without some of its unmade items still hands out only attached items:
// each copy is attached as it is made, whatever fetches it, and one that a sibling's hook made
// after the attach passed it is attached too. A detached node's copies stay detached.
TEST_F(Persistence, CopiesOfItemsLeftUnmadeAtAttachAreAttachedAsTheyAreMade) {
  auto library = LoadTemplates(R"(
      <object name="Spared">
        <object name="a" type="attachseen"><content><object name="x" type="attachseen"/></content></object>
        <object name="b" type="attachseen"/>
      </object>
      <object name="Fetched"><object name="a" type="attachseen"/><object name="fetcher" type="attachseen"/></object>)");
  const auto load = [](const char* templateName) {
    return LoadFromText("sparingnode", std::string(R"(<object name="n" template=")") + templateName + R"("/>)");
  };
  const auto attached = [](const RefPtr<IBOMObject>& node) { return node && node->IsAttached(); };

  RefPtr<IBOMObject> node = load("Spared");
  TAttachSeenNode::attaches = 0;
  node.Query<IBOMObjectSlave>()->Attach(nullptr);
  auto* children = InterfaceCast<TBOMSimpleCollection>(node->GetChildren().get());
  ASSERT_TRUE(children && node->IsAttached());
  EXPECT_EQ(children->Count(), 2);
  EXPECT_FALSE(children->MadeItemAt(0)) << "attach made the item it was to leave";
  EXPECT_TRUE(attached(children->MadeItemAt(1)));
  EXPECT_EQ(TAttachSeenNode::attaches, 1);
  // Any fetch makes it attached, with its own items, each hook run once.
  const RefPtr<IBOMObject> x = node->FindByPath("a/x");
  EXPECT_TRUE(attached(x));
  EXPECT_TRUE(attached(node->FindByPath("a")));
  EXPECT_EQ(x->GetPath(), "/a/x");
  EXPECT_EQ(TAttachSeenNode::attaches, 3);
  node.Query<IBOMObjectSlave>()->Detach();
  EXPECT_FALSE(attached(x));

  // Detached again, a node's copies are made detached.
  node = load("Spared");
  node.Query<IBOMObjectSlave>()->Attach(nullptr);
  node.Query<IBOMObjectSlave>()->Detach();
  EXPECT_FALSE(node->FindByPath("a")->IsAttached());

  // The item the walk passed and a later sibling's hook fetched.
  node = load("Fetched");
  TAttachSeenNode::attaches = 0;
  node.Query<IBOMObjectSlave>()->Attach(nullptr);
  ASSERT_TRUE(node->IsAttached());
  EXPECT_TRUE(attached(node->FindByPath("a")));
  EXPECT_EQ(TAttachSeenNode::attaches, 2);
  node.Query<IBOMObjectSlave>()->Detach();
}

// Templates are read from anywhere: a library's templates made from other templates hold their
// copies made at its load, as they were then, whatever a later write to the templates.
TEST_F(Persistence, LibraryTemplatesHoldTheirCopiesFromTheLoad) {
  auto library = LoadTemplates(R"(
      <object name="A"><content><object name="x" type="countednode" V="1"/></content></object>
      <object name="B" template="A"/>)");
  auto b = FindTemplate("B");
  ASSERT_TRUE(b && b->GetContent());
  const int alive = TCountedNode::alive;
  EXPECT_EQ(alive, 2);
  FindTemplate("A")->FindByPath("x")->SetParam("V", Value("2"));
  ASSERT_TRUE(b->FindByPath("x"));
  EXPECT_EQ(b->FindByPath("x")->GetParamDef("V", Value()).ToAnsi(), "1");
  EXPECT_EQ(TCountedNode::alive, alive);
}

TEST_F(Persistence, StoredTemplateIsNamedAgainWhenSaved) {
  LoadTemplates(R"(<object name="Base" Colour="red" Size="3"/>)");
  auto node = LoadFromText("object", R"(<object name="n" template="Base" Size="4"/>)");
  EXPECT_EQ(node->GetParamDef("Colour", Value()).ToAnsi(), "red");
  const std::string saved = SavedText(node.get());
  EXPECT_TRUE(Contains(saved, R"(template="Base")")) << saved;
  EXPECT_FALSE(Contains(saved, "Colour")) << saved;
  auto again = LoadFromText("object", saved);
  EXPECT_EQ(again->GetParamDef("Colour", Value()).ToAnsi(), "red");
  EXPECT_EQ(again->GetParamDef("Size", Value()).ToAnsi(), "4");
}

TEST_F(Persistence, FirstLibraryFixesTheTemplateSet) {
  auto first = LoadTemplates(R"(<object name="A" v="1"/>)");
  auto second = LoadFromText("Templates",
                             R"(<Templates><content><object name="B"/></content></Templates>)");
  EXPECT_TRUE(FindTemplate("A"));
  EXPECT_FALSE(FindTemplate("B"));
  EXPECT_FALSE(FindTemplate("missing"));

  // Attaching a tree that holds the library attaches no template; template changes are silent.
  auto app = CreateBOMObject("object", "App");
  app->GetChildren()->Add(first);
  app.Query<IBOMObjectSlave>()->Attach(nullptr);
  auto a = FindTemplate("A");
  EXPECT_FALSE(a->IsAttached());
  a->SetParam("v", Value("2"));
  EXPECT_FALSE(a->IsModified());
  EXPECT_FALSE(app->IsModified());
  EXPECT_FALSE(first->IsModified());
}

TEST_F(Persistence, AutoExecRunsThroughTheInstalledRunner) {
  static int runs;
  static std::string seen;
  runs = 0;
  seen.clear();
  const AutoExecRunner saved = GetAutoExecRunner();
  SetAutoExecRunner([](IBOMObject* library) {
    ++runs;
    seen = library->GetName();
    return 0;
  });
  LoadTemplates(R"(<object name="AutoExec"/>)");
  SetAutoExecRunner(nullptr);
  LoadTemplates("");
  SetAutoExecRunner(saved);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, "Templates");
}

// ------------------------------------------------------------------ files and documents

constexpr char kAppDocument[] = R"(<App>
  <Templates><content>
    <object name="BLTemplate" Enabled="-1" Mode="tray"><rules type="object"/></object>
  </content></Templates>
  <BL type="object" template="BLTemplate" ownstorage="\file=rules.ini"/>
  <Options type="object" ownstorage="\file=options.ini"/>
  <Extra type="object" partial_load="\file=parts.ini\path=Group/Item"/>
</App>)";

TEST_F(Persistence, TreeLoadsFromTemplateOwnFileAndPartialLoad) {
  WriteFileText(File(L"rules.ini"), R"(<BL Mode="edge"><rules><object name="r1"/></rules></BL>)");
  WriteFileText(File(L"options.ini"), R"(<Options Volume="5"/>)");
  WriteFileText(File(L"parts.ini"),
                R"(<doc><content><object name="Group"><content><object name="Item" Found="yes"/></content></object></content></doc>)");
  auto app = LoadFromText("object", kAppDocument);

  auto bl = app->FindByPath("BL");
  ASSERT_TRUE(bl);
  EXPECT_EQ(bl->GetParamDef("Enabled", Value()).ToAnsi(), "-1");  // template
  EXPECT_EQ(bl->GetParamDef("Mode", Value()).ToAnsi(), "edge");   // own file over template
  EXPECT_TRUE(bl->FindByPath("rules/r1"));
  EXPECT_TRUE(bl.Query<IBOMPersistObject>()->HasOwnStorageFile());
  EXPECT_EQ(app->FindByPath("Options")->GetParamDef("Volume", Value()).ToAnsi(), "5");
  auto extra = app->FindByPath("Extra");
  EXPECT_EQ(extra->GetParamDef("Found", Value()).ToAnsi(), "yes");
  EXPECT_FALSE(extra.Query<IBOMPersistObject>()->HasOwnStorageFile());

  // A missing own file loads nothing and reports nothing.
  ::DeleteFileW(File(L"options.ini").c_str());
  auto fresh = LoadFromText("object", kAppDocument);
  EXPECT_FALSE(fresh->FindByPath("Options")->HasParam("Volume"));
}

TEST_F(Persistence, SavesWriteOnlyChangedFilesAndTheirDifference) {
  WriteFileText(File(L"rules.ini"), R"(<BL Mode="edge"/>)");
  WriteFileText(File(L"options.ini"), R"(<Options Volume="5"/>)");
  auto app = LoadFromText("object", kAppDocument);
  app.Query<IBOMObjectSlave>()->Attach(nullptr);

  // Own file written from a folder other than the current one, which stays as it was.
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  app->FindByPath("Options")->SetParam("Volume", Value("7"));
  auto bl = app->FindByPath("BL");
  EXPECT_TRUE(app->FindByPath("Options")->IsModified());
  EXPECT_FALSE(bl->IsModified());
  for (const char* name : {"Options", "BL"}) {
    auto node = app->FindByPath(name).Query<IBOMPersistObject>();
    if (node.Query<IBOMObject>()->IsModified()) node->Save(nullptr);
  }
  wchar_t after[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_STREQ(before, after);
  EXPECT_EQ(ReadFileText(File(L"options.ini")), R"(<object name="Options" Volume="7"/>)");
  EXPECT_EQ(ReadFileText(File(L"rules.ini")), R"(<BL Mode="edge"/>)");  // not written
  EXPECT_FALSE(app->FindByPath("Options")->IsModified());

  // The referring element names the file; the file holds only what differs from the template.
  const std::string referring = SavedText(bl.get());
  EXPECT_EQ(referring,
            R"(<object name="BL" template="BLTemplate" ownstorage="\file=rules.ini"/>)");
  EXPECT_EQ(ReadFileText(File(L"rules.ini")), R"(<object name="BL" Mode="edge"/>)");
  bl->SetParam("Mode", Value("tray"));  // back to the template's value
  bl.Query<IBOMPersistObject>()->Save(nullptr);
  EXPECT_EQ(ReadFileText(File(L"rules.ini")), R"(<object name="BL"/>)");
}

TEST_F(Persistence, OwnFileReadAsBinaryIsWrittenAsText) {
  RefPtr<IXMLStorage> document = NewXMLStorage("Options");
  document.Query<IHierStorage>()->SetAttr("Volume", Value("5"));
  document->SaveToFile(File(L"options.ini"), true);
  ASSERT_EQ(ReadFileText(File(L"options.ini")).rfind("< binary-xml >", 0), 0u);
  auto node = LoadFromText("object", R"(<x name="Options" ownstorage="\file=options.ini"/>)");
  EXPECT_EQ(node->GetParamDef("Volume", Value()).ToAnsi(), "5");
  node.Query<IPersistObject>()->Save(nullptr);
  EXPECT_EQ(ReadFileText(File(L"options.ini")), R"(<object name="Options" Volume="5"/>)");
}

TEST_F(Persistence, PathsOutsideTheConfigurationFolderAreRefused) {
  // A sibling folder that would be reached by some of the refused texts.
  const std::wstring outside = folder_.path() + L"..\\" + test::UniqueName(L"outside") + L".ini";
  WriteFileText(outside, R"(<x Stolen="1"/>)");
  const std::string outsideName = WideToAnsi(outside.substr(outside.find_last_of(L'\\') + 1));
  const std::string texts[] = {
      "..\\" + outsideName, WideToAnsi(outside), "sub\\x.ini", "%apppath%x.ini",
      "C:x.ini", "CON", "nul.ini", "res:%apppath%x",
  };
  for (const std::string& file : texts) {
    for (const char* attribute : {"ownstorage", "partial_load"}) {
      const std::string xml =
          std::string("<x ") + attribute + "=\"\\file={" + file + "}\" Own=\"1\"/>";
      auto node = LoadFromText("object", xml);
      EXPECT_FALSE(node->HasParam("Stolen")) << xml;
      EXPECT_TRUE(node->HasParam("Own")) << xml;
      EXPECT_FALSE(node.Query<IBOMPersistObject>()->HasOwnStorageFile()) << xml;
    }
  }
  ::DeleteFileW(outside.c_str());
  EXPECT_TRUE(Contains(ReadFileText(File(L"ConfigEvents.log")), "StoragePathRefused"));

  // A file name set by other means is refused at save time as well, and nothing is written.
  auto node = CreateBOMObject("object", "x");
  node->AddParam("OwnStorageFileName", Value("..\\escape.ini"), 0);
  EXPECT_THROW(node.Query<IPersistObject>()->Save(nullptr), std::runtime_error);
  EXPECT_EQ(GetFileAttributesW((folder_.path() + L"..\\escape.ini").c_str()),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(node.Query<IBOMPersistObject>()->HasOwnStorageFile());

  // A full path of a file directly in the configuration folder is accepted.
  WriteFileText(File(L"full.ini"), R"(<x Read="1"/>)");
  auto full = LoadFromText(
      "object", "<x ownstorage=\"\\file={" + WideToAnsi(File(L"full.ini")) + "}\"/>");
  EXPECT_TRUE(full->HasParam("Read"));
}

TEST_F(Persistence, FilesThatNameThemselvesLoadOnce) {
  WriteFileText(File(L"loop.ini"),
                R"(<x ownstorage="\file=loop.ini" partial_load="\file=loop.ini" Count="1"><c/></x>)");
  WriteFileText(File(L"a.ini"), R"(<x ownstorage="\file=b.ini" A="1"/>)");
  WriteFileText(File(L"b.ini"), R"(<x ownstorage="\file=A.INI" B="1"/>)");
  auto loop = LoadFromText("object", R"(<x ownstorage="\file=loop.ini"/>)");
  EXPECT_EQ(loop->GetParamDef("Count", Value()).ToAnsi(), "1");
  auto chain = LoadFromText("object", R"(<x ownstorage="\file=a.ini"/>)");
  EXPECT_TRUE(chain->HasParam("A"));
  EXPECT_TRUE(chain->HasParam("B"));
  // The loop is caught at the file that names a.ini again in other case; a check that minded
  // case would load a.ini twice and stop only at b.ini.
  const std::string log = ReadFileText(File(L"ConfigEvents.log"));
  EXPECT_TRUE(Contains(log, "ObjectModel;NestedLoadRefused;A.INI\r\n")) << log;
  EXPECT_FALSE(Contains(log, "NestedLoadRefused;b.ini")) << log;
}

TEST_F(Persistence, AtMostSixteenFilesLoadOneInsideTheOther) {
  // Appended, not added: GCC 12 warns falsely on "text" + std::to_string(i).
  auto Numbered = [](const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); };
  // f0.ini names f1.ini, which names f2.ini, ... each sets its own param.
  for (int i = 0; i < 20; ++i) {
    const std::string xml = Numbered(R"(<x ownstorage="\file=f)", i + 1) + R"(.ini" )" + Numbered("F", i) + R"(="1"/>)";
    WriteFileText(File(AnsiToWide(Numbered("f", i) + ".ini").c_str()), xml);
  }
  auto node = LoadFromText("object", R"(<x ownstorage="\file=f0.ini"/>)");
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(node->HasParam(Numbered("F", i))) << i;
  EXPECT_FALSE(node->HasParam("F16"));
  const std::string log = ReadFileText(File(L"ConfigEvents.log"));
  EXPECT_TRUE(Contains(log, "ObjectModel;NestedLoadRefused;f16.ini\r\n")) << log;
  // The refusal ends that load only: the next one starts from an empty list of open files.
  WriteFileText(File(L"plain.ini"), R"(<x Plain="1"/>)");
  EXPECT_TRUE(LoadFromText("object", R"(<x ownstorage="\file=plain.ini"/>)")->HasParam("Plain"));
}

TEST_F(Persistence, UnreadableOwnFileFailsTheLoadAndReleasesTheLock) {
  WriteFileText(File(L"broken.ini"), "<x><unclosed></x>");
  try {
    LoadFromText("object", R"(<x ownstorage="\file=broken.ini"/>)");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_TRUE(Contains(e.what(), "Cannot open broken.ini file")) << e.what();
  }
  auto taken = std::async(std::launch::async, [&] {
    TFileAccessMutex lock(File(L"broken.ini"));
    return true;
  });
  EXPECT_EQ(taken.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(Persistence, ReloadOwnStorageReadsTheFileAgainWhileDetached) {
  WriteFileText(File(L"options.ini"), R"(<Options Volume="5"><Sub/></Options>)");
  auto app = LoadFromText("object", R"(<App><Options type="object" ownstorage="\file=options.ini"/>
      <Builtin type="object" ownstorage="\file=res:iniresource/config.ini"/></App>)");
  app.Query<IBOMObjectSlave>()->Attach(nullptr);
  auto options = app->FindByPath("Options");
  WriteFileText(File(L"options.ini"), R"(<Options Volume="9"/>)");
  options.Query<IBOMPersistObject>()->ReloadOwnStorage("", true);
  EXPECT_EQ(options->GetParamDef("Volume", Value()).ToAnsi(), "9");
  EXPECT_FALSE(options->FindByPath("Sub"));
  EXPECT_TRUE(options->IsAttached());
  EXPECT_EQ(options->FindByPath("..").get(), app.get());

  auto builtin = app->FindByPath("Builtin");
  ASSERT_TRUE(builtin);
  EXPECT_TRUE(builtin->HasParam("version"));  // read at load time
  builtin->SetParam("version", Value("2"));
  builtin.Query<IBOMPersistObject>()->ReloadOwnStorage("", false);
  EXPECT_EQ(builtin->GetParamDef("version", Value()).ToAnsi(), "2");  // resources are not re-read
  EXPECT_TRUE(builtin->IsAttached());
}

TEST_F(Persistence, SavesOfTwoProcessesAreSerialisedByTheFileLock) {
  auto node = LoadFromText("object", R"(<x name="BL" ownstorage="\file=shared.ini"/>)");
  node->AddParam("Value", Value("mine"), kParamPersistable | kParamAttribute);
  node.Query<IPersistObject>()->Save(nullptr);
  ASSERT_EQ(ReadFileText(File(L"shared.ini")), R"(<object name="BL" Value="mine"/>)");

  const std::wstring ready = test::UniqueName(L"cadrelle-save-ready");
  test::Handle readyEvent = test::NewEvent(ready);
  auto lock = std::make_unique<TFileAccessMutex>(File(L"SHARED.ini"));
  std::wstring folder = folder_.path();
  folder.pop_back();  // a backslash before the closing quote would escape it
  test::Handle helper = test::StartHelper(L"save " + test::Quote(folder) +
                                          L" shared.ini theirs " + ready);
  ASSERT_TRUE(helper);
  ASSERT_EQ(WaitForSingleObject(readyEvent.get(), 20000), WAIT_OBJECT_0);
  // The other process is saving now and must wait for the lock this process holds.
  EXPECT_EQ(WaitForSingleObject(helper.get(), 500), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(ReadFileText(File(L"shared.ini")), R"(<object name="BL" Value="mine"/>)");
  lock.reset();
  ASSERT_EQ(WaitForSingleObject(helper.get(), 20000), WAIT_OBJECT_0);
  EXPECT_EQ(test::ExitCodeOf(helper.get()), 0u);
  EXPECT_EQ(ReadFileText(File(L"shared.ini")), R"(<object name="BL" Value="theirs"/>)");
}

// ------------------------------------------------------------------------ object routines

TEST_F(Persistence, ObjectPathRoutines) {
  struct Case {
    const char* path;
    const char* first;
    const char* rest;
  };
  const Case cases[] = {
      {"/Options/General", "/", "Options/General"}, {"..", "..", ""}, {"a/b/c", "a", "b/c"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string first, rest;
    SplitObjectPath(c.path, first, rest);
    EXPECT_EQ(first, c.first) << c.path;
    EXPECT_EQ(rest, c.rest) << c.path;
  }
  EXPECT_EQ(FirstPathSegment("a/b/c"), "a");
  EXPECT_EQ(LastPathSegment("a/b/c"), "c");
  EXPECT_EQ(LastPathSegment("abc"), "abc");

  auto root = LoadFromText("object",
                           R"(<object name="root"><object name="a"><object name="b"/></object></object>)");
  auto a = root->FindByPath("a");
  auto b = root->FindByPath("a/b");
  root.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_EQ(GetRelativeObjectPath(root.get(), b.get()), "a/b");
  EXPECT_EQ(GetRelativeObjectPath(b.get(), b.get()), "");
  EXPECT_EQ(GetRelativeObjectPath(b.get(), a.get()), "root/a");  // not an ancestor: up to the root
  EXPECT_EQ(GetRelativeObjectPath(root.get(), nullptr), "");

  EXPECT_EQ(FindOwnerSupporting<IBOMObjectOwner>(b.get()).get(),
            RefPtr<IBOMObject>(a).Query<IBOMObjectOwner>().get());
  EXPECT_FALSE(FindOwnerSupporting<IBOMObjectOwner>(root.get()));

  // Loading from text swallows errors and keeps what loaded before them.
  auto target = CreateBOMObject("object", "t");
  LoadBOMObjectFromText(target.get(), R"(<t A="1"><object name="x" persistable="bad"/></t>)");
  EXPECT_TRUE(target->HasParam("A"));
  LoadBOMObjectFromText(target.get(), "<t B=");
  EXPECT_FALSE(target->HasParam("B"));
}

TEST_F(Persistence, CreateBOMObjectByPlainTypeNames) {
  for (const char* type : {"object", "BOMOBJECT", "Object"}) {
    auto node = CreateBOMObject(type, "X");
    ASSERT_TRUE(node) << type;
    EXPECT_EQ(node->GetName(), "X");
  }
  EXPECT_EQ(CreateBOMObject("object", "")->GetName(), "");
  EXPECT_FALSE(CreateBOMObject("nosuchtype", "X"));
}

}  // namespace
}  // namespace cadrelle

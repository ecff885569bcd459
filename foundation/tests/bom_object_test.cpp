#include "foundation/objectmodel/bom_object.h"

#include <gtest/gtest.h>

#include "foundation/tests/bom_test_support.h"

namespace cadrelle {
namespace {

using testing::MakeProbe;
using testing::TProbe;

class BOMObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureObjectModelClasses(); }
  void TearDown() override { SetObjectModelHost(ObjectModelHost::Config); }
};

// root -> children a (-> children b), content c
struct SmallTree {
  std::vector<std::string> log;
  RefPtr<TProbe> root = MakeProbe("root", &log);
  RefPtr<TProbe> a = MakeProbe("a", &log);
  RefPtr<TProbe> b = MakeProbe("b", &log);
  RefPtr<TProbe> c = MakeProbe("c", &log);
  SmallTree() {
    root->GetChildren()->Add(a);
    a->GetChildren()->Add(b);
    root->GetContent()->Add(c);
    root->Attach(nullptr);
    log.clear();
  }
};

TEST_F(BOMObjectTest, CreatedByTypeNameWithDefaults) {
  for (const char* type : {"object", "BOMOBJECT", "bomObject"}) {
    RefPtr<IBOMObject> o = CreateBOMObject(type, "n");
    ASSERT_TRUE(o) << type;
    EXPECT_EQ(o->GetName(), "n");
    EXPECT_EQ(o->GetTypeName(), "object");
    auto node = o.Query<TBOMObject>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Params().GetCount(), 1);
    EXPECT_EQ(node->Params()[0].Name, "name");
    EXPECT_EQ(node->GetParamFlags("name"), kParamBuiltIn);
    EXPECT_EQ(node->GetElementTag(), "object");
    EXPECT_EQ(node->GetContentItemTag(), "object");
    EXPECT_EQ(node->GetContentItemType(), "");
    EXPECT_TRUE(node->IsPersistable());
    EXPECT_FALSE(node->IsAttached());
    EXPECT_FALSE(node->IsModified());
    EXPECT_TRUE(node->IsChildrenEmpty());
    EXPECT_TRUE(node->IsContentEmpty());
  }
  // Descriptor pairs become params with flags 0.
  RefPtr<IBOMObject> d = CreateBOMObject("object{Width=5\\Caption={a\\b}}", "");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetParamDef("width", Value()).ToAnsi(), "5");
  EXPECT_EQ(d->GetParamDef("Caption", Value()).ToAnsi(), "a\\b");
  EXPECT_EQ(d->GetParamFlags("Width"), 0);
  EXPECT_FALSE(CreateBOMObject("nosuchtype", "x"));
  EXPECT_FALSE(CreateBOMObject("object ", "x"));
  EXPECT_FALSE(CreateBOMObject("bomuielement", "x"));  // only the center maps it to a node
}

TEST_F(BOMObjectTest, ChangedAndOwnStorageFileNameAreSpecial) {
  auto o = MakeProbe("o");
  o->SetParam("Changed", Value(true));
  EXPECT_TRUE(o->IsModified());
  EXPECT_FALSE(o->HasParam("Changed"));
  o->SetParam("Changed", Value("0"));
  EXPECT_FALSE(o->IsModified());

  std::vector<std::string> log;
  o->log = &log;
  o->SetParam("OwnStorageFileName", Value("x.ini"));  // absent: nothing stored
  EXPECT_FALSE(o->HasOwnStorageFile());
  o->AddParam("OwnStorageFileName", Value(), 0);
  log.clear();
  o->SetParam("OwnStorageFileName", Value("x.ini"));
  EXPECT_TRUE(o->HasOwnStorageFile());
  EXPECT_TRUE(log.empty());  // no veto, no hook
}

TEST_F(BOMObjectTest, SetParamNeverAddsAndSkipsUnchangedValues) {
  SmallTree t;
  t.a->AddParam("Width", Value(5), kParamPersistable);
  t.log.clear();
  t.a->SetParam("Missing", Value(1));
  EXPECT_EQ(t.log, (std::vector<std::string>{"verify Missing"}));
  EXPECT_FALSE(t.a->HasParam("Missing"));

  // The change rule decides whether anything happens: equal values are skipped.
  struct Case {
    Value stored, next;
    bool changes;
  };
  const Case cases[] = {
      {Value(), Value(""), false},         {Value(), Value(0), false},
      {Value::Null(), Value::Null(), false}, {Value::Null(), Value(), true},
      {Value("1"), Value(1), false},       {Value("-1"), Value(true), false},
      {Value("0"), Value(false), false},   {Value("abc"), Value("ABC"), true},
      {Value(5), Value(6), true},          {Value::Byte(3), Value(3.0), false},
  };
  for (const Case& c : cases) {
    auto p = MakeProbe("p", &t.log);
    p->AddParam("v", c.stored, 0);
    t.log.clear();
    p->SetParam("v", c.next);
    EXPECT_EQ(!t.log.empty(), c.changes) << c.stored.ToAnsi() << " -> " << c.next.ToAnsi();
  }
  // An interface reference differs from any non-empty value of another kind.
  auto q = MakeProbe("q");
  q->AddParam("ref", Value(RefPtr<IUnknownLike>(t.b.get())), 0);
  EXPECT_TRUE(q->ValuesDiffer(q->GetParamDef("ref", Value()), Value("x")));
  EXPECT_TRUE(q->ValuesDiffer(Value(RefPtr<IUnknownLike>(t.b.get())), Value(0)));
}

TEST_F(BOMObjectTest, ChangeIsNotifiedUpwardInTheDocumentedOrder) {
  SmallTree t;
  t.b->AddParam("Width", Value(5), kParamPersistable);
  t.log.clear();
  t.b->SetParam("Width", Value(6));
  const std::vector<std::string> expected = {
      "verify Width",
      "changed Width 5->6",
      "b got params/Width source b sender b value 5",
      "a got b/params/Width source b sender b value 5",
      "root got a/b/params/Width source b sender a value 5",
  };
  EXPECT_EQ(t.log, expected);
  EXPECT_TRUE(t.b->IsModified());
  EXPECT_TRUE(t.a->IsModified());
  EXPECT_TRUE(t.root->IsModified());
}

TEST_F(BOMObjectTest, ModifiedFollowsPersistableParamsAndObjects) {
  struct Case {
    uint8_t flags;
    bool objectPersistable;
    bool ownerModified;
  };
  for (const Case& c : {Case{kParamPersistable, true, true}, Case{0, true, false},
                        Case{kParamPersistable, false, false}}) {
    SmallTree t;
    t.a->AddParam("Width", Value(1), c.flags);
    t.a->SetPersistable(c.objectPersistable);
    t.log.clear();
    t.a->SetParam("Width", Value(5));
    EXPECT_EQ(t.root->IsModified(), c.ownerModified) << int(c.flags) << c.objectPersistable;
    // Forwarded all the same.
    EXPECT_EQ(t.log.back(), "root got a/params/Width source a sender a value 1");
  }
  // A persistable change of "name" counts in any case of the name.
  SmallTree t;
  t.a->SetName("renamed");
  EXPECT_TRUE(t.root->IsModified());
}

TEST_F(BOMObjectTest, NothingIsNotifiedBeforeAttachOrAfterDetach) {
  std::vector<std::string> log;
  auto o = MakeProbe("o", &log);
  o->AddParam("x", Value(1), kParamPersistable);
  o->AddContentItem(MakeProbe("item"));
  o->SetParam("x", Value(2));
  EXPECT_EQ(log, (std::vector<std::string>{"verify x", "changed x 1->2"}));
  EXPECT_FALSE(o->IsModified());

  SmallTree t;
  t.a->Detach();
  EXPECT_FALSE(t.b->IsAttached());
  t.b->AddParam("x", Value(1), kParamPersistable);
  t.log.clear();
  t.b->SetParam("x", Value(2));
  EXPECT_EQ(t.log.size(), 2u);
  EXPECT_FALSE(t.root->IsModified());
}

TEST_F(BOMObjectTest, CenterStoresUnchangedValuesToo) {
  SetObjectModelHost(ObjectModelHost::Center);
  SmallTree t;
  t.a->AddParam("Width", Value(5), kParamPersistable);
  t.log.clear();
  t.a->SetParam("Width", Value("5"));
  EXPECT_EQ(t.log.size(), 4u);  // verify, changed, a, root
  EXPECT_EQ(t.a->GetParamDef("Width", Value()).kind(), ValueKind::AnsiString);
  // An unchanged name still stops at the name test.
  t.log.clear();
  t.a->SetName("a");
  EXPECT_TRUE(t.log.empty());
}

TEST_F(BOMObjectTest, RenameGoesThroughTheOwner) {
  SmallTree t;
  auto sibling = MakeProbe("other");
  t.root->GetChildren()->Add(sibling);

  // Case-only change: refused while attached, name and param unchanged.
  t.a->SetName("A");
  EXPECT_EQ(t.a->GetName(), "a");
  EXPECT_EQ(t.a->GetParamDef("name", Value()).ToAnsi(), "a");
  // A name taken by a sibling, or empty: refused.
  t.a->SetName("OTHER");
  t.a->SetName("");
  EXPECT_EQ(t.a->GetName(), "a");

  t.a->SetName("renamed");
  EXPECT_EQ(t.a->GetName(), "renamed");
  EXPECT_EQ(t.a->GetParamDef("name", Value()).ToAnsi(), "renamed");
  EXPECT_EQ(t.root->FindChild("RENAMED").get(), static_cast<IBOMObject*>(t.a.get()));
  EXPECT_FALSE(t.root->FindChild("a"));
  EXPECT_EQ(t.root->GetChildren()->IndexOf("renamed"), 0);  // same position

  // The param name in another case renames just the same.
  t.a->SetParam("NAME", Value("again"));
  EXPECT_EQ(t.a->GetName(), "again");
  EXPECT_EQ(t.root->FindChild("again").get(), static_cast<IBOMObject*>(t.a.get()));

  // A veto after the owner re-keyed rolls everything back.
  t.a->veto = true;
  t.a->SetName("vetoed");
  EXPECT_EQ(t.a->GetName(), "again");
  EXPECT_EQ(t.a->GetParamDef("name", Value()).ToAnsi(), "again");
  EXPECT_TRUE(t.root->FindChild("again"));
  EXPECT_FALSE(t.root->FindChild("vetoed"));

  // Detached: no owner to ask, case-only changes are fine.
  auto loose = MakeProbe("loose");
  loose->SetName("LOOSE");
  EXPECT_EQ(loose->GetName(), "LOOSE");
}

TEST_F(BOMObjectTest, RenameTouchesOnlyTheItemItself) {
  // A content item and a child share a name; renaming the child must not re-key the item.
  auto root = MakeProbe("root");
  auto item = MakeProbe("same");
  auto child = MakeProbe("same");
  root->GetContent()->Add(item);
  root->GetChildren()->Add(child);
  root->Attach(nullptr);
  child->SetName("child");
  EXPECT_EQ(child->GetName(), "child");
  EXPECT_EQ(root->GetContent()->GetItemByName("same").get(), static_cast<IBOMObject*>(item.get()));
  EXPECT_EQ(root->GetChildren()->GetItemByName("child").get(),
            static_cast<IBOMObject*>(child.get()));
}

TEST_F(BOMObjectTest, PathsAndLookups) {
  SmallTree t;
  EXPECT_EQ(t.root->GetPath(), "/");
  EXPECT_EQ(t.a->GetPath(), "/a");
  EXPECT_EQ(t.b->GetPath(), "/a/b");
  EXPECT_EQ(t.c->GetPath(), "/c");

  struct Case {
    IBOMObject* from;
    const char* path;
    IBOMObject* expected;
  };
  IBOMObject* root = t.root.get();
  IBOMObject* a = t.a.get();
  IBOMObject* b = t.b.get();
  IBOMObject* c = t.c.get();
  const Case cases[] = {
      {root, "", root},      {root, ".", root},        {root, "/", root},
      {b, "/", root},        {root, "a", a},           {root, "A/B", b},
      {root, "a/b/", b},     {root, "a/", a},          {b, "..", a},
      {b, "../..", root},    {b, "../../c", c},        {b, "./../b", b},
      {root, "../a", nullptr}, {root, "..", nullptr},  {root, "a/x", nullptr},
      {b, "/a/b", b},        {root, "a//c", c},        {b, "x//a", nullptr},
      {a, "b//a/b", b},      {root, "a/b/../../c/.", c},
  };
  for (const Case& k : cases)
    EXPECT_EQ(k.from->FindByPath(k.path).get(), k.expected) << k.from->GetName() << " " << k.path;

  // A content item wins over a child of the same name.
  auto twin = MakeProbe("c");
  t.root->GetChildren()->Add(twin);
  EXPECT_EQ(t.root->FindByPath("c").get(), c);
}

TEST_F(BOMObjectTest, AttachRollsBackWhenAChildRefuses) {
  auto root = MakeProbe("root");
  auto first = MakeProbe("first");
  auto second = MakeProbe("second");
  auto third = MakeProbe("third");
  auto item = MakeProbe("item");
  second->refuseAttach = true;
  for (auto& child : {first, second, third}) root->GetChildren()->Add(child);
  root->GetContent()->Add(item);
  root->Attach(nullptr);
  for (auto& n : {root, first, second, third, item}) {
    EXPECT_FALSE(n->IsAttached()) << n->GetName();
    EXPECT_FALSE(n->GetOwner()) << n->GetName();
  }
  // Nothing is Initialised, so a change stays quiet.
  std::vector<std::string> log;
  root->log = &log;
  first->AddParam("x", Value(1), kParamPersistable);
  first->SetParam("x", Value(2));
  EXPECT_TRUE(log.empty());

  second->refuseAttach = false;
  root->Attach(nullptr);
  for (auto& n : {root, first, second, third, item}) EXPECT_TRUE(n->IsAttached());
  EXPECT_EQ(third->GetOwner().get(), static_cast<IBOMObjectOwner*>(root.get()));
}

TEST_F(BOMObjectTest, ContentChangesAreNotifiedWithTheirValues) {
  SmallTree t;
  auto d = MakeProbe("d");
  auto e = MakeProbe("e");
  EXPECT_TRUE(t.root->AddContentItem(d));
  EXPECT_TRUE(d->IsAttached());
  EXPECT_EQ(d->GetOwner().get(), static_cast<IBOMObjectOwner*>(t.root.get()));
  EXPECT_FALSE(t.root->AddContentItem(MakeProbe("D")));  // name taken: nothing happens
  EXPECT_TRUE(t.root->AddContentItem(e));
  EXPECT_TRUE(t.root->MoveContentItem(e.get(), Value("c")));  // e takes c's place
  EXPECT_EQ(t.root->GetContent()->IndexOf("e"), 0);
  t.root->RemoveContentItem(Value("d"));
  EXPECT_FALSE(d->IsAttached());
  t.root->RemoveContentItem(Value("nothing"));
  const std::vector<std::string> expected = {
      "root got d source d sender root value ",
      "root got e source e sender root value ",
      "root got e source e sender root value 2",
      "root got d source d sender root value d",
  };
  EXPECT_EQ(t.log, expected);
  EXPECT_TRUE(t.root->IsModified());
}

TEST_F(BOMObjectTest, ParamHelpers) {
  auto o = MakeProbe("o");
  EXPECT_TRUE(o->AddParam("a", Value(1), kParamPersistable | kParamAttribute));
  EXPECT_TRUE(o->AddParam("b", Value(2), 0));
  EXPECT_TRUE(o->AddParam("A", Value(3), 0));  // exists: keeps its flags, takes the value
  EXPECT_EQ(o->GetParamFlags("a"), kParamPersistable | kParamAttribute);
  EXPECT_EQ(o->GetParamDef("a", Value()).ToInt32(), 3);
  EXPECT_EQ(o->GetParamNames(kParamPersistable, kParamPersistable),
            (std::vector<std::string>{"a"}));
  EXPECT_EQ(o->GetParamNames(kParamPersistable, 0), (std::vector<std::string>{"name", "b"}));
  EXPECT_TRUE(o->IsParamPersistable("NAME"));
  EXPECT_FALSE(o->IsParamPersistable("b"));
  EXPECT_FALSE(o->IsParamPersistable("missing"));
  Value v(7);
  EXPECT_FALSE(o->FindParam("missing", v));
  EXPECT_TRUE(v.IsEmpty());
  // A value that cannot become a name fails the add instead of raising.
  EXPECT_FALSE(o->AddParam("name", Value(RefPtr<IUnknownLike>(o.get())), 0));
  EXPECT_EQ(o->GetName(), "o");
  o->DeleteParam("a");
  EXPECT_EQ(o->GetParamNames(0, 0), (std::vector<std::string>{"name", "b"}));
  o->ClearAll();
  EXPECT_EQ(o->Params().GetCount(), 0);
}

TEST_F(BOMObjectTest, ClearModifiedTreeSkipsOwnStorageFiles) {
  SmallTree t;
  t.c->AddParam("OwnStorageFileName", Value("c.ini"), 0);
  for (auto& n : {t.root, t.a, t.b, t.c}) n->SetParam("Changed", Value(true));
  t.root->ClearModifiedTree();
  EXPECT_FALSE(t.root->IsModified());
  EXPECT_FALSE(t.a->IsModified());
  EXPECT_FALSE(t.b->IsModified());
  EXPECT_TRUE(t.c->IsModified());  // written with its own file
}

class TEventProbe : public TBOMObject {
 public:
  std::vector<std::string>* log = nullptr;
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override {
    log->push_back(name_ + ":" + std::to_string(kind));
    TBOMObject::BroadcastEvent(kind, argument, data);
  }
  void NotifyChange(std::string_view path, IBOMObject* source, std::string_view senderName,
                    IBOMObject* sender, const Value& value) override {
    log->push_back(name_ + " " + std::string(path) + " from " + std::string(senderName));
  }
};

TEST_F(BOMObjectTest, EventsAndNotificationsGoDownChildrenFirst) {
  std::vector<std::string> log;
  auto make = [&](const char* name) {
    auto o = TAbstractObject::Create<TEventProbe>();
    o->SetName(name);
    o->log = &log;
    return o;
  };
  auto root = make("root");
  auto item = make("item");
  auto child = make("child");
  auto grandchild = make("grand");
  root->GetContent()->Add(item);
  root->GetChildren()->Add(child);
  child->GetContent()->Add(grandchild);
  root->BroadcastEvent(7, 1, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"root:7", "child:7", "grand:7", "item:7"}));
  log.clear();
  root->NotifyChildren("params/x", root.get(), "ignored", nullptr, Value());
  EXPECT_EQ(log, (std::vector<std::string>{"child ../params/x from ..",
                                           "item ../params/x from .."}));
}

TEST_F(BOMObjectTest, CollectionKeysPositionsAndOrder) {
  auto list = MakeRef<TBOMSimpleCollection>();
  for (const char* n : {"b", "c", "a"}) EXPECT_TRUE(list->Add(MakeProbe(n)));
  EXPECT_FALSE(list->Add(MakeProbe("A")));
  EXPECT_FALSE(list->Add(nullptr));
  EXPECT_EQ(list->GetItem(Value::Int16(2))->GetName(), "a");
  EXPECT_EQ(list->GetItem(Value(L"C"))->GetName(), "c");
  EXPECT_FALSE(list->GetItem(Value(1.0)));
  EXPECT_FALSE(list->GetItemI(3));
  EXPECT_FALSE(list->MoveItem(list->GetItemI(0).get(), Value(3)));
  EXPECT_TRUE(list->MoveItem(list->GetItemI(2).get(), Value(0)));  // a b c
  list->Sort([](IBOMObject* x, IBOMObject* y) { return y->GetName().compare(x->GetName()); });
  EXPECT_EQ(list->GetItemI(0)->GetName() + list->GetItemI(1)->GetName() +
                list->GetItemI(2)->GetName(),
            "cba");
  list->Delete(Value(true));
  list->Delete(Value(5));
  EXPECT_EQ(list->Count(), 3);
  list->Delete(Value("B"));
  EXPECT_EQ(list->Count(), 2);
  EXPECT_TRUE(list->FindByType("object"));
  EXPECT_FALSE(list->FindByType("OBJECT"));  // tags compare exactly
  EXPECT_EQ(list->QueryItem<IBOMPersistObject>(0)->GetElementTag(), "object");
  EXPECT_FALSE(list->QueryItem<IBOMPersistObject>(9));
}

TEST_F(BOMObjectTest, AddNewChildCreatesByTypeName) {
  SmallTree t;
  auto child = t.a->AddNewChild("object", "made");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->IsAttached());
  EXPECT_EQ(child->GetPath(), "/a/made");
  EXPECT_FALSE(t.a->AddNewChild("object", "MADE"));
  EXPECT_FALSE(t.a->AddNewChild("unknown", "x"));
  EXPECT_EQ(t.a->GetChildren()->Count(), 2);
  EXPECT_TRUE(t.log.empty());  // no notification
}

}  // namespace
}  // namespace cadrelle

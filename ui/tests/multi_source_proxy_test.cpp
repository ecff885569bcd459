#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "support/objects/class_registry.h"
#include "ui/core/proxy/multi_source_proxy.h"
#include "ui/tests/model_fixture.h"

namespace cadrelle {
namespace {

using testing::AddNode;
using testing::Lifetimes;
using testing::ListProbe;
using testing::MakeNode;
using testing::Names;
using testing::SessionProbe;
using testing::TTestModel;
using testing::Text;
using testing::TWatchedNode;
using testing::AddWatched;

// Every proxy and sub-proxy the tests make, counted.
std::set<const void*> liveProxies;

class TCountedProxy : public TUIMultiSourceProxy {
 public:
  TCountedProxy() { Lifetimes::Born(liveProxies, this); }

 protected:
  ~TCountedProxy() override { Lifetimes::Died(liveProxies, this); }
};

// The tree's engine, counting the groups opened.
class TGroupCountingEngine : public testing::TCountedEngine {
 public:
  void BeginGroup() override {
    ++opened;
    TCountedEngine::BeginGroup();
  }
  int opened = 0;
};

using Sources = std::vector<RefPtr<IUIElement>>;

// BL -> rules {CombinedDisplayValue} -> A, B, C, each a rule with the params of the case and
// a list "conditions" under it; the tree records into a counting engine.
struct Selection {
  RefPtr<TTestModel> root = MakeNode("BL");
  RefPtr<TTestModel> rules = MakeNode("rules");
  RefPtr<TGroupCountingEngine> engine = TAbstractObject::Create<TGroupCountingEngine>();
  std::vector<RefPtr<TWatchedNode>> rule;
  std::vector<RefPtr<TWatchedNode>> conditions;

  explicit Selection(std::vector<testing::ParamList> params) {
    root->GetChildren()->Add(rules);
    int n = 0;
    for (const auto& p : params) {
      rule.push_back(AddWatched(rules.get(), std::string(1, static_cast<char>('A' + n++)), p));
      conditions.push_back(TAbstractObject::Create<TWatchedNode>());
      conditions.back()->SetName("conditions");
      rule.back()->GetChildren()->Add(conditions.back());
    }
    root->engine = RefPtr<IUIElement>(engine.get());
    engine->Attach(root.get());
    root->Attach(nullptr);
  }
  ~Selection() { root->Detach(); }

  // As the list view makes it: named, given the sources, attached under the list.
  RefPtr<TUIMultiSourceProxy> Proxy(const Sources& sources) {
    auto proxy = CreateBOMObject("bomuimultisourceproxy", "3 rules").Query<TUIMultiSourceProxy>();
    EXPECT_TRUE(proxy->SetSources(sources));
    proxy->Attach(rules.get());
    return proxy;
  }
  Sources All() { return Sources(rule.begin(), rule.end()); }
  TUIBaseUndoRedo* History() { return engine.get(); }
};

class MultiSourceProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureUndoTestClasses();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterObjectClass(ClassRef<TCountedProxy>, "bomuimultisourceproxy");
    });
    faults = Lifetimes::faults;
  }
  void TearDown() override {
    EXPECT_EQ(Lifetimes::faults, faults) << "an object was destroyed twice";
    EXPECT_TRUE(liveProxies.empty()) << liveProxies.size() << " proxies left";
    liveProxies.clear();
  }
  int faults = 0;
};

TEST_F(MultiSourceProxyTest, ParamsReadAsTheValueEverySourceShares) {
  struct Case {
    const char* what;
    Value a, b;  // the empty value: the source lacks the param
    bool found;
    Value expected;
  };
  const Case cases[] = {
      {"disagree", Value(true), Value(false), true, Value()},
      {"agree", Value(true), Value(true), true, Value(true)},
      {"agree as texts", Value("x"), Value("x"), true, Value("x")},
      {"second lacks it", Value(true), Value(), false, Value()},
      {"first lacks it", Value(), Value(true), false, Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ParamList a = {{"Caption", Value("a")}}, b = {{"Caption", Value("b")}};
    Selection s({a, b});
    if (!c.a.IsEmpty()) s.rule[0]->AddParam("Enabled", c.a, kParamPersistable);
    if (!c.b.IsEmpty()) s.rule[1]->AddParam("Enabled", c.b, kParamPersistable);
    auto proxy = s.Proxy(s.All());
    Value v = Value("stale");
    EXPECT_EQ(proxy->FindParam("Enabled", v), c.found);
    EXPECT_EQ(proxy->HasParam("Enabled"), c.found);
    EXPECT_FALSE(ValuesDiffer(v, c.expected));
    EXPECT_FALSE(ValuesDiffer(proxy->GetParamDef("Enabled", Value(7)), c.found ? c.expected : Value(7)));
    EXPECT_TRUE(proxy->GetParamDef("Caption", Value(1)).IsEmpty());
    proxy->Detach();
    proxy->ClearSources();
  }
}

TEST_F(MultiSourceProxyTest, OwnParamsTypeAndRefusedSources) {
  Selection s({{{"DisplayValue", Value(L"on")}}, {{"DisplayValue", Value(L"on")}}, {}});
  auto proxy = s.Proxy({s.rule[0], s.rule[1]});
  // Own params: the name, the multi-selection mark, and display values all sources have.
  EXPECT_EQ(proxy->GetName(), "3 rules");
  EXPECT_TRUE(proxy->HasParam("MultiSource"));
  EXPECT_EQ(proxy->GetTypeName(), "testnode");
  EXPECT_EQ(proxy->GetParamDef("DisplayValue", Value()).ToWide(), L"on");
  EXPECT_FALSE(proxy->IsPersistable());

  auto other = s.Proxy({s.rule[0], s.rule[2]});
  EXPECT_FALSE(other->HasParam("DisplayValue"));

  // Refused arrays change nothing: the proxy keeps what it had, a fresh one stays empty.
  for (const Sources& refused : {Sources{}, Sources{s.rule[0], nullptr}}) {
    EXPECT_FALSE(proxy->SetSources(refused));
    EXPECT_EQ(proxy->GetSources().size(), 2u);
    auto fresh = CreateBOMObject("bomuimultisourceproxy", "x").Query<TUIMultiSourceProxy>();
    EXPECT_FALSE(fresh->SetSources(refused));
    EXPECT_FALSE(fresh->HasSources());
    EXPECT_EQ(fresh->GetTypeName(), "bomuimultisourceproxy");
    EXPECT_EQ(fresh->GetControlContext("Edit"), L"-undefined-");
    EXPECT_FALSE(fresh->HasParam("DisplayValue"));
  }
  for (auto& p : {proxy, other}) {
    p->Detach();
    p->ClearSources();
  }
}

TEST_F(MultiSourceProxyTest, AWriteReachesEverySourceInOneUndoStepAndAnEqualOneOpensNone) {
  Selection s({{{"Enabled", Value(false)}}, {{"Enabled", Value(false)}}, {{"Enabled", Value(true)}}});
  s.rules->AddParam("CombinedDisplayValue", Value(L""), 0);
  s.rules->AddParam("CombiningSuspended", Value(false), 0);
  auto proxy = s.Proxy(s.All());
  RefPtr<SessionProbe> probe = MakeRef<SessionProbe>();
  proxy->AddSession(probe.get());
  s.rules->received.clear();

  proxy->SetParam("Enabled", Value(true));
  for (auto& r : s.rule) EXPECT_TRUE(r->GetParamDef("Enabled", Value()).ToBool());
  EXPECT_EQ(s.engine->opened, 1);
  EXPECT_EQ(probe->Count("Enabled"), 1) << "the sources' own reports are not passed on twice";
  // The list's one-line summary is held back during the spread and computed after it.
  const std::vector<std::string> received = s.rules->received;
  ASSERT_GE(received.size(), 3u);
  EXPECT_EQ(received.front(), "uisuspendcombining");
  EXPECT_EQ(received[received.size() - 2], "uiresumecombining");
  EXPECT_EQ(received.back(), "uigetcombineddisplayvalue");
  EXPECT_FALSE(s.rules->GetParamDef("CombiningSuspended", Value(true)).ToBool());

  // The value the proxy already reads: no group, no step, nobody told.
  proxy->SetParam("Enabled", Value(true));
  EXPECT_EQ(s.engine->opened, 1);
  EXPECT_EQ(probe->Count("Enabled"), 1);

  s.History()->Undo();
  EXPECT_FALSE(s.History()->CanUndo()) << "one step took the whole spread back";
  for (int i : {0, 1}) EXPECT_FALSE(s.rule[i]->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_TRUE(s.rule[2]->GetParamDef("Enabled", Value(false)).ToBool());
  EXPECT_TRUE(proxy->GetParamDef("Enabled", Value(1)).IsEmpty());

  // A param one source lacks goes to all; that source ignores it.
  s.rule[2]->DeleteParam("Enabled");
  proxy->SetParam("Enabled", Value(true));
  EXPECT_TRUE(s.rule[0]->GetParamDef("Enabled", Value(false)).ToBool());
  EXPECT_FALSE(s.rule[2]->HasParam("Enabled"));

  // The name is the proxy's own: renaming it renames no source.
  proxy->SetParam("name", Value("Selection"));
  EXPECT_EQ(proxy->GetName(), "Selection");
  EXPECT_EQ(Names(s.rules.get()), "A,B,C");

  proxy->RemoveSession(probe.get());
  proxy->Detach();
  proxy->ClearSources();
}

TEST_F(MultiSourceProxyTest, SourceChangesReachTheSessionsOnlyWhileTheProxyListens) {
  Selection s({{{"Enabled", Value(true)}, {"DisplayValue", Value(L"x")}},
               {{"Enabled", Value(true)}, {"DisplayValue", Value(L"x")}}});
  auto proxy = s.Proxy(s.All());
  s.rule[0]->SetParam("Enabled", Value(false));  // before anyone listens: nobody told
  RefPtr<SessionProbe> probe = MakeRef<SessionProbe>();
  proxy->AddSession(probe.get());
  s.rule[1]->SetParam("Enabled", Value(false));
  s.rule[1]->SetParam("DisplayValue", Value(L"y"));
  EXPECT_EQ(probe->Count("Enabled"), 1);
  EXPECT_EQ(probe->Count("DisplayValue"), 0) << "the proxy computes its display value itself";
  // The display value is the one all share, else empty.
  ExecuteNamedCommand(proxy.get(), proxy.get(), "uigetdisplayvalue");
  EXPECT_EQ(proxy->GetParamDef("DisplayValue", Value()).ToWide(), L"");
  s.rule[0]->SetParam("DisplayValue", Value(L"y"));
  ExecuteNamedCommand(proxy.get(), proxy.get(), "uigetdisplayvalue");
  EXPECT_EQ(proxy->GetParamDef("DisplayValue", Value()).ToWide(), L"y");
  EXPECT_EQ(Text(s.rule[0].get(), "DisplayValue"), "y");

  proxy->RemoveSession(probe.get());
  const std::size_t heard = probe->names.size();
  s.rule[0]->SetParam("Enabled", Value(true));
  EXPECT_EQ(probe->names.size(), heard);
  proxy->Detach();
  proxy->ClearSources();
}

TEST_F(MultiSourceProxyTest, CommonContentHoldsTheNamesEverySourceHasInTheOrderFirstMet) {
  Selection s({{}, {}});
  for (const char* name : {"x", "Y", "z"}) AddNode(s.rule[0].get(), name, {{"Kind", Value(1)}});
  for (const char* name : {"w", "y", "X"}) AddNode(s.rule[1].get(), name, {{"Kind", Value(2)}});
  auto proxy = s.Proxy(s.All());
  EXPECT_EQ(proxy->GetItemCount(), 2);
  EXPECT_EQ(Names(proxy.get()), "x,Y");
  RefPtr<IUIElement> y = proxy->GetItem(Value("y"));
  ASSERT_TRUE(y);
  EXPECT_TRUE(y->HasParam("MultiSource"));
  EXPECT_TRUE(y->GetParamDef("Kind", Value(0)).IsEmpty()) << "1 and 2 disagree";
  EXPECT_FALSE(proxy->GetItem(Value("z")));
  EXPECT_FALSE(proxy->GetItem(Value(5)));
  EXPECT_FALSE(proxy->FindByPath("w"));

  // Children every source has are mirrored too, and paths go on through them.
  AddNode(s.conditions[0].get(), "c1", {{"Pattern", Value("*a*")}});
  AddNode(s.conditions[1].get(), "c1", {{"Pattern", Value("*a*")}});
  AddNode(s.conditions[1].get(), "c2");
  RefPtr<IBOMObject> c1 = proxy->FindByPath("conditions/c1");
  ASSERT_TRUE(c1);
  EXPECT_EQ(Text(c1.get(), "Pattern"), "*a*");
  EXPECT_FALSE(proxy->FindByPath("conditions/c2"));
  EXPECT_EQ(proxy->FindByPath("conditions").get(), proxy->FindByPath("conditions").get())
      << "sub-proxies are made once and kept";
  proxy->Detach();
  proxy->ClearSources();
}

TEST_F(MultiSourceProxyTest, ItemsAddedAndDeletedThroughTheProxyAndElsewhere) {
  Selection s({{}, {}});
  for (auto& r : s.rule) AddNode(r.get(), "Shared");
  auto proxy = s.Proxy(s.All());
  RefPtr<ListProbe> probe = MakeRef<ListProbe>();
  proxy->AddListListener(probe.get());
  ASSERT_EQ(proxy->GetItemCount(), 1);
  const std::size_t before = liveProxies.size();

  // Through the proxy: a derived copy in each source, one sub-proxy, one step.
  RefPtr<TTestModel> added = MakeNode("Added", {{"Kind", Value(3)}});
  RefPtr<IUIElement> sub = proxy->AddItem(added.get());
  ASSERT_TRUE(sub);
  EXPECT_EQ(liveProxies.size(), before + 1);
  for (auto& r : s.rule) {
    EXPECT_EQ(Names(r.get()), "Shared,Added");
    RefPtr<IUIElement> copy = r->GetItem(Value("Added"));
    EXPECT_NE(copy.get(), static_cast<IUIElement*>(added.get()));
    EXPECT_EQ(Text(copy.get(), "Kind"), "3");
  }
  EXPECT_EQ(probe->events, std::vector<std::string>{"+Added"});
  EXPECT_EQ(s.engine->opened, 1);
  // A name some source already holds is refused as a whole.
  AddNode(s.rule[1].get(), "Taken");
  EXPECT_FALSE(proxy->AddItem(MakeNode("Taken").get()));
  EXPECT_EQ(Names(s.rule[0].get()), "Shared,Added");

  // Deleting the sub-proxy deletes the item of that name in every source.
  proxy->DeleteItem(sub.get());
  EXPECT_EQ(Names(s.rule[0].get()), "Shared");
  EXPECT_EQ(Names(s.rule[1].get()), "Shared,Taken");
  EXPECT_FALSE(dynamic_cast<IUIMultiSourceProxy*>(sub.get())->HasSources());
  sub.reset();
  EXPECT_EQ(liveProxies.size(), before);
  s.History()->Undo();
  EXPECT_EQ(Names(s.rule[0].get()), "Shared,Added") << "the delete was one step";

  // Another view deletes in one source: only the proxy's item of that name goes.
  s.rule[0]->DeleteItem(s.rule[0]->GetItem(Value("Shared")).get());
  EXPECT_GE(s.rule[1]->IndexOfItem("Shared"), 0);
  EXPECT_EQ(proxy->IndexOfItem("Shared"), -1);
  EXPECT_EQ(probe->events.back(), "-Shared");
  // Another view adds to both: the item becomes common with the second report.
  probe->events.clear();
  for (auto& r : s.rule) r->AddItem(MakeNode("Later").get());
  EXPECT_EQ(probe->events, std::vector<std::string>{"+Later"});
  EXPECT_EQ(Names(proxy.get()), "Added,Later");

  proxy->RemoveListListener(probe.get());
  probe->events.clear();
  s.rule[0]->DeleteItem(s.rule[0]->GetItem(Value("Later")).get());
  EXPECT_TRUE(probe->events.empty());
  EXPECT_EQ(Names(proxy.get()), "Added,Later") << "no longer listening to the sources";
  proxy->Detach();
  proxy->ClearSources();
}

TEST_F(MultiSourceProxyTest, MovesReachEverySource) {
  Selection s({{}, {}});
  for (auto& r : s.rule)
    for (const char* name : {"p", "q", "r"}) AddNode(r.get(), name);
  auto proxy = s.Proxy(s.All());
  RefPtr<ListProbe> probe = MakeRef<ListProbe>();
  proxy->AddListListener(probe.get());
  proxy->MoveItem(proxy->GetItem(Value("r")).get(), proxy->GetItem(Value("p")).get());
  EXPECT_EQ(Names(proxy.get()), "r,p,q");
  for (auto& r : s.rule) EXPECT_EQ(Names(r.get()), "r,p,q");
  EXPECT_EQ(probe->events, std::vector<std::string>{"r>p"});
  EXPECT_TRUE(proxy->AreSiblingItems(proxy->GetItem(Value("p")).get(),
                                     proxy->GetItem(Value("q")).get()));
  AddNode(s.rule[0].get(), "only");
  EXPECT_FALSE(proxy->AreSiblingItems(proxy->GetItem(Value("p")).get(),
                                      s.rule[0]->GetItem(Value("only")).get()));
  proxy->RemoveListListener(probe.get());
  proxy->Detach();
  proxy->ClearSources();
}

TEST_F(MultiSourceProxyTest, ControlContextsAgreeIgnoringCase) {
  struct Case {
    const char *a, *b, *c;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"Edit=Page1", "Edit=Page1", "Edit=Page1", L"Page1"},
      {"Edit=Page1", "Edit=PAGE1", "Edit=page1", L"Page1"},
      {"Edit=Page1", "Edit=Page1", "Edit=Page2", L"-undefined-"},
      {"Edit=Page1", "", "Edit=Page1", L"-undefined-"},
      {"", "Edit=Page1", "Edit=Page1", L"-undefined-"},
  };
  for (const Case& c : cases) {
    Selection s({{{"ControlToContextAssignment", Value(c.a)}},
                 {{"ControlToContextAssignment", Value(c.b)}},
                 {{"ControlToContextAssignment", Value(c.c)}}});
    auto proxy = s.Proxy(s.All());
    EXPECT_EQ(proxy->GetControlContext("Edit"), c.expected) << c.a << " " << c.b << " " << c.c;
    proxy->Detach();
    proxy->ClearSources();
  }
}

TEST_F(MultiSourceProxyTest, CommandsGoToEverySource) {
  Selection s({{}, {}, {}});
  auto proxy = s.Proxy({s.rule[0], s.rule[2]});
  ExecuteNamedCommand(proxy.get(), proxy.get(), "SomeRequest");
  EXPECT_EQ(s.rule[0]->received, std::vector<std::string>{"SomeRequest"});
  EXPECT_TRUE(s.rule[1]->received.empty());
  EXPECT_EQ(s.rule[2]->received, std::vector<std::string>{"SomeRequest"});
  proxy->Detach();
  proxy->ClearSources();
}

TEST_F(MultiSourceProxyTest, ReleasingTheSelectionFreesEveryProxyAndRegistration) {
  Selection s({{{"Enabled", Value(true)}}, {{"Enabled", Value(true)}}});
  std::vector<RefPtr<TWatchedNode>> watched(s.rule.begin(), s.rule.end());
  watched.insert(watched.end(), s.conditions.begin(), s.conditions.end());
  for (auto& r : s.rule) watched.push_back(AddWatched(r.get(), "Item", {{"Kind", Value(1)}}));
  for (auto& c : s.conditions) watched.push_back(AddWatched(c.get(), "c1"));
  RefPtr<SessionProbe> session = MakeRef<SessionProbe>();
  RefPtr<ListProbe> listener = MakeRef<ListProbe>();
  {
    auto proxy = s.Proxy(s.All());
    proxy->AddSession(session.get());
    proxy->AddListListener(listener.get());
    ASSERT_TRUE(proxy->FindByPath("conditions/c1"));
    ASSERT_TRUE(proxy->FindByPath("Item"));
    RefPtr<IBOMObject> item = proxy->FindByPath("Item");
    dynamic_cast<IUIElement*>(item.get())->AddSession(session.get());
    proxy->FindList("conditions")->AddListListener(listener.get());
    proxy->FindElement("conditions/c1")->AddSession(session.get());
    EXPECT_EQ(liveProxies.size(), 4u);

    // The list view lets go of the selection: detached, sources released.
    proxy->Detach();
    proxy->ClearSources();
    EXPECT_FALSE(proxy->HasSources());
    EXPECT_FALSE(item.Query<IUIMultiSourceProxy>()->HasSources());
  }
  EXPECT_TRUE(liveProxies.empty());
  // Nothing of the proxies is left registered with the sources.
  for (auto& node : watched) {
    EXPECT_EQ(node->sessions, 0) << node->GetPath();
    EXPECT_EQ(node->listeners, 0) << node->GetPath();
  }
  const std::size_t heard = session->names.size();
  for (auto& r : s.rule) {
    r->SetParam("Enabled", Value(false));
    r->GetItem(Value("Item"))->SetParam("Kind", Value(2));
    r->AddItem(MakeNode("New").get());
  }
  EXPECT_EQ(session->names.size(), heard);
  EXPECT_TRUE(listener->events.empty());
}

}  // namespace
}  // namespace cadrelle

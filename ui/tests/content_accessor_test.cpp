#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "support/objects/class_registry.h"
#include "ui/core/dataflow/dataflow_interfaces.h"
#include "ui/core/proxy/text_filter_accessor.h"
#include "ui/tests/model_fixture.h"

namespace cadrelle {
namespace {

using testing::AddWatched;
using testing::Lifetimes;
using testing::ListProbe;
using testing::MakeNode;
using testing::Names;
using testing::SessionProbe;
using testing::Text;
using testing::TTestModel;
using testing::TWatchedNode;

// Every accessor and wrapper the tests make, counted; a source call that drops the last holder
// of an accessor must not end it before the accessor's own call returns.
std::set<const void*> liveAccessors;
bool insideSourceCall = false;
int diedInsideSourceCall = 0;

template <class Base>
class TCounted : public Base {
 public:
  TCounted() { Lifetimes::Born(liveAccessors, this); }

 protected:
  ~TCounted() override {
    Lifetimes::Died(liveAccessors, this);
    if (insideSourceCall) ++diedInsideSourceCall;
  }
};

// A list whose unregistering of a listener lets go of the only holder of that listener, as a
// control does that drops its element when it stops listening.
class THolderDroppingList : public TWatchedNode {
 public:
  void RemoveSession(IUIElementSession* s) override {
    insideSourceCall = true;
    holder.reset();
    TWatchedNode::RemoveSession(s);
    insideSourceCall = false;
  }
  RefPtr<IUnknownLike> holder;
};

// BL -> rules -> the named rules with a "Caption" each and a "conditions" list under the
// first; attached.
struct Rules {
  RefPtr<TTestModel> root = MakeNode("BL");
  RefPtr<THolderDroppingList> rules = TAbstractObject::Create<THolderDroppingList>();
  std::vector<RefPtr<TWatchedNode>> rule;
  RefPtr<TTestModel> conditions = MakeNode("conditions");

  explicit Rules(std::vector<std::pair<const char*, const wchar_t*>> named) {
    rules->SetName("rules");
    root->GetChildren()->Add(rules);
    for (const auto& [name, caption] : named)
      rule.push_back(AddWatched(rules.get(), name, {{"Caption", Value(caption)}}));
    rule.front()->GetChildren()->Add(conditions);
    for (const char* name : {"c1", "c2", "c12"}) testing::AddNode(conditions.get(), name);
    root->Attach(nullptr);
  }
  ~Rules() { root->Detach(); }

  // As "advanced_access" makes it from the type text's params.
  RefPtr<TUIAdvancedContentAccessor> Access(std::string_view params) {
    const std::string type =
        params.empty() ? "advanced_access" : "advanced_access{" + std::string(params) + "}";
    auto converter = CreateBOMObject(type).Query<IUIDataConverter>();
    Value result;
    converter->Convert(Value::Interface(RefPtr<IUnknownLike>(rules.get())), result);
    return result.Query<TUIAdvancedContentAccessor>();
  }
};

void Release(TUIAdvancedContentAccessor* accessor) {
  accessor->Detach();
  accessor->DetachSource();
}

class ContentAccessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureUndoTestClasses();
    static std::once_flag once;
    std::call_once(once, [] {
      RegisterObjectClass(ClassRef<TCounted<TUIAdvancedContentAccessor>>,
                          "bomuiadvancedcontentaccessor");
      RegisterObjectClass(ClassRef<TCounted<TUITextFilterAccessor>>, "bomuitextfilteraccessor");
    });
    faults = Lifetimes::faults;
    diedInsideSourceCall = 0;
  }
  void TearDown() override {
    EXPECT_EQ(Lifetimes::faults, faults) << "an object was destroyed twice";
    EXPECT_TRUE(liveAccessors.empty()) << liveAccessors.size() << " accessors left";
    EXPECT_EQ(diedInsideSourceCall, 0);
    liveAccessors.clear();
  }
  int faults = 0;
};

const std::vector<std::pair<const char*, const wchar_t*>> kRules = {
    {"Notepad", L"Notepad main window"}, {"Paint", L"Paint Window"},
    {"Calc", L"Calculator"},            {"CalcPlus", L""},
};

TEST_F(ContentAccessorTest, TokenFiltersShowWhatTheirModeLetsThrough) {
  struct Case {
    const char* params;
    const char* shown;
  };
  const Case cases[] = {
      {"FilteringMode=reject\\ParamName=name\\ValueToCheck=Calc", "Notepad,Paint,CalcPlus"},
      {"FilteringMode=reject\\ParamName=Caption", "Notepad,Paint,Calc"},
      {"FilteringMode=reject\\ParamName=name", "Notepad,Paint,Calc,CalcPlus"},
      {"FilteringMode=accept\\ParamName=name\\ValueToCheck=Paint;Calc", "Paint,Calc"},
      {"FilteringMode=accept\\ParamName=name\\ValueToCheck=calc;Pain", ""},
      {"FilteringMode=accept\\ParamName=name\\ValueToCheck=CalcPlus;Paint", "Paint,CalcPlus"},
      {"FilteringMode=Accept\\ParamName=name\\ValueToCheck=Calc", "Notepad,Paint,CalcPlus"},
      {"FilteringMode=accept\\ParamName=Missing", "Notepad,Paint,Calc,CalcPlus"},
      {"", ""},
  };
  for (const Case& c : cases) {
    Rules r(kRules);
    auto accessor = r.Access(c.params);
    ASSERT_TRUE(accessor) << c.params;
    EXPECT_EQ(accessor->GetTypeName(), "testnode");
    const int count = static_cast<int>(std::count(c.shown, c.shown + strlen(c.shown), ',')) +
                      (*c.shown ? 1 : 0);
    EXPECT_EQ(accessor->GetItemCount(), count) << c.params;
    EXPECT_EQ(Names(accessor.get()), c.shown) << c.params;
    Release(accessor.get());
  }
}

TEST_F(ContentAccessorTest, TextFilterWantsEveryWordInAnyOrderAndCase) {
  struct Case {
    const char* params;
    const char* shown;
  };
  const Case cases[] = {
      {"ValueToCheck=window notepad", "Notepad"},
      {"ValueToCheck=  WINDOW  ", "Notepad,Paint"},
      {"ValueToCheck=calc", "Calc"},
      {"ValueToCheck=window paint notepad", ""},
      {"ValueToCheck=   ", ""},
      {"ValueToCheck=", ""},
      {"ValueToCheck=\\EmptyStringMatches=-1", "Notepad,Paint,Calc,CalcPlus"},
      {"ValueToCheck=window\\CaseSensitive=-1", "Notepad"},
      {"ValueToCheck=Window main\\CaseSensitive=-1", ""},
  };
  for (const Case& c : cases) {
    Rules r(kRules);
    // The converter passes on the three filter params; the text filter's own two are params
    // of the accessor set before it is attached.
    auto accessor = CreateBOMObject("bomuitextfilteraccessor", "rules").Query<TUITextFilterAccessor>();
    accessor->SetParam("ParamName", Value("Caption"));
    const std::string params = c.params;
    for (std::string_view pair : {"EmptyStringMatches", "CaseSensitive"})
      if (params.find(pair) != std::string::npos) accessor->AddParam(pair, Value(true), 0);
    const std::size_t at = params.find('=') + 1;
    accessor->SetParam("ValueToCheck", Value(params.substr(at, params.find('\\') - at)));
    accessor->AttachSource(r.rules.get());
    EXPECT_EQ(Names(accessor.get()), c.shown) << c.params;
    // The search picks rows; below a shown row every sub-object shows.
    if (std::string(c.shown).rfind("Notepad", 0) == 0) {
      EXPECT_EQ(Names(accessor->FindList("Notepad/conditions").get()), "c1,c2,c12") << c.params;
    }
    accessor->DetachSource();
  }
}

// The search's words are kept between questions, and made again when the search or its case
// rule changes.
TEST_F(ContentAccessorTest, TheTextFilterHearsANewSearchAndCaseRuleAtTheNextQuestion) {
  Rules r(kRules);
  auto accessor = CreateBOMObject("bomuitextfilteraccessor", "rules").Query<TUITextFilterAccessor>();
  accessor->SetParam("ParamName", Value("Caption"));
  RefPtr<IUIElement> notepad = r.rules->FindByPath("Notepad").Query<IUIElement>();
  RefPtr<IUIElement> paint = r.rules->FindByPath("Paint").Query<IUIElement>();
  ASSERT_TRUE(notepad && paint);
  struct Step {
    const wchar_t* search;
    bool caseSensitive;
    bool notepadShown, paintShown;
  } steps[] = {{L"window notepad", false, true, false},
               {L"window", false, true, true},
               {L"Window", true, false, true},
               {L"window", true, true, false},
               {L"", true, false, false}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    accessor->SetParam("ValueToCheck", Value(std::wstring(step.search)));
    if (step.caseSensitive && !accessor->HasParam("CaseSensitive")) accessor->AddParam("CaseSensitive", Value(true), 0);
    EXPECT_EQ(accessor->FilterAccepts(notepad.get()), step.notepadShown) << "step " << i;
    EXPECT_EQ(accessor->FilterAccepts(paint.get()), step.paintShown) << "step " << i;
  }
}

TEST_F(ContentAccessorTest, EditsThroughTheAccessorReachTheSourceAndOthersAreMirroredFiltered) {
  Rules r(kRules);
  auto accessor = r.Access("FilteringMode=reject\\ParamName=name\\ValueToCheck=Calc;Hidden");
  RefPtr<ListProbe> probe = MakeRef<ListProbe>();
  accessor->AddListListener(probe.get());
  ASSERT_EQ(Names(accessor.get()), "Notepad,Paint,CalcPlus");

  // Another view adds to the source: shown only when it passes.
  r.rules->AddItem(MakeNode("Word").get());
  r.rules->AddItem(MakeNode("Hidden").get());
  EXPECT_EQ(probe->events, std::vector<std::string>{"+Word"});
  EXPECT_EQ(Names(accessor.get()), "Notepad,Paint,CalcPlus,Word");

  // Added through the accessor: always into the source; the wrapper only when it passes.
  probe->events.clear();
  RefPtr<IUIElement> result = accessor->AddItem(MakeNode("Calc").get());
  EXPECT_FALSE(result) << "the source refused a taken name";
  accessor->SetParam("ValueToCheck", Value("x"));  // goes to the source, which lacks it
  EXPECT_EQ(Text(accessor.get(), "ValueToCheck"), "Calc;Hidden");
  result = accessor->AddItem(MakeNode("Draw").get());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetTypeName(), "testnode");
  EXPECT_NE(result.get(), r.rules->GetItem(Value("Draw")).get()) << "a wrapper";
  EXPECT_EQ(probe->events, std::vector<std::string>{"+Draw"});
  RefPtr<TTestModel> hidden2 = MakeNode("Hidden");
  r.rules->DeleteItem(r.rules->GetItem(Value("Hidden")).get());
  probe->events.clear();
  result = accessor->AddItem(hidden2.get());
  EXPECT_EQ(result.get(), static_cast<IUIElement*>(hidden2.get())) << "not shown: the item itself";
  EXPECT_GE(r.rules->IndexOfItem("Hidden"), 0);
  EXPECT_TRUE(probe->events.empty());

  // Params pass through both ways.
  RefPtr<IUIElement> paint = accessor->GetItem(Value("Paint"));
  ASSERT_TRUE(paint);
  paint->SetParam("Caption", Value(L"Paint it"));
  EXPECT_EQ(Text(r.rule[1].get(), "Caption"), "Paint it");
  EXPECT_TRUE(paint->HasParam("Caption"));

  // Moves through the accessor move the source's items.
  accessor->MoveItem(accessor->GetItem(Value("Draw")).get(), paint.get());
  EXPECT_EQ(Names(r.rules.get()), "Notepad,Draw,Paint,Calc,CalcPlus,Word,Hidden");
  EXPECT_EQ(Names(accessor.get()), "Notepad,Draw,Paint,CalcPlus,Word");
  EXPECT_FALSE(accessor->AreSiblingItems(paint.get(), r.rules->GetItem(Value("Calc")).get()));
  EXPECT_TRUE(accessor->AreSiblingItems(paint.get(), accessor->GetItem(Value("Word")).get()));

  // Deleting a wrapper deletes the source item and the wrapper; a delete in the source by
  // another view removes the wrapper only.
  probe->events.clear();
  const std::size_t live = liveAccessors.size();
  accessor->DeleteItem(paint.get());
  EXPECT_EQ(r.rules->IndexOfItem("Paint"), -1);
  EXPECT_FALSE(dynamic_cast<IUISingleSourceProxy*>(paint.get())->IsSourceAttached());
  paint.reset();
  EXPECT_EQ(liveAccessors.size(), live - 1);
  r.rules->DeleteItem(r.rules->GetItem(Value("Word")).get());
  EXPECT_EQ(probe->events, (std::vector<std::string>{"-Paint", "-Word"}));
  EXPECT_EQ(Names(accessor.get()), "Notepad,Draw,CalcPlus");

  accessor->RemoveListListener(probe.get());  // the last listener: the accessor lets go
  EXPECT_FALSE(accessor->IsSourceAttached());
}

TEST_F(ContentAccessorTest, PathsReachFilteredListsAtEveryDepth) {
  Rules r(kRules);
  auto accessor = r.Access("FilteringMode=reject\\ParamName=name\\ValueToCheck=c2;Paint");
  RefPtr<IUIList> conditions = accessor->FindList("Notepad/conditions");
  ASSERT_TRUE(conditions);
  EXPECT_EQ(Names(conditions.get()), "c1,c12");
  EXPECT_FALSE(accessor->FindByPath("Paint"));
  EXPECT_FALSE(accessor->FindByPath("Notepad/conditions/c2"));
  EXPECT_TRUE(accessor->FindByPath("Notepad/conditions/c12"));
  EXPECT_FALSE(accessor->FindByPath("Missing/x"));
  // A rename in the source renames the wrapper, which its accessor then finds by that name.
  RefPtr<IUIElement> notepad = accessor->FindElement("Notepad");
  RefPtr<SessionProbe> session = MakeRef<SessionProbe>();
  notepad->AddSession(session.get());
  r.rule[0]->SetName("Editor");
  EXPECT_EQ(notepad->GetName(), "Editor");
  EXPECT_EQ(accessor->FindElement("Editor").get(), notepad.get());
  EXPECT_EQ(session->Count("name"), 1);
  notepad->RemoveSession(session.get());
  Release(accessor.get());
}

TEST_F(ContentAccessorTest, TheLastListenerLettingGoReleasesTheAccessorAfterItsCall) {
  Rules r(kRules);
  TUIAdvancedContentAccessor* accessor = nullptr;
  {
    RefPtr<TUIAdvancedContentAccessor> made = r.Access("ParamName=name");
    accessor = made.get();
    r.rules->holder = RefPtr<IUnknownLike>(made.get());  // the source holds the last reference
  }
  RefPtr<SessionProbe> session = MakeRef<SessionProbe>();
  RefPtr<ListProbe> listener = MakeRef<ListProbe>();
  accessor->AddSession(session.get());
  accessor->AddListListener(listener.get());
  ASSERT_EQ(accessor->GetItemCount(), 4);
  ASSERT_TRUE(accessor->FindByPath("Notepad/conditions/c1"));
  EXPECT_EQ(r.rules->sessions, 1);
  EXPECT_EQ(r.rules->listeners, 1);

  accessor->RemoveListListener(listener.get());
  EXPECT_TRUE(accessor->IsSourceAttached()) << "a session still listens";
  EXPECT_EQ(r.rules->listeners, 0);
  // Its unregistering drops the last holder inside this call; it ends when the call returns.
  accessor->RemoveSession(session.get());
  EXPECT_TRUE(liveAccessors.empty());
  EXPECT_EQ(r.rules->sessions, 0);
  for (auto& rule : r.rule) EXPECT_EQ(rule->sessions + rule->listeners, 0) << rule->GetName();
  r.rules->AddItem(MakeNode("After").get());
  EXPECT_TRUE(listener->events.empty());
}

TEST_F(ContentAccessorTest, AnAccessorThatIsNotBesideItsSourceStays) {
  Rules r(kRules);
  auto accessor = r.Access("ParamName=name");
  RefPtr<IUIElement> notepad = accessor->FindElement("Notepad");
  RefPtr<SessionProbe> session = MakeRef<SessionProbe>();
  notepad->AddSession(session.get());
  notepad->RemoveSession(session.get());
  EXPECT_TRUE(dynamic_cast<IUISingleSourceProxy*>(notepad.get())->IsSourceAttached())
      << "a wrapper lives inside its accessor";
  // Multi-selection passes through, wrappers compared by what they wrap.
  EXPECT_TRUE(accessor->GetItem(Value("Notepad"))
                  .Query<IUIMultiSelectController>()
                  ->CanMultiSelectWith(accessor->GetItem(Value("Paint")).get()));
  notepad.reset();
  Release(accessor.get());
}

}  // namespace
}  // namespace cadrelle

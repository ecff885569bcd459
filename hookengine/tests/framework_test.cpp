// The extension framework: items created from rule text, the typed collections, the life
// cycle an owner drives, publishers and observers, criterion classes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hookengine/app/embedded_application.h"
#include "hookengine/framework/action.h"
#include "hookengine/framework/agent.h"
#include "hookengine/framework/trigger.h"
#include "hookengine/framework/criteria.h"
#include "hookengine/framework/item_from_text.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/framework/observers.h"
#include "hookengine/framework/part_lifecycle.h"
#include "hookengine/framework/plugin.h"

namespace cadrelle::hook {
namespace {

// What the test parts report: every life-cycle call in order, and each part freed.
struct Journal {
  std::vector<std::string> calls;
  std::map<std::string, int> freed;
};
Journal* g_journal = nullptr;

void Note(const std::string& text) {
  if (g_journal) g_journal->calls.push_back(text);
}

// A window part of the real base kind that journals its life cycle: the steps towards the
// window before the base passes them on to owned parts, the steps away after. "refuse=1"
// makes it unsuitable for every window; other parameters are kept as settings.
template <class Base>
class TestPart : public Base {
 public:
  ~TestPart() override {
    if (g_journal) ++g_journal->freed[this->GetName()];
  }
  void Init(const RefPtr<IItem>& owner) override {
    Note("Init " + this->GetName());
    Base::Init(owner);
  }
  void Bind() override {
    Note("Bind " + this->GetName());
    Base::Bind();
  }
  void Unbind() override {
    Base::Unbind();
    Note("Unbind " + this->GetName());
  }
  void Done() override {
    Base::Done();
    Note("Done " + this->GetName());
  }
  bool IsProperWindow(HWND) override { return !refuse_; }
  void AttachWindow() override {
    Note("Attach " + this->GetName());
    Base::AttachWindow();
  }
  void DetachWindow() override {
    Base::DetachWindow();
    Note("Detach " + this->GetName());
  }
  const std::string& Setting(const std::string& name) { return settings_[name]; }

 protected:
  void InitParam(const std::string& name, const std::string& value) override {
    if (name == "refuse")
      refuse_ = value == "1";
    else if (name != "name" && name != "action_name" && name != "agent")
      settings_[name] = value;
    Base::InitParam(name, value);
  }

 private:
  bool refuse_ = false;
  std::map<std::string, std::string> settings_;
};

class TestAction : public TestPart<TEAAction> {
 protected:
  void AddOperations() override {}
};

// Observes the action it names while bound (the base agent does).
class TestAgent : public TestPart<TEAAgent> {
 public:
  void OnUpdate(IPublisher*) override { Note("Update " + GetName()); }
};

// Its "agent" parameters make FWTESTAGENT agents.
class TestTrigger : public TestPart<TEATrigger> {
 protected:
  void Initialize() override {
    TestPart::Initialize();
    SetDefaultAgentType("FWTESTAGENT");
  }
};

// The owner as the window extender drives it: actions, then triggers; the last three steps
// in reverse.
class TestOwner : public TAbstractItem, public IWindowPartOwner {
 public:
  TestOwner() : actions_(MakeRef<TEAActions>()), triggers_(MakeRef<TEATriggers>()) {}
  RefPtr<IWindowHandler> GetWindowHandler() override { return nullptr; }
  RefPtr<IActions> GetActions() override { return actions_; }
  RefPtr<ITriggers> GetTriggers() override { return triggers_; }

  void Build() {
    const RefPtr<IItem> self(static_cast<IWindowPartOwner*>(this));
    InitParts(*actions_, self);
    InitParts(*triggers_, self);
    BindParts(*actions_);
    BindParts(*triggers_);
    AttachParts(*actions_, nullptr);
    AttachParts(*triggers_, nullptr);
  }
  void TearDown() {
    DetachParts(*triggers_);
    DetachParts(*actions_);
    UnbindParts(*triggers_);
    UnbindParts(*actions_);
    DoneParts(*triggers_);
    DoneParts(*actions_);
  }

 protected:
  void InitParam(const std::string& name, const std::string& value) override {
    if (name == "action")
      AddOrExtendItem(*actions_, value);
    else if (name == "trigger")
      AddOrExtendItem(*triggers_, value);
    else
      TAbstractItem::InitParam(name, value);
  }

 private:
  RefPtr<TEAActions> actions_;
  RefPtr<TEATriggers> triggers_;
};

void RegisterTestClasses() {
  static const bool registered = [] {
    RegisterItemClass(ClassRef<TestAction>, "FWTESTACTION");
    RegisterItemClass(ClassRef<TestTrigger>, "FWTESTTRIGGER");
    RegisterItemClass(ClassRef<TestAgent>, "FWTESTAGENT");
    RegisterItemClass(ClassRef<TestOwner>, "FWTESTOWNER");
    return true;
  }();
  (void)registered;
}

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    g_journal = &journal_;
  }
  void TearDown() override { g_journal = nullptr; }

  std::vector<std::string> CallsOf(const std::string& name) const {
    std::vector<std::string> calls;
    for (const auto& call : journal_.calls)
      if (call.size() > name.size() && call.compare(call.size() - name.size(), name.size(), name) == 0 &&
          call[call.size() - name.size() - 1] == ' ')
        calls.push_back(call.substr(0, call.size() - name.size() - 1));
    return calls;
  }

  Journal journal_;
};

TEST_F(Framework, OnlyAPairNamedExactlyNameNamesTheItem) {
  struct Case { const char* params; const char* name; };
  const Case cases[] = {{"name=A", "A"}, {"Name=A", ""}, {"NAME=A", ""}, {"name=A\\name=B", "B"}, {"", ""}};
  for (const auto& c : cases) {
    RefPtr<IAction> action = CreateObjectOfClassAs<IAction>(c.params, "FWTESTACTION");
    ASSERT_TRUE(action) << c.params;
    EXPECT_EQ(action->GetName(), c.name) << c.params;
  }
}

TEST_F(Framework, CreationFindsRegisteredTypesIgnoringCaseAndNothingElse) {
  EXPECT_TRUE(CreateItemFromText("fwtestaction{name=x}").Query<IAction>());
  EXPECT_FALSE(CreateItemFromText("NOSUCHTYPE{name=x}"));
  EXPECT_FALSE(CreateObjectOfClass("name=x", "NOSUCHTYPE"));
  EXPECT_EQ(FindItemClass("FwTestAgent"), ClassRef<TestAgent>);
  EXPECT_THROW(RegisterItemClass(ClassRef<TestAgent>, "fwtestagent"), EDuplicateClassName);
  // An object without the interface the caller needs counts as absent and goes at once.
  EXPECT_FALSE(CreateObjectOfClassAs<ITrigger>("name=wrongkind", "FWTESTACTION"));
  EXPECT_EQ(journal_.freed["wrongkind"], 1);
  // Parameter texts from published rules are bounded in nesting like descriptors.
  const std::string deep = "x=" + std::string(200, '{') + std::string(200, '}');
  EXPECT_FALSE(CreateObjectOfClass(deep, "FWTESTACTION"));
}

TEST_F(Framework, IsObjectOfClassFollowsTheClassTree) {
  RefPtr<IAction> action = CreateObjectOfClassAs<IAction>("", "FWTESTACTION");
  EXPECT_TRUE(action->IsObjectOfClass<TestAction>());
  EXPECT_TRUE(action->IsObjectOfClass<TestPart<TEAAction>>());
  EXPECT_TRUE(action->IsObjectOfClass<TEAAction>());
  EXPECT_TRUE(action->IsObjectOfClass<TAbstractItem>());
  EXPECT_FALSE(action->IsObjectOfClass<TestAgent>());
}

TEST_F(Framework, CollectionsKeyItemsByNameAndDropADuplicateAtOnce) {
  auto agents = MakeRef<TEAAgents>();
  EXPECT_TRUE(agents->Add(CreateObjectOfClassAs<IAgent>("x=first", "FWTESTAGENT")));
  // Two unnamed agents collide on the empty name: the trigger keeps the first.
  EXPECT_FALSE(agents->Add(CreateObjectOfClassAs<IAgent>("x=second", "FWTESTAGENT")));
  EXPECT_FALSE(agents->Add(nullptr));
  EXPECT_EQ(agents->Count(), 1);
  EXPECT_EQ(journal_.freed[""], 1);  // the refused one, released at once
  EXPECT_EQ(agents->GetItems(0).Query<TestAgent>()->Setting("x"), "first");

  EXPECT_TRUE(agents->Add(CreateObjectOfClassAs<IAgent>("name=Lag", "FWTESTAGENT")));
  EXPECT_EQ(agents->IndexByKey("LAG"), 1);
  EXPECT_TRUE(agents->GetItems(ItemIndex("lag")));
  EXPECT_FALSE(agents->GetItems(ItemIndex("other")));
  EXPECT_FALSE(agents->GetItems(5));
  agents->Delete(ItemIndex("Lag"));
  EXPECT_EQ(agents->Count(), 1);
  EXPECT_EQ(journal_.freed["Lag"], 1);
}

TEST_F(Framework, ASecondActionOfAKnownNameExtendsTheFirst) {
  RefPtr<TestOwner> owner = CreateObjectOfClassAs<TestOwner>(
      "action=FWTESTACTION{name=Min\\x=1\\y=1}\\action=FWTESTACTION{name=min\\y=2\\z=2}"
      "\\action=NOSUCHTYPE{name=Other}\\action=FWTESTAGENT{name=NotAnAction}",
      "FWTESTOWNER");
  ASSERT_TRUE(owner);
  ASSERT_EQ(owner->GetActions()->Count(), 1);
  auto action = owner->GetActions()->GetItems(0).Query<TestAction>();
  EXPECT_EQ(action->GetName(), "min");  // the later text names it too
  EXPECT_EQ(action->Setting("x"), "1");
  EXPECT_EQ(action->Setting("y"), "2");
  EXPECT_EQ(action->Setting("z"), "2");
  EXPECT_EQ(journal_.freed["NotAnAction"], 1);
}

TEST_F(Framework, TheOwnerDrivesTheLifeCycleInOrderAndATornDownTreeFreesEachItemOnce) {
  {
    RefPtr<TestOwner> owner = CreateObjectOfClassAs<TestOwner>(
        "action=FWTESTACTION{name=A1}\\action=FWTESTACTION{name=A2}"
        "\\trigger=FWTESTTRIGGER{name=T1\\agent={name=G1\\action_name=A1}\\agent={name=G2\\action_name=A2}}"
        "\\trigger=FWTESTTRIGGER{name=T2\\refuse=1\\agent={name=G3\\action_name=A1}}",
        "FWTESTOWNER");
    ASSERT_TRUE(owner);
    owner->Build();
    // The agents observe their actions: a notification reaches them.
    owner->GetActions()->GetItems(ItemIndex("A1"))->GetPublisher()->OnUpdate();
    owner->TearDown();
  }
  const std::vector<std::string> expected = {
      "Init A1", "Init A2", "Init T1", "Init G1", "Init G2", "Init T2", "Init G3",
      "Bind A1", "Bind A2", "Bind T1", "Bind G1", "Bind G2", "Bind T2", "Bind G3",
      "Attach A1", "Attach A2", "Attach T1", "Attach G1", "Attach G2", "Unbind G3", "Unbind T2",
      "Update G1",  // G3 left its action when it was unbound
      "Detach G2", "Detach G1", "Detach T1", "Detach A2", "Detach A1",
      "Unbind G3", "Unbind T2", "Unbind G2", "Unbind G1", "Unbind T1", "Unbind A2", "Unbind A1",
      "Done G3", "Done T2", "Done G2", "Done G1", "Done T1", "Done A2", "Done A1"};
  EXPECT_EQ(journal_.calls, expected);
  // The part that did not suit the window was unbound twice and never attached or detached.
  EXPECT_EQ(CallsOf("T2"), (std::vector<std::string>{"Init", "Bind", "Unbind", "Unbind", "Done"}));
  for (const char* name : {"A1", "A2", "T1", "T2", "G1", "G2", "G3"})
    EXPECT_EQ(journal_.freed[name], 1) << name;
}

// Counts its notifications; may detach itself or another observer from inside one.
class CountingObserver : public RefCounted<IEAObserver> {
 public:
  explicit CountingObserver(std::string name) : name_(std::move(name)) {}
  void OnUpdate(IPublisher* publisher) override {
    Note(name_);
    for (const IEAObserver* victim : detachOnUpdate) publisher->Detach(victim);
  }
  std::vector<const IEAObserver*> detachOnUpdate;

 private:
  std::string name_;
};

TEST_F(Framework, APublisherNotifiesInAttachOrderOverASnapshot) {
  auto publisher = TAbstractObject::Create<TPublisher>();
  EXPECT_EQ(publisher->GetName(), "Publisher");
  auto owner = CreateObjectOfClassAs<IItem>("name=Action", "FWTESTACTION");
  publisher->Init(owner);
  EXPECT_EQ(publisher->GetSubject(), owner);
  auto a = MakeRef<CountingObserver>("a");
  auto b = MakeRef<CountingObserver>("b");
  auto c = MakeRef<CountingObserver>("c");
  publisher->Attach(a);
  publisher->Attach(b);
  publisher->Attach(c);
  publisher->Attach(a);  // held twice, called twice
  publisher->Detach(MakeRef<CountingObserver>("never").get());
  publisher->OnUpdate();
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"a", "b", "c", "a"}));

  // b takes itself and c out while being notified: this round still reaches everyone once
  // (a twice, as attached), the next round only those left.
  journal_.calls.clear();
  b->detachOnUpdate = {b.get(), c.get()};
  publisher->OnUpdate();
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"a", "b", "c", "a"}));
  journal_.calls.clear();
  publisher->OnUpdate();
  EXPECT_EQ(journal_.calls, (std::vector<std::string>{"a", "a"}));

  publisher->Done();
  EXPECT_FALSE(publisher->GetOwner());
  journal_.calls.clear();
  publisher->OnUpdate();
  EXPECT_TRUE(journal_.calls.empty());
  EXPECT_EQ(a->RefCount(), 1);  // the publisher let go of its observers
}

struct AcceptsNothing {
  static bool CriterionIsProperWindow(HWND) { return false; }
  static const char* ToolboxClassName() { return "NEVER"; }
};
struct AcceptsAll {
  static bool CriterionIsProperWindow(HWND) { return true; }
  static const char* ToolboxClassName() { return "TESTTOOLBOX"; }
};

TEST_F(Framework, TheFirstAcceptingCriterionGivesTheToolboxPair) {
  EXPECT_EQ(CriterionToolboxPair(CriterionClasses(), nullptr), "");  // none registered
  TCriterionClasses classes;
  EXPECT_TRUE(classes.AddCriterion(CriterionClassOf<AcceptsNothing>(), "nothing"));
  EXPECT_EQ(CriterionToolboxPair(classes, nullptr), "");
  EXPECT_TRUE(classes.AddCriterion(CriterionClassOf<AcceptsAll>(), "all"));
  EXPECT_FALSE(classes.AddCriterion(CriterionClassOf<AcceptsAll>(), "ALL"));
  EXPECT_EQ(classes.GetCriterionCount(), 2);
  EXPECT_EQ(classes.GetCriterion(ItemIndex("All")), CriterionClassOf<AcceptsAll>());
  EXPECT_EQ(CriterionToolboxPair(classes, nullptr), "\\toolbox=TESTTOOLBOX");
}

}  // namespace
}  // namespace cadrelle::hook

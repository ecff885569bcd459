#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/objects/class_registry.h"
#include "ui/core/commands/ui_command.h"
#include "ui/core/element/element_services.h"
#include "ui/core/element/list_routines.h"
#include "ui/tests/ui_test_support.h"

namespace cadrelle {
namespace {

using testing::AddChild;
using testing::MakeElement;
using testing::SessionProbe;

// A model list as the rule model makes them: list commands work on the list itself.
class TTestList : public TUIElement {
 public:
  RefPtr<IUIList> GetListFor(IUIElement*) override { return RefPtr<IUIList>(this); }
};

using testing::ListProbe;

std::vector<std::string> Names(IUIList* list) {
  std::vector<std::string> names;
  for (int i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItem(Value(i))->GetName());
  return names;
}

std::wstring Wide(IBOMObject* o, const char* name) {
  return o->GetParamDef(name, Value()).ToWide();
}

class UIElementTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureUIClasses(); }
  void TearDown() override { ResetUIElementServices(); }

  // root -> Rules (a list) holding the given items (each with "Enabled"), attached.
  void MakeTree(std::initializer_list<const char*> items) {
    rules = TAbstractObject::Create<TTestList>();
    rules->SetName("Rules");
    for (const char* name : items)
      rules->GetContent()->Add(MakeElement(name, {{"Enabled", Value(true)}}));
    AddChild(root.get(), rules);
    root->Attach(nullptr);
  }

  // Runs a named list command on the list on behalf of the sender.
  RefPtr<IUICommand> Run(const std::string& typeText, const std::string& name,
                         IUIElement* sender) {
    RefPtr<IUICommand> command = CreateBOMObject(typeText, name).Query<IUICommand>();
    EXPECT_TRUE(command) << typeText;
    rules->ExecuteCommand(command.get(), sender);
    return command;
  }
  RefPtr<IUIElement> Item(const char* name) { return rules->GetItem(Value(name)); }

  RefPtr<TUIElement> root = MakeElement("root");
  RefPtr<TTestList> rules;
};

TEST_F(UIElementTest, ListOperationsTellListenersOnlyOnceAttached) {
  RefPtr<TTestList> list = TAbstractObject::Create<TTestList>();
  auto probe = MakeRef<ListProbe>();
  list->AddListListener(probe.get());
  list->AddItem(MakeElement("a").get());
  EXPECT_TRUE(probe->events.empty());  // nothing before the list finished attaching

  list->Attach(nullptr);
  RefPtr<TUIElement> b = MakeElement("b");
  EXPECT_EQ(list->AddItem(b.get()).get(), static_cast<IUIElement*>(b.get()));
  EXPECT_TRUE(b->IsAttached());
  // A second item of a taken name (case ignored) is refused and not reported.
  EXPECT_EQ(list->AddItem(MakeElement("B").get()), nullptr);
  list->MoveItem(b.get(), list->GetItem(Value(0)).get());
  list->DeleteItem(MakeElement("missing").get());  // nothing removed, nothing reported
  list->DeleteItem(list->GetItem(Value("a")).get());
  EXPECT_EQ(probe->events, (std::vector<std::string>{"+b", "b>a", "-a"}));
  EXPECT_EQ(Names(list.get()), std::vector<std::string>{"b"});

  list->RemoveListListener(probe.get());
  list->AddItem(MakeElement("c").get());
  EXPECT_EQ(probe->events.size(), 3u);
  EXPECT_EQ(list->IndexOfItem("C"), 1);
  EXPECT_EQ(list->IndexOfItem("zz"), -1);
  EXPECT_EQ(list->GetItem(Value(7)), nullptr);
}

TEST_F(UIElementTest, UniqueNamesCountFromTheStartNumber) {
  MakeTree({"NewItem", "NewItem 2", "Rule 1"});
  EXPECT_EQ(rules->MakeUniqueItemName("NewItem", 1, ' ', false), "NewItem 3");
  EXPECT_EQ(rules->MakeUniqueItemName("NewItem", 1, ' ', true), "NewItem 1");
  EXPECT_EQ(rules->MakeUniqueItemName("Rule", 1, ' ', true), "Rule 2");
  EXPECT_EQ(rules->MakeUniqueItemName("", 5, ' ', true), "5");  // leading blank cut
  EXPECT_EQ(GetNewListItemName("NewItem", rules.get()), "NewItem 3");
  EXPECT_EQ(GetNewListItemName("", rules.get()), "NewItem 1");
  // An element that is no list (GetListFor gives nothing) does not answer.
  EXPECT_EQ(GetNewListItemName("x", root.get()), "");
}

TEST_F(UIElementTest, ListCommandsAddDeleteAndMoveItems) {
  MakeTree({"b", "c"});
  auto probe = MakeRef<ListProbe>();
  rules->AddListListener(probe.get());

  RefPtr<IUIElement> added = RunAddListItemCommand("", rules.get(), false);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->GetName(), "NewItem 1");
  EXPECT_TRUE(added->IsAttached());
  EXPECT_EQ(RunAddListItemCommand("a", rules.get(), true)->GetName(), "a");
  EXPECT_EQ(RunAddListItemCommand("a", rules.get(), true)->GetName(), "a 2");
  // New item params become params of the item; the result name is written back when asked.
  RefPtr<IUICommand> add = CreateBOMObject(
      "uicontrolcommand{AddedObjectName=\\NewItemParams={Kind=7}}", "AddListItem")
                               .Query<IUICommand>();
  ASSERT_TRUE(add);
  rules->ExecuteCommand(add.get(), rules.get());
  EXPECT_EQ(add->GetHandled(), -1);
  EXPECT_EQ(add->GetParamDef("AddedObjectName", Value()).ToAnsi(), "NewItem 2");
  EXPECT_EQ(Item("NewItem 2")->GetParamDef("Kind", Value()).ToInt32(), 7);
  EXPECT_EQ(Names(rules.get()),
            (std::vector<std::string>{"b", "c", "NewItem 1", "a", "a 2", "NewItem 2"}));

  RunDeleteListItemCommand(rules.get(), Item("a").get());
  Run("bomuicommand", "MoveUpListItem", Item("c").get());
  Run("bomuicommand", "MoveUpListItem", Item("c").get());  // at the top: stays
  Run("bomuicommand", "MoveDownListItem", Item("NewItem 2").get());  // at the end: stays
  Run("bomuicommand", "MoveDownListItem", Item("b").get());
  EXPECT_EQ(Names(rules.get()),
            (std::vector<std::string>{"c", "NewItem 1", "b", "a 2", "NewItem 2"}));
  EXPECT_EQ(probe->events.back(), "b>NewItem 1");

  Run("bomuicommand", "SortListAscending", rules.get());
  EXPECT_EQ(Names(rules.get()),
            (std::vector<std::string>{"a 2", "b", "c", "NewItem 1", "NewItem 2"}));
  // Sorting a list already in order moves nothing.
  const std::size_t events = probe->events.size();
  Run("bomuicommand", "SortListDescending", rules.get());
  Run("bomuicommand", "SortListDescending", rules.get());
  EXPECT_EQ(Names(rules.get()),
            (std::vector<std::string>{"NewItem 2", "NewItem 1", "c", "b", "a 2"}));
  EXPECT_EQ(probe->events.size(), events + 4);

  // Items that have "Enabled" are switched; the others gain no param.
  Run("bomuicommand", "DisableAllItems", rules.get());
  EXPECT_FALSE(Item("b")->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_FALSE(Item("c")->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_FALSE(Item("NewItem 1")->HasParam("Enabled"));
  // A list command on an element that belongs to no list does nothing.
  RefPtr<IUICommand> none = CreateBOMObject("bomuicommand", "DeleteListItem").Query<IUICommand>();
  root->ExecuteCommand(none.get(), Item("b").get());
  EXPECT_EQ(none->GetHandled(), 0);
  EXPECT_EQ(rules->GetItemCount(), 5);
}

TEST_F(UIElementTest, ListCommandStatesFollowTheList) {
  MakeTree({"first", "middle", "last"});
  struct Case {
    const char* command;
    const char* sender;  // an item name, "" for the list, "?" for an item of no list
    bool enabled;
  };
  const Case cases[] = {
      {"MoveUpListItem", "first", false},   {"MoveUpListItem", "middle", true},
      {"MoveDownListItem", "last", false},  {"MoveDownListItem", "middle", true},
      {"MoveDownListItem", "?", false},     {"DeleteListItem", "last", true},
      {"CopyListItem", "?", false},         {"EditListItem", "first", true},
      {"AddListItem", "", true},            {"SortListAscending", "", true},
  };
  RefPtr<TUIElement> stranger = MakeElement("stranger");
  for (const Case& c : cases) {
    RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", c.command).Query<IUICommand>();
    command->SetEnabled(!c.enabled);
    IUIElement* sender = *c.sender == '?' ? stranger.get()
                         : *c.sender      ? Item(c.sender).get()
                                          : rules.get();
    rules->UpdateCommand(command.get(), sender);
    EXPECT_EQ(command->GetEnabled(), c.enabled) << c.command << " " << c.sender;
    EXPECT_EQ(command->GetHandled(), -1) << c.command;
  }
  // Unknown names stay unhandled and keep their state.
  RefPtr<IUICommand> other = CreateBOMObject("bomuicommand", "HelpContent").Query<IUICommand>();
  rules->UpdateCommand(other.get(), rules.get());
  EXPECT_EQ(other->GetHandled(), 0);
  EXPECT_TRUE(other->GetEnabled());
  // An empty list disables what needs items.
  rules->DeleteItem(Item("first").get());
  rules->DeleteItem(Item("middle").get());
  rules->DeleteItem(Item("last").get());
  RefPtr<IUICommand> sort = CreateBOMObject("bomuicommand", "EnableAllItems").Query<IUICommand>();
  rules->UpdateCommand(sort.get(), rules.get());
  EXPECT_FALSE(sort->GetEnabled());
}

TEST_F(UIElementTest, CopiesAreNamedAfterTheirSourceAndPlacedAfterIt) {
  MakeTree({"Notes", "50% CPU", "Other"});
  const auto copy = [&](const char* source, const std::string& params = "") {
    RefPtr<IUICommand> c = Run("bomuicommand" + params, "CopyListItem", Item(source).get());
    EXPECT_EQ(c->GetHandled(), -1);
    return c->GetParamDef("AddedObject", Value()).Query<IUIElement>()->GetName();
  };
  EXPECT_EQ(copy("Notes"), "Copy 1 of Notes");
  EXPECT_EQ(copy("Notes"), "Copy 2 of Notes");
  EXPECT_EQ(Names(rules.get()),
            (std::vector<std::string>{"Notes", "Copy 1 of Notes", "Copy 2 of Notes", "50% CPU",
                                      "Other"}));
  // "%" in the source name is literal text; only the prefix's first "%s" is a slot.
  EXPECT_EQ(copy("50% CPU"), "Copy 1 of 50% CPU");
  EXPECT_EQ(copy("50% CPU", "{CopyPrefix=%s%s copy%d}"), "1%s copy%d 50% CPU");
  // Without the number the first try has two blanks; a conflict brings the number back.
  EXPECT_EQ(copy("Other", "{AddFirstIndex=0}"), "Copy  of Other");
  EXPECT_EQ(copy("Other", "{AddFirstIndex=0}"), "Copy 2 of Other");
  // A prefix without a slot still finds a free name.
  EXPECT_EQ(copy("Other", "{CopyPrefix=Copy of}"), "Copy of Other");
  EXPECT_EQ(copy("Other", "{CopyPrefix=Copy of}"), "Copy of Other 2");
  EXPECT_EQ(copy("Other", "{CopyPrefix=Twin %s\\UseSourceName=0}"), "Twin 1");
  EXPECT_EQ(copy("Other", "{CopyPrefix=Twin %s\\UseSourceName=0}"), "Twin 2");
}

TEST_F(UIElementTest, CopyTakesTheSourcesParamsAndChildren) {
  MakeTree({"Notes"});
  RefPtr<TUIElement> sub = MakeElement("sub", {{"Deep", Value(3)}});
  AddChild(Item("Notes").get(), sub);
  Item("Notes")->AddParam("Colour", Value("red"), kParamPersistable);
  RefPtr<IUICommand> c = Run("bomuicommand", "CopyListItem", Item("Notes").get());
  RefPtr<IUIElement> copy = c->GetParamDef("AddedObject", Value()).Query<IUIElement>();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), Item("Notes").get());
  EXPECT_EQ(copy->GetParamDef("Colour", Value()).ToAnsi(), "red");
  RefPtr<IBOMObject> copiedSub = copy->FindByPath("sub");
  ASSERT_TRUE(copiedSub);
  EXPECT_NE(copiedSub.get(), static_cast<IBOMObject*>(sub.get()));
  EXPECT_EQ(copiedSub->GetParamDef("Deep", Value()).ToInt32(), 3);
  EXPECT_TRUE(copiedSub->IsAttached());
}

TEST_F(UIElementTest, SessionsHearChangesWithOldValuesOnceAttached) {
  RefPtr<TUIElement> e = MakeElement("e", {{"Width", Value(1)}});
  auto probe = MakeRef<SessionProbe>();
  e->AddSession(probe.get());
  EXPECT_EQ(probe->names, std::vector<std::string>{""});
  e->SetParam("Width", Value(2));
  EXPECT_EQ(probe->Count("Width"), 0);
  e->Attach(nullptr);
  e->SetParam("Width", Value(3));
  e->SetParam("Width", Value(3));  // no change, no call
  EXPECT_EQ(probe->Count("Width"), 1);
  e->RemoveSession(probe.get());
  e->SetParam("Width", Value(4));
  EXPECT_EQ(probe->Count("Width"), 1);
}

// A session that writes its letter to a shared log when told a change, runs its step once, and
// hears only while not deaf.
class ScriptedSession : public RefCounted<IUIElementSession> {
 public:
  ScriptedSession(char letter, std::string& log) : letter_(letter), log_(log) {}
  void SessionParamChanged(std::string_view name, const Value&) override {
    if (name.empty()) return;  // the call that registration makes
    log_ += letter_;
    if (step) std::exchange(step, nullptr)();
  }
  bool HearsChange(std::string_view, const Value&) override { return !deaf; }
  std::function<void()> step;
  bool deaf = false;

 private:
  char letter_;
  std::string& log_;
};

// Sessions registered in the order A, B, C; A's step runs when A is told the first change. The
// sessions told the first and then the second change, in order: a session removed before its turn
// is not told, one added is told from the next change on, and whether a session hears is asked at
// its turn.
TEST_F(UIElementTest, SessionsChangedWhileATellingRuns) {
  struct Case {
    const char* what;
    std::function<void(TUIElement*, ScriptedSession*, ScriptedSession*, ScriptedSession*,
                       ScriptedSession*)>
        step;  // e, A, B, C, D (D is registered by no one until a step does it)
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"removes a later one", [](TUIElement* e, auto*, auto* b, auto*, auto*) { e->RemoveSession(b); },
       "AC", "AC"},
      {"removes itself", [](TUIElement* e, auto* a, auto*, auto*, auto*) { e->RemoveSession(a); },
       "ABC", "BC"},
      {"removes the last and the one after it",
       [](TUIElement* e, auto*, auto* b, auto* c, auto*) {
         e->RemoveSession(c);
         e->RemoveSession(b);
       },
       "A", "A"},
      {"adds one", [](TUIElement* e, auto*, auto*, auto*, auto* d) { e->AddSession(d); }, "ABC",
       "ABCD"},
      {"removes a later one and adds it back",
       [](TUIElement* e, auto*, auto* b, auto*, auto*) {
         e->RemoveSession(b);
         e->AddSession(b);
       },
       "ABC", "ACB"},
      {"adds one and removes a later one",
       [](TUIElement* e, auto*, auto* b, auto*, auto* d) {
         e->AddSession(d);
         e->RemoveSession(b);
       },
       "AC", "ACD"},
      {"makes a later one deaf", [](TUIElement*, auto*, auto* b, auto*, auto*) { b->deaf = true; },
       "AC", "AC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<TUIElement> e = MakeElement("e", {{"Width", Value(1)}});
    e->Attach(nullptr);
    std::string log;
    auto a = MakeRef<ScriptedSession>('A', log);
    auto b = MakeRef<ScriptedSession>('B', log);
    auto cc = MakeRef<ScriptedSession>('C', log);
    auto d = MakeRef<ScriptedSession>('D', log);
    for (ScriptedSession* s : {a.get(), b.get(), cc.get()}) e->AddSession(s);
    a->step = [&] { c.step(e.get(), a.get(), b.get(), cc.get(), d.get()); };
    e->SetParam("Width", Value(2));
    EXPECT_EQ(log, c.first);
    log.clear();
    e->SetParam("Width", Value(3));
    EXPECT_EQ(log, c.second);
    for (ScriptedSession* s : {a.get(), b.get(), cc.get(), d.get()}) e->RemoveSession(s);
  }
}

// A session that hears again is told from the change it hears on; a deaf one is passed over.
TEST_F(UIElementTest, SessionsAreToldOnlyChangesTheyHear) {
  RefPtr<TUIElement> e = MakeElement("e", {{"Width", Value(1)}});
  e->Attach(nullptr);
  std::string log;
  auto a = MakeRef<ScriptedSession>('A', log);
  auto b = MakeRef<ScriptedSession>('B', log);
  e->AddSession(a.get());
  e->AddSession(b.get());
  b->deaf = true;
  e->SetParam("Width", Value(2));
  a->step = [&] { b->deaf = false; };  // at A's turn, before B's
  e->SetParam("Width", Value(3));
  e->SetParam("Width", Value(4));
  EXPECT_EQ(log, "AABAB");
  e->RemoveSession(a.get());
  e->RemoveSession(b.get());
}

// A list listener removed by another while an item's addition is told is not told it.
TEST_F(UIElementTest, ListListenerRemovedWhileATellingRunsIsNotTold) {
  RefPtr<TTestList> list = TAbstractObject::Create<TTestList>();
  list->Attach(nullptr);
  class Remover : public RefCounted<IUIListListener> {
   public:
    void ItemAdded(IUIElement*) override {
      if (list) std::exchange(list, nullptr)->RemoveListListener(other);
    }
    void ItemDeleted(IUIElement*) override {}
    void ItemMoved(IUIElement*, IUIElement*) override {}
    TTestList* list = nullptr;
    IUIListListener* other = nullptr;
  };
  auto remover = MakeRef<Remover>();
  auto probe = MakeRef<ListProbe>();
  list->AddListListener(remover.get());
  list->AddListListener(probe.get());
  remover->list = list.get();
  remover->other = probe.get();
  list->AddItem(MakeElement("a").get());
  EXPECT_TRUE(probe->events.empty());
  list->AddListListener(probe.get());
  list->AddItem(MakeElement("b").get());
  EXPECT_EQ(probe->events, std::vector<std::string>{"+b"});
  list->RemoveListListener(remover.get());
  list->RemoveListListener(probe.get());
}

TEST_F(UIElementTest, DisplayValueFollowsOtherParamsWithoutRecursion) {
  RefPtr<TUIElement> e = TAbstractObject::Create<testing::TDisplayElement>();
  e->AddParam("Width", Value(1), kParamPersistable);
  e->AddParam("DisplayValue", Value(), 0);
  e->Attach(nullptr);
  EXPECT_EQ(Wide(e.get(), "DisplayValue"), L"w=1");
  auto probe = MakeRef<SessionProbe>();
  e->AddSession(probe.get());
  e->SetParam("Width", Value(5));
  EXPECT_EQ(Wide(e.get(), "DisplayValue"), L"w=5");
  EXPECT_EQ(probe->Count("DisplayValue"), 1);
  e->SetParam("DisplayValue", Value("typed"));  // its own change does not recompute it
  EXPECT_EQ(Wide(e.get(), "DisplayValue"), L"typed");
}

TEST_F(UIElementTest, CombinedDisplayValueShowsItemsThatRunAnAction) {
  MakeTree({});
  RefPtr<TUIElement> action = MakeElement("act");
  RefPtr<IBOMObject> plain = CreateBOMObject("BOMOBJECT", "plain");
  GetUIElementServices().findAgentAction = [&](IBOMObject* agent) -> RefPtr<IBOMObject> {
    const std::string name = agent->GetName();
    if (name == "noaction") return nullptr;
    if (name == "plain") return plain;
    return RefPtr<IBOMObject>(action.get());
  };
  struct Entry {
    const char* name;
    bool enabled;
    const char* displayName;  // null: none of its own
    const char* value;
  };
  for (const Entry& i :
       {Entry{"hot", true, "Hot key", "Ctrl+{A}"}, Entry{"off", false, "Off", "x"},
        Entry{"same", true, "same", "y"}, Entry{"anon", true, nullptr, "z"},
        Entry{"noaction", true, "No action", "v"}, Entry{"plain", true, "Plain", "w"},
        Entry{"btn", true, "Button", ""}}) {
    RefPtr<TUIElement> item = MakeElement(i.name, {{"Enabled", Value(i.enabled)},
                                                    {"DisplayValue", Value(i.value)}});
    if (i.displayName) item->AddParam("DisplayName", Value(i.displayName), kParamPersistable);
    rules->AddItem(item.get());
  }
  EXPECT_EQ(rules->GetCombinedDisplayValue(rules.get()), L"Hot key: Ctrl+{A} | Button");
  rules->AddParam("RTF", Value(), 0);
  EXPECT_EQ(rules->GetCombinedDisplayValue(rules.get()), L"Hot key: \\b Ctrl+\\{A\\}\\b0  | Button");

  // The list keeps its combined value current while attached, unless suspended.
  rules->DeleteParam("RTF");
  rules->AddParam("CombinedDisplayValue", Value(), 0);
  rules->AddParam("CombiningSuspended", Value(false), 0);
  ExecuteNamedCommand(rules.get(), rules.get(), "uigetcombineddisplayvalue");
  Item("btn")->SetParam("DisplayValue", Value("Left"));
  EXPECT_EQ(Wide(rules.get(), "CombinedDisplayValue"), L"Hot key: Ctrl+{A} | Button: Left");
  ExecuteNamedCommand(rules.get(), rules.get(), "uisuspendcombining");
  Item("btn")->SetParam("DisplayValue", Value("Right"));
  EXPECT_EQ(Wide(rules.get(), "CombinedDisplayValue"), L"Hot key: Ctrl+{A} | Button: Left");
  ExecuteNamedCommand(rules.get(), rules.get(), "uiresumecombining");
  Item("btn")->SetParam("DisplayValue", Value("Up"));
  EXPECT_EQ(Wide(rules.get(), "CombinedDisplayValue"), L"Hot key: Ctrl+{A} | Button: Up");

  // Items without display names of their own show nothing.
  GetUIElementServices().findAgentAction = [&](IBOMObject*) -> RefPtr<IBOMObject> {
    return RefPtr<IBOMObject>(action.get());
  };
  RefPtr<TTestList> bare = TAbstractObject::Create<TTestList>();
  bare->AddItem(MakeElement("x", {{"Enabled", Value(true)}, {"DisplayValue", Value("1")}}).get());
  EXPECT_EQ(bare->GetCombinedDisplayValue(bare.get()), L"");
}

TEST_F(UIElementTest, ControlContextsAndSearchableItems) {
  MakeTree({"Alpha", "Beta"});
  EXPECT_EQ(rules->GetControlContext("list"), L"-undefined-");
  rules->AddParam("ControlToContextAssignment", Value("List=rules;tree={a;b};empty="), 0);
  EXPECT_EQ(rules->GetControlContext("list"), L"rules");
  EXPECT_EQ(rules->GetControlContext("TREE"), L"a;b");
  EXPECT_EQ(rules->GetControlContext("empty"), L"-undefined-");
  EXPECT_EQ(rules->GetControlContext("other"), L"-undefined-");

  EXPECT_EQ(rules->GetSearchableItemCountByCommand(), 2);
  TSearchableItemInfo info;
  rules->GetSearchableItemInfoByCommand(1, &info);
  EXPECT_EQ(info.Name, "Beta");
  EXPECT_EQ(info.Texts, (TOneArrayOfString{L"Beta", L"Beta"}));
  rules->GetSearchableItemInfoByCommand(9, &info);
  EXPECT_EQ(info.Name, "");

  // The record a search fills is named by no number: a command of that name made from text, or
  // one whose param a document gave, writes nowhere, even where the number is a record's address.
  TSearchableItemInfo target;
  target.Name = "untouched";
  const auto address = reinterpret_cast<std::intptr_t>(&target);
  const std::string decimal = std::to_string(address);
  for (const std::string& typeText :
       {"bomuicommand{\\ItemIndex=1\\InfoPointer=" + decimal + "}", std::string("bomuicommand{\\ItemIndex=1}")}) {
    SCOPED_TRACE(typeText);
    RefPtr<IUICommand> command = CreateBOMObject(typeText, "uigetsearchableiteminfo").Query<IUICommand>();
    ASSERT_TRUE(command);
    if (typeText.find("InfoPointer") == std::string::npos)
      command->AddParam("InfoPointer", Value::Int64(address), 0);
    rules->ExecuteCommand(command.get(), rules.get());
    EXPECT_EQ(target.Name, "untouched");
    EXPECT_TRUE(target.Texts.empty());
  }
}

TEST_F(UIElementTest, MultiSelectionAndSiblings) {
  MakeTree({"a", "b"});
  RefPtr<TTestList> other = TAbstractObject::Create<TTestList>();
  other->SetName("Other");
  other->AddItem(MakeElement("c").get());
  AddChild(root.get(), other);
  RefPtr<TUIElement> a = Item("a").Query<TUIElement>();
  EXPECT_TRUE(a->CanMultiSelectWith(Item("b").get()));
  EXPECT_FALSE(a->CanMultiSelectWith(a.get()));
  EXPECT_FALSE(a->CanMultiSelectWith(nullptr));
  EXPECT_FALSE(a->CanMultiSelectWith(other->GetItem(Value("c")).get()));  // other owner
  EXPECT_FALSE(a->CanMultiSelectWith(CreateBOMObject("BOMOBJECT", "b").get()));
  EXPECT_TRUE(rules->AreSiblingItems(Item("a").get(), Item("b").get()));
  EXPECT_FALSE(rules->AreSiblingItems(Item("a").get(), Item("a").get()));
  EXPECT_FALSE(rules->AreSiblingItems(Item("a").get(), other->GetItem(Value("c")).get()));
}

TEST_F(UIElementTest, ElementArrayInsertion) {
  TUIElementArray array;
  RefPtr<TUIElement> a = MakeElement("a"), b = MakeElement("b"), c = MakeElement("c");
  InsertIntoUIElementArray(array, a.get(), -1);
  InsertIntoUIElementArray(array, b.get(), 0);
  InsertIntoUIElementArray(array, c.get(), 2);  // == size: nothing
  ASSERT_EQ(array.size(), 2u);
  EXPECT_EQ(array[0].get(), static_cast<IUIElement*>(b.get()));
  InsertIntoUIElementArray(array, c.get(), 1);
  EXPECT_EQ(array[1].get(), static_cast<IUIElement*>(c.get()));
  ClearUIElementArray(array);
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(IndexOfInteger({4, 5, 5}, 5), 1);
  EXPECT_EQ(IndexOfInteger({}, 5), -1);
}

TEST_F(UIElementTest, ReaderSourceParamsAreFilledOnlyWhenUndefined) {
  RefPtr<TUIElement> item = MakeElement("Minimize");
  RefPtr<IBOMObject> readers = CreateBOMObject("readers");
  AddChild(item.get(), readers);
  AddLanguageStringReader("Caption", readers.get());
  RefPtr<IBOMObject> reader = item->FindByPath("readers/Caption");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->GetParamDef("SourceObject", Value()).ToAnsi(), "/ML");
  EXPECT_EQ(reader->GetParamDef("TargetParam", Value()).ToAnsi(), "Caption");

  SetReaderSourceParamIfUndefined("Caption", "_Hint", "Base", 1, false, item.get());
  EXPECT_EQ(reader->GetParamDef("SourceParam", Value()).ToAnsi(), "Action_Minimize_Hint");
  SetReaderSourceParamIfUndefined("Caption", "", "Base", 0, true, item.get());  // already set
  EXPECT_EQ(reader->GetParamDef("SourceParam", Value()).ToAnsi(), "Action_Minimize_Hint");
}

}  // namespace
}  // namespace cadrelle

namespace cadrelle {
namespace {

// Records the after-change hooks; accepts dropped data that is an element named "ok"; answers
// the undo-engine lookup for its subtree with its child "engine" when it has one.
class THookElement : public TUIElement {
 public:
  void AfterParamChange(IUIElement* sender, std::string_view name, const Value& oldValue,
                        const Value&) override {
    log.push_back("param " + std::string(name) + " was " + oldValue.ToAnsi());
  }
  void AfterChildChange(IUIElement*, std::string_view sourceName, IBOMObject*,
                        std::string_view, IBOMObject*, const Value&) override {
    log.push_back("child " + std::string(sourceName));
  }
  bool CanAcceptData(IUIElement*, IUnknownLike* data) override {
    auto* element = dynamic_cast<IBOMObject*>(data);
    return element && element->GetName() == "ok";
  }
  RefPtr<IUIElement> GetUndoRedoEngine() override {
    RefPtr<IUIElement> engine = FindElement("engine");
    return engine ? engine : TUIElement::GetUndoRedoEngine();
  }
  std::vector<std::string> log;
};

TEST_F(UIElementTest, AfterChangeHooksRunOnlyWhenAsked) {
  RefPtr<THookElement> e = TAbstractObject::Create<THookElement>();
  e->SetName("e");
  e->AddParam("Width", Value(1), kParamPersistable);
  RefPtr<TUIElement> child = MakeElement("child", {{"Size", Value(1)}});
  AddChild(e.get(), child);
  e->Attach(nullptr);
  e->SetParam("Width", Value(2));
  child->SetParam("Size", Value(2));
  EXPECT_TRUE(e->log.empty());

  e->AddParam("NeedAfterChangeNotifications", Value(true), 0);
  e->log.clear();
  e->SetParam("Width", Value(3));
  child->SetParam("Size", Value(3));
  EXPECT_EQ(e->log, (std::vector<std::string>{"param Width was 2", "child params/Width",
                                              "child child/params/Size"}));
  // The same hooks can be asked for by command; such commands stay unhandled.
  RefPtr<IUICommand> c = CreateBOMObject("bomuicommand{ParamName=Height\\OldValue=4}",
                                         "AfterChangeParam")
                             .Query<IUICommand>();
  e->ExecuteCommand(c.get(), e.get());
  EXPECT_EQ(e->log.back(), "param Height was 4");
  EXPECT_EQ(c->GetHandled(), 0);
}

TEST_F(UIElementTest, UndoEngineAndDataDropsAreAskedUpTheTree) {
  RefPtr<THookElement> window = TAbstractObject::Create<THookElement>();
  window->SetName("window");
  RefPtr<TUIElement> engine = MakeElement("engine");
  RefPtr<TUIElement> list = MakeElement("list");
  RefPtr<TUIElement> item = MakeElement("item");
  AddChild(window.get(), engine);
  AddChild(window.get(), list);
  list->AddItem(item.get());
  EXPECT_EQ(item->GetUndoRedoEngine(), nullptr);  // detached
  AddChild(root.get(), window);
  root->Attach(nullptr);
  EXPECT_EQ(item->GetUndoRedoEngine().get(), static_cast<IUIElement*>(engine.get()));
  EXPECT_EQ(root->GetUndoRedoEngine(), nullptr);
  // An element command answers with the engine of its element.
  RefPtr<IBOMObject> commands = CreateBOMObject("commands");
  AddChild(list.get(), commands);
  RefPtr<IUICommand> command = CreateBOMObject("uicontrolcommand", "Any").Query<IUICommand>();
  commands.Query<TBOMObject>()->AddContentItem(command);
  EXPECT_EQ(command->GetUndoRedoEngine().get(), static_cast<IUIElement*>(engine.get()));

  RefPtr<IUICommand> accept = CreateBOMObject("bomuicommand", "AcceptData").Query<IUICommand>();
  for (const char* name : {"ok", "other"}) {
    accept->AddParam("DataObject", Value::Interface(RefPtr<IUnknownLike>(MakeElement(name).get())), 0);
    window->UpdateCommand(accept.get(), list.get());
    EXPECT_EQ(accept->GetEnabled(), std::string(name) == "ok") << name;
    EXPECT_EQ(accept->GetHandled(), -1);
  }
}

}  // namespace
}  // namespace cadrelle

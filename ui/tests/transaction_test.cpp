#include <gtest/gtest.h>

#include <algorithm>

#include "ui/core/undo/ui_context_services.h"
#include "ui/tests/model_fixture.h"

namespace cadrelle {
namespace {

using testing::AddNode;
using testing::ListProbe;
using testing::Lifetimes;
using testing::MakeNode;
using testing::Names;
using testing::RulesModel;
using testing::SessionProbe;
using testing::Text;

// A window over the rule "Notepad": its root shadow, attached without owner, owns the undo
// engine; closing detaches it from its owner and from its source.
struct RuleWindow {
  RefPtr<TUITransaction> shadow;
  explicit RuleWindow(IUIElement* source) {
    shadow = CreateBOMObject("bomuitransaction", source->GetName()).Query<TUITransaction>();
    shadow->AttachSource(source);
    shadow->Attach(nullptr);
  }
  RefPtr<IUIUndoRedoEngine> Engine() {
    return shadow->GetUndoRedoEngine().Query<IUIUndoRedoEngine>();
  }
  TUIBaseUndoRedo* History() { return dynamic_cast<TUIBaseUndoRedo*>(Engine().get()); }
  RefPtr<TUITransaction> Find(std::string_view path) {
    return shadow->FindByPath(path).Query<TUITransaction>();
  }
  RefPtr<IUIList> Conditions() { return shadow->FindByPath("conditions").Query<IUIList>(); }
  void Apply() {
    RefPtr<IUIUndoRedoEngine> engine = Engine();
    engine->Lock();
    shadow->Commit();
    engine->Unlock();
  }
  void Close() {
    shadow->Detach();
    shadow->DetachSource();
  }
};

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureUndoTestClasses();
    testing::InstallTestContextServices();
    faults = Lifetimes::faults;
  }
  void TearDown() override {
    ResetUIContextServices();
    EXPECT_EQ(Lifetimes::faults, faults) << "an object was destroyed twice";
  }
  int faults = 0;
};

TEST_F(TransactionTest, CancelLeavesTheRuleUntouched) {
  RulesModel model;
  SessionProbe* probe = new SessionProbe;
  RefPtr<IUIElementSession> keepProbe(probe);
  model.notepad->AddSession(probe);
  {
    RuleWindow window(model.notepad.get());
    window.shadow->SetParam("Caption", Value(std::string("Editor")));
    window.Find("conditions/c1")->SetParam("Pattern", Value(std::string("*.txt")));
    RefPtr<IUIList> conditions = window.Conditions();
    conditions->DeleteItem(conditions->GetItem(Value(std::string("c2"))).get());
    conditions->AddItem(MakeNode("c3").get());
    EXPECT_EQ(Text(window.shadow.get(), "Caption"), "Editor");
    EXPECT_EQ(Names(conditions.get()), "c1,c3");
    EXPECT_EQ(window.shadow->GetTypeName(), "testnode");
    window.Close();
  }
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "Notepad");
  EXPECT_EQ(Text(model.conditions->GetItem(Value(0)).get(), "Pattern"), "*notepad*");
  EXPECT_EQ(Names(model.conditions.get()), "c1,c2");
  EXPECT_EQ(probe->names.size(), 1u);  // only the call made when it started listening
  EXPECT_TRUE(Lifetimes::shadows.empty());
  model.notepad->RemoveSession(probe);
}

TEST_F(TransactionTest, ApplyWritesOnceAndKeepsOneUndoGroup) {
  RulesModel model;
  SessionProbe* probe = new SessionProbe;
  RefPtr<IUIElementSession> keepProbe(probe);
  model.notepad->AddSession(probe);
  RuleWindow window(model.notepad.get());

  RefPtr<IUIUndoRedoEngine> engine = window.Engine();
  ASSERT_TRUE(engine);
  engine->BeginGroup();
  window.shadow->SetParam("Caption", Value(std::string("Editor")));
  window.shadow->SetParam("Caption", Value(std::string("Text editor")));
  window.shadow->SetParam("Enabled", Value(false));
  engine->EndGroup();
  window.Apply();
  window.Apply();  // nothing left to write
  EXPECT_EQ(probe->Count("Caption"), 1);
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "Text editor");
  EXPECT_FALSE(model.notepad->GetParamDef("Enabled", Value()).ToBool());
  EXPECT_EQ(window.History()->StepCount(), 3);  // the commit recorded nothing

  // After Apply the shadow reads the rule again.
  model.notepad->SetParam("Caption", Value(std::string("Changed elsewhere")));
  EXPECT_EQ(Text(window.shadow.get(), "Caption"), "Changed elsewhere");

  // The history survives Apply: one undo takes the whole group back in the shadow.
  window.History()->Undo();
  EXPECT_EQ(Text(window.shadow.get(), "Caption"), "Notepad");
  EXPECT_TRUE(window.shadow->GetParamDef("Enabled", Value()).ToBool());
  EXPECT_FALSE(window.History()->CanUndo());
  window.Close();
  model.notepad->RemoveSession(probe);
}

TEST_F(TransactionTest, ListEditsReachTheRuleOnApply) {
  struct Case {
    const char* name;
    void (*edit)(RuleWindow&);
    const char* after;
  };
  const Case cases[] = {
      {"add and edit",
       [](RuleWindow& w) {
         RefPtr<IUIElement> added = w.Conditions()->AddItem(
             MakeNode("c3", {{"Pattern", Value(std::string())}}).get());
         added->SetParam("Pattern", Value(std::string("*.log")));
       },
       "c1,c2,c3"},
      {"add then delete",
       [](RuleWindow& w) {
         w.Conditions()->AddItem(MakeNode("c3").get());
         w.Conditions()->DeleteItem(w.Conditions()->GetItem(Value(std::string("c3"))).get());
       },
       "c1,c2"},
      {"delete", [](RuleWindow& w) { w.Conditions()->DeleteItem(w.Find("conditions/c1").get()); },
       "c2"},
      {"move",
       [](RuleWindow& w) {
         w.Conditions()->MoveItem(w.Find("conditions/c2").get(), w.Find("conditions/c1").get());
       },
       "c2,c1"},
      {"undone and redone",
       [](RuleWindow& w) {
         auto list = w.Conditions();
         list->AddItem(MakeNode("c3").get());
         list->MoveItem(w.Find("conditions/c3").get(), w.Find("conditions/c1").get());
         list->DeleteItem(w.Find("conditions/c2").get());
         w.History()->Undo();  // c2 back
         w.History()->Undo();  // c3 back to the end
         w.History()->Redo();  // c3 first again
         list->DeleteItem(w.Find("conditions/c1").get());
       },
       "c3,c2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RulesModel model;
    RuleWindow window(model.notepad.get());
    c.edit(window);
    EXPECT_EQ(Names(window.Conditions().get()), c.after);
    EXPECT_EQ(Names(model.conditions.get()), "c1,c2");
    window.Apply();
    EXPECT_EQ(Names(model.conditions.get()), c.after);
    EXPECT_EQ(window.shadow->PendingChangeCount(), 0);
    // The real list holds real objects, with the edits made in their shadows.
    for (int i = 0; i < model.conditions->GetItemCount(); ++i)
      EXPECT_TRUE(model.conditions->GetItem(Value(i)).Query<testing::TTestModel>());
    if (std::string(c.name) == "add and edit") {
      EXPECT_EQ(Text(model.conditions->GetItem(Value(std::string("c3"))).get(), "Pattern"),
                "*.log");
    }
    window.Close();
  }
}

TEST_F(TransactionTest, DeletedNameIsNeverShadowedAgain) {
  RulesModel model;
  RuleWindow window(model.notepad.get());
  auto conditions = window.Find("conditions");
  conditions->DeleteItem(window.Find("conditions/c1").get());
  EXPECT_FALSE(window.shadow->FindByPath("conditions/c1"));
  window.Apply();
  EXPECT_EQ(Names(model.conditions.get()), "c2");
  EXPECT_FALSE(window.shadow->FindByPath("conditions/c1"));
  EXPECT_EQ(conditions->GetContent()->Count(), 1);
  window.Close();
}

TEST_F(TransactionTest, RenamesAreReplayedOnTheRealObjects) {
  RulesModel model;
  RefPtr<testing::TTestModel> c1 = model.conditions->GetItem(Value(0)).Query<testing::TTestModel>();
  RuleWindow window(model.rules.get());
  window.Find("Notepad/conditions/c1")->SetName("first");
  window.Find("Calc")->SetName("Calculator");
  window.Apply();
  EXPECT_EQ(c1->GetName(), "first");
  EXPECT_EQ(Names(model.conditions.get()), "first,c2");
  EXPECT_EQ(Names(model.rules.get()), "Notepad,Calculator,Paint");
  window.Close();
}

TEST_F(TransactionTest, CopyOfAShadowedItemIsTheSourceCopyWithTheEditsOnTop) {
  RulesModel model;
  RuleWindow window(model.rules.get());
  RefPtr<TUITransaction> notepad = window.Find("Notepad");
  notepad->SetParam("Caption", Value(std::string("Edited")));
  RefPtr<IUICommand> copy = CreateBOMObject("bomuicommand", "CopyListItem").Query<IUICommand>();
  window.shadow->ExecuteCommand(copy.get(), notepad.get());
  ASSERT_EQ(copy->GetHandled(), -1);
  EXPECT_EQ(Names(window.shadow.get()), "Notepad,Copy 1 of Notepad,Calc,Paint");
  window.Apply();
  EXPECT_EQ(Names(model.rules.get()), "Notepad,Copy 1 of Notepad,Calc,Paint");
  RefPtr<IUIElement> made = model.rules->GetItem(Value(std::string("Copy 1 of Notepad")));
  ASSERT_TRUE(made.Query<testing::TTestModel>());
  EXPECT_EQ(Text(made.get(), "Caption"), "Edited");
  EXPECT_TRUE(made->GetParamDef("Enabled", Value()).ToBool());
  EXPECT_EQ(Names(made->FindByPath("conditions").Query<IUIList>().get()), "c1,c2");

  // Derived from the shadow itself: the source's object with the edits of the shadow and of the
  // sub-shadows it holds.
  window.Find("Notepad/conditions/c1")->SetParam("Pattern", Value(std::string("*.md")));
  notepad->SetParam("Caption", Value(std::string("Edited again")));
  RefPtr<IBOMObject> derived = notepad->CreateDerived("Derived ");
  ASSERT_TRUE(derived.Query<testing::TTestModel>());
  EXPECT_EQ(derived->GetName(), "Derived Notepad");
  EXPECT_EQ(Text(derived.get(), "Caption"), "Edited again");
  EXPECT_EQ(Text(derived->FindByPath("conditions/c1").get(), "Pattern"), "*.md");
  EXPECT_EQ(Text(derived->FindByPath("conditions/c2").get(), "Pattern"), "*edit*");
  EXPECT_EQ(Text(model.conditions->GetItem(Value(0)).get(), "Pattern"), "*notepad*");
  window.Close();
}

TEST_F(TransactionTest, ChangesMadeInTheSourceReachTheShadow) {
  RulesModel model;
  RuleWindow window(model.notepad.get());
  RefPtr<IUIList> conditions = window.Conditions();
  ListProbe* listProbe = new ListProbe;
  RefPtr<IUIListListener> keepList(listProbe);
  conditions->AddListListener(listProbe);
  SessionProbe* probe = new SessionProbe;
  RefPtr<IUIElementSession> keepProbe(probe);
  window.shadow->AddSession(probe);

  // Another part of the program adds to the real list: shown, not logged, not undoable; the
  // first addition comes before anything was shadowed, the second after.
  model.conditions->AddItem(MakeNode("c9").get());
  EXPECT_EQ(Names(conditions.get()), "c1,c2,c9");
  model.conditions->AddItem(MakeNode("c10").get());
  EXPECT_EQ(Names(conditions.get()), "c1,c2,c9,c10");
  EXPECT_EQ(listProbe->events, (std::vector<std::string>{"+c9", "+c10"}));
  EXPECT_EQ(window.shadow->FindByPath("conditions").Query<TUITransaction>()->PendingChangeCount(), 0);
  EXPECT_EQ(window.History()->StepCount(), 0);

  // A param the shadow holds a copy of takes the source's value; others are passed on.
  window.shadow->SetParam("Caption", Value(std::string("mine")));
  model.notepad->SetParam("Caption", Value(std::string("theirs")));
  EXPECT_EQ(Text(window.shadow.get(), "Caption"), "theirs");
  model.notepad->SetParam("Enabled", Value(false));
  EXPECT_EQ(probe->Count("Enabled"), 1);
  EXPECT_FALSE(window.shadow->GetParamDef("Enabled", Value()).ToBool());

  // The source refuses a change: the shadow keeps its value.
  window.shadow->AddParam("Fixed", Value(1), kParamPersistable);
  model.notepad->AddParam("Fixed", Value(1), kParamPersistable);
  window.shadow->SetParam("Fixed", Value(2));
  EXPECT_EQ(window.shadow->GetParamDef("Fixed", Value()).ToInt32(), 1);

  conditions->RemoveListListener(listProbe);
  window.shadow->RemoveSession(probe);
  window.Close();
}

// A rule renamed and applied in its own window while the main window shows the list: the main
// window's shadow of it takes the new name and tells its views (the list row, the tree node),
// and the main window's own Apply afterwards does not name it back. The same for a param the
// main window's shadow holds a copy of.
TEST_F(TransactionTest, ChangesAppliedInAnotherWindowReachTheViewsOfThisOne) {
  RulesModel model;
  RuleWindow main(model.rules.get());
  RefPtr<TUITransaction> listed = main.Find("Notepad");
  ASSERT_TRUE(listed);
  listed->SetParam("Caption", Value(std::string("mine")));
  SessionProbe* probe = new SessionProbe;
  RefPtr<IUIElementSession> keepProbe(probe);
  listed->AddSession(probe);

  RuleWindow own(model.notepad.get());
  own.shadow->SetName("Editor");
  own.shadow->SetParam("Caption", Value(std::string("theirs")));
  own.Apply();
  own.Close();
  EXPECT_EQ(model.notepad->GetName(), "Editor");
  EXPECT_EQ(listed->GetName(), "Editor");
  EXPECT_EQ(Names(main.shadow.get()), "Editor,Calc,Paint");
  EXPECT_EQ(probe->Count("name"), 1) << "the list's row and the tree's node were not told";
  EXPECT_EQ(Text(listed.get(), "Caption"), "theirs");
  EXPECT_EQ(probe->Count("Caption"), 1);

  main.Apply();
  EXPECT_EQ(Names(model.rules.get()), "Editor,Calc,Paint");
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "theirs");
  listed->RemoveSession(probe);
  main.Close();
}

TEST_F(TransactionTest, AfterChangeNotificationsReachTheSourceButNotDuringCommit) {
  RulesModel model;
  model.notepad->AddParam("NeedAfterChangeNotifications", Value(true), 0);
  RuleWindow window(model.notepad.get());
  EXPECT_EQ(std::count(model.notepad->received.begin(), model.notepad->received.end(),
                       "AfterInit"), 1);
  model.notepad->received.clear();
  window.shadow->SetParam("Caption", Value(std::string("a")));
  window.shadow->SetParam("Enabled", Value(false));
  window.Find("conditions/c1")->SetParam("Pattern", Value(std::string("b")));
  auto count = [&](const char* name) {
    return std::count(model.notepad->received.begin(), model.notepad->received.end(), name);
  };
  EXPECT_EQ(count("AfterChangeParam"), 2);
  EXPECT_GE(count("AfterChangeFromChild"), 1);
  model.notepad->received.clear();
  window.Apply();
  EXPECT_EQ(count("AfterChangeParam"), 0);
  EXPECT_EQ(count("AfterChangeFromChild"), 0);
  EXPECT_TRUE(model.notepad->GetParamDef("NeedAfterChangeNotifications", Value()).ToBool());
  window.Close();
}

TEST_F(TransactionTest, PathsReachTheRealUIAndReopenStartsOver) {
  RulesModel model;
  RuleWindow window(model.root.get());
  EXPECT_EQ(window.shadow->FindByPath("UI").get(), static_cast<IBOMObject*>(model.ui.get()));

  window.shadow->SetParam("Caption", Value(std::string("kept")));
  window.Find("window_rules")->DeleteItem(window.Find("window_rules/Calc").get());
  RefPtr<IUICommand> reopen = CreateBOMObject("bomuicommand", "Reopen").Query<IUICommand>();
  window.shadow->ExecuteCommand(reopen.get(), window.shadow.get());
  EXPECT_EQ(reopen->GetHandled(), -1);
  EXPECT_TRUE(window.shadow->IsSourceAttached());
  EXPECT_EQ(Names(window.Find("window_rules").Query<IUIList>().get()), "Notepad,Calc,Paint");
  EXPECT_EQ(Text(window.shadow.get(), "Caption"), "kept");
  window.Close();
}

// Shadows that only undo steps keep are released when the steps go; nothing is destroyed
// twice and nothing outlives the window.
TEST_F(TransactionTest, ShadowsHeldByUndoStepsAreReleased) {
  RulesModel model;
  const std::size_t nodes = Lifetimes::nodes.size();
  {
    RuleWindow window(model.notepad.get());
    RefPtr<IUIList> conditions = window.Conditions();
    RefPtr<TUITransaction> c1 = window.Find("conditions/c1");
    conditions->DeleteItem(c1.get());
    EXPECT_TRUE(c1->IsSourceAttached());  // an undo can bring it back
    window.History()->Undo();
    EXPECT_EQ(Names(conditions.get()), "c1,c2");
    window.History()->Redo();

    // An added item whose addition was undone goes when a new change drops the redo part.
    RefPtr<IUIElement> added = conditions->AddItem(MakeNode("c3").get());
    RefPtr<TUITransaction> c3 = RefPtr<IUIElement>(added).Query<TUITransaction>();
    window.History()->Undo();
    EXPECT_TRUE(c3->IsSourceAttached());
    window.shadow->SetParam("Caption", Value(std::string("x")));
    EXPECT_FALSE(c3->IsSourceAttached());

    window.Close();
    EXPECT_FALSE(c1->IsSourceAttached());
    EXPECT_TRUE(Lifetimes::engines.empty());
  }
  EXPECT_TRUE(Lifetimes::shadows.empty());
  EXPECT_EQ(Lifetimes::nodes.size(), nodes);
}

TEST_F(TransactionTest, DroppingAWindowWithoutClosingFreesItsTree) {
  {
    RulesModel model;
    RuleWindow window(model.notepad.get());
    window.shadow->SetParam("Caption", Value(std::string("x")));  // a step on the root itself
    window.Conditions()->DeleteItem(window.Find("conditions/c2").get());
  }
  EXPECT_TRUE(Lifetimes::shadows.empty());
  EXPECT_TRUE(Lifetimes::engines.empty());
  EXPECT_TRUE(Lifetimes::nodes.empty());
}

}  // namespace
}  // namespace cadrelle

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/core/undo/navigation_history.h"
#include "ui/core/undo/ui_context_services.h"
#include "ui/tests/model_fixture.h"

namespace cadrelle {
namespace {

using testing::AddNode;
using testing::MakeNode;
using testing::Names;
using testing::RulesModel;
using testing::Text;

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallTestContextServices(&log);
    window = MakeElement("RuleWindow");
    window->AddParam("Context", Value(std::string("page=General")), 0);
    window->AddParam("UIElement", Value::Interface(RefPtr<IUnknownLike>(model.root.get())), 0);
    engine = model.Engine();
    engine->SetWindow(window.get());
  }
  void TearDown() override { ResetUIContextServices(); }

  TUIBaseUndoRedo* Base() { return dynamic_cast<TUIBaseUndoRedo*>(engine.get()); }
  void SetContext(const char* context) { window->SetParam("Context", Value(std::string(context))); }
  std::string Context() { return Text(window.get(), "Context"); }
  // Sends the named command to the engine: update, then execute when enabled; the handled
  // value and the enabled state are returned through the command.
  RefPtr<IUICommand> Send(IUIElement* target, const char* name, bool execute = true) {
    RefPtr<IUICommand> command = CreateBOMObject("bomuicommand", name).Query<IUICommand>();
    target->UpdateCommand(command.get(), nullptr);
    if (execute && command->GetEnabled()) {
      command->SetHandled(0);
      target->ExecuteCommand(command.get(), window.get());
    }
    return command;
  }
  static RefPtr<TUIElement> MakeElement(std::string_view name) {
    return testing::MakeElement(name);
  }

  struct ClassesReady {
    ClassesReady() { testing::EnsureUndoTestClasses(); }
  } ready;  // before the model is built
  std::vector<std::string> log;
  RulesModel model{true};
  RefPtr<TUIElement> window;
  RefPtr<IUIUndoRedoEngine> engine;
};

TEST_F(UndoTest, GroupIsUndoneAndRedoneAsOneWithItsContexts) {
  SetContext("rule=Notepad");
  engine->BeginGroup();
  model.notepad->SetParam("Caption", Value(std::string("Editor")));
  engine->BeginGroup();  // nested groups count as the outer one
  model.notepad->SetParam("Enabled", Value(false));
  engine->EndGroup();
  SetContext("rule=Notepad/page=Conditions");
  model.notepad->SetParam("Caption", Value(std::string("Editor 2")));
  engine->EndGroup();
  EXPECT_EQ(Base()->StepCount(), 3);

  SetContext("rule=Calc");
  Base()->Undo();
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "Notepad");
  EXPECT_TRUE(model.notepad->GetParamDef("Enabled", Value()).ToBool());
  EXPECT_EQ(Context(), "rule=Notepad");
  EXPECT_FALSE(Base()->CanUndo());

  SetContext("rule=Paint");
  Base()->Redo();
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "Editor 2");
  EXPECT_FALSE(model.notepad->GetParamDef("Enabled", Value()).ToBool());
  EXPECT_EQ(Context(), "rule=Notepad/page=Conditions");
  EXPECT_FALSE(Base()->CanRedo());
}

// Nodes made from one template hold its param records until one is written (docs/
// object-model.md): the write, its undo and its redo reach the copy written alone; undone, it
// reads every param as its template does.
TEST_F(UndoTest, AWriteToATemplatesCopyIsUndoneInThatCopyAlone) {
  RefPtr<testing::TTestModel> templ =
      MakeNode("Editor", {{"Caption", Value(std::string("Editor"))}, {"Enabled", Value(true)}});
  RefPtr<IBOMObject> written = templ->CreateDerived("");
  RefPtr<IBOMObject> sibling = templ->CreateDerived("");
  ASSERT_TRUE(written && sibling);
  // In two lists, as each rule's copy of a template's condition is.
  ASSERT_TRUE(model.rules->AddContentItem(written));
  ASSERT_TRUE(model.conditions->AddContentItem(sibling));
  auto records = [](IBOMObject* node) { return &InterfaceCast<TBOMObject>(node)->Params()[0]; };
  auto params = [](IBOMObject* node) {
    std::vector<std::string> all;
    const TParamsArray& p = InterfaceCast<TBOMObject>(node)->Params();
    for (int i = 0; i < p.GetCount(); ++i)
      all.push_back(p[i].Name + "=" + p[i].Value.ToAnsi() + "/" + std::to_string(p[i].Flags));
    return all;
  };
  const std::vector<std::string> asMade = params(templ.get());
  ASSERT_EQ(records(written.get()), records(templ.get()));
  ASSERT_EQ(records(sibling.get()), records(templ.get()));

  written->SetParam("Caption", Value(std::string("Writer")));
  EXPECT_EQ(Text(written.get(), "Caption"), "Writer");
  EXPECT_NE(records(written.get()), records(templ.get()));
  for (IBOMObject* other : {static_cast<IBOMObject*>(templ.get()), sibling.get()}) {
    EXPECT_EQ(params(other), asMade);
    EXPECT_EQ(records(other), records(templ.get()));
  }

  Base()->Undo();
  EXPECT_EQ(params(written.get()), asMade);
  EXPECT_EQ(params(sibling.get()), asMade);
  EXPECT_EQ(params(templ.get()), asMade);
  Base()->Redo();
  EXPECT_EQ(Text(written.get(), "Caption"), "Writer");
  EXPECT_EQ(Text(sibling.get(), "Caption"), "Editor");
  EXPECT_EQ(Text(templ.get(), "Caption"), "Editor");
  EXPECT_EQ(records(sibling.get()), records(templ.get()));
}

TEST_F(UndoTest, StepOutsideGroupRestoresContextOnUndoOnly) {
  SetContext("rule=Notepad");
  model.notepad->SetParam("Caption", Value(std::string("Editor")));
  SetContext("rule=Calc");
  Base()->Undo();
  EXPECT_EQ(Context(), "rule=Notepad");
  SetContext("rule=Paint");
  Base()->Redo();
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "Editor");
  EXPECT_EQ(Context(), "rule=Paint");
}

TEST_F(UndoTest, RecordingDropsTheRedoPart) {
  for (int i = 1; i <= 5; ++i) model.notepad->SetParam("Caption", Value(std::to_string(i)));
  Base()->Undo();
  Base()->Undo();
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "3");
  EXPECT_TRUE(Send(engine.Query<IUIElement>().get(), "Redo", false)->GetEnabled());

  model.notepad->SetParam("Caption", Value(std::string("x")));
  EXPECT_EQ(Base()->StepCount(), 4);
  EXPECT_FALSE(Send(engine.Query<IUIElement>().get(), "Redo", false)->GetEnabled());
  EXPECT_TRUE(Send(engine.Query<IUIElement>().get(), "Undo", false)->GetEnabled());

  // Everything undone, then a new change: the old chain goes whole.
  while (Base()->CanUndo()) Base()->Undo();
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "Notepad");
  model.notepad->SetParam("Caption", Value(std::string("y")));
  EXPECT_EQ(Base()->StepCount(), 1);
  EXPECT_FALSE(Base()->CanRedo());
}

TEST_F(UndoTest, UndoingTheFirstStepResetsChangedStatusOnce) {
  model.notepad->SetParam("Caption", Value(std::string("a")));
  model.notepad->SetParam("Caption", Value(std::string("b")));
  auto count = [&] {
    return std::count(model.root->received.begin(), model.root->received.end(),
                      "uiresetchangedstatus");
  };
  Base()->Undo();
  EXPECT_EQ(count(), 0);
  Base()->Undo();
  EXPECT_EQ(count(), 1);
  Base()->Undo();  // nothing left
  Base()->Redo();
  Base()->Undo();
  EXPECT_EQ(count(), 2);
}

TEST_F(UndoTest, LockedOrBusyEngineRecordsNothing) {
  engine->Lock();
  model.notepad->SetParam("Caption", Value(std::string("opened")));
  engine->BeginGroup();  // not counted while locked
  EXPECT_TRUE(engine->Unlock());
  EXPECT_FALSE(engine->Unlock());
  engine->EndGroup();
  EXPECT_EQ(Base()->StepCount(), 0);

  model.notepad->SetParam("Caption", Value(std::string("edited")));
  ASSERT_EQ(Base()->StepCount(), 1);
  Base()->Undo();  // the undo's own change is not recorded
  Base()->Redo();
  EXPECT_EQ(Base()->StepCount(), 1);
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "edited");

  // Params that are neither persistable nor the name are not recorded.
  model.notepad->AddParam("Hover", Value(1), 0);
  model.notepad->SetParam("Hover", Value(2));
  EXPECT_EQ(Base()->StepCount(), 1);
}

// Each list change is its own step; undoing them all gives the first order back exactly, and
// redoing them all the changed order, whichever side an item moved to.
TEST_F(UndoTest, ListChangesAreUndoneAndRedoneInOrder) {
  struct Op {
    char kind;  // 'd' delete, 'm' move (item onto place), 'a' add
    const char* item;
    const char* place;
  };
  struct Case {
    std::vector<Op> ops;
    const char* after;
  };
  const Case cases[] = {
      {{{'d', "A", ""}}, "B,C,D"},
      {{{'d', "C", ""}}, "A,B,D"},
      {{{'d', "D", ""}}, "A,B,C"},
      {{{'m', "A", "C"}}, "B,C,A,D"},
      {{{'m', "C", "A"}}, "C,A,B,D"},
      {{{'m', "D", "A"}}, "D,A,B,C"},
      {{{'m', "B", "D"}}, "A,C,D,B"},
      {{{'a', "E", ""}}, "A,B,C,D,E"},
      {{{'d', "B", ""}, {'m', "D", "A"}, {'a', "E", ""}, {'m', "E", "C"}, {'d', "A", ""}},
       "D,E,C"},
  };
  for (const Case& c : cases) {
    RefPtr<testing::TTestModel> list = AddNode(model.root.get(), "list");
    for (const char* name : {"A", "B", "C", "D"}) AddNode(list.get(), name);
    Base()->Clear();
    for (const Op& op : c.ops) {
      RefPtr<IUIElement> item = list->GetItem(Value(std::string(op.item)));
      if (op.kind == 'd') list->DeleteItem(item.get());
      if (op.kind == 'm') list->MoveItem(item.get(), list->GetItem(Value(std::string(op.place))).get());
      if (op.kind == 'a') list->AddItem(MakeNode(op.item).get());
    }
    SCOPED_TRACE(c.after);
    EXPECT_EQ(Names(list.get()), c.after);
    EXPECT_EQ(Base()->StepCount(), static_cast<int>(c.ops.size()));
    while (Base()->CanUndo()) Base()->Undo();
    EXPECT_EQ(Names(list.get()), "A,B,C,D");
    while (Base()->CanRedo()) Base()->Redo();
    EXPECT_EQ(Names(list.get()), c.after);
    model.root->RemoveContentItem(Value(std::string("list")));
  }
}

TEST_F(UndoTest, CommandsAreAnsweredByName) {
  auto engineElement = engine.Query<IUIElement>();
  RefPtr<IUICommand> undo = Send(engineElement.get(), "Undo");
  EXPECT_FALSE(undo->GetEnabled());
  EXPECT_EQ(undo->GetHandled(), -1);

  model.notepad->SetParam("Caption", Value(std::string("x")));
  Send(engineElement.get(), "Undo");
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "Notepad");
  RefPtr<IUICommand> redo = Send(engineElement.get(), "Redo");
  EXPECT_EQ(redo->GetHandled(), -1);
  EXPECT_EQ(Text(model.notepad.get(), "Caption"), "x");

  // Other names, and the navigation names, are not the engine's.
  EXPECT_EQ(Send(engineElement.get(), "Back")->GetHandled(), 0);
  EXPECT_EQ(Send(engineElement.get(), "Forward")->GetHandled(), 0);
}

TEST_F(UndoTest, NavigationHistoryGoesBackAndForward) {
  RefPtr<IBOMObject> history = CreateBOMObject("navigation_history", "navigation_history");
  window->GetChildren()->Add(history);
  window->Attach(nullptr);  // the owner becomes the history's window
  auto nav = history.Query<TUIBaseUndoRedo>();
  ASSERT_EQ(nav->GetWindow().get(), static_cast<IUIElement*>(window.get()));

  auto navigate = [&](const char* context) {
    nav->BeginGroup();
    SetContext(context);
    nav->EndGroup();
  };
  SetContext("node=Notepad");
  navigate("node=Calc");
  navigate("node=Calc");  // no change of context: no step
  navigate("node=Paint;page=2");
  EXPECT_EQ(nav->StepCount(), 2);

  auto element = history.Query<IUIElement>();
  Send(element.get(), "Back");
  EXPECT_EQ(Context(), "node=Calc");
  Send(element.get(), "Back");
  EXPECT_EQ(Context(), "node=Notepad");
  EXPECT_FALSE(Send(element.get(), "Back", false)->GetEnabled());
  Send(element.get(), "Forward");
  EXPECT_EQ(Context(), "node=Calc");
  Send(element.get(), "Forward");
  EXPECT_EQ(Context(), "node=Paint;page=2");
  EXPECT_EQ(Send(element.get(), "Undo")->GetHandled(), 0);

  // Going back captured where it was pressed: after a restore that moves the window, forward
  // returns to the place back was pressed from.
  Send(element.get(), "Back");
  EXPECT_EQ(Context(), "node=Calc");

  const std::vector<std::string> expected = {
      "navigation_history;UIContextChanged;RuleWindow;node=Calc",
      "navigation_history;UIContextChanged;RuleWindow;node=Paint_page=2",
      "navigation_history;Back;RuleWindow;node=Calc",
      "navigation_history;Back;RuleWindow;node=Notepad",
      "navigation_history;Forward;RuleWindow;node=Calc",
      "navigation_history;Forward;RuleWindow;node=Paint_page=2",
      "navigation_history;Back;RuleWindow;node=Calc",
  };
  EXPECT_EQ(log, expected);

  // Navigations made while going back are not recorded: a restore that opens a group itself.
  GetUIContextServices().applyContext = [&](IUIElement* w, std::string_view context) {
    nav->BeginGroup();
    w->SetParam("Context", Value(std::string(context)));
    nav->EndGroup();
  };
  Send(element.get(), "Back");
  EXPECT_EQ(nav->StepCount(), 2);
  window->Detach();
  EXPECT_EQ(nav->StepCount(), 0);
  EXPECT_FALSE(nav->GetWindow());
}

}  // namespace
}  // namespace cadrelle

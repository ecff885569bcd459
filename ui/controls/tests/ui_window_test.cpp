// The model window over a rule of the programs' templates: Apply and Cancel through the
// transaction, the close query on the caption's close button, modal windows, silent closes and
// the modal result a waiting selector hears.
#include <gtest/gtest.h>

#include "ui/controls/tests/ui_root_fixture.h"

namespace cadrelle::controltest {
namespace {

int StepCount(TUIWindow& w) {
  auto* engine = dynamic_cast<TUIBaseUndoRedo*>(w.GetUndoRedoEngine().get());
  return engine ? engine->StepCount() : -1;
}

void CloseByCaptionButton(TUIWindow& w) {
  ::PostMessageW(w.GetForm()->HandleIfExists(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

TEST_F(UIRootTest, CancelLeavesTheRuleAndApplyWritesItOnceWithoutAnUndoStep) {
  LoadApp();
  ASSERT_TRUE(rule());
  ui()->SetTerminateWhenEmpty(false);
  RefPtr<ParamCounter> counter = MakeRef<ParamCounter>("Enabled");
  rule()->AddSession(counter.get());

  RefPtr<TUIWindow> w = OpenOverRule("rule_window");
  ASSERT_TRUE(w);
  RefPtr<IUIElement> shadow = w->EditedElement();
  ASSERT_TRUE(shadow);
  EXPECT_NE(shadow.get(), rule().get());
  EXPECT_EQ(w->GetUIElement().get(), shadow.get());
  EXPECT_EQ(shadow->GetParamDef("WindowObject", Value()).Query<IUIWindow>().get(), static_cast<IUIWindow*>(w.get()));
  shadow->SetParam("Enabled", Value::Bool(false));
  EXPECT_TRUE(ParamBool(rule().get(), "Enabled", false));
  // A silent close asks nothing and drops the edits.
  RunCommand(*w, "QuietCancel");
  ASSERT_TRUE(WaitUntilGone("rule_window"));
  EXPECT_EQ(TCloseQueryCommand::Runs(), 0);
  EXPECT_TRUE(ParamBool(rule().get(), "Enabled", false));
  EXPECT_EQ(counter->count, 0);
  EXPECT_FALSE(rule()->IsModified());

  w = OpenOverRule("rule_window");
  ASSERT_TRUE(w);
  w->EditedElement()->SetParam("Enabled", Value::Bool(false));
  const int steps = StepCount(*w);
  EXPECT_GE(steps, 0);
  RefPtr<IUICommand> apply = w->Commands()->GetContent()->GetItemByName("Apply").Query<IUICommand>();
  apply->Update();
  EXPECT_TRUE(apply->GetEnabled());
  apply->Execute();
  EXPECT_FALSE(ParamBool(rule().get(), "Enabled", true));
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(StepCount(*w), steps);
  EXPECT_FALSE(w->EditedElement()->IsModified());
  apply->Update();
  EXPECT_FALSE(apply->GetEnabled());
  EXPECT_TRUE(ui()->FindWindow("rule_window"));
  RunCommand(*w, "QuietCancel");
  ASSERT_TRUE(WaitUntilGone("rule_window"));
  EXPECT_EQ(counter->count, 1);
  rule()->RemoveSession(counter.get());
}

// A window brought forward by another program has the focus on its form, with no control of it
// active: its own command's key (Ctrl+S, the apply) still runs the command.
TEST_F(UIRootTest, AFormWithNoControlFocusedTakesItsWindowsOwnKeys) {
  LoadApp();
  ASSERT_TRUE(rule());
  ui()->SetTerminateWhenEmpty(false);
  RefPtr<TUIWindow> w = OpenOverRule("rule_window");
  ASSERT_TRUE(w);
  w->EditedElement()->SetParam("Enabled", Value::Bool(false));
  const HWND form = w->GetForm()->HandleIfExists();
  ASSERT_TRUE(Foreground(form));
  ::SetFocus(form);
  ASSERT_EQ(::GetFocus(), form);
  ASSERT_FALSE(w->GetActiveUIControl());
  widgets::test::SendKey('S', true);
  EXPECT_TRUE(PumpUntil([&] { return !ParamBool(rule().get(), "Enabled", true); })) << "Ctrl+S applied nothing";
  RunCommand(*w, "QuietCancel");
  ASSERT_TRUE(WaitUntilGone("rule_window"));
}

TEST_F(UIRootTest, UndoAndRedoOfTheWindowGoToItsEngine) {
  LoadApp();
  ui()->SetTerminateWhenEmpty(false);
  RefPtr<TUIWindow> w = OpenOverRule("rule_window");
  ASSERT_TRUE(w);
  RefPtr<IUICommand> undo = ExecuteNamedCommand(w.get(), w.get(), "Undo");
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->GetHandled(), -1);
  w->EditedElement()->SetParam("Enabled", Value::Bool(false));
  ASSERT_GT(StepCount(*w), 0);
  ExecuteNamedCommand(w.get(), w.get(), "Undo");
  EXPECT_TRUE(ParamBool(w->EditedElement().get(), "Enabled", false));
  ExecuteNamedCommand(w.get(), w.get(), "Redo");
  EXPECT_FALSE(ParamBool(w->EditedElement().get(), "Enabled", true));
  // The real rule heard of none of it.
  EXPECT_TRUE(ParamBool(rule().get(), "Enabled", false));
  RunCommand(*w, "QuietCancel");
  ASSERT_TRUE(WaitUntilGone("rule_window"));
  // A window that edits nothing has no engine: its undo and redo are off, and handled.
  ui()->OpenWindow("main_wnd", nullptr, nullptr, {}, nullptr);
  RefPtr<TUIWindow> plain = window("main_wnd");
  ASSERT_TRUE(plain);
  RefPtr<IUICommand> redo = CreateBOMObject("bomuicommand", "Redo").Query<IUICommand>();
  plain->UpdateCommand(redo.get(), plain.get());
  EXPECT_FALSE(redo->GetEnabled());
  EXPECT_EQ(redo->GetHandled(), -1);
}

// Undo back to what the window opened with, or last applied, leaves nothing to apply, and the
// close asks nothing; a step past that point, or a redo, is a change again.
TEST_F(UIRootTest, UndoBackToTheAppliedEditLeavesNothingToApply) {
  LoadApp();
  ui()->SetTerminateWhenEmpty(false);
  RefPtr<TUIWindow> w = OpenOverRule("rule_window");
  ASSERT_TRUE(w);
  RefPtr<IUICommand> apply = w->Commands()->GetContent()->GetItemByName("Apply").Query<IUICommand>();
  ASSERT_TRUE(apply);
  const auto applyOn = [&] {
    apply->Update();
    return apply->GetEnabled();
  };
  const auto step = [&](const char* command) { ExecuteNamedCommand(w.get(), w.get(), command); };
  RefPtr<IUIElement> edit = w->EditedElement();
  const int asked = TCloseQueryCommand::Runs();
  edit->SetParam("Enabled", Value::Bool(false));
  EXPECT_TRUE(applyOn());
  step("Undo");
  EXPECT_FALSE(applyOn()) << "undone to the opened rule";
  step("Redo");
  EXPECT_TRUE(applyOn());
  apply->Execute();
  EXPECT_FALSE(applyOn());
  edit->SetParam("Enabled", Value::Bool(true));
  EXPECT_TRUE(applyOn());
  step("Undo");
  EXPECT_FALSE(applyOn()) << "undone to the applied rule";
  step("Undo");
  EXPECT_TRUE(applyOn()) << "undone past the applied rule";
  step("Redo");
  EXPECT_FALSE(applyOn());
  // At the applied rule the close asks nothing.
  CloseByCaptionButton(*w);
  ASSERT_TRUE(WaitUntilGone("rule_window"));
  EXPECT_EQ(TCloseQueryCommand::Runs(), asked);
}

TEST_F(UIRootTest, TheWindowRunsItsCommandsOfAThemeChangeAndOfItsClose) {
  LoadApp();
  ui()->SetTerminateWhenEmpty(false);
  TCountingCommand::Runs().clear();
  // Without an element the close command does not run.
  ui()->OpenWindow("main_wnd", nullptr, nullptr, {}, nullptr);
  RefPtr<TUIWindow> w = window("main_wnd");
  ASSERT_TRUE(w);
  w->Close(true);
  ASSERT_TRUE(WaitUntilGone("main_wnd"));
  EXPECT_EQ(TCountingCommand::Runs()["Closing"], 0);

  ui()->OpenWindow("main_wnd", app->FindElement("/").get(), nullptr, {}, nullptr);
  w = window("main_wnd");
  ASSERT_TRUE(w);
  ::SendMessageW(w->GetForm()->HandleIfExists(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(TCountingCommand::Runs()["Themed"], 1);
  EXPECT_EQ(TCountingCommand::Runs()["Closing"], 0);
  w->Close(true);
  ASSERT_TRUE(WaitUntilGone("main_wnd"));
  EXPECT_EQ(TCountingCommand::Runs()["Closing"], 1);
}

TEST_F(UIRootTest, TheCloseButtonOfAModifiedWindowAsksTheCloseQuery) {
  LoadApp();
  ui()->SetTerminateWhenEmpty(false);
  struct Case {
    int answer;
    bool staysOpen;
    bool applied;
  };
  const Case cases[] = {{2, true, false}, {1, false, true}, {7, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    rule()->SetParam("Enabled", Value::Bool(true));
    TCloseQueryCommand::Answer() = c.answer;
    TCloseQueryCommand::Runs() = 0;
    RefPtr<TUIWindow> w = OpenOverRule("rule_window");
    ASSERT_TRUE(w);
    // Unmodified, the window closes without a question.
    if (c.answer == 2) {
      CloseByCaptionButton(*w);
      ASSERT_TRUE(WaitUntilGone("rule_window"));
      EXPECT_EQ(TCloseQueryCommand::Runs(), 0);
      w = OpenOverRule("rule_window");
    }
    w->EditedElement()->SetParam("Enabled", Value::Bool(false));
    CloseByCaptionButton(*w);
    ASSERT_TRUE(PumpUntil([] { return TCloseQueryCommand::Runs() == 1; }));
    if (c.staysOpen) {
      Fence();
      ASSERT_TRUE(ui()->FindWindow("rule_window"));
      ASSERT_TRUE(w->GetForm());
      EXPECT_TRUE(::IsWindowVisible(w->GetForm()->HandleIfExists()));
      RunCommand(*w, "QuietCancel");
    }
    ASSERT_TRUE(WaitUntilGone("rule_window"));
    EXPECT_EQ(ParamBool(rule().get(), "Enabled", true), !c.applied);
  }
}

TEST_F(UIRootTest, AModalWindowClosedByItsCloseButtonDropsTheEditsUnasked) {
  LoadApp();
  ui()->SetTerminateWhenEmpty(false);
  TCloseQueryCommand::Answer() = 1;
  RefPtr<TUIWindow> w = OpenOverRule("modal_rule_window");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->GetForm()->ModalState());
  w->EditedElement()->SetParam("Enabled", Value::Bool(false));
  CloseByCaptionButton(*w);
  ASSERT_TRUE(WaitUntilGone("modal_rule_window"));
  EXPECT_EQ(TCloseQueryCommand::Runs(), 0);
  EXPECT_EQ(ParamInt(w.get(), "ModalResult", 0), widgets::mrCancel);
  EXPECT_TRUE(ParamBool(rule().get(), "Enabled", false));
}

TEST_F(UIRootTest, AWaitingSelectorHearsTheModalResult) {
  LoadApp(L"res:iniresource/config.ini", false);
  ASSERT_TRUE(app->IsLoaded());
  RefPtr<TBOMObject> selector = CreateBOMObject("uiselectorcommand", "Select").Query<TBOMObject>();
  ASSERT_TRUE(selector);
  selector->SetParam("Command", Value("commands/Open"));
  selector->SetParam("ValuesMapping", Value("1=commands/Done"));
  RefPtr<TBOMObject> commands = selector->FindByPath("commands").Query<TBOMObject>();
  if (!commands) commands = selector->AddNewChild("commands", "commands").Query<TBOMObject>();
  ASSERT_TRUE(commands);
  commands->AddContentItem(CreateBOMObject("test_runwindow{ControlName=modal_rule_window}", "Open"));
  commands->AddContentItem(CreateBOMObject("test_closequery", "Done"));
  app->GetChildren()->Add(RefPtr<IBOMObject>(selector.get()));
  app->Attach(nullptr);
  ui()->SetTerminateWhenEmpty(false);

  selector.Query<IUICommand>()->Execute();
  RefPtr<TUIWindow> w = window("modal_rule_window");
  ASSERT_TRUE(w);
  EXPECT_EQ(TCloseQueryCommand::Runs(), 0);
  // The modal form ends with the result the user's button gave it.
  w->GetForm()->SetModalResult(widgets::mrOk);
  ASSERT_TRUE(WaitUntilGone("modal_rule_window"));
  EXPECT_EQ(ParamInt(selector.get(), "ModalResult", 0), widgets::mrOk);
  EXPECT_EQ(TCloseQueryCommand::Runs(), 1);
  EXPECT_EQ(ParamInt(w.get(), "ModalResult", 0), widgets::mrOk);
}

}  // namespace
}  // namespace cadrelle::controltest

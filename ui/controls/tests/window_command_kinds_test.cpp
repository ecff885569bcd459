// The commands that open windows of the UI description: a window opened with its command as
// the caller, whose result reaches a waiting selector, and a stored UI context brought to a
// window that is opened for it first.
#include <gtest/gtest.h>

#include "ui/controls/tests/ui_root_fixture.h"

namespace cadrelle::controltest {
namespace {

// The command kinds come with the control tests' classes (EnsureControlClasses).
class WindowCommandKinds : public UIRootTest {
 protected:
  // An element under the application with a commands collection.
  RefPtr<TBOMObject> AddHolder(std::string_view name) {
    RefPtr<TBOMObject> holder = CreateBOMObject("bomuielement", name).Query<TBOMObject>();
    holder->AddNewChild("commands", "commands");
    app->GetChildren()->Add(RefPtr<IBOMObject>(holder.get()));
    return holder;
  }
  static RefPtr<IUICommand> Add(IBOMObject* holder, std::string_view typeText, std::string_view name) {
    RefPtr<IBOMObject> made = CreateBOMObject(typeText, name);
    holder->FindByPath("commands").Query<TBOMObject>()->AddContentItem(made);
    return made.Query<IUICommand>();
  }
};

TEST_F(WindowCommandKinds, RunUIWindowOpensWithItsCommandAsCallerAndTheSelectorWaits) {
  LoadApp(L"res:iniresource/config.ini", false);
  ASSERT_TRUE(app->IsLoaded());
  RefPtr<TBOMObject> holder = AddHolder("holder");
  RefPtr<IUICommand> selector =
      Add(holder.get(), "uiselectorcommand{Command=commands/Open\\ValuesMapping=1=commands/Done}", "Select");
  RefPtr<IUICommand> open = Add(selector.get(),
                                "uirunuiwindowcommand{ControlName=modal_rule_window\\UIElementName=/BL/window_rules/"
                                "Notepad\\SourceRuleName=Calc}",
                                "Open");
  Add(selector.get(), "test_closequery", "Done");
  app->Attach(nullptr);
  ui()->SetTerminateWhenEmpty(false);

  selector->Execute();
  RefPtr<TUIWindow> w = window("modal_rule_window");
  ASSERT_TRUE(w);
  EXPECT_EQ(open->GetHandled(), 0);  // the result comes when the window closes
  ASSERT_TRUE(w->EditedElement());
  EXPECT_EQ(w->EditedElement()->GetName(), "Notepad");
  // The window reads its caller's params.
  RefPtr<IUIElement> caller = w->FindElement("uiresult");
  ASSERT_TRUE(caller);
  EXPECT_EQ(ParamText(caller.get(), "SourceRuleName", ""), "Calc");
  EXPECT_EQ(TCloseQueryCommand::Runs(), 0);

  w->GetForm()->SetModalResult(widgets::mrOk);
  ASSERT_TRUE(WaitUntilGone("modal_rule_window"));
  EXPECT_EQ(ParamInt(selector.get(), "ModalResult", 0), widgets::mrOk);
  EXPECT_EQ(TCloseQueryCommand::Runs(), 1);
}

// The caller handed in for the result is a step of paths from the window and from each of its
// controls, as their dataflows name it (a chooser's list writes its choice there).
TEST_F(WindowCommandKinds, TheResultElementIsReachedByPathFromTheWindowsControls) {
  LoadApp(L"res:iniresource/config.ini", false);
  ASSERT_TRUE(app->IsLoaded());
  RefPtr<TBOMObject> holder = AddHolder("holder");
  RefPtr<IUICommand> open = Add(holder.get(),
                                "uirunuiwindowcommand{ControlName=rule_window\\UIElementName=/BL/window_rules/"
                                "Notepad\\SourceRuleName=Calc}",
                                "Open");
  app->Attach(nullptr);
  ui()->SetTerminateWhenEmpty(false);
  open->Execute();
  RefPtr<TUIWindow> w = window("rule_window");
  ASSERT_TRUE(w);
  RefPtr<IUIElement> caller = w->FindElement("uiresult");
  ASSERT_TRUE(caller);
  const RefPtr<IBOMObject> expected(caller.get());
  for (const char* path : {"uiresult", "panel/uiresult"}) {
    SCOPED_TRACE(path);
    RefPtr<IBOMObject> found = w->FindByPath(path);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.get(), expected.get());
    EXPECT_EQ(ParamText(found.get(), "SourceRuleName", ""), "Calc");
  }
}

TEST_F(WindowCommandKinds, SetVisualContextOpensANamedWindowOnTheRootFirst) {
  LoadApp(L"res:iniresource/config.ini", false);
  ASSERT_TRUE(app->IsLoaded());
  RefPtr<TBOMObject> holder = AddHolder("holder");
  RefPtr<IUICommand> go = Add(holder.get(), "uisetvisualcontextcommand{WindowName=rule_window}", "Go");
  go->AddParam("Context", Value(std::string("\\control={\\name=panel\\context={\\params={\\Hint=Shown}}}")), kParamPersistable);
  app->Attach(nullptr);
  ui()->SetTerminateWhenEmpty(false);
  ASSERT_FALSE(window("rule_window"));
  EXPECT_TRUE(go->GetEnabled());

  go->Execute();
  RefPtr<TUIWindow> w = window("rule_window");
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->EditedElement());
  EXPECT_EQ(w->EditedElement()->GetPath(), app->GetPath());  // opened on "/"
  EXPECT_EQ(ParamText(w->FindByPath("panel").get(), "Hint", ""), "Shown");
}

// A window for an element that is not there would show nothing: the command is off and opens
// nothing while its element is missing, and on again once the element is there.
TEST_F(WindowCommandKinds, RunUIWindowIsOffWhileItsElementIsMissing) {
  LoadApp(L"res:iniresource/config.ini", false);
  ASSERT_TRUE(app->IsLoaded());
  RefPtr<TBOMObject> holder = AddHolder("holder");
  const struct {
    const char* element;  // "UIElementName"; null for none
    bool offered;
  } cases[] = {
      {"/BL/window_rules/Notepad", true},
      {nullptr, true},  // no element named: the window opens on nothing, as asked
      {"/BL/window_rules/Missing", false},
      {"../../selected", false},
  };
  std::vector<RefPtr<IUICommand>> commands;
  for (const auto& c : cases) {
    std::string text = "uirunuiwindowcommand{ControlName=rule_window";
    if (c.element) text += std::string("\\UIElementName=") + c.element;
    commands.push_back(Add(holder.get(), text + "}", "Open" + std::to_string(commands.size())));
  }
  app->Attach(nullptr);
  ui()->SetTerminateWhenEmpty(false);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(cases[i].element ? cases[i].element : "(none)");
    commands[i]->Update();
    EXPECT_EQ(commands[i]->GetEnabled(), cases[i].offered);
    commands[i]->Execute();
    RefPtr<TUIWindow> w = window("rule_window");
    EXPECT_EQ(w != nullptr, cases[i].offered) << "a window for a missing element opened";
    if (w) {
      w->Close(true);
      ASSERT_TRUE(WaitUntilGone("rule_window"));
    }
  }
  // The element comes: the command is on.
  holder->AddNewChild("bomuielement", "selected");
  commands.back()->Update();
  EXPECT_TRUE(commands.back()->GetEnabled());
}

}  // namespace
}  // namespace cadrelle::controltest

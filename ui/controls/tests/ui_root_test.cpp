// The UI root over the test UI.ini: controls made by name, the start context, aliases, the
// message loop that ends with the last window, and a UI.ini that does not parse.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/controls/tests/ui_root_fixture.h"

namespace cadrelle::controltest {
namespace {

TEST_F(UIRootTest, MakesControlsByNameFromTheDefinitions) {
  LoadApp();
  ASSERT_TRUE(app->IsLoaded());
  ASSERT_TRUE(ui());
  struct Case {
    const char* name;
    const char* type;  // nullptr: no control
    bool window;
  };
  const Case cases[] = {{"main_wnd", "window", true},
                        {"rule_window", "window", true},
                        {"plain_panel", "bomuicontrol", false},
                        {"no_such_control", nullptr, false},
                        {"", nullptr, false}};
  for (const Case& c : cases) {
    RefPtr<IUIControl> control = ui()->CreateControl(c.name);
    if (!c.type) {
      EXPECT_FALSE(control) << c.name;
      continue;
    }
    ASSERT_TRUE(control) << c.name;
    EXPECT_EQ(control->GetTypeName(), c.type) << c.name;
    EXPECT_EQ(control->GetName(), c.name);
    EXPECT_EQ(static_cast<bool>(control.Query<IUIWindow>()), c.window) << c.name;
  }
  // The definition's own params and children come with it.
  RefPtr<IUIControl> panel = ui()->CreateControl("plain_panel");
  EXPECT_EQ(panel->GetWidth(), 50);
  RefPtr<TUIWindow> rules = ui()->CreateControl("rule_window").Query<TUIWindow>();
  EXPECT_TRUE(ParamBool(rules.get(), "Transactioned", false));
  RefPtr<IBOMObject> commands = rules->FindByPath("commands");
  ASSERT_TRUE(commands);
  EXPECT_EQ(commands->GetContent()->Count(), 4);
  // Opening a definition that is no window opens nothing.
  ui()->OpenWindow("plain_panel", nullptr, nullptr, {}, nullptr);
  ui()->OpenWindow("no_such_control", nullptr, nullptr, {}, nullptr);
  EXPECT_EQ(ui()->WindowCount(), 0);
}

TEST_F(UIRootTest, AStartContextWithoutAWindowOpensNothingAndAsksTheCenter) {
  LoadApp();
  bool ranLoop = false;
  widgets::Application::Current()->Queue([&] {
    ranLoop = true;
    ui()->Terminate();
  });
  ui()->Run("\\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined-");
  EXPECT_TRUE(ranLoop);
  EXPECT_EQ(ui()->WindowCount(), 0);
  EXPECT_TRUE(ParamBool(app.get(), "RequestDelayedCommand", false));
  EXPECT_FALSE(ParamBool(app.get(), "NewWindowReady", false));
}

TEST_F(UIRootTest, TheLastWindowClosedEndsTheLoopUnlessTheRootKeepsRunning) {
  for (const bool terminateWhenEmpty : {true, false}) {
    SCOPED_TRACE(terminateWhenEmpty ? "terminate when empty" : "keep running");
    LoadApp();
    ui()->SetTerminateWhenEmpty(terminateWhenEmpty);
    bool fenceRan = false;
    widgets::Application::Current()->Queue([&] {
      RefPtr<IUIWindow> main = ui()->GetMainWindow();
      ASSERT_TRUE(main);
      EXPECT_TRUE(::IsWindowVisible(main->GetForm()->HandleIfExists()));
      // The window edits the element the start context names.
      EXPECT_EQ(main->GetUIElement().get(), app->FindElement("/").get());
      main->Close(true);
      // Queued after the form's release: runs once the window has left the root, before
      // the loop takes a quit request (which waits for the posted messages).
      widgets::Application::Current()->Queue([&] {
        fenceRan = true;
        EXPECT_EQ(ui()->WindowCount(), 0);
        MSG quit;
        const bool quitting = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
        EXPECT_EQ(quitting, terminateWhenEmpty);
        if (quitting) return;
        // Turning it back on ends the loop of a root without windows at once.
        ui()->SetTerminateWhenEmpty(true);
        if (!::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
          ADD_FAILURE() << "the loop did not end";
          ::PostQuitMessage(0);
        }
      });
    });
    ui()->Run("\\MainWindowName=main_wnd");
    EXPECT_TRUE(fenceRan);
    EXPECT_EQ(ui()->WindowCount(), 0);
    EXPECT_TRUE(ParamBool(app.get(), "NewWindowReady", false));
    EXPECT_FALSE(ParamBool(app.get(), "RequestDelayedCommand", false));
    app->Detach();
    app.reset();
    DropQuit();
  }
}

TEST_F(UIRootTest, AnAliasOpensOnce) {
  LoadApp();
  ui()->SetTerminateWhenEmpty(false);
  RefPtr<IUIWindow> first = ui()->OpenWindowAlias("1", "rule_window", rule().get(), nullptr, {});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetName(), "rule_window_1");
  EXPECT_EQ(first->GetParamDef("Alias", Value()).ToAnsi(), "rule_window");
  EXPECT_FALSE(ui()->FindWindow("rule_window"));
  EXPECT_EQ(ui()->OpenWindowAlias("1", "rule_window", rule().get(), nullptr, {}).get(), first.get());
  EXPECT_EQ(ui()->WindowCount(), 1);
  RefPtr<IUIWindow> second = ui()->OpenWindowAlias("2", "rule_window", rule().get(), nullptr, {});
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(ui()->WindowCount(), 2);
  // A window that has gone keeps its params under the definition's path.
  first->Close(true);
  ASSERT_TRUE(WaitUntilGone("rule_window_1"));
  const std::string definitionPath = ui()->GetPath() + "/rule_window";
  app->Detach();
  const std::string written = ReadWholeFile(PreferencesFile(UIPreferencesFolder()));
  EXPECT_NE(written.find("name=\"" + definitionPath + "\""), std::string::npos) << written;
  EXPECT_EQ(written.find("rule_window_1"), std::string::npos) << written;
}

TEST_F(UIRootTest, AWindowClosedButNotYetFreedIsFoundByNoRequest) {
  // Each request names the window the way the program's requests do: a rule's window by its
  // alias, the main window by its name.
  struct Case {
    const char* what;
    std::string name;
    std::function<RefPtr<IUIWindow>(TUI&)> request;
  };
  const Case cases[] = {
      {"alias", "rule_window_1",
       [this](TUI& root) { return root.OpenWindowAlias("1", "rule_window", rule().get(), nullptr, {}); }},
      {"name", "main_wnd",
       [](TUI& root) {
         root.ShowWindow("main_wnd");
         return root.FindWindow("main_wnd");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadApp();
    ui()->SetTerminateWhenEmpty(false);
    const RefPtr<IUIWindow> dying = c.request(*ui());
    ASSERT_TRUE(dying && dying->GetForm());
    const HWND dyingForm = dying->GetForm()->HandleIfExists();
    dying->Close(true);
    // The fence: the close has run and the form's release is posted, not yet handled, so the
    // request below comes in the gap.
    ASSERT_TRUE(::IsWindow(dyingForm));
    ASSERT_EQ(dying->GetForm()->HandleIfExists(), dyingForm);
    EXPECT_FALSE(ui()->FindWindow(c.name));
    EXPECT_EQ(ui()->WindowCount(), 1);  // still held: the loop does not end meanwhile
    const RefPtr<IUIWindow> fresh = c.request(*ui());
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), dying.get());
    EXPECT_EQ(fresh->GetName(), c.name);
    EXPECT_EQ(ui()->WindowCount(), 2);

    // The dying form is freed as before and takes only its own window with it.
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(dyingForm) && ui()->WindowCount() == 1; }));
    EXPECT_FALSE(dying->GetOwnerUI());
    EXPECT_EQ(ui()->FindWindow(c.name).get(), fresh.get());
    ASSERT_TRUE(fresh->GetForm());
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(fresh->GetForm()->HandleIfExists()); }));
    fresh->Close(true);
    ASSERT_TRUE(WaitUntilGone(c.name));
    EXPECT_EQ(ui()->WindowCount(), 0);
    app->Detach();
    app.reset();
  }
}

TEST_F(UIRootTest, AUIDocumentThatDoesNotParseOpensNothingAndWritesNothing) {
  const std::wstring preferences = PreferencesFile(UIPreferencesFolder());
  LoadApp(L"res:iniresource/broken_config.ini", false);
  ASSERT_TRUE(app);
  EXPECT_FALSE(app->IsLoaded());
  EXPECT_FALSE(app->FindByPath("/UI"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(L"broken_UI.ini"), std::wstring::npos) << errors[0];
  app->Attach(nullptr);
  app->Detach();
  EXPECT_EQ(::GetFileAttributesW(preferences.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace cadrelle::controltest

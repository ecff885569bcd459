// The configuration program's application object in this process, built from the program's own
// model document under the stand-in UI root, against the stand-in center: Apply and what the
// center is told, the handler window's messages, the center's requests.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/app/config_app.h"
#include "config/app/run_routine.h"
#include "config/tests/file_text.h"
#include "config/tests/stand_in_ui.h"
#include "foundation/app/single_instance.h"
#include "foundation/integration/themed_menus.h"
#include "foundation/messages/declarations.h"
#include "foundation/templates/template_library.h"
#include "support/menus/popup_list.h"
#include "support/objects/class_registry.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/pump.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "ui/core/element/list_routines.h"
#include "ui/core/element/ui_element.h"
#include "foundation/integration/html_help.h"
#include "support/windows/window_dpi.h"
#include "ui/widgets/application.h"
#include "config/forms/import_form.h"
#include "model/rules/model_message_box.h"
#include "support/tests/helpers/rule_xml.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/form_registry.h"
#include "ui/widgets/forms/mail_forms.h"
#include "ui/widgets/graphic_widget.h"

namespace cadrelle::config {
namespace {

using cadrelle::testing::ChildProcess;
using testing::ReadFileText;
using testing::WriteFileText;
using cadrelle::testing::PumpUntil;

std::vector<std::wstring>& Boxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}

// Records what WM_COPYDATA command texts hand the element they name.
class TNoOpRecorder : public TUIElement {
 public:
  void NoOpNotify(const std::wstring& command, const std::wstring& data) override {
    calls.push_back(WideToUtf8(command) + "|" + WideToUtf8(data));
  }
  std::vector<std::string> calls;
};

// Counts the skin checks the caption-button options are told of (they reset the flag at once).
class SkinCheckProbe : public RefCounted<IUIElementSession> {
 public:
  void SessionParamChanged(std::string_view name, const Value&) override {
    if (name == "skin_changed") ++checks;
  }
  int checks = 0;
};

RefPtr<SkinCheckProbe> WatchSkinChecks(TCBApp& app) {
  auto probe = MakeRef<SkinCheckProbe>();
  RefPtr<IUIElement> buttons = app.FindElement("/Options/CaptionButtons");
  EXPECT_TRUE(buttons);
  if (buttons) buttons->AddSession(probe.get());
  return probe;
}

void StopWatching(TCBApp& app, SkinCheckProbe* probe) {
  if (RefPtr<IUIElement> buttons = app.FindElement("/Options/CaptionButtons")) buttons->RemoveSession(probe);
}

class ConfigApp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool started = false;
    if (!started) {
      ConfigUnitsStart();
      testing::RegisterStandInUIClasses();
      RegisterObjectClass(ClassRef<TNoOpRecorder>, "noop_recorder");
      started = true;
    }
    widgets::SetErrorBox([](const std::wstring& text) { Boxes().push_back(text); });
  }

  void SetUp() override {
    Boxes().clear();
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle_config_app_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    cadrelle::testing::RemoveFolderTree(folder_);
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    SetConfigFolder(folder_);
    ReleaseTemplateSet();
  }

  void TearDown() override {
    if (app_ && app_->IsAttached()) app_->Detach();
    app_.reset();
    ReleaseTemplateSet();
    ::SetFileAttributesW((folder_ + L"WindowRules.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    cadrelle::testing::RemoveFolderTree(folder_);
  }

  TCBApp& Load() {
    RefPtr<IBOMObject> object = CreateBOMObject("App", "App");
    app_ = object.Query<IUIApplication>();
    EXPECT_TRUE(app_);
    app_->LoadFromFile(kConfigModelPath);
    EXPECT_TRUE(app_->IsLoaded());
    app_->Attach(nullptr);
    EXPECT_TRUE(app_->IsAttached());
    return App();
  }
  TCBApp& App() { return *dynamic_cast<TCBApp*>(app_.get()); }
  testing::TStandInUIRoot& Root() { return *dynamic_cast<testing::TStandInUIRoot*>(App().UIRoot().get()); }

  std::string Log() { return ReadFileText(folder_ + kConfigEventsLogName); }

  std::wstring folder_;
  RefPtr<IUIApplication> app_;
};

TEST_F(ConfigApp, BuildsItsTreeFromTheProgramsDocumentAndLogsItsLife) {
  EXPECT_NE(dynamic_cast<TThemedPopupList*>(PopupList()), nullptr) << "the program's menus are themed";
  TCBApp& app = Load();
  // The center's templates come through the program's own library, then what it adds.
  EXPECT_TRUE(FindTemplate("DefaultWindowRule"));
  EXPECT_TRUE(FindTemplate("CustomHotkeyTemplates"));
  EXPECT_TRUE(app.FindByPath("/Options/UserInterface"));
  EXPECT_TRUE(app.FindByPath("/Options/HotKeys/AltMinimize"));
  EXPECT_EQ(app.FindByPath("/Options/Registry")->GetParamDef("force_reload", Value()).ToAnsi(), "0");
  EXPECT_EQ(app.FindByPath("/Options/Registry/Language")->GetParamDef("force_reload", Value()).ToAnsi(), "-1");
  EXPECT_EQ(app.FindByPath("/BL/window_rules")->GetParamDef("IconValue", Value()).ToAnsi(),
            "\\icon={\\type=icoresource\\value=RulesSpecific}");
  EXPECT_TRUE(app.FindByPath("/BL/DefaultWindowRule/conditions"));
  EXPECT_EQ(::FindWindowA(kConfigHandlerWindowClass, kConfigHandlerWindowTitle), app.HandlerWindow());
  EXPECT_NE(Log().find("TCBApp;App;Started"), std::string::npos);
  app_->Detach();
  EXPECT_FALSE(::IsWindow(app.HandlerWindow()));
  EXPECT_NE(Log().find("TCBApp;App;Finished;Uptime: 0d 00:00:"), std::string::npos) << Log();
}

std::vector<std::pair<HWND, std::wstring>>& HelpShown() {
  static std::vector<std::pair<HWND, std::wstring>> shown;
  return shown;
}

TEST_F(ConfigApp, HelpOpensTheActiveFormsTopicAndHintsFollowTheFormsDpi) {
  widgets::Application application;
  EXPECT_EQ(application.Hints().HidePause(), widgets::HintWindow::kDefaultHidePause);
  TCBApp& app = Load();
  EXPECT_EQ(application.Hints().HidePause(), widgets::HintWindow::kNeverHide) << "hints stay until the mouse leaves";
  HelpShown().clear();
  ScopedHtmlHelpViewer viewer([](HWND owner, const std::wstring&, const std::wstring& topic) -> HWND {
    HelpShown().emplace_back(owner, topic);
    return nullptr;
  });
  // F1 in the newsletter form opens its page; data above 0 is the topic's anchor.
  std::unique_ptr<widgets::Form> form = widgets::CreateFormByClassName(L"TEmailNotificationsForm", nullptr);
  ASSERT_TRUE(form);
  form->Show();
  ::SetActiveWindow(form->Handle());
  ASSERT_EQ(::GetActiveWindow(), form->HandleIfExists());
  // The key as the main loop gets it (the widget tests press it for real).
  ::PostMessageW(form->HandleIfExists(), WM_KEYDOWN, VK_F1, 1);
  for (const ULONGLONG deadline = ::GetTickCount64() + 20000; HelpShown().empty() && ::GetTickCount64() < deadline;) {
    application.ProcessMessages();
    if (HelpShown().empty()) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  ASSERT_FALSE(HelpShown().empty());
  EXPECT_EQ(HelpShown()[0], std::make_pair(app.HandlerWindow(), std::wstring(L"userinterface/subscribe.htm")));
  EXPECT_TRUE(app.ApplicationHelp(HELP_CONTEXT, 7));
  EXPECT_EQ(HelpShown().back().second, L"userinterface/subscribe.htm#7");
  form.reset();
  HelpShown().clear();
  EXPECT_FALSE(app.ApplicationHelp(HELP_CONTEXT, 0)) << "no form with a help file, and none of the program's own";
  EXPECT_TRUE(HelpShown().empty());

  // A hint of a form at another DPI than the system's comes in that DPI's size.
  widgets::Form other;
  widgets::GraphicWidget control;
  control.SetParent(&other);
  const int system = static_cast<int>(GetSystemDpi());
  const int screen = widgets::ScreenHintFont().size;
  for (const int ppi : {system * 3 / 2, system}) {
    SCOPED_TRACE(ppi);
    other.SetPixelsPerInch(ppi);
    std::wstring hint = L"hint";
    bool canShow = true;
    app.ApplicationShowHint(hint, canShow, control);
    EXPECT_EQ(application.Hints().Font().size, ppi == system ? screen : ::MulDiv(screen, ppi, system));
  }
  other.SetPixelsPerInch(system * 2);
  std::wstring hint = L"hint";
  bool canShow = false;
  app.ApplicationShowHint(hint, canShow, control);
  EXPECT_EQ(application.Hints().Font().size, screen) << "a hint that does not show changes nothing";
  app_->Detach();
}

std::vector<std::pair<std::wstring, std::wstring>>& ModelBoxes() {
  static std::vector<std::pair<std::wstring, std::wstring>> boxes;
  return boxes;
}

TEST_F(ConfigApp, ImportAddsTheFilesRulesUnderFreeNamesOrNothingOnCancel) {
  namespace xml = cadrelle::testing::rulexml;
  widgets::Application application;
  WriteFileText(folder_ + L"WindowRules.ini", xml::Bl(xml::Rule("Notepad", xml::Class("Notepad"))));
  const std::wstring source = folder_ + L"import.ini";
  WriteFileText(source, xml::Bl(xml::Rule("Notepad", xml::Class("Notepad2")) + xml::Rule("Calc", xml::Class("Calc"))));
  WriteFileText(folder_ + L"broken.ini", "<BL><window_rules>");
  ModelBoxes().clear();
  const auto saved = SetModelMessageBox([](const std::wstring& text, const std::wstring& caption, unsigned) {
    ModelBoxes().emplace_back(caption, text);
    return IDOK;
  });
  struct Case {
    const char* what;
    std::wstring source;
    bool ok;
    std::vector<std::wstring> listed;
    bool okEnabled;
  };
  const Case cases[] = {
      {"OK", source, true, {L"Notepad", L"Calc"}, true},
      {"Cancel", source, false, {L"Notepad", L"Calc"}, true},
      {"a file that does not read", folder_ + L"broken.ini", false, {}, false},
  };
  std::string imported;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring target = folder_ + L"out.ini";
    ::DeleteFileW(target.c_str());
    ModelBoxes().clear();
    std::vector<std::wstring> listed;
    bool enabled = false;
    // Answers the form as the user would, once it shows.
    application.Queue([&] {
      auto* form = dynamic_cast<TImportForm*>(
          widgets::WinWidget::FromHandle(::FindWindowW(L"CadrelleForm", L"Import Window Rules")));
      ASSERT_TRUE(form);
      for (int i = 0; i < form->Rules().ItemCount(); ++i) listed.push_back(form->Rules().ItemCaption(i));
      enabled = form->OkButton().Enabled();
      (c.ok ? form->OkButton() : form->CancelButton()).Click();
    });
    ImportRulesFromFile(kConfigModelPath, c.source, target);
    EXPECT_EQ(enabled, c.okEnabled);
    if (c.okEnabled) {
      EXPECT_EQ(listed, c.listed);
    } else {
      ASSERT_EQ(listed.size(), 1u);
      EXPECT_NE(listed[0].find(L"does not read"), std::wstring::npos) << WideToUtf8(listed[0]);
    }
    const std::string written = ReadFileText(target);
    if (c.ok) imported = written;
    if (c.ok) {
      EXPECT_TRUE(ModelBoxes().empty());
      // The rule of the same name stays; the imported one takes the next free name.
      for (const char* part : {"name=\"Notepad\"", ">Notepad<", "name=\"Notepad 2\"", ">Notepad2<", "name=\"Calc\""})
        EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
      EXPECT_EQ(written.find("OwnStorageFileName"), std::string::npos) << written;
    } else {
      EXPECT_TRUE(written.empty()) << written;
      ASSERT_EQ(ModelBoxes().size(), 1u);
      EXPECT_EQ(ModelBoxes()[0].first, L"Import canceled");
    }
    EXPECT_EQ(ReadFileText(folder_ + L"WindowRules.ini").find("Calc"), std::string::npos) << "the rules file stays";
  }
  SetModelMessageBox(saved);
  EXPECT_TRUE(Boxes().empty()) << WideToUtf8(Boxes().empty() ? L"" : Boxes()[0]);
  // What was written is a rules file the program reads back.
  WriteFileText(folder_ + L"WindowRules.ini", imported);
  TCBApp& app = Load();
  for (const char* rule : {"Notepad", "Notepad 2", "Calc"})
    EXPECT_TRUE(app.FindByPath(std::string("/BL/window_rules/") + rule)) << rule;
}

// ------------------------------------------------------------------- against the center

class ConfigAppWithCenter : public ConfigApp {
 protected:
  void SetUp() override {
    ConfigApp::SetUp();
    host_ = std::make_unique<ChildProcess>();
    ASSERT_TRUE(host_->Start(cadrelle::testing::ProgramFolder() + L"messenger_test_host.exe"));
    ASSERT_TRUE(host_->WaitFor("ready ").has_value());
    ASSERT_TRUE(host_->Ask("accept", "accepting").has_value());
  }
  void TearDown() override {
    ConfigApp::TearDown();
    host_.reset();
  }

  // The center's lines for the default receiver that come between two marks of this client;
  // the second mark is a fence: everything sent before it was handled.
  std::vector<std::string> DefaultLinesAround(const std::function<void()>& action) {
    const std::string tag = std::to_string(++marks_);
    Mark("begin" + tag);
    action();
    Mark("end" + tag);
    std::vector<std::string> lines;
    bool inside = false;
    std::istringstream transcript(host_->Transcript());
    for (std::string line; std::getline(transcript, line);) {
      if (line.rfind("notify Echo 1 begin" + tag, 0) == 0) inside = true;
      else if (line.rfind("notify Echo 1 end" + tag, 0) == 0) break;
      else if (inside && line.rfind("notify Default ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  void Mark(const std::string& text) {
    ConfigMessengerClient::Current()->SendMessage("Echo", 1, text, 0, nullptr);
    ASSERT_TRUE(host_->WaitFor("notify Echo 1 " + text).has_value());
  }

  // The stand-in center marks the codes it takes from its own programs only (2, 3, 12).
  std::string Own(const std::string& codeAndData) {
    const bool own = codeAndData.rfind("4 ", 0) != 0;
    return "notify Default " + codeAndData + " " + std::to_string(::GetCurrentProcessId()) + " 1" + (own ? " own" : "");
  }

  std::unique_ptr<ChildProcess> host_;
  int marks_ = 0;
};

void RunAppSave(TCBApp& app) {
  RefPtr<IUICommand> command = ExecuteNamedCommand(&app, &app, "AppSave");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetHandled(), -1);
}

void ChangeParam(TCBApp& app, const char* path, const char* name, const Value& value) {
  RefPtr<IBOMObject> object = app.FindByPath(path);
  ASSERT_TRUE(object) << path;
  object->SetParam(name, value);
}

// Registry options keep their value between runs of the tests: a change is a flip.
void FlipRegistryOption(TCBApp& app, const char* path) {
  RefPtr<IBOMObject> object = app.FindByPath(path);
  ASSERT_TRUE(object) << path;
  object->SetParam("ParamValue", Value(!object->GetParamDef("ParamValue", Value(false)).ToBool()));
}

TEST_F(ConfigAppWithCenter, ApplyTellsTheCenterWhatToReloadOnce) {
  struct Case {
    const char* what;
    bool language, registry, general, rules;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"language (reload all) and rules", true, false, false, true, {"4 3"}},
      {"registry option and rules", false, true, false, true, {"4 2", "2 -"}},
      {"other option and rules", false, false, true, true, {"4 1"}},
      {"rules alone", false, false, false, true, {"2 -"}},
      {"nothing", false, false, false, false, {}},
  };
  // The language option is written for real; the prefix's other programs read English.
  const auto english = [] { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Tarnwell\\Cadrelle", L"Language"); };
  english();
  int saves = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCBApp& app = Load();
    if (c.language) ChangeParam(app, "/Options/Registry/Language", "ParamValue", Value(std::string("de")));
    if (c.registry) FlipRegistryOption(app, "/Options/Registry/HideWhenTargeting");
    if (c.general) {
      RefPtr<IBOMObject> general = app.FindByPath("/Options/General");
      general->SetParam("enable_rule_settings", Value(!general->GetParamDef("enable_rule_settings", Value(true)).ToBool()));
    }
    if (c.rules) ChangeParam(app, "/BL/DefaultWindowRule", "description", Value(std::string(c.what)));
    const std::vector<std::string> lines = DefaultLinesAround([&] { RunAppSave(app); });
    std::vector<std::string> expected;
    for (const std::string& s : c.sent) expected.push_back(Own(s));
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(app.IsModified());
    ++saves;
    std::string log = Log();
    int logged = 0;
    for (std::size_t at = 0; (at = log.find("TCBApp;App;AppSave", at)) != std::string::npos; ++at) ++logged;
    EXPECT_EQ(logged, saves);
    app_->Detach();
    app_.reset();
    ReleaseTemplateSet();
  }
  english();
}

TEST_F(ConfigAppWithCenter, AFailedSaveTellsTheCenterNothingOfItAndStaysModified) {
  TCBApp& app = Load();
  ChangeParam(app, "/BL/DefaultWindowRule", "description", Value(std::string("first")));
  RunAppSave(app);
  const std::wstring rules = folder_ + L"WindowRules.ini";
  const std::string saved = ReadFileText(rules);
  ASSERT_NE(saved.find("first"), std::string::npos);
  ASSERT_TRUE(::SetFileAttributesW(rules.c_str(), FILE_ATTRIBUTE_READONLY));

  ChangeParam(app, "/BL/DefaultWindowRule", "description", Value(std::string("second")));
  FlipRegistryOption(app, "/Options/Registry/HideWhenTargeting");
  const std::vector<std::string> lines = DefaultLinesAround([&] { RunAppSave(app); });
  // The options were saved and reported; the rules were not.
  EXPECT_EQ(lines, std::vector<std::string>{Own("4 2")});
  EXPECT_TRUE(app.FindByPath("/BL")->IsModified());
  EXPECT_FALSE(app.FindByPath("/Options")->IsModified());
  EXPECT_EQ(ReadFileText(rules), saved);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(L"WindowRules.ini"), std::wstring::npos);
}

// A hot key that the hot-key box once stored with its modifiers in the key ("Win+16504" for
// Win+Ctrl+F9) loads as the key the user pressed, with a line in the log; the others as stored.
TEST_F(ConfigApp, AHotKeyStoredWithTheBoxsModifiersInTheKeyLoadsRepaired) {
  WriteFileText(folder_ + L"Options.ini",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Options><content><Options name=\"HotKeys\"><content>"
                "<object name=\"AltMinimize\" hotkey=\"Win+16504\"/><object name=\"ShowUnhideMenu\" hotkey=\"Win+4216\"/>"
                "</content></Options></content></Options>");
  TCBApp& app = Load();
  const auto hotKey = [&](const char* item) {
    RefPtr<IBOMObject> object = app.FindByPath(std::string("/Options/HotKeys/") + item);
    return object ? object->GetParamDef("hotkey", Value("")).ToAnsi() : std::string("(missing)");
  };
  EXPECT_EQ(hotKey("AltMinimize"), "Win+Ctrl+120");
  EXPECT_EQ(hotKey("ShowUnhideMenu"), "Win+4216");
  // Nothing the user did: no window offers to apply it, and it is written with the options' next save.
  EXPECT_FALSE(app.IsModified());
  EXPECT_NE(Log().find("StoredHotKey;Repaired;/Options/HotKeys/AltMinimize;Win+16504;Win+Ctrl+120"), std::string::npos)
      << Log();
}

TEST_F(ConfigApp, AnUnreadableRulesFileIsNamedAndLeavesNoTreeToSaveOverIt) {
  const std::wstring rules = folder_ + L"WindowRules.ini";
  const std::string truncated =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BL version=\"8.15.1\"><window_rules><content>"
      "<window_rule name=\"Mine\" Enabled=\"-1\"><conditions><con";
  WriteFileText(rules, truncated);
  app_ = CreateBOMObject("App", "App").Query<IUIApplication>();
  ASSERT_TRUE(app_);
  app_->LoadFromFile(kConfigModelPath);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(L"WindowRules.ini"), std::wstring::npos) << WideToUtf8(Boxes()[0]);
  EXPECT_FALSE(app_->IsLoaded());
  EXPECT_FALSE(app_->FindByPath("/BL"));
  EXPECT_EQ(ReadFileText(rules), truncated);
}

TEST_F(ConfigAppWithCenter, DelayedCommandsComeForwardAskTheCenterOrEndTheLoop) {
  TCBApp& app = Load();
  const UINT delayed = DelayedCommandMessage();
  ASSERT_NE(delayed, 0u);
  // "Come forward" alone asks the center nothing; the request after it is the only one.
  const std::vector<std::string> lines = DefaultLinesAround([&] {
    ::PostMessageW(app.HandlerWindow(), delayed, 0, 1);
    ::PostMessageW(app.HandlerWindow(), delayed, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return host_->Count("notify ControlCenter 12") >= 1; }));
  });
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(host_->Count("notify ControlCenter 12"), 1);

  // Code 3 asks too, and ends the program's loop (whose main window asked once as it opened).
  ::PostMessageW(app.HandlerWindow(), delayed, 3, 1);
  app_->Run();
  EXPECT_TRUE(PumpUntil([&] { return host_->Count("notify ControlCenter 12") == 3; }));
}

TEST_F(ConfigAppWithCenter, TheFirstWindowFetchesTheCentersRequestOnceAndCarriesItOut) {
  const std::string reply = PackValues({std::int32_t{5}, std::string(), std::string("\\MainWindowName=main_wnd")});
  ASSERT_TRUE(host_->Ask("context " + AnsiBytesToHex(reply), "contextset").has_value());
  TCBApp& app = Load();
  app.SetParam("NewWindowReady", Value(true));
  ASSERT_TRUE(PumpUntil([&] { return Root().FindWindow("main_wnd") != nullptr; }));
  EXPECT_TRUE(host_->WaitFor("notify ControlCenter 12 - " + std::to_string(::GetCurrentProcessId()) + " 1 own"));
  // Later windows do not ask again (the param keeps its value, so it reports no change), and
  // a new "come forward" does not either.
  app.SetParam("NewWindowReady", Value(false));
  app.SetParam("NewWindowReady", Value(true));
  const std::vector<std::string> lines = DefaultLinesAround([&] {
    ::PostMessageW(app.HandlerWindow(), DelayedCommandMessage(), 0, 1);
    cadrelle::testing::PumpPosted();
  });
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(host_->Count("notify ControlCenter 12"), 1);
  EXPECT_EQ(Root().log, std::vector<std::string>{"open main_wnd "});
}

// ------------------------------------------------------------- handler window, in process

TEST_F(ConfigApp, DisplayChangesRebuildOnceAfterTheBurstAndCheckTheSkin) {
  TCBApp& app = Load();
  Root().OpenWindow("main_wnd", &app, nullptr, "", nullptr);
  auto* window = dynamic_cast<testing::TStandInModelWindow*>(Root().FindWindow("main_wnd").get());
  ASSERT_TRUE(window);
  RefPtr<SkinCheckProbe> skin = WatchSkinChecks(app);
  for (int i = 0; i < 3; ++i) ::SendMessageW(app.HandlerWindow(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
  // The skin check falls due 2000 ms after the last message, long after the 500 ms rebuild.
  ASSERT_TRUE(PumpUntil([&] { return skin->checks > 0; }));
  EXPECT_EQ(skin->checks, 1);
  EXPECT_EQ(window->desktopChanges, 1);
  StopWatching(app, skin.get());
}

TEST_F(ConfigApp, WorkAreaChangesRefreshOnlyAndMetricsChangesCheckTheSkinOnly) {
  TCBApp& app = Load();
  Root().OpenWindow("main_wnd", &app, nullptr, "", nullptr);
  auto* window = dynamic_cast<testing::TStandInModelWindow*>(Root().FindWindow("main_wnd").get());
  ASSERT_TRUE(window);
  RefPtr<SkinCheckProbe> skin = WatchSkinChecks(app);

  ::SendMessageW(app.HandlerWindow(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_FALSE(::KillTimer(app.HandlerWindow(), kSkinCheckTimer));  // no skin check was started
  ASSERT_TRUE(PumpUntil([&] { return window->desktopChanges == 1; }));
  EXPECT_EQ(skin->checks, 0);

  ::SendMessageW(app.HandlerWindow(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  EXPECT_FALSE(::KillTimer(app.HandlerWindow(), kMonitorRebuildTimer));
  EXPECT_FALSE(::KillTimer(app.HandlerWindow(), kMonitorRefreshTimer));
  ASSERT_TRUE(PumpUntil([&] { return skin->checks > 0; }));
  EXPECT_EQ(window->desktopChanges, 1);
  StopWatching(app, skin.get());
}

TEST_F(ConfigApp, CopyDataIsAnsweredAndOnlyAWellFormedNamedCommandReachesItsElement) {
  TCBApp& app = Load();
  RefPtr<IBOMObject> recorder = CreateBOMObject("noop_recorder", "Recorder");
  ASSERT_TRUE(app.GetChildren()->Add(recorder));
  auto* record = dynamic_cast<TNoOpRecorder*>(recorder.get());

  const std::string valid = "\\ObjectName=/Recorder\\CommandName=Refresh\\CommandData={a\\b=c}";
  // The length is the whole text: bytes after it are never read, with or without a terminator.
  const std::string unterminated = "\\ObjectName=/Recorder\\CommandName=CutHereXYZ";
  const std::string huge = valid + std::string(1 << 20, 'x');
  struct Payload {
    const char* what;
    const void* data;
    DWORD size;
    const char* reaches;
  };
  const std::string nameless = "\\CommandName=Refresh";
  const std::string nowhere = "\\ObjectName=/Nowhere\\CommandName=Refresh";
  const char odd[] = {'\\', 'O', '\x01', '\xff', '=', '\0', '\\', '='};
  const std::vector<Payload> payloads = {
      {"well formed", valid.data(), static_cast<DWORD>(valid.size()), "Refresh|a\\b=c"},
      {"cut before its end", unterminated.data(), static_cast<DWORD>(unterminated.size() - 3), "CutHere|"},
      {"empty", valid.data(), 0, nullptr},
      {"no data pointer", nullptr, 12, nullptr},
      {"odd bytes", odd, sizeof odd, nullptr},
      {"no object name", nameless.data(), static_cast<DWORD>(nameless.size()), nullptr},
      {"no such object", nowhere.data(), static_cast<DWORD>(nowhere.size()), nullptr},
      {"a megabyte", huge.data(), static_cast<DWORD>(huge.size()), nullptr},
  };
  for (const Payload& p : payloads) {
    SCOPED_TRACE(p.what);
    record->calls.clear();
    COPYDATASTRUCT copy{0, p.size, const_cast<void*>(p.data)};
    EXPECT_EQ(::SendMessageW(app.HandlerWindow(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 1);
    if (p.reaches)
      EXPECT_EQ(record->calls, std::vector<std::string>{p.reaches});
    else
      EXPECT_TRUE(record->calls.empty());
  }
}

TEST_F(ConfigApp, CommandStateRefreshesFastOnlyWhileAnEnabledFormIsActive) {
  TCBApp& app = Load();
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleConfigTestForm";
  ::RegisterClassW(&wc);
  HWND form = ::CreateWindowExW(0, wc.lpszClassName, L"form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(form);
  ::SetForegroundWindow(form);
  ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == form; }));
  app.UpdateTimerTick();
  EXPECT_EQ(app.CommandStateInterval(), kActiveCommandStateInterval);
  ::EnableWindow(form, FALSE);
  app.UpdateTimerTick();
  EXPECT_EQ(app.CommandStateInterval(), kIdleCommandStateInterval);
  ::EnableWindow(form, TRUE);
  ::ShowWindow(form, SW_HIDE);
  app.UpdateTimerTick();
  EXPECT_EQ(app.CommandStateInterval(), kIdleCommandStateInterval);
  ::DestroyWindow(form);
}

// ------------------------------------------------------------------ the center's requests

std::string Reply(std::int32_t code, const TWindowInfo& window, const std::string& params) {
  return PackValues({code, PackWindowInfo(window), params});
}

TEST_F(ConfigApp, TheMainWindowRequestOpensItOnceAndShowsItAfterwards) {
  TCBApp& app = Load();
  app.CenterReply(kCenterCommandFetchContext, Reply(0x08000005, {}, ""));
  app.CenterReply(kCenterCommandFetchContext, Reply(5, {}, ""));
  EXPECT_EQ(Root().log, std::vector<std::string>{"open main_wnd "});
  app.CenterReply(kCenterCommandFetchContext, Reply(5, {}, "\\MainWindowName=other_wnd\\MainWindowUIContext=tab=2"));
  EXPECT_EQ(Root().log.back(), "open other_wnd tab=2");
  // Other commands, empty and short replies are ignored.
  const std::size_t opened = Root().log.size();
  app.CenterReply(13, Reply(5, {}, "\\MainWindowName=x"));
  app.CenterReply(kCenterCommandFetchContext, "");
  app.CenterReply(kCenterCommandFetchContext, PackInteger(5));
  app.CenterReply(kCenterCommandFetchContext, Reply(7, {}, ""));
  EXPECT_EQ(Root().log.size(), opened);
}

TEST_F(ConfigApp, ARuleRequestOpensTheMatchingRuleOrMakesOneNamedAfterTheCaption) {
  TCBApp& app = Load();
  RefPtr<IUIList> rules = app.FindList("/BL/window_rules");
  ASSERT_TRUE(rules);
  const TWindowInfo window{app.HandlerWindow(), "C:\\Tools\\Viewer.exe", "ViewerClass", "Report 1/2"};

  // No rule matches: a new one named after the caption, "/" as "\", filled from the window.
  app.CenterReply(kCenterCommandFetchContext, Reply(2, window, ""));
  RefPtr<IUIWindow> opened = Root().FindWindow("single_settings_window_Report 1\\2");
  ASSERT_TRUE(opened);
  RefPtr<IBOMObject> rule = app.FindByPath("/BL/window_rules/Report 1\\2");
  ASSERT_TRUE(rule);
  RefPtr<IBOMObject> byClass = rule->FindByPath("conditions/DefaultCondition/criterions/WINDOWCLASSNAMECRITERION");
  ASSERT_TRUE(byClass);
  EXPECT_EQ(byClass->GetParamDef("criterion_text", Value()).ToAnsi(), "ViewerClass");

  // The same request again finds that rule now and brings its window up; no second window.
  const int count = rules->GetItemCount();
  app.CenterReply(kCenterCommandFetchContext, Reply(2, window, ""));
  EXPECT_EQ(rules->GetItemCount(), count);
  EXPECT_EQ(Root().log.size(), 1u);

  // Handle 0: the default rule.
  app.CenterReply(kCenterCommandFetchContext, Reply(2, TWindowInfo{}, ""));
  EXPECT_TRUE(Root().FindWindow("single_settings_window_DefaultWindowRule"));
  EXPECT_EQ(rules->GetItemCount(), count);
}

// The rule that applies to a window is the enabled match that goes first in rule order (the
// heavier criteria), wherever it stands in the list; an exclusion starts from the first
// enabled match in list order. A switched-off rule is passed over.
TEST_F(ConfigApp, RequestsTakeTheEnabledMatchFirstInRuleOrderOrForAnExclusionInTheList) {
  namespace xml = cadrelle::testing::rulexml;
  std::string off = xml::Rule("Off", xml::Class("ViewerClass") + xml::File("C:\\Tools\\Viewer.exe") + xml::Caption("Viewer", 0));
  off.insert(std::string("<window_rule ").size(), "Enabled=\"0\" ");
  WriteFileText(folder_ + L"WindowRules.ini",
                xml::Bl(off + xml::Rule("Broad", xml::Class("ViewerClass")) +
                        xml::Rule("Narrow", xml::Class("ViewerClass") + xml::Caption("Viewer", 0))));
  TCBApp& app = Load();
  ASSERT_TRUE(app.FindByPath("/BL/window_rules/Narrow"));
  ASSERT_FALSE(app.FindByPath("/BL/window_rules/Off")->GetParamDef("Enabled", Value(true)).ToBool());
  const TWindowInfo window{app.HandlerWindow(), "C:\\Tools\\Viewer.exe", "ViewerClass", "Viewer"};
  app.CenterReply(kCenterCommandFetchContext, Reply(2, window, ""));
  EXPECT_EQ(Root().log, std::vector<std::string>{"open single_settings_window "});
  EXPECT_TRUE(Root().FindWindow("single_settings_window_Narrow"));
  app.CenterReply(kCenterCommandFetchContext, Reply(4, window, ""));
  EXPECT_TRUE(app.FindByPath("/BL/DefaultWindowRule/conditions/Broad"));
  EXPECT_FALSE(app.FindByPath("/BL/window_rules/Broad")->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_TRUE(app.FindByPath("/BL/window_rules/Narrow")->GetParamDef("Enabled", Value(false)).ToBool());
}

TEST_F(ConfigApp, ARepeatedRequestWhileTheNewRuleIsUnappliedAddsItOnce) {
  TCBApp& app = Load();
  // The window of an earlier request, whose rule is not in the tree yet (a real window edits a
  // copy until Apply; this one edits the tree, so a second rule would show there).
  RefPtr<IUIWindow> open = Root().OpenWindowAlias("Draft", "single_settings_window", &app, nullptr, "");
  ASSERT_TRUE(open);
  const TWindowInfo window{app.HandlerWindow(), "C:\\Tools\\Draft.exe", "DraftClass", "Draft"};
  app.CenterReply(kCenterCommandFetchContext, Reply(0x08000002, window, ""));
  EXPECT_EQ(Root().log.size(), 1u);
  EXPECT_EQ(dynamic_cast<testing::TStandInModelWindow*>(open.get())->broughtToFront, 1);
  EXPECT_FALSE(app.FindByPath("/BL/window_rules/Draft"));
  EXPECT_FALSE(app.FindByPath("/BL/window_rules/Draft 2"));
}

TEST_F(ConfigApp, AnExclusionRequestCopiesTheMatchingRulesCriteriaAndSwitchesTheRuleOff) {
  TCBApp& app = Load();
  const TWindowInfo window{app.HandlerWindow(), "C:\\Tools\\Viewer.exe", "ViewerClass", "Viewer"};
  app.CenterReply(kCenterCommandFetchContext, Reply(1, window, ""));
  RefPtr<IBOMObject> rule = app.FindByPath("/BL/window_rules/Viewer");
  ASSERT_TRUE(rule);
  ASSERT_TRUE(rule->GetParamDef("Enabled", Value(false)).ToBool());

  app.CenterReply(kCenterCommandFetchContext, Reply(4, window, ""));
  RefPtr<IBOMObject> exclusion = app.FindByPath("/BL/DefaultWindowRule/conditions/Viewer");
  ASSERT_TRUE(exclusion);
  RefPtr<IBOMObject> byClass = exclusion->FindByPath("criterions/WINDOWCLASSNAMECRITERION");
  ASSERT_TRUE(byClass);
  EXPECT_EQ(byClass->GetParamDef("criterion_text", Value()).ToAnsi(), "ViewerClass");
  EXPECT_FALSE(rule->GetParamDef("Enabled", Value(true)).ToBool());
  EXPECT_TRUE(Root().FindWindow("single_settings_window_Viewer"));
}

TEST_F(ConfigApp, TheRulesOwnCommandsOpenTheirSettingsWindowsThroughTheUIRoot) {
  TCBApp& app = Load();
  RefPtr<IUIList> rules = app.FindList("/BL/window_rules");
  ASSERT_TRUE(rules);
  RefPtr<IUIElement> rule = RunAddListItemCommand("Mine", rules.get(), false);
  ASSERT_TRUE(rule);
  const auto window = [&](const char* name) {
    return dynamic_cast<testing::TStandInModelWindow*>(Root().FindWindow(name).get());
  };

  // Edit: the rule's window, captioned with its name, its main panel pointed at the rule; a
  // second edit brings the same window up.
  for (int round = 1; round <= 2; ++round) {
    RefPtr<IUICommand> edit = ExecuteNamedCommand(rule.get(), rule.get(), "EditListItem");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetHandled(), -1);
    ASSERT_TRUE(window("single_settings_window_Mine"));
    EXPECT_EQ(window("single_settings_window_Mine")->broughtToFront, round);
  }
  EXPECT_EQ(window("single_settings_window_Mine")->GetCaption(), L"Mine");
  EXPECT_EQ(Root().log, std::vector<std::string>{
                            "open single_settings_window \\control={\\name=window_oneof/main_panel/readers/UIElement/"
                            "converter\\context={\\params={\\UIElementName=BL/window_rules/Mine}}}"});

  // A new rule made in a window of its own: each one gets the next free name.
  for (const char* name : {"Rule 1", "Rule 2"}) {
    RefPtr<IUICommand> add = ExecuteNamedCommand(rules.get(), &app, "AddListItem",
                                                 "uicontrolcommand{\\AutoOpenWindow=-1\\BaseName=Rule}");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->GetHandled(), -1);
    EXPECT_TRUE(app.FindByPath(std::string("/BL/window_rules/") + name)) << name;
    ASSERT_TRUE(window((std::string("single_settings_window_") + name).c_str())) << name;
  }
  // Without its list's answer (a plain list command) nothing opens.
  RefPtr<IUICommand> plain = ExecuteNamedCommand(rules.get(), &app, "AddListItem", "uicontrolcommand{\\BaseName=Plain}");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetHandled(), -1);
  EXPECT_TRUE(app.FindByPath("/BL/window_rules/Plain 1"));
  EXPECT_EQ(Root().log.size(), 3u);
}

}  // namespace
}  // namespace cadrelle::config

// The commands that reach outside the model, in the configuration program's tree under the
// stand-in UI root: questions answered in real message boxes, the stand-in center controlled
// through its single-instance section, running event and messenger, backup and restore of the
// test's own configuration folder, help through a replaced viewer, the system's version.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config/app/config_app.h"
#include "config/app/run_routine.h"
#include "config/commands/configuration_commands.h"
#include "config/commands/program_info_commands.h"
#include "config/tests/file_text.h"
#include "config/tests/stand_in_ui.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/config_folder.h"
#include "foundation/base/registry_routines.h"
#include "foundation/messenger/config_messenger_client.h"
#include "foundation/backup/configuration_backup.h"
#include "foundation/integration/html_help.h"
#include "foundation/integration/mapi_mail.h"
#include "foundation/messages/declarations.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/templates/template_library.h"
#include "support/objects/class_registry.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/dialog_answerer.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/pump.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"
#include "ui/controls/tests/control_test_support.h"
#include "ui/core/element/param_access.h"
#include "ui/widgets/application.h"
#include "ui/widgets/error_report.h"

namespace cadrelle::config {
namespace {

using cadrelle::testing::ChildProcess;
using testing::ReadFileText;
using testing::WriteFileText;

// Answers the message boxes this thread opens with one key each, as the user would, and keeps
// what they showed.
class BoxAnswerer {
 public:
  struct Box {
    std::wstring caption, text;
  };
  // message: WM_KEYDOWN with a virtual key, or WM_CHAR with a character.
  BoxAnswerer(UINT message, WPARAM key)
      : answerer_([this, message, key](HWND box) {
          wchar_t caption[256] = {}, text[1024] = {};
          ::GetWindowTextW(box, caption, 256);
          ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
          boxes.push_back({caption, text});
          ::PostMessageW(box, message, key, 0);
        }) {}

  std::vector<Box> boxes;

 private:
  cadrelle::testing::DialogAnswerer answerer_;
};

// A window of the stand-in root that records how it was asked to close.
class TClosingWindow : public testing::TStandInModelWindow {
 public:
  void Close(bool silent) override { closes.push_back(silent); }
  std::vector<bool> closes;
};

class ProgramCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static std::once_flag once;
    std::call_once(once, [] {
      ConfigUnitsStart();
      testing::RegisterStandInUIClasses();
    });
    // An error of the program's own reaches the test, not a box nobody answers.
    widgets::SetErrorBox([](const std::wstring& text) { ADD_FAILURE() << WideToUtf8(text); });
  }
  static void TearDownTestSuite() { widgets::SetErrorBox(nullptr); }

  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"cadrelle_program_commands_" + std::to_wstring(::GetCurrentProcessId());
    folder_ = base + L"\\config\\";
    archives_ = base + L"\\archives\\";
    base_ = base + L"\\";
    cadrelle::testing::RemoveFolderTree(base_);
    ::CreateDirectoryW(base_.c_str(), nullptr);
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    ::CreateDirectoryW(archives_.c_str(), nullptr);
    SetConfigFolder(folder_);
    ReleaseTemplateSet();
  }

  void TearDown() override {
    if (app_ && app_->IsAttached()) app_->Detach();
    app_.reset();
    ReleaseTemplateSet();
    cadrelle::testing::RemoveFolderTree(base_);
  }

  TCBApp& Load() {
    app_ = CreateBOMObject("App", "App").Query<IUIApplication>();
    EXPECT_TRUE(app_);
    app_->LoadFromFile(kConfigModelPath);
    app_->Attach(nullptr);
    EXPECT_TRUE(app_->IsAttached());
    return *dynamic_cast<TCBApp*>(app_.get());
  }

  // A command of that descriptor inside the application's tree.
  template <typename T = IUICommand>
  RefPtr<T> AddCommand(TCBApp& app, std::string_view descriptor, std::string_view name) {
    RefPtr<IBOMObject> command = CreateBOMObject(descriptor, name);
    EXPECT_TRUE(command) << descriptor;
    if (!command) return nullptr;
    app.AddContentItem(command);
    return command.Query<T>();
  }

  // A command outside any tree.
  static RefPtr<IUICommand> Command(std::string_view descriptor) {
    RefPtr<IUICommand> command = CreateBOMObject(descriptor, "command").Query<IUICommand>();
    EXPECT_TRUE(command) << descriptor;
    return command;
  }

  std::wstring base_, folder_, archives_;
  RefPtr<IUIApplication> app_;
};

TEST_F(ProgramCommands, EveryTypeNameMakesItsKind) {
  for (const char* name : {"uiquerycommand", "uiloadunloadcentercommand", "uisuspendresumecentercommand",
                           "uishowhelpcommand", "uivisitwebpagecommand", "uisendconfigcommand",
                           "uibackupconfigcommand", "uirestoreconfigcommand", "uigetwin32majorversion"}) {
    RefPtr<IBOMObject> command = CreateBOMObject(name, "command");
    ASSERT_TRUE(command && command.Query<IUICommand>()) << name;
    EXPECT_EQ(command->GetTypeName(), name);
  }
}

TEST_F(ProgramCommands, TheAnswerToAQuestionIsTheHandledValue) {
  struct Case {
    int flags;
    UINT message;
    WPARAM key;
    int32_t handled;
  } cases[] = {
      {MB_YESNOCANCEL | MB_ICONQUESTION, WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, WM_CHAR, 'y', IDYES},
      {MB_YESNO | MB_ICONQUESTION, WM_CHAR, 'n', IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    RefPtr<IUICommand> query =
        Command("uiquerycommand{Query=Remove the rule?\\QueryCaption=Rules\\QueryFlags=" + std::to_string(c.flags) + "}");
    BoxAnswerer answerer(c.message, c.key);
    query->Execute();
    EXPECT_EQ(query->GetHandled(), c.handled);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].caption, L"Rules");
    EXPECT_EQ(answerer.boxes[0].text, L"Remove the rule?");
  }
}

TEST_F(ProgramCommands, MajorVersionIsTheSystemsOrTheInjectedOne) {
  RefPtr<IUICommand> version = Command("uigetwin32majorversion");
  version->Execute();
  EXPECT_EQ(version->GetHandled(), static_cast<int32_t>(GetWindowsMajorVersion()));
  EXPECT_GT(version->GetHandled(), 0);
  OverrideWindowsVersionForTests(6, 1, 7601, 0);
  version->Execute();
  EXPECT_EQ(version->GetHandled(), 6);
  RestoreDetectedWindowsVersion();
}

std::vector<std::wstring>& ViewedTopics() {
  static std::vector<std::wstring> topics;
  return topics;
}

TEST_F(ProgramCommands, HelpOpensThePageFollowedByTheIdOrTheDefaultPage) {
  ScopedHtmlHelpViewer viewer([](HWND, const std::wstring& file, const std::wstring& topic) -> HWND {
    ViewedTopics().push_back(file + L"|" + topic);
    return nullptr;
  });
  ViewedTopics().clear();
  RefPtr<IUICommand> own = Command("uishowhelpcommand{HTMLHelpPage=userinterface/center.htm\\HTMLHelpID=#quick_setup}");
  own->Update();
  EXPECT_EQ(own->GetHandled(), -1);
  own->Execute();
  EXPECT_EQ(own->GetHandled(), -1);
  // No page of its own and no focused control: the help file's default page.
  ::SetFocus(nullptr);
  Command("uishowhelpcommand{HTMLHelpID=#ignored}")->Execute();
  ASSERT_EQ(ViewedTopics().size(), 2u);
  EXPECT_NE(ViewedTopics()[0].find(L".chm|userinterface/center.htm#quick_setup"), std::wstring::npos)
      << WideToUtf8(ViewedTopics()[0]);
  EXPECT_NE(ViewedTopics()[1].find(L".chm|"), std::wstring::npos);
  EXPECT_EQ(ViewedTopics()[1].substr(ViewedTopics()[1].find(L'|')), L"|") << WideToUtf8(ViewedTopics()[1]);
}

// Without a page of its own the command walks up from the focused control: each of page and id
// comes from the nearest control that has it, here from different ancestors.
TEST_F(ProgramCommands, HelpTakesPageAndIdFromTheNearestAncestorsOfTheFocusedControl) {
  if (!FindObjectClass("test_uiwindow")) RegisterObjectClass(ClassRef<controltest::TStandInWindow>, "test_uiwindow");
  widgets::Application app;
  ScopedHtmlHelpViewer viewer([](HWND, const std::wstring& file, const std::wstring& topic) -> HWND {
    ViewedTopics().push_back(file + L"|" + topic);
    return nullptr;
  });
  ViewedTopics().clear();
  RefPtr<controltest::TStandInWindow> window = controltest::MakeWindow(
      "test_uiwindow{Left=40\\Top=40\\Width=300\\Height=200\\HTMLHelpPage=userinterface/rules.htm"
      "\\HTMLHelpID=#window}");
  auto outer = controltest::AddControl(window.get(), "bomuicontrol{Align=alClient\\HTMLHelpID=#criteria}", "outer");
  auto inner = controltest::AddControl(outer.get(), "bomuicontrol{Align=alClient}", "inner");
  controltest::AttachRoot(window.get());
  window->Realize();
  auto* focused = dynamic_cast<widgets::WinWidget*>(inner->GetControl());
  ASSERT_NE(focused, nullptr);
  ::SetFocus(focused->Handle());
  ASSERT_EQ(::GetFocus(), focused->Handle());
  Command("uishowhelpcommand")->Execute();
  // The inner control has neither: the id of the outer one, the page of the window.
  ASSERT_EQ(ViewedTopics().size(), 1u);
  EXPECT_NE(ViewedTopics()[0].find(L".chm|userinterface/rules.htm#criteria"), std::wstring::npos)
      << WideToUtf8(ViewedTopics()[0]);
  controltest::DetachRoot(window.get());
}

// The product's page opens in the browser of the prefix: a recorder registered for the
// link's scheme takes it.
TEST_F(ProgramCommands, VisitWebPageOpensTheProductLinkInTheRegisteredBrowser) {
  const std::wstring record = base_ + L"visited.txt";
  const std::wstring handler = L"\"" + cadrelle::testing::ProgramFolder() + L"args_recorder.exe\" \"" + record +
                               L"\" \"%1\"";
  struct SchemeHandler {
    std::wstring key;
    std::optional<std::wstring> saved;
  };
  std::vector<SchemeHandler> schemes;
  for (const wchar_t* scheme : {L"http", L"https"}) {
    SchemeHandler entry{std::wstring(L"SOFTWARE\\Classes\\") + scheme + L"\\shell\\open\\command", {}};
    if (std::wstring saved; RegistryReadString(HKEY_LOCAL_MACHINE, entry.key, L"", saved)) entry.saved = saved;
    ASSERT_TRUE(RegistryWriteString(HKEY_LOCAL_MACHINE, entry.key, L"", handler));
    schemes.push_back(entry);
  }
  RefPtr<IUICommand> visit = Command("uivisitwebpagecommand{PageId=1\\PageSource=m}");
  visit->Update();
  EXPECT_TRUE(visit->GetEnabled());
  visit->Execute();
  EXPECT_EQ(visit->GetHandled(), -1);
  const bool recorded = cadrelle::testing::PumpUntil(
      [&] { return ::GetFileAttributesW(record.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000);
  for (const SchemeHandler& entry : schemes) {
    if (entry.saved)
      RegistryWriteString(HKEY_LOCAL_MACHINE, entry.key, L"", *entry.saved);
    else
      RegistryDeleteValue(HKEY_LOCAL_MACHINE, entry.key, L"");
  }
  ASSERT_TRUE(recorded);
  EXPECT_EQ(ReadFileText(record), WideToUtf8(BuildProductWebLink(1, L"m", L"Tarnwell Cadrelle")) + "\n");
}

// The send command hands the mail to the user's mail client on a thread of its own, to the
// name and address it holds.
TEST_F(ProgramCommands, SendConfigMailsTheConfigurationToItsRecipient) {
  WriteFileText(folder_ + L"options.ini", "<options/>");
  const std::wstring client = L"CadrelleMailProbe" + std::to_wstring(::GetCurrentProcessId());
  const std::wstring clientKey = L"SOFTWARE\\Clients\\Mail\\" + client;
  std::optional<std::wstring> savedClient;
  if (std::wstring saved; RegistryReadString(HKEY_CURRENT_USER, L"SOFTWARE\\Clients\\Mail", L"", saved))
    savedClient = saved;
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, L"SOFTWARE\\Clients\\Mail", L"", client));
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, clientKey, L"DLLPath",
                                  cadrelle::testing::ProgramFolder() + L"mail_probe.dll"));
  LoadMapiLibrary();
  ::RegDeleteKeyW(HKEY_CURRENT_USER, clientKey.c_str());
  if (savedClient)
    RegistryWriteString(HKEY_CURRENT_USER, L"SOFTWARE\\Clients\\Mail", L"", *savedClient);
  else
    RegistryDeleteValue(HKEY_CURRENT_USER, L"SOFTWARE\\Clients\\Mail", L"");
  const HMODULE probe = ::GetModuleHandleW(L"mail_probe.dll");
  ASSERT_NE(probe, nullptr);
  const auto lastMessage = reinterpret_cast<const char*(WINAPI*)()>(::GetProcAddress(probe, "ProbeLastMessage"));
  ASSERT_TRUE(lastMessage);

  RefPtr<IUICommand> send = Command("uisendconfigcommand{SendToName=Help\\SendToAddress=help@example.test}");
  send->Execute();
  EXPECT_EQ(send->GetHandled(), -1);  // at once: the thread sends
  ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return std::string(lastMessage()).find("SMTP:") != std::string::npos; },
                                           60000));
  EXPECT_NE(std::string(lastMessage()).find(";to=1,Help,SMTP:help@example.test"), std::string::npos) << lastMessage();
}

// ------------------------------------------------------------------- the center's control

class CenterCommands : public ProgramCommands {
 protected:
  void SetUp() override {
    ProgramCommands::SetUp();
    running_.reset(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
    ASSERT_TRUE(running_);
  }
  void StartCenter() {
    center_ = std::make_unique<ChildProcess>();
    ASSERT_TRUE(center_->Start(cadrelle::testing::ProgramFolder() + L"messenger_test_host.exe"));
    ASSERT_TRUE(center_->WaitFor("ready ").has_value());
    ASSERT_TRUE(center_->Ask("accept", "accepting").has_value());
    // The program's messenger client learns of the center from its greeting.
    if (auto client = ConfigMessengerClient::Current()) {
      ASSERT_TRUE(cadrelle::testing::PumpUntil([&] { return client->IsServerWindowAlive(messenger::ServerInstance::kMain); }));
    }
  }
  void TearDown() override {
    center_.reset();
    running_.reset();
    ProgramCommands::TearDown();
  }

  win::Handle running_;
  std::unique_ptr<ChildProcess> center_;
};

TEST_F(CenterCommands, VariantsAndEnabledStateFollowTheCenter) {
  const std::string variants =
      "\\LoadIcon=L\\LoadHint=load it\\LoadCaption=Stopped\\UnloadIcon=U\\UnloadHint=unload it\\UnloadCaption=Running"
      "\\SuspendIcon=S\\SuspendHint=suspend it\\SuspendCaption=Active\\ResumeIcon=R\\ResumeHint=resume it"
      "\\ResumeCaption=Suspended";
  RefPtr<IUICommand> load = Command("uiloadunloadcentercommand{Caption=Center" + variants + "}");
  RefPtr<IUICommand> suspend = Command("uisuspendresumecentercommand{" + variants.substr(1) + "}");
  struct Case {
    const char* state;
    bool center, running;
    const wchar_t *loadIcon, *loadHint, *loadLabel;
    bool suspendEnabled;
    const wchar_t *suspendIcon, *suspendHint, *suspendLabel;
  } cases[] = {
      {"no center", false, false, L"L", L"load it", L"Stopped", false, L"R", L"resume it", L"Suspended"},
      {"running", true, true, L"U", L"unload it", L"Running", true, L"S", L"suspend it", L"Active"},
      {"suspended", true, false, L"U", L"unload it", L"Running", true, L"R", L"resume it", L"Suspended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.center && !center_) StartCenter();
    if (c.running)
      ::SetEvent(running_.get());
    else
      ::ResetEvent(running_.get());
    load->Update();
    EXPECT_EQ(load->GetHandled(), -1);
    EXPECT_TRUE(load->GetEnabled());
    EXPECT_EQ(load->GetIcon(), c.loadIcon);
    EXPECT_EQ(load->GetHint(), c.loadHint);
    EXPECT_EQ(ParamWide(load.get(), "LabelCaption", L"?"), c.loadLabel);
    EXPECT_EQ(load->GetCaption(), L"Center");
    suspend->Update();
    EXPECT_EQ(suspend->GetHandled(), -1);
    EXPECT_EQ(suspend->GetEnabled(), c.suspendEnabled);
    EXPECT_EQ(suspend->GetIcon(), c.suspendIcon);
    EXPECT_EQ(suspend->GetHint(), c.suspendHint);
    EXPECT_EQ(ParamWide(suspend.get(), "LabelCaption", L"?"), c.suspendLabel);
  }
}

TEST_F(CenterCommands, SuspendResumeAndUnloadSendTheirCodes) {
  StartCenter();
  RefPtr<IUICommand> suspend = Command("uisuspendresumecentercommand");
  RefPtr<IUICommand> load = Command("uiloadunloadcentercommand");
  ::SetEvent(running_.get());
  suspend->Execute();
  EXPECT_EQ(suspend->GetHandled(), -1);
  EXPECT_TRUE(center_->WaitFor("notify Default 10 ").has_value()) << center_->Transcript();
  ::ResetEvent(running_.get());
  suspend->Execute();
  EXPECT_TRUE(center_->WaitFor("notify Default 11 ").has_value()) << center_->Transcript();
  load->Execute();
  EXPECT_EQ(load->GetHandled(), -1);
  EXPECT_TRUE(center_->WaitFor("notify Default 3 ").has_value()) << center_->Transcript();
}

// ------------------------------------------------------------------ backup and restore

class BackupRestore : public CenterCommands {
 protected:
  void SetUp() override {
    CenterCommands::SetUp();
    // A restore puts the files into the folder the product key names.
    RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, kConfigFilesLocationValue, folder_);
    WriteFileText(folder_ + L"Marks.dat", kSaved);
  }
  void TearDown() override {
    RegistryDeleteValue(HKEY_CURRENT_USER, kRegistryRoot, kConfigFilesLocationValue);
    CenterCommands::TearDown();
  }
  static constexpr char kSaved[] = "[rules]\r\nsaved=1\r\n";
  static constexpr char kLater[] = "[rules]\r\nlater=1\r\n";
};

TEST_F(BackupRestore, RestoreBringsBackTheFilesAndRebuildsTheModelWithAllWindowsClosed) {
  TCBApp& app = Load();
  RefPtr<IUICommand> backup = AddCommand(app, "uibackupconfigcommand", "Backup");
  RefPtr<IUICommand> restore = AddCommand(app, "uirestoreconfigcommand", "Restore");
  ASSERT_TRUE(backup && restore);
  const std::wstring archive = archives_ + L"backup.zip";
  backup->SetParam("FileName", Value(archive));
  backup->SetHandled(5);
  backup->Execute();
  EXPECT_EQ(backup->GetHandled(), 5) << "the backup changed the handled value";
  ASSERT_NE(::GetFileAttributesW(archive.c_str()), INVALID_FILE_ATTRIBUTES);

  RefPtr<IUI> ui = app.FindByPath("UI").Query<IUI>();
  ASSERT_TRUE(ui);
  RefPtr<TClosingWindow> window = TAbstractObject::Create<TClosingWindow>();
  window->SetName("probe");
  ui->AddWindow(window.get());
  WriteFileText(folder_ + L"Marks.dat", kLater);
  restore->SetParam("FileName", Value(archive));
  {
    BoxAnswerer answerer(WM_KEYDOWN, VK_RETURN);
    restore->Execute();
    EXPECT_TRUE(answerer.boxes.empty()) << WideToUtf8(answerer.boxes[0].text);
  }
  EXPECT_EQ(ReadFileText(folder_ + L"Marks.dat"), kSaved);
  EXPECT_TRUE(ParamBool(&app, "NeedToRestart", false));
  EXPECT_TRUE(ParamBool(ui.get(), "NeedToRestart", false));
  EXPECT_EQ(window->closes, std::vector<bool>{true});
}

TEST_F(BackupRestore, FailuresShowTheirErrorAndChangeNothing) {
  TCBApp& app = Load();
  RefPtr<IUICommand> backup = AddCommand(app, "uibackupconfigcommand", "Backup");
  RefPtr<IUICommand> restore = AddCommand(app, "uirestoreconfigcommand", "Restore");
  const std::wstring archive = archives_ + L"backup.zip";
  backup->SetParam("FileName", Value(archive));
  backup->Execute();
  WriteFileText(folder_ + L"Marks.dat", kLater);
  const std::wstring damaged = archives_ + L"damaged.zip";
  WriteFileText(damaged, ReadFileText(archive).substr(0, 100));

  struct Case {
    const char* what;
    IUICommand* command;
    std::wstring file;
    bool center;
    const wchar_t* caption;  // empty: no box at all
  } cases[] = {
      {"backup into a missing folder", backup.get(), archives_ + L"missing\\b.zip", false, L"Backup error"},
      {"damaged archive", restore.get(), damaged, false, L"Restore error"},
      {"archive that does not exist", restore.get(), archives_ + L"none.zip", false, L""},
      {"a center that does not end", restore.get(), archive, true, L"Restore error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.center) StartCenter();
    c.command->SetParam("FileName", Value(c.file));
    BoxAnswerer answerer(WM_KEYDOWN, VK_RETURN);
    c.command->Execute();
    if (*c.caption) {
      ASSERT_EQ(answerer.boxes.size(), 1u);
      EXPECT_EQ(answerer.boxes[0].caption, c.caption);
      EXPECT_FALSE(answerer.boxes[0].text.empty());
    } else {
      EXPECT_TRUE(answerer.boxes.empty());
    }
    EXPECT_EQ(ReadFileText(folder_ + L"Marks.dat"), kLater);
    EXPECT_FALSE(ParamBool(&app, "NeedToRestart", false));
    if (c.center) {
      EXPECT_TRUE(center_->WaitFor("notify Default 3 ").has_value()) << "the center was not asked to end";
    }
  }
  EXPECT_EQ(::GetFileAttributesW((archives_ + L"missing\\b.zip").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace cadrelle::config

#pragma once
// The UI root tests' fixture: the program's object tree as the configuration program builds it
// (an application object loaded from a model document of the test program's own resources,
// with "ML" and "UI" from the test's UI.ini), a rule root over the programs' real templates,
// a close query and a window-opening command of the test's own, and a scratch preferences
// folder.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/app/config_folder.h"
#include "foundation/base/paths.h"
#include "foundation/base/registry_routines.h"
#include "foundation/lock/file_system_security.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/templates/object_routines.h"
#include "foundation/templates/template_library.h"
#include "model/options/options_registration.h"
#include "model/rules/model_message_box.h"
#include "model/rules/model_registration.h"
#include "model/rules/rule_kinds_registration.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/tests/helpers/source_files.h"
#include "ui/controls/root/root_registration.h"
#include "ui/controls/root/ui_application.h"
#include "ui/controls/root/ui_root.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/window/main_form.h"
#include "ui/controls/window/ui_window.h"
#include "ui/core/transaction/ui_transaction.h"
#include "ui/core/undo/base_undo_redo.h"

namespace cadrelle::controltest {

class TRootTestApp : public TUIApplication {
 protected:
  void Initialize() override {
    TUIApplication::Initialize();
    AddParam("RequestDelayedCommand", Value::Bool(false), 0);
    AddParam("NewWindowReady", Value::Bool(false), 0);
  }
  void HandlerWindowProc(HWND window, hook::WindowMessage& message) override { CallDefaultHandler(window, message); }
  std::string GetHandlerWindowClassName() override { return "CadrelleUIRootTestHandler"; }
  std::string GetHandlerWindowTitle() override { return "Cadrelle UI root test"; }
};

// The close query: answers with the "ModalResult" the test gives it and counts its runs.
class TCloseQueryCommand : public TUICommand {
 public:
  static int& Answer() {
    static int answer = 2;
    return answer;
  }
  static int& Runs() {
    static int runs = 0;
    return runs;
  }
  void Execute() override {
    ++Runs();
    AddParam("ModalResult", Value::Int32(Answer()), 0);
    handled_ = -1;
  }
};

// Counts its runs by its name.
class TCountingCommand : public TUICommand {
 public:
  static std::map<std::string, int>& Runs() {
    static std::map<std::string, int> runs;
    return runs;
  }
  void Execute() override {
    ++Runs()[GetName()];
    handled_ = -1;
  }
};

// Opens the window its "ControlName" names over the rule "/BL/window_rules/Notepad".
class TRunWindowCommand : public TUICommand {
 public:
  void Execute() override {
    RefPtr<IUI> ui = FindByPath("/UI").Query<IUI>();
    RefPtr<IUIElement> rule = FindByPath("/BL/window_rules/Notepad").Query<IUIElement>();
    const std::string name = GetParamDef("ControlName", Value(std::string())).ToAnsi();
    if (ui) ui->OpenWindow(name, rule.get(), nullptr, std::string(), nullptr);
    handled_ = -1;
  }

 protected:
  void Initialize() override {
    TUICommand::Initialize();
    typeName_ = "uirunuiwindowcommand";
    AddParam("ControlName", Value(std::string()), kParamPersistable);
  }
};

// Counts the changes of one param that an element tells its listeners of.
class ParamCounter : public RefCounted<IUIElementSession> {
 public:
  explicit ParamCounter(std::string name) : name_(std::move(name)) {}
  void SessionParamChanged(std::string_view name, const Value&) override {
    if (name == name_) ++count;
  }
  int count = 0;

 private:
  std::string name_;
};

// Records the broadcast events of layout (1) and DPI (11, 12, 13) it sees and its caption's
// changes; on event 11 it can hand its form a second DPI change, as a monitor change arriving
// meanwhile would.
class TEventProbe : public TUIControl {
 public:
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  static int& NestedDpi() {
    static int dpi = 0;
    return dpi;
  }
  void BroadcastEvent(int32_t kind, intptr_t argument, void* data) override {
    if (kind == kEventLayoutUpdate || kind == kEventSuspendResizeTracking || kind == kEventDpiChanged ||
        kind == kEventStoreBounds)
      Log().push_back("event " + std::to_string(kind) + " " + std::to_string(argument));
    if (kind == kEventSuspendResizeTracking && NestedDpi() != 0) {
      const int dpi = std::exchange(NestedDpi(), 0);
      RECT suggested{};
      ::SendMessageW(GetWindow()->GetForm()->HandleIfExists(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    TUIControl::BroadcastEvent(kind, argument, data);
  }

 protected:
  void ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) override {
    TUIControl::ParamChanged(name, oldValue, newValue);
    if (name == "Caption") Log().push_back("caption " + newValue.ToAnsi());
  }
};

// Takes the focus when it is first shown, once the test asks for it: a control that wants the
// focus while its window opens.
class TFocusProbe : public TUIControl {
 public:
  static bool& FocusWhenShown() {
    static bool focus = false;
    return focus;
  }

 protected:
  void ShowControl() override {
    TUIControl::ShowControl();
    if (!std::exchange(FocusWhenShown(), false)) return;
    Focus();
    FocusAfterRequest() = ::GetFocus();
  }

 public:
  // Where the focus was right after the request (the window is still being shown).
  static HWND& FocusAfterRequest() {
    static HWND focus = nullptr;
    return focus;
  }
};

inline void EnsureUIRootClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The kinds' tests choose the undo engine of the program (one that counts its groups).
    EnsureKindClasses();
    RegisterRuleModelClasses();
    RegisterRuleRootClasses();
    RegisterRuleKindClasses();
    RegisterUIRootClasses();
    RegisterObjectClass(ClassRef<TCloseQueryCommand>, "test_closequery");
    RegisterObjectClass(ClassRef<TRunWindowCommand>, "test_runwindow");
    RegisterObjectClass(ClassRef<TEventProbe>, "test_eventprobe");
    RegisterObjectClass(ClassRef<TFocusProbe>, "test_focusprobe");
    RegisterObjectClass(ClassRef<TCountingCommand>, "test_countingcommand");
    RegisterOptionsClasses();
  });
}

class UIRootTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    EnsureUIRootClasses();
    InstallControlServices();
    DropQuit();
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRegistryRoot, kConfigFilesLocationValue);
    ::DeleteFileW(PreferencesFile(GetUserAppDataFolder()).c_str());
    templates_ = CreateBOMObject("Templates");
    LoadBOMObjectFromText(templates_.get(), testing::ReadSourceFile("resources/iniresource/BL_Templates.ini"));
    TCloseQueryCommand::Answer() = 2;
    TCloseQueryCommand::Runs() = 0;
    SetModelMessageBox([](const std::wstring& text, const std::wstring&, unsigned) {
      ADD_FAILURE() << "message box: " << std::string(text.begin(), text.end());
      return IDCANCEL;
    });
  }

  void TearDown() override {
    if (app) {
      if (ui()) ui()->SetTerminateWhenEmpty(false);
      app->Detach();
      app.reset();
    }
    DropQuit();
    ReleaseTemplateSet();
    templates_.reset();
    SetModelMessageBox(nullptr);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRegistryRoot, kConfigFilesLocationValue);
    SetConfigFolder(L"");
    ::DeleteFileW(PreferencesFile(GetUserAppDataFolder()).c_str());
    ControlTest::TearDown();
  }

  static std::wstring PreferencesFile(const std::wstring& folder) {
    return IncludeTrailingBackslashW(folder) + L"UIPreferences.ini";
  }

  // A new empty folder below the temporary folder (with a trailing backslash).
  static std::wstring ScratchFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + name + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    testing::RemoveFolderTree(folder);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
  }

  static std::string ReadWholeFile(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // A quit request left by a root that ended its loop outside Run must not end the next one.
  static void DropQuit() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // The application loaded from the document, with the rule "Notepad" under "/BL"; attached
  // unless told otherwise.
  void LoadApp(const wchar_t* document = L"res:iniresource/config.ini", bool attach = true) {
    app = TAbstractObject::Create<TRootTestApp>();
    app->LoadFromFile(document);
    if (!app->IsLoaded()) return;
    RefPtr<TBOMObject> bl = app->AddNewChild("object", "BL").Query<TBOMObject>();
    LoadBOMObjectFromText(bl.get(), "<BL><window_rules type=\"WINDOWRULES\"><content>" +
                                         testing::rulexml::Rule("Notepad", testing::rulexml::Class("Notepad")) +
                                         "</content></window_rules></BL>");
    if (attach) app->Attach(nullptr);
  }

  RefPtr<TUI> ui() { return app ? app->FindByPath("/UI").Query<TUI>() : nullptr; }
  RefPtr<IUIElement> rule() { return app->FindByPath("/BL/window_rules/Notepad").Query<IUIElement>(); }
  RefPtr<TUIWindow> window(std::string_view name) {
    RefPtr<IUIWindow> found = ui()->FindWindow(name);
    return found ? found.Query<TUIWindow>() : nullptr;
  }
  // Opens the definition over the rule and waits until its form shows.
  RefPtr<TUIWindow> OpenOverRule(std::string_view name) {
    ui()->OpenWindow(name, rule().get(), nullptr, {}, nullptr);
    RefPtr<TUIWindow> opened = window(name);
    if (opened) PumpUntil([&] { return opened->GetForm() && ::IsWindowVisible(opened->GetForm()->HandleIfExists()); });
    return opened;
  }
  // Runs the window's command of that name as a button would.
  static void RunCommand(TUIWindow& w, std::string_view name) {
    RefPtr<IUICommand> command = w.Commands()->GetContent()->GetItemByName(name).Query<IUICommand>();
    ASSERT_TRUE(command) << name;
    command->Update();
    command->Execute();
  }
  // Pumps until the root no longer holds the window.
  // A closed window leaves the lookups at once and the root once its form is freed: this waits
  // for both (the root then counts no more windows than it finds).
  bool WaitUntilGone(std::string_view name) {
    return PumpUntil([&] { return !ui()->FindWindow(name) && ui()->WindowCount() == OpenWindowCount(); });
  }
  int OpenWindowCount() {
    int open = 0;
    ui()->ForEachWindow(0, [](void* count, IUIWindow*, intptr_t) { ++*static_cast<int*>(count); }, &open);
    return open;
  }

  RefPtr<TRootTestApp> app;

 private:
  RefPtr<IBOMObject> templates_;
};

}  // namespace cadrelle::controltest

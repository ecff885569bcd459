#include "config/app/config_app.h"

#include <cstdio>

#include "config/app/process_values.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/single_instance.h"
#include "foundation/integration/html_help.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/log/event_log.h"
#include "support/text/encoding.h"
#include "model/options/stored_hotkeys.h"
#include "model/options/upgrade/config_upgrade.h"
#include "model/rules/model_message_box.h"
#include "model/rules/unusable_patterns.h"
#include "support/messenger/wire_format.h"
#include "support/os/system_bindings.h"
#include "support/objects/class_registry.h"
#include "support/os/version_flags.h"
#include "support/windows/window_dpi.h"
#include "ui/widgets/application.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/form.h"

namespace cadrelle::config {
namespace {

TCBApp* g_current = nullptr;

// Time since start as "Nd hh:mm:ss".
std::string UptimeText(const FILETIME& start) {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const unsigned long long from = ticks(start), to = ticks(now);
  unsigned long long seconds = to > from ? (to - from) / 10000000ULL : 0;
  const unsigned long long days = seconds / 86400;
  seconds %= 86400;
  char text[48];
  std::snprintf(text, sizeof text, "%llud %02llu:%02llu:%02llu", days, seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

// The apply commands of the options and the rules, as a window's Apply makes them.
RefPtr<IUICommand> MakeApplyCommand(std::string_view name, bool noCenterNotify) {
  const std::string descriptor = noCenterNotify ? "{\\no_center_notify=-1}" : "";
  return CreateBOMObject("uiwindowapplycommand" + descriptor, name).Query<IUICommand>();
}

}  // namespace

// The messenger client holds its requesters by shared pointer; the object model's objects are
// counted by the model. The sink forwards to the application object while it is attached.
class TCBApp::ReplySink : public messenger::MessageSender {
 public:
  explicit ReplySink(TCBApp* app) : app_(app) {}
  void Drop() noexcept { app_ = nullptr; }
  void OnMessageProcessed(std::int32_t commandCode, std::uintptr_t, const std::string& result) override {
    if (!app_) return;
    app_->ReplyArrived();
    widgets::Guarded("CenterReply", [&] { app_->CenterReply(commandCode, result); });
  }
  void OnSendMessageFailed(std::int32_t, std::uintptr_t) override {
    if (app_) app_->ReplyArrived();
  }

 private:
  TCBApp* app_;
};

TCBApp* CurrentConfigApplication() noexcept { return g_current; }

void ForEachOpenWindow(IUI* ui, const std::function<void(IUIWindow*)>& callback) {
  if (!ui) return;
  ui->ForEachWindow(
      0, [](void* data, IUIWindow* window, intptr_t) { (*static_cast<const std::function<void(IUIWindow*)>*>(data))(window); },
      const_cast<std::function<void(IUIWindow*)>*>(&callback));
}

void TCBApp::Initialize() {
  {
    SingleAppInstance instance(messenger::kConfigInstanceName);
    if (instance.CheckAndRegister()) {
      instance.ActivateFirstInstance(kBringToFrontFlag);
      throw ESecondConfigProgram();
    }
  }
  TUIApplication::Initialize();
  ::GetSystemTimeAsFileTime(&startTime_);
  firstWindowPending_ = true;
  repliesOutstanding_ = 0;
  endAsked_ = false;
  AddParam("NewWindowReady", Value(false), 0);
  AddParam("MonitorList", Value(std::string()), 0);
  AddParam("RequestDelayedCommand", Value(false), 0);
}

void TCBApp::SetOwner(IBOMObjectOwner* owner) {
  TUIApplication::SetOwner(owner);
  if (!attached_) return;
  ui_ = FindChild("UI").Query<IUI>();
  // Without a UI root or a handler window there is nothing to run: the object stays detached.
  if (!ui_ || !CreateHandlerWindow()) {
    ui_.reset();
    TUIApplication::ClearOwner();
    attached_ = false;
    return;
  }
  g_current = this;
  if (widgets::Application* application = widgets::Application::Current()) {
    application->SetOnHelp([this](UINT command, ULONG_PTR data) { return ApplicationHelp(command, data); });
    application->Hints().SetOnShowHint([this](std::wstring& hint, bool& canShow, const widgets::Widget& control) {
      ApplicationShowHint(hint, canShow, control);
    });
    // Hints stay until the mouse leaves.
    application->Hints().SetHidePause(widgets::HintWindow::kNeverHide);
  }
  replySink_ = std::make_shared<ReplySink>(this);
  messenger_ = ConfigMessengerClient::Create();
  StartTimer(kCommandStateTimer, kActiveCommandStateInterval);
}

void TCBApp::AttachChildren() {
  TUIApplication::AttachChildren();
  AppendInitErrorLogItems({"TCBApp", "App", "Started"});
  RefPtr<IBOMObject> readers = FindChild("readers");
  if (!readers) {
    readers = CreateBOMObject("readers", "readers");
    if (readers && !GetChildren()->Add(readers)) readers.reset();
  }
  if (!readers) return;
  RefPtr<IBOMObject> reader = CreateBOMObject("reader", "MonitorList");
  if (!reader) return;
  reader->SetParam("SourceObject", Value(std::string("ML")));
  reader->SetParam("SourceParam", Value(std::string("MMA_Monitor")));
  reader->SetParam("TargetParam", Value(std::string("MonitorList")));
  readers->GetContent()->Add(reader);
}

void TCBApp::ClearOwner() {
  if (replySink_) replySink_->Drop();
  replySink_.reset();
  if (messenger_) ConfigMessengerClient::ReleaseCurrent();
  messenger_.reset();
  ui_.reset();
  if (widgets::Application* application = widgets::Application::Current()) {
    application->SetOnHelp({});
    application->Hints().SetOnShowHint({});
  }
  DestroyHandlerWindow();
  timerInterval_ = 0;
  if (g_current == this) g_current = nullptr;
  AppendInitErrorLogItems({"TCBApp", "App", "Finished", "Uptime: " + UptimeText(startTime_)});
  TUIApplication::ClearOwner();
}

void TCBApp::AfterLoad(IHierStorage* storage) {
  TUIApplication::AfterLoad(storage);
  UpgradeConfiguration(this);
  RepairStoredHotKeys(*static_cast<IBOMObject*>(this));
  // The rules load whole: a caption pattern that does not compile makes its rule take no
  // window, which the user hears of once a window is up (a box now would hold the start).
  const std::vector<std::string> items = ItemsWithUnusablePatterns(*static_cast<IBOMObject*>(this));
  for (const std::string& item : items) AppendInitErrorLogItems({"TCBApp", "App", "PatternDoesNotCompile", item});
  patternWarning_ = UnusablePatternsWarning(items);
}

void TCBApp::ShowPatternWarning() {
  const std::wstring warning = std::move(patternWarning_);
  patternWarning_.clear();
  if (warning.empty()) return;
  // Owned by no window: the windows stay usable while it shows.
  ShowModelMessageBox(warning, GetLanguageString(L"RX_UnusableOnLoad_Title", L"Window rules"),
                      MB_OK | MB_ICONWARNING);
}


bool TCBApp::ApplicationHelp(UINT, ULONG_PTR data) {
  const widgets::Application* application = widgets::Application::Current();
  const std::wstring file = application ? application->CurrentHelpFile() : std::wstring();
  if (file.empty()) return false;
  ShowHelpTopic(HandlerWindow(), data > 0 ? file + L"#" + std::to_wstring(data) : file);
  return true;
}

void TCBApp::ApplicationShowHint(std::wstring&, bool& canShow, const widgets::Widget& control) {
  widgets::Application* application = widgets::Application::Current();
  const widgets::Form* form = control.ParentForm();
  if (!canShow || !application || !form) return;
  const int ppi = form->FormPixelsPerInch();
  const int system = static_cast<int>(GetSystemDpi());
  const int screenSize = widgets::ScreenHintFont().size;
  const int size = ppi == system ? screenSize : ::MulDiv(screenSize, ppi, system);
  widgets::FontDescription font = application->Hints().Font();
  if (font.size == size) return;
  font.size = size;
  application->Hints().SetFont(font);
}

bool TCBApp::IsModified() {
  for (const char* name : {"BL", "Options"})
    if (RefPtr<IBOMObject> child = FindChild(name); child && child->IsModified()) return true;
  return false;
}

void TCBApp::Run() {
  if (!ui_) return;
  if (OSFlags().IsWin7OrGreater && HandlerWindow()) {
    ChangeWindowMessageFilterExDyn(HandlerWindow(), WM_COPYDATA, MSGFLT_ALLOW, nullptr);
    if (const UINT delayed = DelayedCommandMessage())
      ChangeWindowMessageFilterExDyn(HandlerWindow(), delayed, MSGFLT_ALLOW, nullptr);
  }
  const RefPtr<IUI> ui = ui_;
  requestWindows_ = 0;
  ui->Run(WideToAnsi(StartUIContext()));
  while (TookLateRequest()) widgets::RunMessageLoop();
}

void TCBApp::ParamChanged(std::string_view name, const Value& oldValue, const Value& newValue) {
  TUIApplication::ParamChanged(name, oldValue, newValue);
  if (name == "NewWindowReady") {
    if (!patternWarning_.empty() && HandlerWindow())
      ::PostMessageW(HandlerWindow(), kShowPatternWarningMessage, 0, 0);
    RequestCenterCommandOnce();
    UpdateCommands();
    ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
  } else if (name == "MonitorList") {
    UpdateMonitorList();
  } else if (name == "RequestDelayedCommand") {
    RequestCenterCommand();
  }
}

// ------------------------------------------------------------------------------- Apply

void TCBApp::UpdateCommand(IUICommand* command, IUIElement* sender) {
  if (!command || command->GetHandled() != 0) return;
  TUIApplication::UpdateCommand(command, sender);
  if (command->GetHandled() != 0 || command->GetName() != "AppSave") return;
  bool enabled = false;
  // A window's apply comes without a sender: then the tree's own parts answer, so changes that
  // a failed save left unsaved keep the apply enabled.
  IUIElement* from = sender ? sender : static_cast<IUIElement*>(this);
  for (const auto& [child, commandName] : {std::pair{"Options", "SaveOptions"}, std::pair{"BL", "SaveSettings"}}) {
    RefPtr<IUIElement> element = from->FindElement(child);
    if (!element) continue;
    RefPtr<IUICommand> save = MakeApplyCommand(commandName, false);
    if (!save) continue;
    element->UpdateCommand(save.get(), element.get());
    enabled = enabled || save->GetEnabled();
  }
  command->SetEnabled(enabled);
  command->SetHandled(-1);
}

void TCBApp::ExecuteCommand(IUICommand* command, IUIElement* sender) {
  if (!command || command->GetHandled() != 0) return;
  const RefPtr<IBOMObject> keepAlive(this);
  TUIApplication::ExecuteCommand(command, sender);
  if (command->GetHandled() != 0) return;
  if (command->GetName() == "AppSave") {
    ExecuteAppSave(command);
  } else if (command->GetName() == "uiresetchangedstatus" && sender) {
    for (const char* name : {"Options", "BL"})
      if (RefPtr<IUIElement> element = sender->FindElement(name)) element->SetParam("Changed", Value(false));
  }
}

bool TCBApp::SaveElement(std::string_view child, std::string_view commandName, bool withFlags,
                         std::int32_t& flags) {
  RefPtr<IUIElement> element = FindChild(child).Query<IUIElement>();
  if (!element || !element->IsModified()) return false;
  RefPtr<IUICommand> save = MakeApplyCommand(commandName, true);
  if (!save) return false;
  // A save that fails leaves the element modified and adds nothing to the reload flags: the
  // center is not told about a file that was not written.
  const bool saved = widgets::Guarded("AppSave", [&] { element->ExecuteCommand(save.get(), element.get()); });
  if (!saved || save->GetHandled() == 0 || !save->HasParam("reload_flags")) return false;
  flags |= withFlags ? save->GetParamDef("reload_flags", Value(0)).ToInt32() : 4;
  return true;
}

void TCBApp::ExecuteAppSave(IUICommand* command) {
  std::int32_t flags = 0;
  SaveElement("Options", "SaveOptions", true, flags);
  SaveElement("BL", "SaveSettings", false, flags);
  if (flags > 0) {
    const std::string text = std::to_string(flags & ~4);
    if (flags & 1) {
      SendCenterCommand(kCenterCommandOptions, text);
    } else {
      if (flags & 2) SendCenterCommand(kCenterCommandOptions, text);
      if (flags & 4) SendCenterCommand(kCenterCommandReload, "");
    }
  }
  AppendInitErrorLogItems({"TCBApp", "App", "AppSave"});
  command->SetHandled(-1);
}

// ------------------------------------------------------------------------ command state

void TCBApp::UpdateTimerTick() {
  UINT interval = kIdleCommandStateInterval;
  const HWND active = ::GetForegroundWindow();
  DWORD process = 0;
  if (active && active != HandlerWindow() && ::GetWindowThreadProcessId(active, &process) &&
      process == ::GetCurrentProcessId() && ::IsWindowVisible(active) && ::IsWindowEnabled(active))
    interval = kActiveCommandStateInterval;
  if (interval != timerInterval_) StartTimer(kCommandStateTimer, interval);
  UpdateCommands();
}

void TCBApp::StartTimer(UINT_PTR id, UINT interval) {
  if (!HandlerWindow()) return;
  ::SetTimer(HandlerWindow(), id, interval, nullptr);
  if (id == kCommandStateTimer) timerInterval_ = interval;
}

void TCBApp::StopTimer(UINT_PTR id) {
  if (HandlerWindow()) ::KillTimer(HandlerWindow(), id);
}

void RegisterConfigApplicationClass() { RegisterObjectClass(ClassRef<TCBApp>, "App"); }

}  // namespace cadrelle::config

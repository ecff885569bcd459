#include "config/app/run_routine.h"

#include <windows.h>

#include <memory>
#include <optional>

#include "config/app/config_app.h"
#include "config/app/config_location.h"
#include "config/app/process_values.h"
#include "config/commands/program_command_registration.h"
#include "config/forms/import_form.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/config_requests.h"
#include "foundation/app/single_instance.h"
#include "foundation/base/paths.h"
#include "foundation/base/window_routines.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/integration/themed_menus.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/objectmodel/bom_object.h"
#include "foundation/skins/skin_manager.h"
#include "foundation/storage/hier_storage.h"
#include "foundation/templates/template_library.h"
#include "hookengine/subclass/window_procs.h"
#include "model/options/options_registration.h"
#include "model/options/upgrade/config_upgrade.h"
#include "model/options/upgrade/upgrade_registration.h"
#include "model/rules/model_message_box.h"
#include "model/rules/model_registration.h"
#include "model/rules/rule_kinds_registration.h"
#include "model/rules/settings_files.h"
#include "support/messenger/wire_format.h"
#include "support/text/encoding.h"
#include "support/os/dwm_bindings.h"
#include "support/os/system_bindings.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "ui/controls/commands/control_command_registration.h"
#include "ui/widgets/forms/mail_forms.h"
#include "ui/widgets/forms/program_dialogs.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/kinds/kind_registration.h"
#include "ui/controls/lists/list_view_control.h"
#include "ui/controls/root/root_registration.h"
#include "ui/controls/navigation/image_control.h"
#include "ui/controls/navigation/splitter_control.h"
#include "ui/controls/navigation/nav_registration.h"
#include "ui/controls/navigation/xp_bars.h"
#include "ui/controls/tools/tool_bar_control.h"
#include "ui/controls/tree/tree_view_control.h"
#include "ui/controls/pages/one_of.h"
#include "ui/controls/tabular/table_items.h"
#include "ui/controls/picker/find_window_control.h"
#include "ui/controls/skin_preview_control.h"
#include "ui/controls/ui_control.h"
#include "ui/core/commands/command_registration.h"
#include "ui/core/converters/converter_services.h"
#include "ui/core/dataflow/dataflow_registration.h"
#include "ui/core/element/ui_element.h"
#include "ui/core/proxy/proxy_registration.h"
#include "ui/core/transaction/ui_transaction.h"
#include "ui/core/undo/undo_registration.h"
#include "ui/widgets/application.h"
#include "ui/widgets/error_report.h"
#include "ui/widgets/form_registry.h"

namespace cadrelle::config {
namespace {

enum class PassEnd { kEnd, kRestart, kFailed };

bool SameSwitch(const std::wstring& argument, const wchar_t* name) {
  return ::CompareStringOrdinal(argument.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Two entry points of user32 that Windows 10 before build 21277 wants called once.
void CallUser32StartupOrdinals() {
  if (OSFlags().IsWin10OrGreater && GetWindowsBuildNumber() < 21277) {
    User32Ordinal2577Dyn();
    User32Ordinal2702Dyn();
  }
}

// The process's skin manager, made at unit start unless another part of the program made one.
std::unique_ptr<TSkinManager>& OwnSkinManager() {
  static std::unique_ptr<TSkinManager> manager;
  return manager;
}

// Messages of the pass that ended (among them the quit message its handler window posted)
// must not reach the next one.
void DrainMessageQueue() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// The tree's rules as their own document: what the program would save into its rules file.
void WriteImportedRules(IUIApplication* app, const std::wstring& path) {
  const RefPtr<IBOMObject> rules = app->FindByPath("/BL");
  const RefPtr<IXMLStorage> document = NewXMLStorage("BL");
  const RefPtr<IPersistObject> persist = rules ? rules.Query<IPersistObject>() : nullptr;
  if (!persist || !document) return;
  rules->SetParam("OwnStorageFileName", Value(std::string()));
  document->SaveObject(persist.get());
  document->SaveToFile(path, false);
}

PassEnd RunApplicationPass(const std::wstring& modelPath) {
  PassEnd end = PassEnd::kEnd;
  RefPtr<IUIApplication> app;
  try {
    app = CreateBOMObject("App", "App").Query<IUIApplication>();
    if (app) {
      app->LoadFromFile(modelPath);
      // A document that does not read was reported by the object (it names the file); the
      // tree is empty, so nothing runs and nothing is saved over that file.
      if (!app->IsLoaded()) end = PassEnd::kFailed;
      app->Attach(nullptr);
      if (app->IsAttached()) {
        app->Run();
        if (app->GetParamDef("NeedToRestart", Value(false)).ToBool()) end = PassEnd::kRestart;
        app->Detach();
      }
    }
  } catch (const ESecondConfigProgram&) {
    // The running copy was brought forward; this one ends quietly.
  } catch (...) {
    widgets::ReportCurrentException("RunApplication");
    end = PassEnd::kFailed;
  }
  // A pass that broke off half-way still takes down what it made.
  try {
    if (app && app->IsAttached()) app->Detach();
  } catch (...) {
    widgets::ReportCurrentException("RunApplication");
    end = PassEnd::kFailed;
  }
  app.reset();
  return end;
}

}  // namespace

std::vector<std::wstring> ConfigCommandLineParameters() {
  std::vector<std::wstring> parameters;
  for (int i = 1;; ++i) {
    std::wstring parameter = ParamStrW(i);
    if (parameter.empty()) break;
    parameters.push_back(std::move(parameter));
  }
  return parameters;
}

int CopyMissingSettingsFiles(const std::wstring& programFolder, const std::wstring& configFolder) {
  // Options of other programs of the product family would come first; this installation has
  // none, so the list is the rules, the options and the UI preferences.
  return CopySettingsFilesIfMissing(programFolder, configFolder, true);
}

bool ProcessCommandLine(const std::wstring& modelPath, const std::vector<std::wstring>& parameters) {
  const std::wstring first = parameters.empty() ? std::wstring() : parameters[0];
  const auto parameter = [&](std::size_t i) { return i < parameters.size() ? parameters[i] : std::wstring(); };
  if (SameSwitch(first, L"-import")) {
    if (parameters.size() < 2) return false;
    if (IsFile(parameters[1])) {
      InitApplicationMacros();
      ImportRulesFromFile(modelPath, parameters[1], parameter(2));
    }
    return true;
  }
  if (SameSwitch(first, L"UNLOAD")) {
    UnloadConfigProgram();
    return true;
  }
  if (SameSwitch(first, L"-translate")) SetTranslationMode(true);
  if (SameSwitch(first, L"-ui_context")) SetStartUIContext(parameter(1));
  return false;
}

void ImportRulesFromFile(const std::wstring& modelPath, const std::wstring& source, const std::wstring& target) {
  if (!widgets::IsFormClassRegistered(kImportFormClass)) return;
  // The run loop has not made its application yet: the form's messages need one.
  std::optional<widgets::Application> own;
  widgets::Application* application = widgets::Application::Current();
  if (!application) application = &own.emplace();
  RefPtr<IUIApplication> app;
  try {
    app = CreateBOMObject("App", "App").Query<IUIApplication>();
    if (!app) return;
    app->LoadFromFile(modelPath);
    if (!app->IsLoaded()) return;  // reported by the object; nothing to import into
    app->Attach(nullptr);
    if (app->IsAttached()) {
      std::unique_ptr<widgets::Form> made = widgets::CreateFormByClassName(kImportFormClass, nullptr);
      auto* form = dynamic_cast<TImportForm*>(made.get());
      if (form) {
        form->SetImport(app->FindByPath("/"), AnsiToWide(kConfigHandlerWindowTitle), source);
        int result = widgets::mrNone;
        bool ended = false;
        form->SetOnModalResult([&](widgets::Form&, int modalResult) { result = modalResult; });
        form->OnDestroy.Set([&](widgets::Form&) { ended = true; });
        application->Adopt(std::move(made));
        form->ShowModal();
        while (!ended && application->HandleMessage()) {
        }
        if (result == widgets::mrOk) {
          WriteImportedRules(app.get(), target.empty() ? IncludeTrailingBackslashW(ConfigFolder()) + L"WindowRules.ini" : target);
        } else {
          ShowModelMessageBox(GetLanguageString(L"IWF_CanceledMessageText", L"No window rules were imported."),
                              GetLanguageString(L"IWF_ImportCanceled", L"Import canceled"),
                              MB_OK | MB_ICONINFORMATION);
        }
      }
    }
  } catch (const ESecondConfigProgram&) {
    // The running copy was brought forward; it is the one to import into.
  } catch (...) {
    widgets::ReportCurrentException("Import");
  }
  try {
    if (app && app->IsAttached()) app->Detach();
  } catch (...) {
    widgets::ReportCurrentException("Import");
  }
}

void UnloadConfigProgram() {
  SingleAppInstance instance(messenger::kConfigInstanceName);
  if (instance.IsAnotherInstanceRunning()) instance.ActivateFirstInstance(kConfigRequestEnd | kBringToFrontFlag);
}

bool RunApplication(const std::wstring& modelPath, const std::vector<std::wstring>& parameters) {
  const std::wstring programFolder = ProgramFolder();
  for (;;) {
    const std::wstring configFolder = config::GetConfigFolder();
    // The storage layer and the event log take the folder from here; the process's current
    // folder is never changed or used.
    SetConfigFolder(configFolder);
    CopyMissingSettingsFiles(programFolder, configFolder);
    if (ProcessCommandLine(modelPath, parameters)) return true;
    InitApplicationMacros();
    if (TSkinManager* skins = GlobalSkinManager()) skins->ReloadSkin();
    CallUser32StartupOrdinals();
    PassEnd end;
    {
      widgets::Application application;
      end = RunApplicationPass(modelPath);
    }
    if (end != PassEnd::kRestart) return end != PassEnd::kFailed;
    DrainMessageQueue();
  }
}

void ConfigUnitsStart() {
  InitWindowsVersionFlags();
  BindSystemFunctions();
  BindDwmFunctions();
  BindThemeFunctions();
  // Before the first popup: the program's menus are drawn in the current visual style.
  UseThemedMenus();
  hook::BindWindowProcEntries();
  CreateMultiMonitorCenter();
  RegisterMessengerNames();
  InitDeclarations(ProgramKind::Config);
  RegisterObjectModelClasses(ObjectModelHost::Config);
  RegisterUIElementClasses();
  RegisterCommandClasses();
  RegisterDataflowClasses();
  RegisterUndoClasses();
  RegisterTransactionClasses();
  RegisterProxyClasses();
  RegisterControlClasses();
  RegisterControlKinds();
  RegisterTabularClasses();
  RegisterOneOfClasses();
  RegisterImageControl();
  RegisterUnlimitedSplitterControl();
  RegisterXPBarClasses();
  RegisterNavigationClasses();
  RegisterToolBarClasses();
  RegisterTreeViewClasses();
  RegisterControlCommandClasses();
  RegisterProgramCommandClasses();
  RegisterSkinPreviewControl();
  RegisterListViewClasses();
  RegisterFindWindowControl();
  widgets::RegisterSmallForms();
  widgets::RegisterProgramDialogs();
  RegisterImportForm();
  RegisterRuleModelClasses();
  RegisterRuleRootClasses();
  RegisterRuleKindClasses();
  RegisterOptionsClasses();
  RegisterConfigUpgradeClasses();
  RegisterConfigApplicationClass();
  InstallControlServices();
  ConverterServices& converters = GetConverterServices();
  converters.languageString = [](std::wstring_view id, std::wstring_view text) { return GetLanguageString(id, text); };
  converters.expandLanguageMacros = [](std::wstring_view text, bool trim) { return ExpandLanguageMacros(text, trim); };
  CreateLanguageManager();
  if (!GlobalSkinManager()) {
    OwnSkinManager() = std::make_unique<TSkinManager>();
    SetGlobalSkinManager(OwnSkinManager().get());
  }
  // Another program (the center) sends the delayed command; on Windows Vista only the process
  // filter lets it through (later versions allow it on the handler window).
  if (IsWindowsVersion(6, 0))
    if (const UINT delayed = DelayedCommandMessage()) ChangeWindowMessageFilterDyn(delayed, MSGFLT_ADD);
}

void ConfigUnitsEnd() {
  FinishControlKinds();
  SetStartUIContext({});
  FreeConfigUpgradeRules();
  ReleaseMultiMonitorCenter();
  ReleaseTemplateSet();
  DestroyLanguageManager();
  FinalizeDeclarations();
  SingleAppInstance::ReleaseOwnedSection(messenger::kConfigInstanceName);
  if (OwnSkinManager()) {
    SetGlobalSkinManager(nullptr);
    OwnSkinManager().reset();
  }
}

int RunConfigProgram(const std::wstring& modelPath) {
  ConfigUnitsStart();
  RegisterUIRootClasses();
  const bool ok = RunApplication(modelPath, ConfigCommandLineParameters());
  ConfigUnitsEnd();
  return ok ? 0 : 1;
}

}  // namespace cadrelle::config

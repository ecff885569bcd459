#include "center/core/pending_update.h"
#include "center/core/center_startup.h"

#include "center/collections/gc_thread.h"
#include "center/core/center_app.h"
#include "center/core/center_command_line.h"
#include "center/core/center_menu_build.h"
#include "foundation/integration/themed_menus.h"
#include "center/core/center_security.h"
#include "center/core/companion_events.h"
#include "center/core/monitor_data.h"
#include "center/plugins/plugin_registration.h"
#include "center/plugins/window_registry_query.h"
#include "foundation/skins/skin_pool.h"
#include "foundation/app/app_routines.h"
#include "foundation/app/config_folder.h"
#include "foundation/app/single_instance.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/lock/shared_object_security.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/templates/template_library.h"
#include "hookengine/subclass/window_procs.h"
#include "model/options/upgrade/config_upgrade.h"
#include "model/options/upgrade/upgrade_registration.h"
#include "model/options/options_registration.h"
#include "model/rules/config_versions.h"
#include "support/messenger/wire_format.h"
#include "model/rules/model_registration.h"
#include "model/rules/rule_kinds_registration.h"
#include "model/rules/settings_files.h"
#include "support/os/dwm_bindings.h"
#include "support/os/system_bindings.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "ui/core/dataflow/dataflow_registration.h"

namespace cadrelle::center {
namespace {

// The foreground-lock time-out the center found; restored when it ends.
UINT g_savedForegroundLockTimeout = 200000;

void LogPassException(std::string_view message) {
  AppendInitErrorLogItems({"ControlCenter", "RunApplication", "Exception", message});
}

// Two entry points of user32 that Windows 10 before build 21277 wants called once.
void CallUser32StartupOrdinals() {
  for (SysFn fn : {SysFn::User32Ordinal2577, SysFn::User32Ordinal2702})
    if (const FARPROC entry = SystemFunction(fn)) reinterpret_cast<void(WINAPI*)()>(entry)();
}

// The start of the application unit: right-to-left desktops, the foreground lock, and the
// security of the process object that hook-library code waits on.
void ApplicationUnitStart() {
  RegisterCenterApplicationClass();
  if (const HWND desktop = ::FindWindowW(L"Progman", nullptr))
    if (::GetWindowLongPtrW(desktop, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ::SetProcessDefaultLayout(LAYOUT_RTL);
  DWORD timeout = 0;
  g_savedForegroundLockTimeout =
      ::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0) ? timeout : 200000;
  ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
  ApplyProcessSecurity();
  if (IsWindowsVersion(6, 0)) ChangeWindowMessageFilterDyn(GetSuiteNames().winEventMessage, MSGFLT_ADD);
}

void ApplicationUnitEnd() {
  ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(g_savedForegroundLockTimeout)), 0);
  PublishCenterApplication(nullptr);
}

}  // namespace

bool CreateCenterEvents() {
  SetWindowRulesKeyLowIntegrity();
  return CreateCompanionEvents();
}

void CenterUnitsStart() {
  InitWindowsVersionFlags();
  BindSystemFunctions();
  BindDwmFunctions();
  BindThemeFunctions();
  hook::BindWindowProcEntries();
  BuildSharedObjectSecurity();
  // The monitor model publishes its table for the hook libraries with the shared objects'
  // security: its build is chosen after that and before the first model.
  UseCenterMonitorModel();
  CreateMultiMonitorCenter();
  RegisterMessengerNames();
  InitDeclarations(ProgramKind::Center);
  UseCenterMenuBuild();
  // Menus drawn after the visual style and the DPI of the monitor they open on.
  UseThemedMenus();
  RegisterObjectModelClasses(ObjectModelHost::Center);
  RegisterRuleModelClasses();
  RegisterRuleRootClasses();
  RegisterRuleKindClasses();
  RegisterOptionsClasses();
  // The converter rules of the configuration upgrade run on the center's dataflow set.
  RegisterCenterDataflowClasses();
  // The plug-in classes are registered here, before the first pass loads center.ini and
  // creates its "plugins" rows by type name (RegisterCenterPluginClasses of the plug-in frame,
  // center/plugins/; docs/center.md).
  RegisterCenterPluginClasses();
  // The configuration upgrade's converters and rules; general converters that the center's
  // dataflow registration has not made yet are added by it, so it comes after that one.
  RegisterConfigUpgradeClasses();
  // Tests of the whole system read the window registry (docs/center.md, "Reading the window
  // registry from a test"); a normal run has no such receiver.
  EnableWindowRegistryQueries(HasTestQueriesSwitch());
  CreateLanguageManager();
  // The skins of the caption buttons, published with the rules (docs/icons-and-skins.md).
  CreateCenterSkinPool();
  ProcessSweeper();
  CreateCenterRunningEvent();
  CreateCenterEvents();
  ApplicationUnitStart();
}

void CenterUnitsEnd() {
  ApplicationUnitEnd();
  FreeConfigUpgradeRules();
  CloseCompanionEvents();
  ReleaseMultiMonitorCenter();
  ReleaseTemplateSet();
  DestroyCenterSkinPool();
  DestroyLanguageManager();
  FinalizeDeclarations();
  FreeSharedObjectSecurity();
  SingleAppInstance::ReleaseOwnedSection(messenger::kCenterInstanceName);
}

bool RunApplicationPass(const std::wstring& modelFilePath) {
  bool restart = false;
  RefPtr<IUIApplication> app;
  try {
    app = CreateBOMObject("App", "App").Query<IUIApplication>();
    if (app) {
      app->LoadFromFile(modelFilePath);
      app->Attach(nullptr);
      if (app->IsAttached()) {
        app->Run();
        restart = app->GetParamDef("NeedToRestart", Value(false)).ToBool();
        app->Detach();
      }
    }
  } catch (const ESecondCenter&) {
    // Another center serves this session: this start ends quietly.
  } catch (const std::exception& e) {
    LogPassException(e.what());
    restart = false;
  } catch (...) {
    LogPassException("unknown exception");
    restart = false;
  }
  // A pass that broke off half-way still stops what it started.
  try {
    if (app && app->IsAttached()) app->Detach();
  } catch (...) {
  }
  app.reset();
  PublishCenterApplication(nullptr);
  PublishConfigVersions(nullptr);
  return restart;
}

void RunApplication(const std::wstring& modelFilePath) {
  const std::wstring programFolder = ProgramFolder();
  bool restart = false;
  do {
    const std::wstring configFolder = GetConfigFolder();
    CopySettingsFilesIfMissing(programFolder, configFolder, false);
    // The storage layer and the event log take the folder from here; the process's current
    // folder is never used for documents.
    SetConfigFolder(configFolder);
    if (HandleCenterCommandLine(CenterCommandLineParameters())) break;
    // A newer version downloaded earlier installs at the logon, instead of this center.
    if (FindPendingUpdate() && StartedByLogon() && RunPendingSetup(true, true)) break;
    InitApplicationMacros();
    if (TSkinManagerPool* skins = CenterSkinPool()) skins->DefaultManager().ReloadSkin();
    CallUser32StartupOrdinals();
    restart = RunApplicationPass(modelFilePath);
  } while (restart);
}

int RunCenterProgram(const std::wstring& modelFilePath) {
  CenterUnitsStart();
  RunApplication(modelFilePath);
  CenterUnitsEnd();
  return 0;
}

}  // namespace cadrelle::center

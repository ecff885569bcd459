#include "hookengine/entry/library_load.h"

#include "foundation/display/display_config_api.h"
#include "hookengine/app/embedded_application.h"
#include "hookengine/entry/hook_procs.h"
#include "hookengine/entry/hook_stubs.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/messenger/messenger_client.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "hookengine/storage/process_storage.h"
#include "hookengine/subclass/subclass_atoms.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/window_procs.h"
#include "hookengine/threads/thread_hook_list.h"
#include "support/os/console_support.h"
#include "support/os/dpi_awareness.h"
#include "support/os/dwm_bindings.h"
#include "support/os/host_switches.h"
#include "support/os/shell_bindings.h"
#include "support/os/shutdown_fault_trap.h"
#include "support/os/theme_bindings.h"
#include "support/os/version_flags.h"
#include "support/windows/win_funcs.h"

namespace cadrelle::hook {
namespace {

HMODULE g_module = nullptr;

WindowClassAtoms LibraryClassAtoms() {
  WindowClassAtoms atoms;
  atoms.tApplication = ClassAtom(KnownClass::TApplication);
  atoms.objApp = ClassAtom(KnownClass::ObjApp);
  atoms.coreWindow = ClassAtom(KnownClass::CoreWindow);
  atoms.metroFrameWindow = ClassAtom(KnownClass::MetroFrameWindow);
  atoms.applicationFrameWindow = ClassAtom(KnownClass::ApplicationFrameWindow);
  atoms.modernStickyTopWindow = ClassAtom(KnownClass::ModernStickyTopWindow);
  atoms.cabinetWClass = ClassAtom(KnownClass::CabinetWClass);
  atoms.exploreWClass = ClassAtom(KnownClass::ExploreWClass);
  atoms.brisolaContainerWindow = ClassAtom(KnownClass::BrisolaContainerWindow);
  atoms.mapToParentProperty = Atoms().RectMappingParent;
  return atoms;
}

void StartApplication(AddPluginsProcedure addPlugins) {
  TEmbeddedApplication::Setup setup;
  setup.client = messenger::MessengerClient::Create();
  setup.lightDetection = CurrentDetectionModes().light;
  setup.dropWork = &DropLibraryWork;
  RefPtr<TEmbeddedApplication> application = TEmbeddedApplication::Create(std::move(setup));
  if (addPlugins) addPlugins(*application);
  PublishEmbeddedApplication(application);
  application->Init();
}

// Done, then the application goes, and with it the process-wide messenger client reference.
// (Not at process end: other threads are gone then, possibly holding the locks this takes.)
void StopApplication() {
  if (RefPtr<IEmbeddedApplication> application = UnpublishEmbeddedApplication()) {
    try {
      application->Done();
    } catch (...) {
    }
  }
  messenger::MessengerClient::ReleaseCurrent();
}

}  // namespace

HMODULE LoadedModule() { return g_module; }

void OnLibraryLoad(HMODULE module, AddPluginsProcedure addPlugins, RegisterItemClassesProcedure registerItemClasses) {
  g_module = module;
  RegisterLibraryMessages();
  InitWindowsVersionFlags();
  InitAppCompatibility();
  InitWinFuncs(WinFuncsSetup{module, Messages().ServiceMessage, LibraryClassAtoms()});
  BindDwmFunctions();
  BindThemeFunctions();
  InitConsoleSupport();
  BindDisplayConfigApi();
  OpenProcessStorage();
  InitThreadHookSlot();
  // Thunks that an earlier copy left in windows of this process continue in this copy's pool.
  BindWindowProcEntries();
  TakeOverThunkPool();
  AddSubclassingAtoms();
  CheckHostProcess();
  CreateGlobalMonitorClient();
  InstallMonitorCoordinateMapper();
  RegisterFrameworkItemClasses();
  if (registerItemClasses) registerItemClasses();
  if (!Host().HostIsDwm) StartApplication(addPlugins);
}

void OnLibraryUnload(bool terminating) {
#if CADRELLE_BITS == 64
  ShutdownFaultTrap trap(g_module);
#endif
  SetThreadDetachProcedure(nullptr);
  // A console process of an older system ends without the messenger client being told;
  // there the detach counts as an unload.
  if (terminating && !OSFlags().IsWin7OrGreater && GetConsoleWindowDyn()) {
    terminating = false;
    if (!StartPending())
      if (auto client = messenger::MessengerClient::Current()) client->Done();
  }
  if (terminating) {
    // Global atoms outlive the process: its references go back even when it ends.
    DeleteLibraryAtoms();
    return;
  }
  RunDropWorkProcedures();
  StopApplication();
  RemoveMonitorCoordinateMapper();
  FreeGlobalMonitorClient();
  // Hooks of threads that could not be removed stay in place; the stubs must stop calling into
  // this copy before its code goes away.
  DeactivateSharedHookStubs(CurrentProcessStorage().stubState);
  // Windows may still run on this copy's thunks; the next copy continues the pool.
  HandOverThunkPool();
  FreeThreadHookSlot();
  FinalizeConsoleSupport();
  UnbindThemeFunctions();
  UnbindDwmFunctions();
  FinalizeWinFuncs();
  FinalizeDpiAwareness();
  ReleasePropsysModule();
  DeleteLibraryAtoms();
}

void OnThreadDetach() {
  if (ThreadDetachProcedure procedure = GetThreadDetachProcedure()) procedure();
}

}  // namespace cadrelle::hook

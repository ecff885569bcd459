#include "hookengine/entry/library_load.h"

#include "foundation/display/display_config_api.h"
#include "hookengine/entry/hook_procs.h"
#include "hookengine/entry/hook_stubs.h"
#include "hookengine/entry/host_process.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/storage/process_storage.h"
#include "hookengine/subclass/subclass_atoms.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/window_procs.h"
#include "support/os/host_switches.h"
#include "support/os/shutdown_fault_trap.h"
#include "support/os/version_flags.h"

namespace cadrelle::hook {
namespace {

HMODULE g_module = nullptr;

}  // namespace

HMODULE LibraryModule() { return g_module; }

void OnLibraryLoad(HMODULE module) {
  g_module = module;
  RegisterLibraryMessages();
  InitWindowsVersionFlags();
  InitAppCompatibility();
  BindDisplayConfigApi();
  OpenProcessStorage();
  // Thunks that an earlier copy left in windows of this process continue in this copy's pool.
  BindWindowProcEntries();
  TakeOverThunkPool();
  AddSubclassingAtoms();
  CheckHostProcess();
}

void OnLibraryUnload(bool terminating) {
#if CADRELLE_BITS == 64
  ShutdownFaultTrap trap(g_module);
#endif
  SetThreadDetachProcedure(nullptr);
  if (terminating) return;
  // Hooks of threads that could not be removed stay in place; the stubs must stop calling into
  // this copy before its code goes away.
  DeactivateSharedHookStubs(CurrentProcessStorage().stubState);
  // Windows may still run on this copy's thunks; the next copy continues the pool.
  HandOverThunkPool();
  DeleteLibraryAtoms();
}

void OnThreadDetach() {
  if (ThreadDetachProcedure procedure = GetThreadDetachProcedure()) procedure();
}

}  // namespace cadrelle::hook

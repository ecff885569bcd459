#include "hookengine/entry/host_process.h"

#include <windows.h>

#include <cwctype>

#include "hookengine/entry/hook_procs.h"
#include "hookengine/entry/hook_stubs.h"
#include "hookengine/storage/process_storage.h"
#include "support/os/host_switches.h"
#include "support/os/loaded_modules.h"

namespace cadrelle::hook {
namespace {

DetectionModes g_modes;
bool g_checked = false;

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

bool ListContains(const wchar_t* list, const std::wstring& name) {
  return Lower(list).find(L";" + name + L";") != std::wstring::npos;
}

}  // namespace

DetectionModes DecideDetectionModes(const HostFacts& f) {
  DetectionModes m;
  m.light = ListContains(L";CadrelleConfig.exe;embededtest.exe;mmc.exe;dwm.exe;cpthost.exe;op_mon.exe;",
                         f.lowerName) ||
            f.lowerName.find(L"flashplayerplugin_") != std::wstring::npos ||
            f.fileDescription.find(L"MAGIX ") != std::wstring::npos ||
            (f.lowerName == L"workspace.exe" && f.fixVersionDllLoaded);
  m.deferred = ListContains(L";eterra.apf.exe;apf.exe;", f.lowerName) || f.nviewLoaded;
  return m;
}

void CheckHostProcess() {
  if (g_checked) return;
  g_checked = true;
  InitAppCompatibility();
  HostFacts facts;
  facts.lowerName = GetHostExeName();
  facts.fileDescription = GetHostFileDescriptionW();
  facts.fixVersionDllLoaded = IsModuleLoaded(L"FixVersionDll.dll");
#if CADRELLE_BITS == 64
  facts.nviewLoaded = IsModuleLoaded(L"nview64.dll");
#else
  facts.nviewLoaded = IsModuleLoaded(L"nview.dll");
#endif
  g_modes = DecideDetectionModes(facts);
  const ProcessStorage& storage = CurrentProcessStorage();
  InitSharedHookStubs(storage.stubState, storage.stubPage, &CallWndProcHookProc, &CallWndProcRetHookProc);
}

const DetectionModes& CurrentDetectionModes() { return g_modes; }

}  // namespace cadrelle::hook

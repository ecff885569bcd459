// What `make run` (scripts/run.sh) runs under Wine:
//   demorun.exe start <center bits> <root folder> <rule document>
//     lays out <root>\program like an installation and <root>\config with the rule document,
//     writes the registry values of a quiet start (and points the configuration folder at
//     <root>\config), starts the center on the virtual desktop "Cadrelle" (1280x800, with a
//     taskbar), then the demo window(s); ends when the center ends, closing the demo windows.
//   demorun.exe stop <root folder>
//     tells the center of <root>\program to unload (the verb UNLOAD, on that desktop).
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/win/unique_handle.h"
#include "tools/demo/demo_setup.h"

namespace {

using namespace cadrelle;
using cadrelle::testing::ChildProcess;

constexpr wchar_t kDesktop[] = L"Cadrelle";
constexpr wchar_t kDesktopSize[] = L"1280x800";
constexpr DWORD kStartMs = 60000;

struct DesktopTraits {
  using Type = HDESK;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::CloseDesktop(h); }
};

void Say(const std::wstring& text) {
  std::wprintf(L"demorun: %ls\n", text.c_str());
  std::fflush(stdout);
}

std::wstring Folder(const std::wstring& root, const wchar_t* name) {
  std::wstring folder = root;
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder + name + L"\\";
}

// The calling thread (without windows yet) joins the desktop, made a virtual desktop with a
// taskbar; the handle keeps the desktop while this program runs.
win::UniqueHandle<DesktopTraits> JoinDesktop() {
  demo::ConfigureDesktop(kDesktop, kDesktopSize);
  win::UniqueHandle<DesktopTraits> desktop(::CreateDesktopW(kDesktop, nullptr, nullptr, 0, GENERIC_ALL, nullptr));
  if (!desktop || !::SetThreadDesktop(desktop.get())) return {};
  return desktop;
}

int Start(int bits, const std::wstring& root, const std::wstring& document) {
  const std::wstring program = Folder(root, L"program"), config = Folder(root, L"config");
  std::wstring error;
  const std::wstring bin32 = demo::TreeBinFolder(32), bin64 = demo::TreeBinFolder(64);
  bool keptRules = false;
  if (!demo::LayOutProgramFolder(demo::ProgramFiles(bits, bin32, bin64), program, error) ||
      !demo::LayOutConfigFolder(document, config, error, &keptRules)) {
    Say(error);
    return 1;
  }
  Say(keptRules ? L"the rules of the last run stay (" + config +
                      L"WindowRules.ini); to start from the demo's rules again, delete that file first"
                : L"the demo's rules are laid out in " + config + L"WindowRules.ini");
  // Like an installation that keeps its configuration in a folder of its own: a center
  // started by hand later (from the program folder) finds the demo rules too.
  if (!demo::WriteQuietStartValues() ||
      !RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", config)) {
    Say(L"cannot write the registry values of a quiet start");
    return 1;
  }
  const auto desktop = JoinDesktop();
  if (!desktop) {
    Say(L"cannot make the virtual desktop");
    return 1;
  }
  Say(L"program folder " + program + L" (" + std::to_wstring(bits) + L"-bit center), configuration folder " + config);

  win::Handle running(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
  ChildProcess center;
  if (!center.Start(program + demo::kCenterProgram, L"", kDesktop)) {
    Say(L"cannot start the center");
    return 1;
  }
  if (::WaitForSingleObject(running.get(), kStartMs) != WAIT_OBJECT_0) {
    Say(center.WaitExit(0) == STILL_ACTIVE ? L"the center did not report running within 60 s; going on"
                                            : L"the center ended at start-up (see " + config + L"CenterEvents.log)");
  } else {
    Say(L"the center runs; its icon is in the taskbar's notification area");
  }

  // The demo window (demo::kDemoWindowBits says why one of 64 bits in either layout).
  std::vector<std::unique_ptr<ChildProcess>> windows;
  for (const std::wstring& bin : {demo::kDemoWindowBits == 64 ? bin64 : bin32}) {
    auto window = std::make_unique<ChildProcess>();
    if (window->Start(bin + demo::kDemoWindowProgram, QuoteArgument(demo::kDemoCaption), kDesktop))
      windows.push_back(std::move(window));
  }
  Say(L"minimize \"" + std::wstring(demo::kDemoCaption) +
      L"\": the rule hides it behind an icon in the notification area; click the icon to bring it back");
  Say(L"edit the rule: the gear button in the demo window's caption, \"Modify rule\"; the configuration: "
      L"double-click the center's icon; OK or Apply saves, and the center takes the rule at once");

  ::WaitForSingleObject(center.Process(), INFINITE);
  const DWORD code = center.WaitExit(0);
  Say(L"the center ended (exit code " + std::to_wstring(code) + L")");
  for (auto& window : windows) {
    if (const auto line = window->WaitFor("window ", 0)) {
      const HWND handle = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
      ::PostMessageW(handle, WM_CLOSE, 0, 0);
    }
    if (window->WaitExit(10000) == STILL_ACTIVE) window->Kill();
  }
  return 0;
}

int Stop(const std::wstring& root) {
  const auto desktop = JoinDesktop();
  ChildProcess verb;
  if (!verb.Start(Folder(root, L"program") + demo::kCenterProgram, L"UNLOAD", kDesktop)) return 1;
  return verb.WaitExit(30000) == STILL_ACTIVE ? 1 : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring verb = argc > 1 ? argv[1] : L"";
  if (verb == L"start" && argc == 5) return Start(std::wcstol(argv[2], nullptr, 10) == 32 ? 32 : 64, argv[3], argv[4]);
  if (verb == L"stop" && argc == 3) return Stop(argv[2]);
  std::fwprintf(stderr, L"usage: demorun start <center bits> <root folder> <rule document> | stop <root folder>\n");
  return 2;
}

// Messages per second through a window's message loop with the hook library's global hooks
// installed, against the same loop with a library whose hook procedures only pass calls on.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "support/os/child_process.h"
#include "support/win/unique_handle.h"

namespace {

using ExportFn = LONG(WINAPI*)();

struct HookDll {
  cadrelle::win::Module module;
  ExportFn install = nullptr, uninstall = nullptr;
  explicit HookDll(const wchar_t* name) : module(::LoadLibraryW((cadrelle::ExecutableFolder() + name).c_str())) {
    if (!module) return;
    install = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "InstallMainHooks")));
    uninstall = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(::GetProcAddress(module.get(), "UninstallMainHooks")));
  }
};

// Posts and pumps n messages through a real window.
void Pump(HWND window, long n) {
  MSG msg;
  for (long i = 0; i < n; ++i) {
    ::PostMessageW(window, WM_APP, i, 0);
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
}

// Messages per second with the library's hooks installed; 0 when they do not install.
double Rate(HookDll& dll, HWND window) {
  if (!dll.install || dll.install() != -1) return 0;
  const double perMessage = cadrelle::bench::TimePerIteration([&](long n) { Pump(window, n); });
  dll.uninstall();
  return perMessage > 0 ? 1.0 / perMessage : 0;
}

}  // namespace

int main() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleBenchWindow";
  ::RegisterClassW(&wc);
  cadrelle::win::Window window(::CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                                 100, nullptr, nullptr, wc.hInstance, nullptr));
#if CADRELLE_BITS == 64
  HookDll library(L"kzremb64.dll");
#else
  HookDll library(L"kzremb.dll");
#endif
  HookDll bare(L"barehook.dll");
  if (!window || !library.install || !bare.install) {
    std::printf("hook_messages: setup failed\n");
    return 1;
  }
  // Alternate the two so drift in the machine's load hits both alike; keep the best of each.
  double subject = 0, baseline = 0;
  for (int round = 0; round < cadrelle::bench::Rounds(); ++round) {
    const double b = Rate(bare, window.get());
    const double s = Rate(library, window.get());
    if (b <= 0 || s <= 0) {
      std::printf("hook_messages: the hooks of %s did not install\n", b <= 0 ? "barehook.dll" : "the hook library");
      return 1;
    }
    if (b > baseline) baseline = b;
    if (s > subject) subject = s;
  }
  cadrelle::bench::Report("messages through a hooked message loop", subject, baseline, "msg", "(goal >= 0.9)");
  return cadrelle::bench::ExitCode();
}

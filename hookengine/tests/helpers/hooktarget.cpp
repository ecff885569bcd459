// Test target for the hook library's cross-process tests.
//   hooktarget window <library-file-name>: opens a window, posts itself numbered messages and
//     checks each arrives unchanged while the global hooks are installed; then reports whether
//     the library was loaded into this process, whether its storage exists and the busy count.
//   hooktarget modes: prints the detection modes the library decides for this executable name.
// Prints one line "key=value ..." and exits 0 when the checks passed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "hookengine/entry/host_process.h"
#include "hookengine/storage/process_storage.h"
#include "support/win/unique_handle.h"

namespace {

constexpr UINT kProbe = WM_APP + 17;
constexpr int kProbes = 200;

int RunWindow(const wchar_t* libraryName) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleHookTarget";
  ::RegisterClassW(&wc);
  HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"Cadrelle hook target", WS_OVERLAPPEDWINDOW,
                                  10, 10, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 2;
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  for (int i = 0; i < kProbes; ++i) ::PostMessageW(window, kProbe, i, ~static_cast<LPARAM>(i));
  int received = 0;
  bool intact = true;
  MSG msg;
  const DWORD start = ::GetTickCount();
  while (received < kProbes && ::GetTickCount() - start < 10000) {
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      continue;
    }
    if (msg.message == kProbe) {
      intact = intact && msg.hwnd == window && msg.wParam == static_cast<WPARAM>(received) &&
               msg.lParam == ~static_cast<LPARAM>(received);
      ++received;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // Give a lazily loaded library a few more message rounds to arrive.
  for (int i = 0; i < 40 && !::GetModuleHandleW(libraryName); ++i) {
    ::PostMessageW(window, WM_NULL, 0, 0);
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(50);
  }
  const bool loaded = ::GetModuleHandleW(libraryName) != nullptr;
  const std::wstring name = cadrelle::hook::ProcessStorageName(::GetCurrentProcessId());
  cadrelle::win::Handle mapping(::OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()));
  long long busy = -1;
  if (mapping) {
    cadrelle::win::MappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    if (view) {
      volatile std::intptr_t* counter = nullptr;
      std::memcpy(&counter, view.get(), sizeof(counter));
      if (cadrelle::hook::IsPrivateCommittedMemory(const_cast<std::intptr_t*>(counter), sizeof(*counter),
                                                   PAGE_READWRITE))
        busy = *counter;
    }
  }
  std::printf("received=%d intact=%d loaded=%d storage=%d busy=%lld\n", received, intact ? 1 : 0,
              loaded ? 1 : 0, mapping ? 1 : 0, busy);
  std::fflush(stdout);
  ::DestroyWindow(window);
  return received == kProbes && intact ? 0 : 1;
}

int RunModes() {
  cadrelle::hook::OpenProcessStorage();
  cadrelle::hook::CheckHostProcess();
  const auto& m = cadrelle::hook::CurrentDetectionModes();
  std::printf("light=%d deferred=%d\n", m.light ? 1 : 0, m.deferred ? 1 : 0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wstring(argv[1]) == L"window") return RunWindow(argv[2]);
  if (argc >= 2 && std::wstring(argv[1]) == L"modes") return RunModes();
  std::printf("usage: hooktarget window <library> | modes\n");
  return 2;
}

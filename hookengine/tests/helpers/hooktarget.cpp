// Test target for the hook library's cross-process tests.
//   hooktarget window <library-file-name>: opens a window, posts itself numbered messages and
//     checks each arrives unchanged while the global hooks are installed; then reports whether
//     the library was loaded into this process, whether its storage exists and the busy count.
//   hooktarget modes: prints the detection modes the library decides for this executable name.
//   hooktarget reload <library-path>: loads the library, hooks its own thread through the shared
//     stub, unloads the library and loads it again, checking the storage and the stubs at each
//     step (run under a host name where the library keeps no thread of its own, so that
//     FreeLibrary really unloads it).
//   hooktarget load <library-path>: loads the library and ends (the process-end path).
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
  const HMODULE module = ::GetModuleHandleW(libraryName);
  const bool loaded = module != nullptr;
  wchar_t path[MAX_PATH * 2] = L"-";
  if (module) ::GetModuleFileNameW(module, path, MAX_PATH * 2);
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
  std::printf("received=%d intact=%d loaded=%d storage=%d busy=%lld path=%ls\n", received, intact ? 1 : 0,
              loaded ? 1 : 0, mapping ? 1 : 0, busy, path);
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

// The three block addresses the storage mapping of this process names.
struct StorageView {
  void* counter = nullptr;
  cadrelle::hook::StubStateRecord* record = nullptr;
  std::uint8_t* page = nullptr;
};

StorageView ReadOwnStorage() {
  StorageView v;
  cadrelle::win::Handle mapping(::OpenFileMappingW(
      FILE_MAP_READ, FALSE, cadrelle::hook::ProcessStorageName(::GetCurrentProcessId()).c_str()));
  if (!mapping) return v;
  cadrelle::win::MappedView view(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) return v;
  std::memcpy(&v.counter, view.get(), sizeof(void*));
  std::memcpy(&v.record, static_cast<char*>(view.get()) + sizeof(void*), sizeof(void*));
  std::memcpy(&v.page, static_cast<char*>(view.get()) + 2 * sizeof(void*), sizeof(void*));
  return v;
}

LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_APP) return 1234;
  return ::DefWindowProcW(w, m, wp, lp);
}

int RunReload(const wchar_t* libraryPath) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleReloadProbe";
  ::RegisterClassW(&wc);
  cadrelle::win::Window window(::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, HWND_MESSAGE,
                                                 nullptr, wc.hInstance, nullptr));
  auto answers = [&] { return window && ::SendMessageW(window.get(), WM_APP, 0, 0) == 1234; };

  HMODULE library = ::LoadLibraryW(libraryPath);
  const StorageView first = ReadOwnStorage();
  const bool firstOk = library && first.record && first.page && first.counter && first.record->Active == 1 &&
                       first.record->StubA == first.page;
  if (!firstOk) {
    std::printf("first=0\n");
    return 1;
  }
  std::uint8_t stubs[128];
  std::memcpy(stubs, first.page, sizeof(stubs));
  // A per-thread hook through the shared stub, as thread hooking installs it.
  cadrelle::win::Hook hook(::SetWindowsHookExW(WH_CALLWNDPROC, reinterpret_cast<HOOKPROC>(first.record->StubA),
                                               nullptr, ::GetCurrentThreadId()));
  const bool hooked = hook && answers();

  ::FreeLibrary(library);  // unloaded: the stub must pass calls on without touching the freed code
  const bool unloaded = ::GetModuleHandleW(libraryPath) == nullptr;
  const bool passOn = first.record->Active == 0 && answers();

  library = ::LoadLibraryW(libraryPath);
  const StorageView second = ReadOwnStorage();
  const bool same = library && second.counter == first.counter && second.record == first.record &&
                    second.page == first.page;
  const bool active = same && second.record->Active == 1;
  const bool stubsKept = same && std::memcmp(stubs, second.page, sizeof(stubs)) == 0;
  const auto* base = reinterpret_cast<const std::uint8_t*>(library);
  const bool procInNew = same && static_cast<const std::uint8_t*>(second.record->CallWndProc) > base;
  const bool live = answers();
  std::printf("first=1 hooked=%d unloaded=%d passOn=%d same=%d active=%d stubsKept=%d procInNew=%d live=%d\n",
              hooked, unloaded, passOn, same, active, stubsKept, procInNew, live);
  std::fflush(stdout);
  hook.reset();
  return hooked && unloaded && passOn && same && active && stubsKept && procInNew && live ? 0 : 1;
}

int RunLoad(const wchar_t* libraryPath) {
  const bool loaded = ::LoadLibraryW(libraryPath) != nullptr;
  std::printf("loaded=%d\n", loaded ? 1 : 0);
  std::fflush(stdout);
  return loaded ? 0 : 1;  // ends with the library loaded
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wstring(argv[1]) == L"window") return RunWindow(argv[2]);
  if (argc >= 2 && std::wstring(argv[1]) == L"modes") return RunModes();
  if (argc >= 3 && std::wstring(argv[1]) == L"reload") return RunReload(argv[2]);
  if (argc >= 3 && std::wstring(argv[1]) == L"load") return RunLoad(argv[2]);
  std::printf("usage: hooktarget window <library> | modes | reload <library> | load <library>\n");
  return 2;
}

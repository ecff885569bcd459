// Test target: a window subclassed by this program (acting as one copy of the hook library)
// keeps its procedure chain while the pool passes to the real library and back.
//   subclasstarget <library-file-name>
// Prints one line "key=value ..." and exits 0 when every check passed.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "hookengine/storage/process_storage.h"
#include "hookengine/subclass/thunk_pool.h"
#include "hookengine/subclass/window_hook.h"

namespace {

using namespace cadrelle::hook;

constexpr UINT kProbe = WM_APP + 5;

LRESULT CALLBACK ClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kProbe) return 1;
  return ::DefWindowProcW(w, m, wp, lp);
}

struct Extender {
  LRESULT digit;
  TWHook* hook = nullptr;
  void WndProc(HWND w, WindowMessage& m) {
    hook->CallOldProc(w, m);
    if (m.Msg == kProbe) m.Result = m.Result * 10 + digit;
  }
};

WNDPROC g_previous = nullptr;
LRESULT CALLBACK SubclasserProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  const LRESULT r = ::CallWindowProcW(g_previous, w, m, wp, lp);
  return m == kProbe ? r * 10 + 9 : r;
}

void* StoredPages() {
  void* pages = nullptr;
  void* free = nullptr;
  ReadThunkPoolState(pages, free);
  return pages;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: subclasstarget <library>\n");
    return 2;
  }
  OpenProcessStorage();
  WNDCLASSW wc{};
  wc.lpfnWndProc = &ClassProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleSubclassTarget";
  ::RegisterClassW(&wc);
  HWND w = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                             wc.hInstance, nullptr);
  auto probe = [&] { return ::SendMessageW(w, kProbe, 0, 0); };

  Extender first{2};
  auto hook = std::make_unique<TWHook>(w, BindWindowMethod<&Extender::WndProc>(&first));
  first.hook = hook.get();
  void* thunk = hook->NewWndProc();
  g_previous = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclasserProc)));
  bool chain = probe() == 129;
  hook.reset();
  chain = chain && probe() == 19;

  HandOverThunkPool();  // this copy unloads
  void* page = StoredPages();
  HMODULE library = ::LoadLibraryW(argv[1]);
  const bool taken = library && StoredPages() == nullptr;
  chain = chain && probe() == 19;
  if (library) ::FreeLibrary(library);
  const bool returned = page && StoredPages() == page;
  chain = chain && probe() == 19;

  TakeOverThunkPool();  // a copy loads again
  Extender second{3};
  hook = std::make_unique<TWHook>(w, BindWindowMethod<&Extender::WndProc>(&second));
  second.hook = hook.get();
  const bool sameThunk = hook->NewWndProc() == thunk;
  chain = chain && probe() == 139;
  const auto* fresh = static_cast<const std::uint8_t*>(MakeObjectInstance({}));
  const auto* pageStart = static_cast<const std::uint8_t*>(page);
  const bool oldPage = fresh && pageStart && fresh > pageStart && fresh < pageStart + 4096;
  hook.reset();
  ::DestroyWindow(w);

  std::printf("taken=%d returned=%d sameThunk=%d chain=%d oldPage=%d\n", taken, returned, sameThunk, chain, oldPage);
  std::fflush(stdout);
  return taken && returned && sameThunk && chain && oldPage ? 0 : 1;
}

// Test target of the window-detection tests: a GUI program into which the global hooks of
// the test build hookprobe.dll bring the library. It loads the probe itself first (so that its
// exports answer at once) with the probe's recording on, reports "ready <main thread id>
// version=<major>.<minor>", then pumps messages on its main thread and runs these commands
// from standard input there (each answers one line):
//   window <class> <caption hex> [hidden]  -> "window <handle>": a top-level window
//   move <handle>                          -> "moved": moves it (its position changes)
//   caption <handle> <caption hex>         -> "captioned"
//   captiona <handle> <caption hex>        -> "captioned": the same through SetWindowTextA
//   redraw <handle>                        -> "redrawn": posts it ServiceMessage 6 (caption
//                                             changed), as the center does for the shell's
//                                             redraw notice
//   props <handle>                         -> "props crc=<hex> valid=<0|1>": its rule properties
//   hooks                                  -> "hooks <state> stubs=<0|1>" of the main thread
//                                             (ProbeThreadHooks of the probe)
//   thread                                 -> "thread inside=<state> after=<state>": a thread
//                                             that makes a window, pumps and ends
//   held <class>                           -> "held before=<0|1> after=<0|1>": moves a hidden
//                                             window without pumping, reads its rule mark,
//                                             then pumps what is queued and reads it again
//   subclass <handle>                      -> "subclassed <thunk>" (ProbeSubclassWindow)
//   destroy <handle>                       -> "destroyed"
//   thunk <thunk>                          -> "thunk <state>" (ProbeThunkState)
//   send <handle> <n>                      -> "sent <microseconds>": sends the window n messages
//   drag <handle> <n>                      -> "dragged <microseconds>": moves it n times
//   movecost <handle> <n>                  -> "movecost classnames=<n>": how many times the
//                                             library read a class name while the window was
//                                             moved n times ("movecost uncounted=<names>" when
//                                             that count would miss calls)
//   bands                                  -> "bands <n>": from now on the library reads a window's
//                                             z-order band from its class name
//                                             (ProbeClassNamedBands of the probe; n is -1)
//   loop <handle> <n>                      -> "looped <microseconds>": posts the window n messages
//                                             and pumps each through the message loop
//   cost <handle> <n>                      -> "cost searches=<n> registry=<n> allocations=<n>
//                                             installs=<n>": what the library asked of the system
//                                             (window searches, registry reads, allocations,
//                                             hook installations) while the loop above ran,
//                                             and " us=<n>": how long the loop took; "cost
//                                             uncounted=<names> us=<n>" instead when something
//                                             of the library led past the counting stand-ins
//   plant <how>                            -> "planted <0|1>": a registry read at every message
//                                             of the main thread (ProbePlantRegistryRead; 0
//                                             takes it out)
//   uncount <function>                     -> "uncounted <n>": the library's imports of the
//                                             function lead past its stand-in again
//   firstwindow <class>                    -> "firstwindow us=<microseconds> installs=<n>
//                                             removals=<n> winevents=<n> unwinevents=<n>
//                                             windows=<n>": a new thread makes its first
//                                             (hidden) window and pumps one message; its time
//                                             and what the library did in that thread
//                                             (" uncounted=<names>" in place of the counts when
//                                             they would miss calls)
//   hookwork <handle> <rounds> <offset hex> -> "hookwork posted=<ps> floor=<ps> sent=<ps> floor=<ps>":
//                                             the library's own work for a message in its hook
//                                             procedures, called directly with the hook chain
//                                             cut short (the message hook at the offset from
//                                             the library's base, the sent-message hooks it
//                                             installed in any thread here), against a
//                                             pass-on procedure, in picoseconds a message
//                                             (sent=-1 without sent-message hooks); "hookwork
//                                             uncounted=<names>" while a call of the next hook
//                                             would go past the cut ("hookwork refused" for an
//                                             offset outside the library)
//   fence                                  -> "fenced"
//   exit (also the end of input)
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "hookengine/tests/helpers/import_counter.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/command_loop.h"
#include "support/tests/helpers/line_io.h"

using cadrelle::testing::Emit;
using cadrelle::testing::FromHex;
using cadrelle::testing::HexHandle;
using cadrelle::testing::ParseHandle;
using cadrelle::testing::Split;

namespace {

using ThreadHooksFn = LONG(WINAPI*)(DWORD);
using StubsFn = LONG(WINAPI*)();
using SubclassFn = void*(WINAPI*)(HWND);
using ThunkStateFn = LONG(WINAPI*)(void*);

HMODULE g_probe = nullptr;
DWORD g_mainThread = 0;

template <class F>
F Export(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(g_probe, name)));
}

LONG ThreadHooks(DWORD threadId) {
  auto f = Export<ThreadHooksFn>("ProbeThreadHooks");
  return f ? f(threadId) : -3;
}

std::wstring Wide(const std::string& ansi) {
  std::wstring wide(ansi.size() + 1, L'\0');
  const int n = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                      static_cast<int>(wide.size()));
  wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return wide;
}

HWND MakeWindow(const std::wstring& className, const std::wstring& caption, bool show) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className.c_str();
  ::RegisterClassW(&wc);  // fails harmlessly for a class made before
  HWND window = ::CreateWindowExW(0, className.c_str(), caption.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 240, 160,
                                  nullptr, nullptr, wc.hInstance, nullptr);
  if (window && show) ::ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

// The rule mark the library puts on a matched window.
std::pair<std::uintptr_t, bool> RuleProps(HWND window) {
  const ATOM crc = ::GlobalFindAtomW(cadrelle::kRuleCrcAtomName);
  const ATOM valid = ::GlobalFindAtomW(cadrelle::kRuleCrcValidAtomName);
  return {crc ? reinterpret_cast<std::uintptr_t>(::GetPropW(window, MAKEINTATOM(crc))) : 0,
          valid && ::GetPropW(window, MAKEINTATOM(valid)) != nullptr};
}

void Drain() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

long long Microseconds(const LARGE_INTEGER& start) {
  LARGE_INTEGER frequency, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&end);
  return (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
}

void Loop(HWND window, long n) {
  MSG msg;
  for (long i = 0; i < n; ++i) {
    ::PostMessageW(window, WM_APP + 6, i, 0);
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
}

// The plainest hook procedure, the floor of the library's own work in a hook: it passes the call
// on as the library's procedures do, through the same stand-in.
LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) {
  return cadrelle::testing::ChainCutOnThisThread::CallNext(nullptr, code, wParam, lParam);
}

// The library's own work for a message in its hook procedures, against the pass-on procedure's
// for the same calls: each procedure called directly on this thread with the system's hook
// chain cut short, so that the server's part of a hook call (which dwarfs the library's) is
// left out, in alternating batches so that the machine's load hits both alike. The best time a
// message of each over the rounds: the posted message as the message hook sees it taken from
// the queue, and a message sent to the window as both sent-message hooks see it (-1 without
// those hooks).
std::string HookWork(HWND window, long rounds, std::uintptr_t messageHookOffset) {
  using cadrelle::testing::InstalledHookProcedure;
  const auto* base = reinterpret_cast<const BYTE*>(g_probe);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  // An offset outside the library's image is no procedure of it.
  if (messageHookOffset == 0 || messageHookOffset >= nt->OptionalHeader.SizeOfImage) return "hookwork refused";
  if (const std::string uncounted = cadrelle::testing::UncountedImportsOf(g_probe); !uncounted.empty())
    return "hookwork uncounted=" + uncounted;
  const auto messageHook =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<std::uintptr_t>(g_probe) + messageHookOffset);
  const HOOKPROC callWindow = InstalledHookProcedure(WH_CALLWNDPROC);
  const HOOKPROC callWindowReturn = InstalledHookProcedure(WH_CALLWNDPROCRET);
  constexpr long kBatch = 500;
  HOOKPROC volatile floor = &PassOn;
  const auto timeBatch = [](auto&& call) {
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    {
      const cadrelle::testing::ChainCutOnThisThread cut;
      for (long i = 0; i < kBatch; ++i) call(i);
    }
    LARGE_INTEGER end, frequency;
    ::QueryPerformanceCounter(&end);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart) / kBatch;
  };
  const auto posted = [&](HOOKPROC procedure) {
    return timeBatch([&](long i) {
      MSG message{window, WM_APP + 6, static_cast<WPARAM>(i), 0, 0, {}};
      procedure(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&message));
    });
  };
  const auto sent = [&](HOOKPROC before, HOOKPROC after) {
    return timeBatch([&](long i) {
      CWPSTRUCT call{0, static_cast<WPARAM>(i), WM_APP + 5, window};
      before(HC_ACTION, 1, reinterpret_cast<LPARAM>(&call));
      CWPRETSTRUCT returned{0, 0, static_cast<WPARAM>(i), WM_APP + 5, window};
      after(HC_ACTION, 1, reinterpret_cast<LPARAM>(&returned));
    });
  };
  double best[4] = {1e300, 1e300, 1e300, 1e300};
  const bool sends = callWindow && callWindowReturn;
  for (long round = 0; round < rounds; ++round) {
    best[0] = std::min(best[0], posted(messageHook));
    best[1] = std::min(best[1], posted(floor));
    if (sends) {
      best[2] = std::min(best[2], sent(callWindow, callWindowReturn));
      best[3] = std::min(best[3], sent(floor, floor));
    }
    // What the procedures may have posted goes through the real chain, outside the timing.
    Drain();
  }
  const auto picoseconds = [](double ns) { return std::to_string(static_cast<long long>(ns * 1000 + 0.5)); };
  return "hookwork posted=" + picoseconds(best[0]) + " floor=" + picoseconds(best[1]) +
         " sent=" + (sends ? picoseconds(best[2]) : "-1") + " floor=" + (sends ? picoseconds(best[3]) : "-1");
}

std::string FirstWindow(const std::wstring& className) {
  using cadrelle::testing::CallCount;
  using cadrelle::testing::Counted;
  long long us = 0;
  std::string counts;
  std::thread worker([&] {
    cadrelle::testing::CountCallsOfThisThread();
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    HWND w = MakeWindow(className, L"first", false);
    ::PostMessageW(w, WM_NULL, 0, 0);
    Drain();
    us = Microseconds(start);
    cadrelle::testing::StopCounting();
    if (const std::string uncounted = cadrelle::testing::UncountedImportsOf(g_probe); !uncounted.empty()) {
      counts = " uncounted=" + uncounted;
      ::DestroyWindow(w);
      return;
    }
    counts = " installs=" + std::to_string(CallCount(Counted::HookInstall)) +
             " removals=" + std::to_string(CallCount(Counted::HookRemoval)) +
             " winevents=" + std::to_string(CallCount(Counted::WinEventHook)) +
             " unwinevents=" + std::to_string(CallCount(Counted::WinEventUnhook)) +
             " windows=" + std::to_string(CallCount(Counted::WindowMade));
    ::DestroyWindow(w);
  });
  worker.join();
  return "firstwindow us=" + std::to_string(us) + counts;
}

void Run(const std::string& line) {
  const auto words = Split(line);
  if (words.empty()) return;
  const std::string& verb = words[0];
  if (verb == "exit") {
    ::PostQuitMessage(0);
  } else if (verb == "window" && words.size() >= 3) {
    HWND w = MakeWindow(Wide(words[1]), Wide(FromHex(words[2] == "-" ? "" : words[2])),
                        !(words.size() >= 4 && words[3] == "hidden"));
    Emit("window " + HexHandle(w));
  } else if (verb == "move" && words.size() >= 2) {
    HWND w = ParseHandle(words[1]);
    RECT r{};
    ::GetWindowRect(w, &r);
    ::SetWindowPos(w, nullptr, r.left + 7, r.top + 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Emit("moved");
  } else if (verb == "caption" && words.size() >= 3) {
    ::SetWindowTextW(ParseHandle(words[1]), Wide(FromHex(words[2])).c_str());
    Emit("captioned");
  } else if (verb == "captiona" && words.size() >= 3) {
    ::SetWindowTextA(ParseHandle(words[1]), FromHex(words[2]).c_str());
    Emit("captioned");
  } else if (verb == "redraw" && words.size() >= 2) {
    const UINT serviceMessage = ::RegisterWindowMessageW(cadrelle::kServiceMessageName);
    ::PostMessageW(ParseHandle(words[1]), serviceMessage, 6, 0);
    Emit("redrawn");
  } else if (verb == "props" && words.size() >= 2) {
    const auto [crc, valid] = RuleProps(ParseHandle(words[1]));
    char text[64];
    std::snprintf(text, sizeof(text), "props crc=%08X valid=%d", static_cast<unsigned>(crc), valid ? 1 : 0);
    Emit(text);
  } else if (verb == "bands") {
    auto f = Export<LONG(WINAPI*)()>("ProbeClassNamedBands");
    Emit("bands " + std::to_string(f ? f() : 0));
  } else if (verb == "hooks") {
    auto stubs = Export<StubsFn>("ProbeStubsActive");
    Emit("hooks " + std::to_string(ThreadHooks(g_mainThread)) + " stubs=" + std::to_string(stubs ? stubs() : -1));
  } else if (verb == "thread") {
    LONG inside = -3;
    DWORD id = 0;
    std::thread worker([&] {
      id = ::GetCurrentThreadId();
      // Hidden: a shown window's end waits for a window manager that Xvfb does not have.
      HWND w = MakeWindow(L"CadrelleDetectThread", L"thread", false);
      ::PostMessageW(w, WM_NULL, 0, 0);
      Drain();
      inside = ThreadHooks(id);
      ::DestroyWindow(w);
    });
    worker.join();
    Emit("thread inside=" + std::to_string(inside) + " after=" + std::to_string(ThreadHooks(id)));
  } else if (verb == "held" && words.size() >= 2) {
    HWND w = MakeWindow(Wide(words[1]), L"held", false);
    ::SetWindowPos(w, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const bool before = RuleProps(w).second;
    Drain();
    const bool after = RuleProps(w).second;
    Emit("held before=" + std::to_string(before ? 1 : 0) + " after=" + std::to_string(after ? 1 : 0) +
         " window=" + HexHandle(w));
  } else if (verb == "subclass" && words.size() >= 2) {
    auto f = Export<SubclassFn>("ProbeSubclassWindow");
    Emit("subclassed " + HexHandle(f ? f(ParseHandle(words[1])) : nullptr));
  } else if (verb == "destroy" && words.size() >= 2) {
    ::DestroyWindow(ParseHandle(words[1]));
    Emit("destroyed");
  } else if (verb == "thunk" && words.size() >= 2) {
    auto f = Export<ThunkStateFn>("ProbeThunkState");
    Emit("thunk " + std::to_string(f ? f(reinterpret_cast<void*>(ParseHandle(words[1]))) : -3));
  } else if ((verb == "send" || verb == "drag") && words.size() >= 3) {
    HWND w = ParseHandle(words[1]);
    const long n = std::stol(words[2]);
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    for (long i = 0; i < n; ++i) {
      if (verb == "send")
        ::SendMessageW(w, WM_APP + 5, i, 0);
      else
        ::SetWindowPos(w, nullptr, 40 + static_cast<int>(i % 50), 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Emit((verb == "send" ? "sent " : "dragged ") + std::to_string(Microseconds(start)));
  } else if (verb == "movecost" && words.size() >= 3) {
    HWND w = ParseHandle(words[1]);
    const long n = std::stol(words[2]);
    cadrelle::testing::CountCallsOfThisThread();
    for (long i = 0; i < n; ++i)
      ::SetWindowPos(w, nullptr, 40 + static_cast<int>(i % 50), 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    cadrelle::testing::StopCounting();
    if (const std::string uncounted = cadrelle::testing::UncountedImportsOf(g_probe); !uncounted.empty())
      Emit("movecost uncounted=" + uncounted);
    else
      Emit("movecost classnames=" + std::to_string(cadrelle::testing::CallCount(cadrelle::testing::Counted::ClassNameRead)));
  } else if ((verb == "loop" || verb == "cost") && words.size() >= 3) {
    using cadrelle::testing::CallCount;
    using cadrelle::testing::Counted;
    HWND w = ParseHandle(words[1]);
    const long n = std::stol(words[2]);
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    if (verb == "cost") cadrelle::testing::CountCallsOfThisThread();
    Loop(w, n);
    cadrelle::testing::StopCounting();
    const long long us = Microseconds(start);
    if (verb == "loop") {
      Emit("looped " + std::to_string(us));
    } else if (const std::string uncounted = cadrelle::testing::UncountedImportsOf(g_probe); !uncounted.empty()) {
      Emit("cost uncounted=" + uncounted + " us=" + std::to_string(us));
    } else {
      Emit("cost searches=" + std::to_string(CallCount(Counted::Search)) +
           " registry=" + std::to_string(CallCount(Counted::RegistryRead)) +
           " allocations=" + std::to_string(CallCount(Counted::Allocation)) +
           " installs=" + std::to_string(CallCount(Counted::HookInstall)) + " us=" + std::to_string(us));
    }
  } else if (verb == "plant" && words.size() >= 2) {
    auto f = Export<LONG(WINAPI*)(LONG)>("ProbePlantRegistryRead");
    Emit("planted " + std::to_string(f ? f(std::atol(words[1].c_str())) : 0));
  } else if (verb == "uncount" && words.size() >= 2) {
    Emit("uncounted " + std::to_string(cadrelle::testing::UncountImport(g_probe, words[1].c_str())));
  } else if (verb == "hookwork" && words.size() >= 4) {
    Emit(HookWork(ParseHandle(words[1]), std::stol(words[2]), std::stoull(words[3], nullptr, 16)));
  } else if (verb == "firstwindow" && words.size() >= 2) {
    Emit(FirstWindow(Wide(words[1])));
  } else if (verb == "fence") {
    Emit("fenced");
  } else {
    Emit("unknown " + verb);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  g_mainThread = ::GetCurrentThreadId();
  MSG msg;
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  ::SetEnvironmentVariableW(L"CADRELLE_PLUGIN_PROBE", L"1");
  g_probe = ::LoadLibraryW(argv[1]);
  if (!g_probe) {
    Emit("no-probe");
    return 3;
  }
  // Before its hook procedures first run here.
  cadrelle::testing::CountImportsOf(g_probe);
  OSVERSIONINFOW version{sizeof(version)};
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  if (auto get = reinterpret_cast<RtlGetVersionFn>(
          reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"))))
    get(&version);
  // The first message through the hook starts the library's messenger client.
  ::PostThreadMessageW(g_mainThread, WM_NULL, 0, 0);
  cadrelle::testing::RunCommandLoop("ready " + std::to_string(g_mainThread) +
                                        " version=" + std::to_string(version.dwMajorVersion) + "." +
                                        std::to_string(version.dwMinorVersion),
                                    &Run);
  return 0;
}

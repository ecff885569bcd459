// Snapping while moving against the windows of another program: BeginSnap (the start of a move,
// which collects every visible window's edges from its visible region) with 20, 100 and 300
// windows of a helper process, against enumerating the same windows with GetWindowRect; then
// 1,000 WM_MOVING steps of a window whose procedure hands them to the action, against the same
// steps to a window that does not. All in the same run.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/harness.h"
#include "extension/snap/snap_window_action.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/messages/library_messages.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/virtual_desktop.h"

namespace {

using namespace cadrelle;
using namespace cadrelle::hook;

RefPtr<TSnapWindowAction> g_action;

// The screen-edge icon's way: the window's own procedure feeds the action.
LRESULT CALLBACK SnappingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (g_action) {
    TMessage message{m, wp, lp, 0};
    g_action->BeforeMessage(message);
    if (m == WM_MOVING) return message.Result;
  }
  return ::DefWindowProcW(w, m, wp, lp);
}
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(w, m, wp, lp); }

HWND MakeWindow(WNDPROC proc, const wchar_t* className) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  ::RegisterClassW(&wc);
  return ::CreateWindowExW(WS_EX_TOOLWINDOW, className, L"bench", WS_POPUP, 5, 5, 60, 40, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

struct Count {
  DWORD owner;
  int windows;
};
BOOL CALLBACK CountRects(HWND window, LPARAM param) {
  auto& count = *reinterpret_cast<Count*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  RECT r;
  if (::IsWindowVisible(window) && ::GetWindowRect(window, &r) && pid == count.owner) ++count.windows;
  return TRUE;
}

}  // namespace

int main() {
  // In the tests' virtual desktop, where windows are shown at once (without a window manager
  // on the display, the visible region of a new top-level window stays empty for a while).
  if (!testing::JoinTestDesktop()) {
    std::printf("snap: the tests' desktop could not be joined\n");
    return 1;
  }
  RegisterLibraryMessages();
  RegisterFrameworkItemClasses();
  testing::ChildProcess helper;
  const std::wstring folder = testing::ProgramFolder();
  if (!helper.Start(folder + L"extendtarget.exe", L"\"" + folder + L"extendprobe.dll\"", testing::kTestDesktopName) ||
      !helper.WaitFor("ready ")) {
    std::printf("snap: the helper program did not start\n");
    return 1;
  }
  const HWND snapping = MakeWindow(&SnappingProc, L"CadrelleSnapBench");
  const HWND plain = MakeWindow(&PlainProc, L"CadrellePlainBench");
  g_action = TAbstractObject::Create<TSnapWindowAction>("\\snap_to_borders=-1\\snap_to_windows=-1");
  g_action->StandaloneUseOn(snapping);
  if (!snapping || !plain || !g_action->IsEnabled()) {
    std::printf("snap: no window or action\n");
    return 1;
  }
  int status = 0;
  int made = 0;
  for (const int windows : {20, 100, 300}) {
    const auto line = helper.Ask("windows CadrelleSnapBenchTarget " + std::to_string(windows - made), "windows ", 60000);
    if (!line) {
      std::printf("snap: the helper made no windows\n");
      return 1;
    }
    made = windows;
    auto begin = [&] {
      TMessage down{WM_NCLBUTTONDOWN, HTCAPTION, 0, 0};
      TMessage enter{WM_ENTERSIZEMOVE, 0, 0, 0};
      g_action->BeforeMessage(down);
      g_action->BeforeMessage(enter);
    };
    auto end = [&] {
      TMessage exit{WM_EXITSIZEMOVE, 0, 0, 0};
      g_action->BeforeMessage(exit);
    };
    // The answer checked: every helper window gives edges.
    begin();
    int helperEdges = 0;
    for (const TEdge& edge : g_action->Engine().WindowsEdges) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(edge.Wnd, &pid);
      if (pid == helper.Pid()) ++helperEdges;
    }
    end();
    if (helperEdges < windows) {
      std::printf("snap: %d windows gave %d edges\n", windows, helperEdges);
      status = 2;
    }
    const bench::PairTimes start = bench::TimePair(
        [&](long n) {
          for (long i = 0; i < n; ++i) {
            begin();
            end();
          }
        },
        [&](long n) {
          for (long i = 0; i < n; ++i) {
            Count count{helper.Pid(), 0};
            ::EnumWindows(&CountRects, reinterpret_cast<LPARAM>(&count));
          }
        });
    // No design target: the goals hold today's levels (docs/performance.md).
    bench::Report("BeginSnap, " + std::to_string(windows) + " windows (vs GetWindowRect each)", 1.0 / start.subject,
                  1.0 / start.baseline, "moves", bench::AtLeast(0.25, 0.05));

    // 1,000 steps along the windows' rows, each a message to the window.
    auto steps = [&](HWND window) {
      RECT original{5, 5, 65, 45};
      for (int i = 0; i < 1000; ++i) {
        RECT rect = original;
        ::OffsetRect(&rect, (i * 7) % 700, (i * 3) % 500);
        ::SendMessageW(window, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
      }
    };
    begin();
    const bench::PairTimes moving = bench::TimePair(
        [&](long n) {
          for (long i = 0; i < n; ++i) steps(snapping);
        },
        [&](long n) {
          for (long i = 0; i < n; ++i) steps(plain);
        });
    end();
    // A step looks at every window's edges, so the ratio falls with their number.
    const bench::Goal movingGoal = windows == 20    ? bench::AtLeast(0.2, 0.045)
                                   : windows == 100 ? bench::AtLeast(0.055, 0.013)
                                                    : bench::AtLeast(0.02, 0.005);
    bench::Report("1000 WM_MOVING, " + std::to_string(windows) + " windows (vs without action)",
                  1000.0 / moving.subject, 1000.0 / moving.baseline, "steps", movingGoal);
  }
  g_action.reset();
  helper.Send("exit");
  helper.WaitExit();
  return bench::ExitCode(status);
}

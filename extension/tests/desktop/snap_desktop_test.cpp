// Snapping with real mouse and keyboard input (SendInput) in the tests' virtual desktop, where
// the whole program runs: the action standalone on a window of this program fed as the
// screen-edge icon feeds it, with windows of another program as targets; attached to windows
// of a hooked program whose caption is dragged by the system's own move loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "extension/extender/window_extender.h"
#include "extension/registration/extension_classes.h"
#include "extension/snap/edge_collection.h"
#include "extension/snap/snap_window_action.h"
#include "support/os/dwm_bindings.h"
#include "extension/tests/helpers/probe_parts.h"
#include "hookengine/framework/framework_classes.h"
#include "hookengine/framework/item_registry.h"
#include "hookengine/messages/library_messages.h"
#include "hookengine/tests/helpers/hooked_target.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/text/hex_text.h"
#include "support/win/unique_handle.h"

inline bool operator==(const RECT& a, const RECT& b) { return cadrelle::SameRect(a, b); }
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace cadrelle::hook {
namespace {

using testing::ChildProcess;

constexpr wchar_t kProbeLibrary[] = L"extendprobe.dll";
constexpr char kEventLogLine[] = "notify EventLogger 75 ";

RECT WorkArea() {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

// Pumps this thread's messages until done() holds; false when it did not within a generous
// guard (for a broken build, not a timing expectation).
template <class Done>
bool PumpUntil(Done done, ULONGLONG guardMs = 20000) {
  const ULONGLONG deadline = ::GetTickCount64() + guardMs;
  while (!done()) {
    if (::GetTickCount64() >= deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return true;
}

// The window takes the foreground (mouse capture counts only in the foreground).
bool Foreground(HWND window) {
  ::SetForegroundWindow(window);
  return PumpUntil([&] { return ::GetForegroundWindow() == window; });
}

// The button at a pixel in one input: the system queues the move there and the button right
// after it, so no late echo of an earlier move can come between them.
void LeftButtonAt(bool down, POINT point) {
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((static_cast<long long>(point.x) * 65536 + width - 1) / width);
  input.mi.dy = static_cast<LONG>((static_cast<long long>(point.y) * 65536 + height - 1) / height);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
  ::SendInput(1, &input, sizeof(input));
}

// ---------------------------------------------------------------------------------------------
// A window of this program that drags itself as the screen-edge icon does: once the left
// button moves it tells the action WM_NCLBUTTONDOWN (HTCAPTION) and WM_ENTERSIZEMOVE, for every
// move it passes its new rectangle as WM_MOVING and takes the corrected one, and on release it
// passes WM_EXITSIZEMOVE.
constexpr wchar_t kIconClass[] = L"CadrelleSnapIcon";

struct IconState {
  RefPtr<TSnapWindowAction> action;
  bool armed = false;
  bool moving = false;
  POINT down{};
  RECT start{};
  // The last mouse message handled, and where (screen coordinates).
  UINT lastMessage = 0;
  POINT lastPoint{};
  int mouseMessages = 0;
  // Where the test put the mouse last. Under Wine in the tests' desktop, moves also come at
  // points the test never gave: late echoes of earlier pointer positions, and the pointer's
  // place worked out against the window's former position once the window moved under it.
  // Those would move the icon steps the test never made (or away from under the next press):
  // the icon takes the moves at the test's point only.
  POINT expected{-1, -1};
};
IconState g_icon;

LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto feed = [&](UINT msg, WPARAM w, LPARAM l) {
    TMessage m{msg, w, l, 0};
    if (g_icon.action) g_icon.action->BeforeMessage(m);
  };
  // Where the message happened on the screen (its client coordinates may predate a move of
  // the window that an earlier message made).
  const DWORD position = ::GetMessagePos();
  const POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  if (message == WM_MOUSEMOVE && (point.x != g_icon.expected.x || point.y != g_icon.expected.y)) return 0;
  if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
    ++g_icon.mouseMessages;
    g_icon.lastMessage = message;
    g_icon.lastPoint = point;
  }
  switch (message) {
    case WM_LBUTTONDOWN:
      g_icon.armed = true;
      g_icon.moving = false;
      g_icon.down = point;
      g_icon.start = WindowRect(window);
      ::SetCapture(window);
      return 0;
    case WM_MOUSEMOVE:
      // The button's state in wParam lags behind the press now and then under Wine: the
      // icon's own armed state decides.
      if (!g_icon.armed) return 0;
      if (!g_icon.moving) {
        // A drag starts once the cursor is more than 5 pixels from where the button went down.
        if (std::labs(point.x - g_icon.down.x) <= 5 && std::labs(point.y - g_icon.down.y) <= 5) return 0;
        g_icon.moving = true;
        feed(WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        feed(WM_ENTERSIZEMOVE, 0, 0);
      }
      {
        RECT rect = g_icon.start;
        ::OffsetRect(&rect, point.x - g_icon.down.x, point.y - g_icon.down.y);
        feed(WM_MOVING, 0, reinterpret_cast<LPARAM>(&rect));
        ::SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (!g_icon.armed) return 0;
      g_icon.armed = false;
      ::ReleaseCapture();
      if (g_icon.moving) {
        g_icon.moving = false;
        feed(WM_EXITSIZEMOVE, 0, 0);
      }
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

// The target program: windows of another process, placed where a test wants them. It waits
// for the line that tells its library registered with the center, if any.
class Target : public testing::HookedTarget {
 public:
  explicit Target(const char* registered)
      : HookedTarget({L"extendtarget.exe", kProbeLibrary, L"snap", registered, testing::kTestDesktopName}) {}
  HWND Window(const std::string& windowClass, RECT rect) {
    const auto line = process.Ask("window " + windowClass + " " + AnsiBytesToHex("Target"), "window ");
    const HWND window = line ? testing::ParseHandle(line->substr(7)) : nullptr;
    Place(window, rect);
    return window;
  }
  void Place(HWND window, RECT r) {
    process.Ask("place " + testing::HexHandle(window) + " " + std::to_string(r.left) + " " + std::to_string(r.top) +
                    " " + std::to_string(r.right) + " " + std::to_string(r.bottom),
                "placed");
  }
  bool MoveEntered(HWND window) {
    return process.WaitFor("entersizemove " + testing::HexHandle(window), 20000).has_value();
  }
  // The rectangle the window had when its move loop ended.
  std::optional<RECT> MoveEnded(HWND window) {
    const auto line = process.WaitFor("exitsizemove " + testing::HexHandle(window), 20000);
    if (!line) return std::nullopt;
    RECT r{};
    if (std::sscanf(line->c_str() + line->find(' ', 13), " %ld %ld %ld %ld", &r.left, &r.top, &r.right, &r.bottom) != 4)
      return std::nullopt;
    return r;
  }
};

class StandaloneSnap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterLibraryMessages();
    RegisterFrameworkItemClasses();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &IconProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kIconClass;
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    ::RegisterClassW(&wc);
  }
  void SetUp() override { ASSERT_TRUE(target_.Start()) << target_.process.Transcript(); }
  void TearDown() override {
    g_icon = IconState{};
    icon_.reset();
  }

  // The icon window at the rectangle, with the action made from the parameters; false when it
  // could not be made or take the foreground.
  bool MakeIcon(const std::string& params, RECT rect) {
    const POINT expected = g_icon.expected;
    g_icon = IconState{};
    g_icon.expected = expected;
    // The new icon is shown and active before the former one goes: were the active window
    // destroyed first, the system would activate another program's window, whose thread could
    // bring it up over the new icon after that was shown.
    win::Window icon(::CreateWindowExW(WS_EX_TOOLWINDOW, kIconClass, L"icon", WS_POPUP | WS_BORDER, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr));
    if (!icon) return false;
    ::ShowWindow(icon.get(), SW_SHOW);
    const bool foreground = Foreground(icon.get());
    icon_ = std::move(icon);
    g_icon.action = TAbstractObject::Create<TSnapWindowAction>(params);
    g_icon.action->StandaloneUseOn(icon_.get());
    return g_icon.action->IsEnabled() && foreground;
  }
  // Input, then this thread handles it: the message of that input at that point.
  static bool Handled(UINT message, POINT point) {
    return g_icon.lastMessage == message && g_icon.lastPoint.x == point.x && g_icon.lastPoint.y == point.y;
  }
  // The mouse to the point, settled there (the desktop has turned the pointer's earlier moves
  // back into input), and handled by the icon at that point. Wine under Xvfb now and then
  // drops the first move after a button press: the move is given again (a bounded number of
  // times) until the window has handled it at that point.
  bool Mouse(POINT point) {
    POINT cursor{};
    if (::GetCursorPos(&cursor) && cursor.x == point.x && cursor.y == point.y && g_icon.lastPoint.x == point.x &&
        g_icon.lastPoint.y == point.y)
      return true;  // there already: no move to make
    g_icon.expected = point;
    if (!testing::MouseTo(point)) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (PumpUntil([&] { return Handled(WM_MOUSEMOVE, point); }, 1000)) return true;
      testing::MouseInputTo(point);
    }
    return false;
  }
  // The button goes down at the point (again when the system placed it elsewhere).
  bool Press(POINT point) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!Foreground(icon_.get()) || !Mouse(point)) continue;
      const int before = g_icon.mouseMessages;
      LeftButtonAt(true, point);
      if (PumpUntil([&] { return g_icon.mouseMessages > before && g_icon.lastMessage == WM_LBUTTONDOWN; }, 2000) &&
          g_icon.down.x == point.x && g_icon.down.y == point.y)
        return true;
      LeftButtonAt(false, point);
      PumpUntil([&] { return !g_icon.armed; }, 2000);
    }
    return false;
  }
  // The button comes up where the cursor last was (the input carries that point).
  bool Release() {
    const POINT at = g_icon.lastPoint;
    for (int attempt = 0; attempt < 3; ++attempt) {
      LeftButtonAt(false, at);
      if (PumpUntil([&] { return !g_icon.armed && g_icon.lastMessage == WM_LBUTTONUP; }, 2000)) return true;
    }
    return false;
  }
  // A drag of the icon: pressed at its point, then the cursor moved to each point in turn;
  // the icon's left edge after each step; empty when the input did not go through.
  std::vector<LONG> Drag(POINT grip, const std::vector<POINT>& to) {
    std::vector<LONG> lefts;
    if (!Press(grip)) return {};
    for (const POINT& p : to) {
      if (!Mouse(p)) {
        Release();
        return {};
      }
      lefts.push_back(WindowRect(icon_.get()).left);
    }
    if (!Release()) return {};
    return lefts;
  }
  // Runs a scenario once; it answers what differed, empty when nothing did.
  template <class Scenario>
  void Expect(Scenario scenario) {
    const std::string differed = scenario();
    if (differed.empty()) return;
    Release();
    ADD_FAILURE() << differed;
  }
  static std::string Lefts(const std::vector<LONG>& values) {
    std::string text = "{";
    for (LONG v : values) text += " " + std::to_string(v);
    return text + " }";
  }
  static std::string Compare(const char* what, const std::vector<LONG>& got, const std::vector<LONG>& expected) {
    return got == expected ? std::string() : std::string(what) + ": " + Lefts(got) + " instead of " + Lefts(expected);
  }
  HWND Icon() const { return icon_.get(); }

  Target target_{nullptr};  // no center: its library registers with none
  win::Window icon_;
};

// The icon is wide and every step short enough that the cursor stays over it: under Wine in
// the tests' desktop a window's capture does not reliably take the mouse of a program that
// moves its window itself.
TEST_F(StandaloneSnap, TheEdgeIconsSettingsPullOntoAWorkAreaBorderHoldAndLetGo) {
  const RECT work = WorkArea();
  const LONG x0 = work.left + 430, y = work.top + 230;
  Expect([&]() -> std::string {
    // No other window near the left border.
    if (!MakeIcon("\\snap_to_borders=-1\\snap_to_windows=-1\\snap_margin=10",
                  {work.left + 200, work.top + 200, work.left + 460, work.top + 260}))
      return "no icon";
    // The drag starts 6 pixels on (the icon's threshold). 7 pixels from the border: on it; 7
    // further: kept; 10 back from where it snapped: kept; 11 back: the icon follows the cursor
    // again with the size of the start.
    const std::vector<LONG> lefts =
        Drag({x0, y}, {{x0 - 6, y}, {x0 - 193, y}, {x0 - 200, y}, {x0 - 183, y}, {x0 - 182, y}});
    if (lefts.size() != 5) return "the drag's input did not go through";
    std::string differed = Compare("snapped and held", std::vector<LONG>(lefts.begin(), lefts.begin() + 4),
                                   {work.left + 194, work.left, work.left, work.left});
    // At the distance from the cursor that the icon had when the move began: the cursor was
    // then between the press point and the step that started the drag.
    if (lefts[4] < work.left + 18 || lefts[4] > work.left + 24) differed += " let go at " + std::to_string(lefts[4]);
    const RECT end = WindowRect(Icon());
    if (end.right - end.left != 260) differed += " width " + std::to_string(end.right - end.left);
    if (!g_icon.action->Engine().WindowsEdges.empty()) differed += " edges kept after the move";
    return differed;
  });
}

TEST_F(StandaloneSnap, AnotherProgramsWindowEdgeAttractsWhereItIsVisible) {
  const RECT work = WorkArea();
  const LONG ox = work.left, oy = work.top;
  const HWND other = target_.Window("CadrelleSnapOther", {ox + 100, oy + 100, ox + 300, oy + 400});
  ASSERT_TRUE(other);
  const POINT grip{ox + 600, oy + 180};
  const RECT iconRect{ox + 450, oy + 150, ox + 650, oy + 210};
  // The left border 20 pixels right of the other window's right edge lands on it.
  Expect([&]() -> std::string {
    if (!MakeIcon("\\snap_to_windows=-1", iconRect)) return "no icon";
    return Compare("open edge", Drag(grip, {{ox + 580, oy + 180}, {ox + 470, oy + 180}}), {ox + 430, ox + 300});
  });

  // A third window covers that edge where the icon passes.
  const HWND cover = target_.Window("CadrelleSnapCover", {ox + 260, oy + 80, ox + 360, oy + 320});
  ASSERT_TRUE(cover);
  // What the other window's visible region leaves of its right edge beside the icon's band:
  // the covered part attracts nothing where the region leaves it out. Wine does not clip a
  // top-level window's region by the windows above it (docs/platform.md); the action follows the
  // region either way.
  bool covered = true;
  for (const TEdge& edge : CollectTopLevelEdges(nullptr, nullptr))
    if (edge.Wnd == other && edge.Side == sbRight && edge.Edge.top < oy + 210 && edge.Edge.bottom > oy + 150)
      covered = false;
  RecordProperty("covered_edge_hidden_in_region", covered ? 1 : 0);
  Expect([&]() -> std::string {
    if (!MakeIcon("\\snap_to_windows=-1", iconRect)) return "no icon";
    return Compare("covered edge", Drag(grip, {{ox + 580, oy + 180}, {ox + 470, oy + 180}}),
                   {ox + 430, covered ? ox + 320 : ox + 300});
  });
  // Below the cover the edge is visible and attracts.
  Expect([&]() -> std::string {
    if (!MakeIcon("\\snap_to_windows=-1", {ox + 450, oy + 345, ox + 650, oy + 405})) return "no icon";
    return Compare("edge below the cover", Drag({ox + 600, oy + 375}, {{ox + 580, oy + 375}, {ox + 470, oy + 375}}),
                   {ox + 430, ox + 300});
  });
}

TEST_F(StandaloneSnap, FromInsideTheInnerSidesAttractToo) {
  const RECT work = WorkArea();
  const LONG ox = work.left, oy = work.top;
  // Wide enough that its right edge stays out of reach.
  ASSERT_TRUE(target_.Window("CadrelleSnapOther", {ox + 100, oy + 100, ox + 600, oy + 400}));
  for (const bool inside : {false, true}) {
    // The left border 20 pixels inside the window's left edge: outside only it stays there,
    // from inside it lands on that edge.
    Expect([&]() -> std::string {
      if (!MakeIcon(std::string("\\snap_to_windows=-1\\from_inside=") + (inside ? "-1" : "0"),
                    {ox + 200, oy + 200, ox + 400, oy + 260}))
        return "no icon";
      return Compare(inside ? "from inside" : "outside only",
                     Drag({ox + 380, oy + 230}, {{ox + 370, oy + 230}, {ox + 300, oy + 230}}),
                     {ox + 190, inside ? ox + 100 : ox + 120});
    });
  }
}

TEST_F(StandaloneSnap, TheGridMovesTheCursorOntoItAndTheWindowInWholeUnits) {
  const RECT work = WorkArea();
  const LONG ox = work.left, oy = work.top;
  const LONG aligned = (ox + 33) - (ox + 33) % 20;
  Expect([&]() -> std::string {
    if (!MakeIcon("\\snap_to_grid=-1\\snap_to_divider_rects=0", {ox + 33, oy + 100, ox + 233, oy + 160}))
      return "no icon";
    // Screen coordinates: the grid counts from the screen's origin. The drag starts at x 47.
    // The action puts the cursor on the grid point it counts from (whether the cursor stays
    // there is Wine's affair: under Xvfb the X server's echo of an earlier pointer move may put
    // it back, so the test reads the point the action moved it to).
    if (!Press({55, 120}) || !Mouse({47, 120})) return "the drag's input did not go through";
    const POINT gridCursor = g_icon.action->Engine().GridCursorPos();
    std::vector<LONG> lefts{WindowRect(Icon()).left};
    for (const LONG x : {59, 60}) {
      if (!Mouse({x, 120})) return "the drag's input did not go through";
      lefts.push_back(WindowRect(Icon()).left);
    }
    Release();
    std::string differed = Compare("grid steps", lefts, {aligned, aligned, aligned + 20});
    if (gridCursor.x != 40 || gridCursor.y != 120)
      differed += " cursor put at " + std::to_string(gridCursor.x) + "," + std::to_string(gridCursor.y);
    return differed;
  });
}

// ---------------------------------------------------------------------------------------------
// Drags by the system's own move loop: the button goes down at a point; once the window's
// thread is in its move loop (whose capture then takes the mouse), the cursor moves (a first
// short move, then the real one) and the button comes up again, each step once the cursor is
// where the one before put it; the button's input carries its point too.
template <class Entered>
void SystemDrag(POINT from, POINT to, Entered waitEntered) {
  EXPECT_TRUE(testing::MouseTo(from));
  LeftButtonAt(true, from);
  waitEntered();
  EXPECT_TRUE(testing::MouseTo(POINT{from.x + (to.x > from.x ? 2 : -2), from.y}));
  EXPECT_TRUE(testing::MouseTo(to));
  LeftButtonAt(false, to);
}

// A point of a window's caption, in screen coordinates.
POINT CaptionPoint(HWND window) {
  const RECT r = WindowRect(window);
  return POINT{(r.left + r.right) / 2,
               r.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2};
}

// The stand-in center that publishes the rule and receives the log lines.
class Center {
 public:
  // On the tests' desktop, with its display table (the hooked program's work areas come from
  // it, as from the center's).
  bool Start() {
    return testing::StartStandInCenter(process, testing::kTestDesktopName) && process.Ask("eventlog 1", "eventlog") &&
           process.Ask("monitors 1", "monitors ");
  }
  bool Publish(const std::string& ruleName, const std::string& windowClass, const std::string& text) {
    const auto line = process.Ask("publishraw " + AnsiBytesToHex(ruleName) + " " + AnsiBytesToHex(windowClass) + " " +
                                      AnsiBytesToHex(text),
                                  "publish");
    return line && line->rfind("published ", 0) == 0;
  }
  // The next event-log line without the sender's ids.
  std::string NextLogLine() {
    const auto line = process.WaitFor(kEventLogLine, 20000);
    if (!line) return "no line";
    std::string text = line->substr(std::string(kEventLogLine).size());
    for (int i = 0; i < 2; ++i) text.erase(std::min(text.size(), text.find_last_of(' ')));
    return text.size() > 18 ? text.substr(18) : text;
  }

  ChildProcess process;
};

constexpr char kSnapTargetClass[] = "CadrelleSnapTarget";

class AttachedSnap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.Publish("Snapping", kSnapTargetClass,
                                "\\window_rule_name=" + AnsiBytesToHex("Snapping") +
                                    "\\action=SNAPWINDOWACTION{\\name=Snap\\snap_to_borders=-1}"))
        << center_.process.Transcript();
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start()) << target_.process.Transcript();
  }
  // A window of the rule, extended.
  HWND Extended(RECT rect) {
    const HWND window = target_.Window(kSnapTargetClass, rect);
    const std::string attached = center_.NextLogLine();
    EXPECT_NE(attached.find(";TWindowExtender;AttachWindow;"), std::string::npos) << attached;
    return window;
  }
  std::string LogLine(HWND window, const std::string& event) {
    return std::string("Snapping;") + kSnapTargetClass + ";" + testing::LogHandle(window) + ";TSnapWindowAction;" + event;
  }

  Center center_;
  testing::ProbeHooks hooks_{kProbeLibrary};
  Target target_{"probe command 33"};
};

// The published table gives each monitor's whole rectangle as its work area.
RECT MonitorArea() {
  MONITORINFO info{sizeof(info)};
  ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

TEST_F(AttachedSnap, ACaptionDragSnapsToTheWorkAreaAndTheMovesEndIsLogged) {
  const RECT work = MonitorArea();
  const HWND window = Extended({work.left + 200, work.top + 200, work.left + 440, work.top + 360});
  ASSERT_TRUE(window);
  const POINT grip = CaptionPoint(window);
  // The left border 15 pixels from the work area's left.
  SystemDrag(grip, {grip.x - 185, grip.y}, [&] { EXPECT_TRUE(target_.MoveEntered(window)); });
  const auto moved = target_.MoveEnded(window);
  ASSERT_TRUE(moved) << target_.process.Transcript();
  EXPECT_EQ(*moved, (RECT{work.left, work.top + 200, work.left + 240, work.top + 360}));
  EXPECT_EQ(center_.NextLogLine(), LogLine(window, "SNAPBORDER_ON;WM_EXITSIZEMOVE.ToDesktop;\\border=left"));
}

}  // namespace
}  // namespace cadrelle::hook

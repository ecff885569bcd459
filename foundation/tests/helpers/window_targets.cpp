// Windows of another process for the window list and the window picker tests, driven through
// standard input and output (support/tests/helpers/line_io.h).
//   list    visible application windows (plain, owned, top-level tool window) beside windows the
//           list leaves out (hidden, messenger client class, a class of the system list);
//           prints "window <kind> <handle>" for each, then "ready"
//   picker  joins the tests' virtual desktop; a dialog with a button, an MDI frame with one
//           child holding a child, three plain windows; prints "window <kind> <handle> <left> <top> <right> <bottom>"
//           (screen rectangles), then "ready"
// Commands: "destroy <handle>" (answers "destroyed <handle>"), "ping" ("pong"); the end of
// input ends the program.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "support/os/product_names.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/virtual_desktop.h"

namespace {

using cadrelle::testing::Emit;

constexpr UINT kCommand = WM_APP + 1;
HWND g_control = nullptr;

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    // A flat light grey: the picker test reads inverted bands against it.
    RECT rect;
    ::GetClientRect(window, &rect);
    HBRUSH brush = ::CreateSolidBrush(RGB(192, 192, 192));
    ::FillRect(reinterpret_cast<HDC>(wParam), &rect, brush);
    ::DeleteObject(brush);
    return 1;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND g_mdiClient = nullptr;
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcW(window, g_mdiClient, message, wParam, lParam);
}

LRESULT CALLBACK MdiChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return PlainProc(window, message, wParam, lParam);
  return ::DefMDIChildProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCommand) {
    const std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
    if (line->rfind("destroy ", 0) == 0) {
      const auto handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(line->c_str() + 8, nullptr, 10)));
      ::DestroyWindow(handle);
      Emit("destroyed " + line->substr(8));
    } else if (*line == "ping") {
      Emit("pong");
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void Register(const wchar_t* name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  ::RegisterClassW(&wc);
}

std::string Handle(HWND window) { return std::to_string(reinterpret_cast<std::uintptr_t>(window)); }

void Report(const char* kind, HWND window, bool withRect) {
  ::UpdateWindow(window);  // painted before the test reads its pixels
  std::string line = std::string("window ") + kind + " " + Handle(window);
  if (withRect) {
    RECT r{};
    ::GetWindowRect(window, &r);
    line += " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
            std::to_string(r.bottom);
  }
  Emit(line);
}

HWND Make(const wchar_t* cls, const wchar_t* caption, DWORD style, int x, int y, int w, int h,
          HWND parent = nullptr, INT_PTR id = 0, DWORD exStyle = 0) {
  return ::CreateWindowExW(exStyle, cls, caption, style, x, y, w, h, parent, reinterpret_cast<HMENU>(id),
                           ::GetModuleHandleW(nullptr), nullptr);
}

void MakeListWindows() {
  const HWND app = Make(L"TargetPlain", L"list-app", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120);
  Report("app", app, false);
  Report("owned", Make(L"TargetPlain", L"list-owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 30, 30, 150, 90, app),
         false);
  // A top-level tool window counts; a tool window made a child of the desktop does not.
  Report("tool", Make(L"TargetPlain", L"list-tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 150, 90,
                      nullptr, 0, WS_EX_TOOLWINDOW),
         false);
  Report("childtool", Make(L"TargetPlain", L"list-childtool", WS_CHILD | WS_VISIBLE, 60, 60, 150, 90,
                           ::GetDesktopWindow(), 3, WS_EX_TOOLWINDOW),
         false);
  Report("hidden", Make(L"TargetPlain", L"list-hidden", WS_OVERLAPPEDWINDOW, 10, 10, 200, 120), false);
  Report("messenger", Make(cadrelle::kMessengerClientClassName, L"list-messenger", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           10, 10, 200, 120),
         false);
  Report("system", Make(L"TThreadWindow", L"list-system", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120),
         false);
  Make(L"TargetPlain", L"list-child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, app, 1);
}

void MakePickerWindows() {
  // A dialog: a captioned popup with a push button filling most of it.
  const HWND dialog = Make(L"TargetPlain", L"picker-dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 220, 160);
  const HWND button = Make(L"BUTTON", L"Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 150, 80, dialog, 1);
  Report("dialog", dialog, true);
  Report("button", button, true);

  const HWND frame = Make(L"TargetFrame", L"picker-frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 300,
                          40, 360, 300);
  CLIENTCREATESTRUCT ccs{};
  RECT client;
  ::GetClientRect(frame, &client);
  g_mdiClient = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, client.right, client.bottom, frame,
                                  nullptr, ::GetModuleHandleW(nullptr), &ccs);
  MDICREATESTRUCTW mcs{};
  mcs.szClass = L"TargetMdiChild";
  mcs.szTitle = L"picker-mdichild";
  mcs.hOwner = ::GetModuleHandleW(nullptr);
  mcs.x = 10;
  mcs.y = 10;
  mcs.cx = 220;
  mcs.cy = 170;
  mcs.style = WS_VISIBLE;
  const HWND child = reinterpret_cast<HWND>(::SendMessageW(g_mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  // An edit control inside the MDI child: the point under the cursor is a grandchild of it.
  const HWND inner = Make(L"TargetPlain", nullptr, WS_CHILD | WS_VISIBLE, 20, 20, 120, 80, child, 2);
  Report("frame", frame, true);
  Report("mdichild", child, true);
  Report("mdiinner", inner, true);

  Report("plain", Make(L"TargetPlain", L"picker-plain", WS_POPUP | WS_VISIBLE, 40, 260, 200, 120), true);
  Report("other", Make(L"TargetPlain", L"picker-other", WS_POPUP | WS_VISIBLE, 40, 400, 200, 120), true);
  Report("victim", Make(L"TargetPlain", L"picker-victim", WS_POPUP | WS_VISIBLE, 260, 400, 200, 120), true);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"picker" && !cadrelle::testing::JoinTestDesktop()) return 3;
  Register(L"TargetPlain", PlainProc);
  Register(L"TargetFrame", FrameProc);
  Register(L"TargetMdiChild", MdiChildProc);
  Register(L"TThreadWindow", PlainProc);
  Register(cadrelle::kMessengerClientClassName, PlainProc);
  Register(L"TargetControl", ControlProc);
  g_control = Make(L"TargetControl", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE);
  if (mode == L"list") {
    MakeListWindows();
  } else if (mode == L"picker") {
    MakePickerWindows();
  } else {
    return 2;
  }
  Emit("ready");
  std::thread reader([] {
    std::string line;
    while (cadrelle::testing::ReadLine(line)) {
      auto copy = std::make_unique<std::string>(line);
      if (::PostMessageW(g_control, kCommand, 0, reinterpret_cast<LPARAM>(copy.get()))) (void)copy.release();
    }
    ::PostMessageW(g_control, WM_QUIT, 0, 0);
  });
  reader.detach();
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!::TranslateMDISysAccel(g_mdiClient, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  ::ExitProcess(0);
}

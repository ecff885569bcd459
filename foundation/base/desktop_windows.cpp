#include "foundation/base/desktop_windows.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "support/os/version_flags.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

// The frame window of a hosted application names the window it hosts in this property.
constexpr wchar_t kHostedWindowProperty[] = L"{901FE1BC-AAC9-450B-AD3F-92DC23159023}";
// A window can name another window that stands for it as the active one.
constexpr wchar_t kActiveStandInProperty[] = L"{0BB5F2AC-74E1-4F12-BDDD-3D111A60ECBF}";

std::atomic<HWND> g_taskbar{nullptr};

HWND Taskbar() {
  HWND taskbar = g_taskbar.load();
  if (!taskbar || !IsWindow(taskbar)) {
    taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    g_taskbar.store(taskbar);
  }
  return taskbar;
}

}  // namespace

bool CopyTextToClipboard(std::string_view text) {
  if (!OpenClipboard(nullptr)) return false;
  bool done = false;
  EmptyClipboard();
  win::GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
  if (memory) {
    if (auto* target = static_cast<char*>(GlobalLock(memory.get()))) {
      std::memcpy(target, text.data(), text.size());
      target[text.size()] = '\0';
      GlobalUnlock(memory.get());
      done = SetClipboardData(CF_TEXT, memory.get()) != nullptr;
      if (done) memory.release();  // the clipboard owns it now
    }
  }
  CloseClipboard();
  return done;
}

bool IsHungWindow(HWND window) { return IsWindow(window) && IsHungAppWindow(window); }

HWND GetTaskSwitcherWindow() {
  HWND taskbar = Taskbar();
  if (!taskbar) return nullptr;
  HWND rebar = FindWindowExW(taskbar, nullptr, L"ReBarWindow32", nullptr);
  return rebar ? FindWindowExW(rebar, nullptr, L"MSTaskSwWClass", nullptr) : nullptr;
}

HWND GetTaskbandWindow() {
  if (!IsWindowsVersionOrGreater(6, 1)) return GetTaskSwitcherWindow();
  HWND taskbar = Taskbar();
  return taskbar ? static_cast<HWND>(GetPropW(taskbar, L"TaskbandHWND")) : nullptr;
}

HWND GetDesktopListView(HWND parent) {
  if (!parent) {
    HWND progman = FindWindowW(L"Progman", nullptr);
    if (progman) parent = FindWindowExW(progman, nullptr, L"SHELLDLL_DefView", nullptr);
    if (!parent && progman) {
      // With a desktop slide show the view lives in a "WorkerW" window instead.
      const LONG_PTR userValue = GetWindowLongPtrW(progman, GWLP_USERDATA);
      for (HWND worker = FindWindowExW(nullptr, nullptr, L"WorkerW", nullptr); worker;
           worker = FindWindowExW(nullptr, worker, L"WorkerW", nullptr)) {
        if (GetWindowLongPtrW(worker, GWLP_USERDATA) != userValue) continue;
        parent = FindWindowExW(worker, nullptr, L"SHELLDLL_DefView", nullptr);
        if (parent) break;
      }
    }
    if (!parent) return nullptr;
  }
  return FindWindowExW(parent, nullptr, L"SysListView32", nullptr);
}

int GetTaskbarEdgeCode() {
  APPBARDATA data{};
  data.cbSize = sizeof(data);
  data.hWnd = Taskbar();
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &data)) return 1;
  switch (data.uEdge) {
    case ABE_LEFT: return 4;
    case ABE_TOP: return 3;
    case ABE_RIGHT: return 2;
    default: return 1;
  }
}

void FillGreyGradient(HDC dc, const RECT& rect, int from, int to) {
  from = std::clamp(from, 0, 255);
  to = std::clamp(to, 0, 255);
  if (from == to) {
    win::Brush brush(CreateSolidBrush(RGB(from, from, from)));
    if (brush) FillRect(dc, &rect, brush.get());
    return;
  }
  TRIVERTEX vertices[2] = {};
  vertices[0].x = rect.left;
  vertices[0].y = rect.top;
  vertices[0].Red = vertices[0].Green = vertices[0].Blue = static_cast<COLOR16>(from << 8);
  vertices[1].x = rect.right;
  vertices[1].y = rect.bottom;
  vertices[1].Red = vertices[1].Green = vertices[1].Blue = static_cast<COLOR16>(to << 8);
  GRADIENT_RECT gradient{0, 1};
  GradientFill(dc, vertices, 2, &gradient, 1, GRADIENT_FILL_RECT_V);
}

HWND GetActiveTopWindow() {
  HWND window = GetForegroundWindow();
  if (window && !IsWindowsVersionOrGreater(6, 2)) {
    if (HWND hosted = static_cast<HWND>(GetPropW(window, kHostedWindowProperty))) window = hosted;
  }
  if (window) {
    if (HWND standIn = static_cast<HWND>(GetPropW(window, kActiveStandInProperty))) window = standIn;
  }
  return window;
}

}  // namespace cadrelle

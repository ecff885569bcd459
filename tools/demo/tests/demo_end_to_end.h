#pragma once
// What the cases of the whole system on the demo's virtual desktop share (tools/demo/tests):
// the watchdog that ends the program after a fixed time, waits with deadlines, the processes
// the cases start, the notification area read on the screen, input by SendInput, the center's
// window registry read through its test query, the windows of the configuration program and
// the fixture that lays out the demo as `make run` does and leaves evidence on a failure.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "center/core/center_command_line.h"
#include "center/core/handler_window_ids.h"
#include "center/tests/helpers/window_params_query.h"
#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "foundation/messages/declarations.h"
#include "support/os/child_process.h"
#include "support/os/hook_library_files.h"
#include "support/os/product_names.h"
#include "support/os/version_flags.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/key_input.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"
#include "tools/demo/demo_setup.h"
#include "tools/demo/tests/center_start.h"
#include "tools/demo/tests/demo_desktop.h"
#include "tools/testwindow/testwindow_fence.h"
#include "tools/testwindow/testwindow_icon.h"

namespace cadrelle::demotest {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TypeKeys;
using testing::TypeText;

constexpr wchar_t kDesktop[] = L"CadrelleDemoTests";
constexpr wchar_t kDesktopSize[] = L"800x600";
constexpr auto kStepLimit = 30s;       // one step of the demo: a start, a click's effect
constexpr DWORD kOverallLimitMs = 240000;  // the whole program

// ---- the watchdog: the run finishes within a fixed time --------------------------------------

inline std::mutex g_processLock;
inline std::vector<HANDLE> g_processes;  // every process the test started, for the watchdog
inline std::function<void(const std::string&)> g_evidence;
inline HANDLE g_finished = nullptr;  // set when the tests have finished

inline void Track(const ChildProcess& process) {
  HANDLE copy = nullptr;
  if (::DuplicateHandle(::GetCurrentProcess(), process.Process(), ::GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
    std::lock_guard<std::mutex> lock(g_processLock);
    g_processes.push_back(copy);
  }
}

inline void StartWatchdog() {
  g_finished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread([] {
    if (::WaitForSingleObject(g_finished, kOverallLimitMs) != WAIT_TIMEOUT) return;
    std::printf("watchdog: the demo test did not finish within %lu s\n", kOverallLimitMs / 1000);
    if (g_evidence) g_evidence("watchdog");
    {
      std::lock_guard<std::mutex> lock(g_processLock);
      for (HANDLE process : g_processes) ::TerminateProcess(process, 9);
    }
    std::fflush(stdout);
    ::ExitProcess(3);
  }).detach();
}

// ---- waiting ----------------------------------------------------------------------------------

// Only other processes' timing (the shell's drawing, the hooked program's messages) can make
// the condition true.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kStepLimit) {
  return demo::WaitUntil(condition, limit);
}

// ---- files and folders ------------------------------------------------------------------------

// One folder for every run: the demo desktop's taskbar may still hold the hook library of the
// previous run, and a library of the same name from another folder would stop the center.
inline std::wstring DemoRoot() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"cadrelle_demo\\";
}

inline std::string ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A Unix path from the environment as a Wine path.
inline std::wstring FromUnixPath(const char* variable, const std::string& relative = {}) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return {};
  std::wstring path = L"Z:" + Utf8ToWide(std::string(value) + relative);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// ---- registry values the set-up writes (put back afterwards) ---------------------------------

inline std::string ReadRaw(const demo::RegistryValue& v) {
  DWORD type = 0, size = 0;
  if (::RegGetValueW(v.root, v.key.c_str(), v.name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) !=
      ERROR_SUCCESS)
    return {};
  std::string bytes(size, '\0');
  if (::RegGetValueW(v.root, v.key.c_str(), v.name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, bytes.data(), &size) !=
      ERROR_SUCCESS)
    return {};
  bytes.resize(size);
  return std::to_string(type) + ":" + bytes;
}

inline void WriteRaw(const demo::RegistryValue& v, const std::string& raw) {
  HKEY key = nullptr;
  if (raw.empty()) {
    if (::RegOpenKeyExW(v.root, v.key.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      ::RegDeleteValueW(key, v.name.c_str());
      ::RegCloseKey(key);
    }
    return;
  }
  const auto colon = raw.find(':');
  const DWORD type = static_cast<DWORD>(std::stoul(raw.substr(0, colon)));
  const std::string bytes = raw.substr(colon + 1);
  if (::RegCreateKeyExW(v.root, v.key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  ::RegSetValueExW(key, v.name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
  ::RegCloseKey(key);
}

// ---- processes --------------------------------------------------------------------------------

// Whether the process has the module of that full path loaded.
inline bool HasModule(DWORD pid, const std::wstring& path) {
  win::Handle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  HMODULE modules[1024];
  DWORD needed = 0;
  if (!process || !::EnumProcessModules(process.get(), modules, sizeof(modules), &needed)) return false;
  for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 1024; ++i) {
    wchar_t name[MAX_PATH * 2] = {};
    if (::GetModuleFileNameExW(process.get(), modules[i], name, MAX_PATH * 2) &&
        ::CompareStringOrdinal(name, -1, path.c_str(), -1, TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

// Each running process with the full path of its program file.
inline void ForEachProcessProgram(const std::function<void(const std::wstring& path, DWORD pid)>& visit) {
  win::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry)) {
    win::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (process && ::QueryFullProcessImageNameW(process.get(), 0, path, &size))
      visit(std::wstring(path, size), entry.th32ProcessID);
  }
}

// Processes whose program file lies in the folder.
inline std::vector<std::wstring> ProcessesFrom(const std::wstring& folder) {
  std::vector<std::wstring> found;
  ForEachProcessProgram([&](const std::wstring& path, DWORD pid) {
    if (::CompareStringOrdinal(path.c_str(), static_cast<int>(std::min(path.size(), folder.size())), folder.c_str(),
                               static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL)
      found.push_back(path + L" (" + std::to_wstring(pid) + L")");
  });
  return found;
}

// The ids of the processes that run that program file.
inline std::vector<DWORD> ProcessIdsOf(const std::wstring& program) {
  std::vector<DWORD> found;
  ForEachProcessProgram([&](const std::wstring& path, DWORD pid) {
    if (::CompareStringOrdinal(path.c_str(), -1, program.c_str(), -1, TRUE) == CSTR_EQUAL) found.push_back(pid);
  });
  return found;
}

// ---- the screen: the taskbar and its notification area ---------------------------------------

inline HWND Taskbar() { return ::FindWindowW(L"Shell_TrayWnd", nullptr); }

inline RECT TaskbarRect() {
  RECT area{};
  if (HWND taskbar = Taskbar()) ::GetWindowRect(taskbar, &area);
  return area;
}

// The notification area's part of the taskbar: its six slots from the right edge (SM_CXSMICON
// + 4 pixels each), right of any window's taskbar button, which shows the window's icon too.
inline RECT NotificationAreaRect() {
  RECT area = TaskbarRect();
  area.left = std::max(area.left, area.right - 6 * (::GetSystemMetrics(SM_CXSMICON) + 4));
  return area;
}

// The icons of the notification area: the slots, from the taskbar's right edge, that show more
// than one colour (an empty slot is the taskbar's plain face).
inline int IconSlots() {
  const RECT bar = TaskbarRect();
  const int slot = ::GetSystemMetrics(SM_CXSMICON) + 4;
  int count = 0;
  for (LONG right = bar.right; right - slot >= bar.left; right -= slot) {
    const RECT area{right - slot + 2, bar.top + 2, right - 2, bar.bottom - 2};
    const std::vector<DWORD> pixels = testing::CaptureScreen(area);
    bool plain = true;
    for (DWORD p : pixels) plain = plain && p == pixels.front();
    if (plain || pixels.empty()) break;
    ++count;
  }
  return count;
}

// One icon of the colour is shown: the colour covers no more than one icon's square.
inline bool OneIconOf(const testing::ColourFound& found) {
  const int size = ::GetSystemMetrics(SM_CXSMICON);
  return found.count > 0 && found.bounds.right - found.bounds.left <= size && found.bounds.bottom - found.bounds.top <= size;
}

// ---- input ------------------------------------------------------------------------------------

// The cursor at the screen point. Wine moves the X pointer after the cursor, and the desktop's
// thread turns the X server's motion events back into input late: for a moment the cursor can
// be back at its former place. The cursor is put again once the desktop has answered a message
// (it has read those events by then) and waited for until the system reads it there.
inline bool HoverAt(POINT point) {
  for (int round = 0; round < 2; ++round) {
    ::SetCursorPos(point.x, point.y);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
  }
  return WaitUntil([&] {
    POINT now{};
    return ::GetCursorPos(&now) && now.x == point.x && now.y == point.y;
  });
}

// A left click at the screen point, through the system's input queue, with the cursor put there
// first (a click without a point would land where a late echo put the cursor back, the icon
// clicked before, say); the button's inputs carry the point too, so no late echo comes between
// the move and the click.
inline bool Click(POINT point) {
  const bool there = HoverAt(point);
  const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT inputs[2]{};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    // The system takes a normalized coordinate n to n * size / 65536 pixels: round up.
    input.mi.dx = static_cast<LONG>((static_cast<long long>(point.x) * 65536 + width - 1) / std::max(1, width));
    input.mi.dy = static_cast<LONG>((static_cast<long long>(point.y) * 65536 + height - 1) / std::max(1, height));
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
  ::SendInput(2, inputs, sizeof(INPUT));
  return there;
}

// A click whose effect shows in the windows' state, given once more when the effect did not
// come within a few seconds: a late echo of the click before it (see Click) can still move the
// cursor between the button's press and release, and then neither lands where it was meant.
// The second click goes only while the effect is missing, so the click acts once.
// The click is judged by its effect alone, not by the cursor read back: while a popup menu is
// tracked Wine grabs the pointer for it, the pointer refuses the move, and past 100 ms the
// system reads the cursor from the pointer again, still at its former place. A menu item's
// click then lands (its input carries the point) but reads back as not there; judged by that,
// the second click went at once, into the window the first one opened.
inline bool ClickFor(POINT point, const std::function<bool()>& effect) {
  Click(point);
  if (WaitUntil(effect, std::chrono::seconds(3))) return true;
  Click(point);
  return WaitUntil(effect);
}

// The middle of the window's caption button of the hit-test code (HTMINBUTTON, HTCLOSE), by
// asking the window what lies under each point of its caption; {-1, -1} when it has none.
inline POINT CaptionButton(HWND window, LRESULT code) {
  RECT frame{};
  ::GetWindowRect(window, &frame);
  for (LONG y = frame.top + 1; y < frame.top + 48 && y < frame.bottom; ++y) {
    LONG first = -1, last = -1;
    for (LONG x = frame.right - 1; x > frame.left; --x) {
      DWORD_PTR hit = 0;
      if (!::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit)) return {-1, -1};
      if (static_cast<LRESULT>(hit) == code) {
        if (last < 0) last = x;
        first = x;
      } else if (last >= 0) {
        break;
      }
    }
    if (last >= 0) {
      // The button's vertical middle: go on down while the hit stays.
      LONG bottom = y;
      for (;; ++bottom) {
        DWORD_PTR hit = 0;
        ::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM((first + last) / 2, bottom + 1), SMTO_ABORTIFHUNG,
                              2000, &hit);
        if (static_cast<LRESULT>(hit) != code) break;
      }
      return {(first + last) / 2, (y + bottom) / 2};
    }
  }
  return {-1, -1};
}

inline POINT MinimizeButton(HWND window) { return CaptionButton(window, HTMINBUTTON); }

// ---- the center's window registry, through its test query ------------------------------------

using Params = std::map<std::string, std::string>;

// The params of the window's item in the center's window registry (the center answers while
// it runs with the test switch); nullopt when the center did not answer or the window has no
// item.
inline std::optional<Params> WindowItemParams(HWND window) {
  const auto answer = testing::QueryWindowParams(window);
  if (!answer || !*answer) return std::nullopt;
  Params params;
  for (const auto& [name, value] : **answer) params[name] = value;
  return params;
}

inline std::string Describe(const std::optional<Params>& params) {
  if (!params) return "(no item, or no answer)";
  std::string text;
  for (const auto& [name, value] : *params) text += name + "=" + value + "; ";
  return text.empty() ? "(no params)" : text;
}

// ---- one demo program -------------------------------------------------------------------------

struct DemoProgram {
  int bits = 64;
  std::unique_ptr<ChildProcess> process;
  HWND window = nullptr;
};

// One line of the evidence: a top-level window of the desktop.
inline BOOL CALLBACK PrintWindowLine(HWND w, LPARAM) {
  wchar_t cls[128] = {}, text[128] = {};
  ::GetClassNameW(w, cls, 128);
  ::InternalGetWindowText(w, text, 128);
  RECT r{};
  ::GetWindowRect(w, &r);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  std::printf("  %p %s \"%s\" %s (%ld,%ld)-(%ld,%ld) process %lu\n", static_cast<void*>(w), WideToUtf8(cls).c_str(),
              WideToUtf8(text).c_str(), ::IsWindowVisible(w) ? "visible" : "hidden", r.left, r.top, r.right, r.bottom,
              pid);
  return TRUE;
}

struct ProcessWindow {
  DWORD pid;
  const wchar_t* className;
  HWND found = nullptr;
};

inline BOOL CALLBACK FindProcessWindow(HWND window, LPARAM param) {
  auto& wanted = *reinterpret_cast<ProcessWindow*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (pid != wanted.pid || std::wstring_view(name) != wanted.className || !::IsWindowVisible(window)) return TRUE;
  wanted.found = window;
  return FALSE;
}

// A visible window of the class in the process; none when there is none.
inline HWND WindowOf(DWORD pid, const wchar_t* className) {
  ProcessWindow wanted{pid, className};
  ::EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&wanted));
  return wanted.found;
}

// The process's shown message box; null when none shows.
inline HWND MessageBoxOf(DWORD pid) { return WindowOf(pid, L"#32770"); }

// The window's caption close clicked: the question its process asks then (a message box), or
// null when it asks none.
inline HWND CloseAsks(HWND window) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  HWND question = nullptr;
  POINT close{-1, -1};
  if (!WaitUntil([&] { return (close = CaptionButton(window, HTCLOSE)).x >= 0; })) return nullptr;
  ClickFor(close, [&] { return (question = MessageBoxOf(pid)) != nullptr; });
  return question;
}

// The left edge of the window's minimize button, by asking the window what lies under the
// points of its caption; -1 when it has none.
inline LONG MinimizeButtonLeft(HWND window, LONG y) {
  RECT frame{};
  ::GetWindowRect(window, &frame);
  LONG left = -1;
  for (LONG x = frame.right - 1; x > frame.left; --x) {
    DWORD_PTR hit = 0;
    if (!::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit)) return -1;
    if (hit == HTMINBUTTON) left = x;
    else if (left >= 0) break;
  }
  return left;
}

// The strip of the caption where the rule's buttons sit: left of the system buttons, as wide
// as four caption buttons.
inline RECT ButtonStrip(HWND window) {
  const POINT middle = MinimizeButton(window);
  if (middle.x < 0) return {};
  const LONG left = MinimizeButtonLeft(window, middle.y);
  const int size = ::GetSystemMetrics(SM_CYCAPTION);
  return RECT{left - 4 * size, middle.y - size / 2, left, middle.y + size / 2 + 1};
}

// The default skin's glyphs are black on the button's face: the columns of black pixels in the
// strip, split where no black pixel is, give one cluster per glyph (its pixel count and middle).
struct Glyph {
  int pixels = 0;
  RECT bounds{};
  POINT Centre() const { return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}; }
};

inline std::vector<Glyph> Glyphs(const RECT& strip) {
  const std::vector<DWORD> pixels = testing::CaptureScreen(strip);
  const int width = strip.right - strip.left;
  const int height = strip.bottom - strip.top;
  std::vector<Glyph> glyphs;
  bool inside = false;
  for (int x = 0; x < width && !pixels.empty(); ++x) {
    int column = 0;
    LONG top = LONG_MAX, bottom = -1;
    for (int y = 0; y < height; ++y)
      if (pixels[static_cast<std::size_t>(y) * width + x] == 0) {
        ++column;
        top = std::min<LONG>(top, y);
        bottom = y;
      }
    if (column == 0) {
      inside = false;
      continue;
    }
    if (!inside) glyphs.push_back(Glyph{0, RECT{strip.left + x, strip.top + top, strip.left + x + 1, strip.top + bottom + 1}});
    inside = true;
    Glyph& g = glyphs.back();
    g.pixels += column;
    g.bounds.right = strip.left + x + 1;
    g.bounds.top = std::min(g.bounds.top, strip.top + top);
    g.bounds.bottom = std::max(g.bounds.bottom, strip.top + bottom + 1);
  }
  return glyphs;
}

// The glyph of that many black pixels (the default skin's minimize-to-tray arrow has 28, the
// rule settings' gear 40); none when the strip does not show it.
inline std::optional<Glyph> GlyphOf(const RECT& strip, int pixels) {
  for (const Glyph& g : Glyphs(strip))
    if (g.pixels == pixels) return g;
  return std::nullopt;
}

constexpr int kTrayGlyphPixels = 28;
constexpr int kSettingsGlyphPixels = 40;

// The taskbar's window buttons (Wine's taskbar makes one child button a window).
inline std::vector<HWND> TaskbarButtons() {
  std::vector<HWND> buttons;
  for (HWND child = ::FindWindowExW(Taskbar(), nullptr, L"Button", nullptr); child;
       child = ::FindWindowExW(Taskbar(), child, L"Button", nullptr))
    if (::IsWindowVisible(child)) buttons.push_back(child);
  return buttons;
}

// The taskbar's buttons once it has taken in every window shown so far: a fence window of this
// program, shown without activation, gets its button after them; the buttons without the
// fence's (none when the fence's button never came or never went).
inline std::vector<HWND> SettledTaskbarButtons() {
  const std::vector<HWND> before = TaskbarButtons();
  const HWND fence = ::CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"Fence", WS_OVERLAPPEDWINDOW, 0, 0, 120, 60,
                                       nullptr, nullptr, nullptr, nullptr);
  ::ShowWindow(fence, SW_SHOWNOACTIVATE);
  std::vector<HWND> during;
  WaitUntil([&] { return (during = TaskbarButtons()).size() > before.size(); });
  ::DestroyWindow(fence);
  std::vector<HWND> after;
  WaitUntil([&] { return (after = TaskbarButtons()).size() < during.size(); });
  return during.size() == after.size() + 1 ? after : std::vector<HWND>{};
}

// The text of the process's visible tool tip (asked by message: the tip is another process's).
inline std::wstring ToolTipText(DWORD pid) {
  const HWND tip = WindowOf(pid, L"tooltips_class32");
  wchar_t text[256] = {};
  DWORD_PTR length = 0;
  if (tip) ::SendMessageTimeoutW(tip, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length);
  return text;
}

// The minimize-to-tray button's tool tip: the command's words of the center's language and
// its hot key from the rule template.
constexpr wchar_t kTrayButtonTip[] = L"Minimize to tray (Win+.)";

// The middle of the notification area's icon slot, counted from the right edge.
inline POINT IconSlotCentre(int slot) {
  const RECT bar = TaskbarRect();
  const int size = ::GetSystemMetrics(SM_CXSMICON) + 4;
  return {bar.right - slot * size - size / 2, (bar.top + bar.bottom) / 2};
}

// ---- the configuration program's windows ------------------------------------------------------

struct WindowSearch {
  DWORD pid;
  const wchar_t* className;  // child windows: the class; top-level windows: null
  std::wstring text;
  HWND found = nullptr;
};

inline BOOL CALLBACK FindShownTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  if (pid != search->pid || !::IsWindowVisible(window) || search->text != text) return TRUE;
  search->found = window;
  return FALSE;
}

// A control's text, asked of its own process (an edit keeps its text to itself).
inline std::wstring ControlText(HWND control) {
  wchar_t text[256] = {};
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied))
    return {};
  return std::wstring(text, std::min<std::size_t>(copied, 255));
}

inline BOOL CALLBACK FindShownChild(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (::lstrcmpiW(name, search->className) != 0 || !::IsWindowVisible(child) || search->text != ControlText(child))
    return TRUE;
  search->found = child;
  return FALSE;
}

// The process's shown top-level window of that caption.
inline HWND ShownWindowOf(DWORD pid, const std::wstring& caption) {
  WindowSearch search{pid, nullptr, caption};
  ::EnumWindows(&FindShownTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline BOOL CALLBACK AddWindowOfProcess(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<std::pair<DWORD, std::string>*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != search.first) return TRUE;
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  // A combo box's hidden drop-down list and the like: neither shown nor named.
  if (!text[0] && !::IsWindowVisible(window)) return TRUE;
  search.second += std::string("\n    ") + WindowName(window) + " (read as \"" + WideToUtf8(text) + "\"), " +
                   (::IsWindowVisible(window) ? "visible" : "hidden") + ", owner " +
                   WindowName(::GetWindow(window, GW_OWNER));
  return TRUE;
}

// The process's top-level windows of this thread's desktop that show or have a caption, as the
// look above sees them: the caption, whether it shows, and the owner.
inline std::string TopLevelWindowsOf(DWORD pid) {
  std::pair<DWORD, std::string> search{pid, {}};
  ::EnumWindows(&AddWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.second.empty() ? " none" : search.second;
}

// The window's shown child window of that class and text (a button, a check box).
inline HWND ShownChild(HWND parent, const wchar_t* className, const std::wstring& text) {
  WindowSearch search{0, className, text};
  ::EnumChildWindows(parent, &FindShownChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct RowSearch {
  RECT row;
  const wchar_t* className;
  HWND found = nullptr;
};

inline BOOL CALLBACK FindClassInRow(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<RowSearch*>(param);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  RECT place{};
  ::GetWindowRect(child, &place);
  const LONG middle = (place.top + place.bottom) / 2;
  if (::lstrcmpiW(name, search->className) != 0 || !::IsWindowVisible(child) || middle < search->row.top ||
      middle > search->row.bottom)
    return TRUE;
  search->found = child;
  return FALSE;
}

// The shown control of the class beside a check box, in the row of its switch (a criterion's
// edit, a choice's box).
inline HWND ControlBeside(HWND parent, HWND box, const wchar_t* className) {
  RowSearch search{{}, className};
  ::GetWindowRect(box, &search.row);
  ::EnumChildWindows(parent, &FindClassInRow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}
inline HWND EditBeside(HWND parent, HWND box) { return ControlBeside(parent, box, L"Edit"); }

inline POINT Middle(HWND window) {
  RECT place{};
  ::GetWindowRect(window, &place);
  return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

inline bool Checked(HWND box) {
  DWORD_PTR state = 0;
  return ::SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_NORMAL, 5000, &state) && state == BST_CHECKED;
}

// Whether the control has the keyboard focus of its thread (another process's).
inline bool Focused(HWND control) {
  GUITHREADINFO info{sizeof(info)};
  return ::GetGUIThreadInfo(::GetWindowThreadProcessId(control, nullptr), &info) && info.hwndFocus == control;
}

// The captions of the configuration program's windows (resources/iniresource/default.lng): a
// rule's window (the center's request for a window's rule captions it with the rule's name once
// it opened), and the main window.
constexpr wchar_t kRuleWindowCaption[] = L"Window rule";
// The demo document's rule (tools/demo/WindowRules.ini).
constexpr wchar_t kDemoRuleName[] = L"Cadrelle demo";
constexpr wchar_t kMainWindowCaption[] = L"Cadrelle Configuration";

// The open menu's window on this desktop; null when none is shown.
inline HWND MenuWindow() {
  const HWND menu = ::FindWindowW(L"#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

// Where keyboard input goes now: the foreground thread's active, focus and menu-owner windows
// and whether that thread is in a menu.
inline std::string KeyboardTarget() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(0, &info)) return "no foreground thread (error " + std::to_string(::GetLastError()) + ")";
  return "foreground " + WindowName(::GetForegroundWindow()) + ", active " + WindowName(info.hwndActive) + ", focus " +
         WindowName(info.hwndFocus) + ", menu owner " + WindowName(info.hwndMenuOwner) +
         ((info.flags & GUI_INMENUMODE) ? ", in menu mode" : ", not in menu mode") +
         ((info.flags & GUI_POPUPMENUMODE) ? " (popup)" : "");
}

inline BOOL CALLBACK AddMenuPlace(HWND window, LPARAM param) {
  wchar_t cls[16] = {};
  ::GetClassNameW(window, cls, 16);
  if (std::wstring_view(cls) != L"#32768" || !::IsWindowVisible(window)) return TRUE;
  RECT r{};
  ::GetWindowRect(window, &r);
  *reinterpret_cast<std::string*>(param) += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
                                            std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  return TRUE;
}

inline BOOL CALLBACK CountMenu(HWND window, LPARAM param) {
  wchar_t cls[16] = {};
  ::GetClassNameW(window, cls, 16);
  if (std::wstring_view(cls) == L"#32768" && ::IsWindowVisible(window)) ++*reinterpret_cast<int*>(param);
  return TRUE;
}

// The shown menu windows (a sub-menu has a window of its own).
inline int MenuCount() {
  int count = 0;
  ::EnumWindows(&CountMenu, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The shown menu windows' places, the topmost first, and the cursor's place: a menu selects the
// item under the cursor when the pointer moves, so the keys' effect depends on both.
inline std::string MenuPlaces() {
  std::string places;
  ::EnumWindows(&AddMenuPlace, reinterpret_cast<LPARAM>(&places));
  POINT cursor{};
  ::GetCursorPos(&cursor);
  return "menus" + (places.empty() ? std::string(" none") : places) + ", cursor at (" + std::to_string(cursor.x) +
         "," + std::to_string(cursor.y) + ")";
}

// The outcome of keys typed into a menu, with what each attempt saw for the failure message.
struct KeyChoice {
  bool done = false;
  std::string seen;
  explicit operator bool() const { return done; }
};

// Opens a menu and types the keys into it once it shows; done when the effect came. A menu
// that took no key is closed and opened again (at most three times), never typed into twice.
// An opening that has not shown its menu yet is waited for, not repeated: its request is still
// queued in a busy program, and a second one would open a second menu after the first, one
// that the keys never reached or that a later key chooses from. A menu that closed after the
// keys took them: the chosen command's effect can come seconds later in a busy program, and is
// waited for as long as any step's. Opened again before it came, the menu would offer what
// that command leaves (the log window's "Show" item reads "Hide" by then) and the same keys
// would undo it.
inline KeyChoice ChooseByKeys(const std::function<void()>& open, std::initializer_list<WORD> keys,
                       const std::function<bool()>& effect) {
  KeyChoice choice;
  bool pending = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    choice.seen += "\n  attempt " + std::to_string(attempt + 1) + ": ";
    if (!pending) open();
    pending = true;
    if (!WaitUntil([] { return MenuWindow() != nullptr; }, 10s)) {
      choice.seen += "no menu window showed; " + KeyboardTarget();
      continue;
    }
    pending = false;
    choice.seen += MenuPlaces() + "; before the keys " + KeyboardTarget();
    TypeKeys(keys);
    WaitUntil([&] { return effect() || MenuCount() == 0; }, 10s);
    const bool taken = MenuCount() == 0;
    choice.done = taken ? WaitUntil(effect, kStepLimit) : effect();
    if (choice.done) return choice;
    if (taken) choice.seen += "; the menu closed, no effect within the step's limit";
    choice.seen += "; no effect, " + MenuPlaces() + ", " + KeyboardTarget();
    // One Escape closes one level: keys that opened a sub-menu leave its parent shown with the
    // sub-menu's item selected, and the next attempt's keys would start from that item.
    for (int shown = MenuCount(); shown > 0;) {
      TypeKeys({VK_ESCAPE});
      if (!WaitUntil([&] { return MenuCount() < shown; }, 5s)) break;
      shown = MenuCount();
    }
  }
  return choice;
}

// A registry value put back as it was when the scope ends.
struct ScopedRegistryValue {
  demo::RegistryValue value;
  std::string saved;
  explicit ScopedRegistryValue(demo::RegistryValue v) : value(std::move(v)), saved(ReadRaw(value)) {}
  ~ScopedRegistryValue() { WriteRaw(value, saved); }
};

class DemoEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const auto& value : demo::QuietStartValues()) saved_.push_back(ReadRaw(value));
  }
  static void TearDownTestSuite() {
    const auto values = demo::QuietStartValues();
    for (std::size_t i = 0; i < saved_.size() && i < values.size(); ++i) WriteRaw(values[i], saved_[i]);
  }

  void SetUp() override {
    bin32_ = demo::TreeBinFolder(32);
    bin64_ = demo::TreeBinFolder(64);
    root_ = DemoRoot();
    program_ = root_ + L"program\\";
    config_ = root_ + L"config\\";
    ::CreateDirectoryW(root_.c_str(), nullptr);
    std::wstring error;
    const std::wstring document = FromUnixPath("CADRELLE_SOURCE_DIR", "/tools/demo/WindowRules.ini");
    ASSERT_FALSE(document.empty()) << "CADRELLE_SOURCE_DIR is not set";
    ASSERT_TRUE(demo::LayOutProgramFolder(demo::ProgramFiles(CADRELLE_BITS, bin32_, bin64_), program_, error))
        << WideToUtf8(error) << " (make test builds both trees)";
    // Every case starts from an empty configuration folder with the demo's rules, also after a
    // run that could not clean up: what the configuration program stores there besides the
    // rules (its pages, its windows' places) would open its main window where that run left
    // it, on the options page, with the rule trees hidden.
    testing::RemoveFolderTree(config_);
    ASSERT_EQ(::GetFileAttributesW(config_.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the configuration folder of an earlier run cannot be removed: " << WideToUtf8(config_);
    ASSERT_TRUE(demo::LayOutConfigFolder(document, config_, error)) << WideToUtf8(error);
    ASSERT_TRUE(demo::WriteQuietStartValues());
    g_evidence = [this](const std::string& why) { LeaveEvidence(why); };
  }

  void TearDown() override {
    if (HasFailure()) LeaveEvidence("failure");
    g_evidence = nullptr;
    EndConfigPrograms();
    if (center_ && center_->WaitExit(0) == STILL_ACTIVE) {
      RunVerb(L"UNLOAD");
      if (center_->WaitExit(20000) == STILL_ACTIVE) center_->Kill();
    }
    for (DemoProgram& demo : demos_) {
      if (demo.process->WaitExit(0) != STILL_ACTIVE) continue;
      if (demo.window) ::PostMessageW(demo.window, WM_CLOSE, 0, 0);
      if (demo.process->WaitExit(10000) == STILL_ACTIVE) demo.process->Kill();
    }
    // The companion of the 32-bit layout ends with the center; anything else from the
    // program folder is a leftover.
    WaitUntil([&] { return ProcessesFrom(program_).empty(); }, 10s);
    demos_.clear();
    center_.reset();
    testing::RemoveFolderTree(root_);
  }

  // A screenshot of the virtual desktop in the results folder (make test: <tree>/test-results/,
  // else the temporary folder): a failure's has the program's name, a step's also the step's.
  static std::wstring KeepScreenshot(const std::string& step = {}) {
    std::wstring folder = FromUnixPath("CADRELLE_RESULTS_DIR");
    if (folder.empty()) {
      wchar_t temp[MAX_PATH] = {};
      ::GetTempPathW(MAX_PATH, temp);
      folder = temp;
    }
    if (folder.back() != L'\\') folder += L'\\';
    std::wstring name = L"demo_end_to_end" + std::to_wstring(CADRELLE_BITS);
    if (!step.empty()) name += L"_" + Utf8ToWide(step);
    const std::wstring shot = folder + name + L".bmp";
    return testing::SaveScreenshot(shot) ? shot : L"";
  }

  // A screenshot of the virtual desktop, its windows and the center's logs, in the output.
  void LeaveEvidence(const std::string& why) {
    std::printf("---- evidence (%s) ----\n", why.c_str());
    const std::wstring shot = KeepScreenshot();
    std::printf("screenshot of the virtual desktop: %s\n",
                shot.empty() ? "could not be written" : WideToUtf8(shot).c_str());
    std::printf("windows of the desktop:\n");
    ::EnumWindows(&PrintWindowLine, 0);
    std::printf("notification area: %d icon slot(s)\n", IconSlots());
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((config_ + L"*.log").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::printf("---- %s ----\n%s\n", WideToUtf8(data.cFileName).c_str(),
                    ReadFile(config_ + data.cFileName).c_str());
      } while (::FindNextFileW(find, &data));
      ::FindClose(find);
    } else {
      std::printf("no log in the configuration folder %s\n", WideToUtf8(config_).c_str());
    }
    // Lines the center wrote before it knew its configuration folder (shared with other
    // programs of the prefix: the last ones only).
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::string early = ReadFile(std::wstring(temp) + L"Cadrelle_init_errors.log");
    if (!early.empty()) {
      std::size_t from = early.size();
      for (int lines = 0; from > 0 && lines <= 20; --from)
        if (early[from - 1] == '\n') ++lines;
      std::printf("---- Cadrelle_init_errors.log (end) ----\n%s\n", early.substr(from).c_str());
    }
    std::printf("---- end of evidence ----\n");
    std::fflush(stdout);
  }

  // A program folder's program on the demo desktop, tracked for the watchdog.
  std::unique_ptr<ChildProcess> Start(const std::wstring& path, const std::wstring& arguments) {
    auto process = std::make_unique<ChildProcess>();
    if (!process->Start(path, arguments, kDesktop)) return nullptr;
    Track(*process);
    return process;
  }

  // The center of the program folder with the configuration folder and the test queries;
  // passes once it reports running (AwaitCenterStart says what a failure tells).
  ::testing::AssertionResult StartCenter() {
    const ::testing::AssertionResult started = StartCenterAndAwait(
        [&] {
          return Start(program_ + demo::kCenterProgram,
                       demo::ConfigFolderArguments(config_) + L" " + center::kTestQueriesSwitch);
        },
        center_, config_);
    if (started) ExpectTreeBits(center_->Process(), "the center");
    return started;
  }

  // Each tree's cases run that tree's center and configuration program (docs/demo.md): a
  // 32-bit tree whose layout fell back to the 64-bit programs would pass its cases without
  // ever running its own. A 32-bit program runs under WOW64 on the 64-bit system both trees
  // run on.
  static void ExpectTreeBits(HANDLE process, const char* what) {
    EXPECT_EQ(IsWow64ProcessDyn(process) ? 32 : 64, CADRELLE_BITS) << what << " is not of the tree's bitness";
  }

  // The center's verb in a process of its own on the demo desktop; its exit code.
  DWORD RunVerb(const std::wstring& verb) {
    auto process = Start(program_ + demo::kCenterProgram, verb);
    if (!process) return STILL_ACTIVE;
    const DWORD code = process->WaitExit(20000);
    if (code == STILL_ACTIVE) process->Kill();
    return code;
  }

  // The configuration programs of the program folder (the center starts them): asked to end
  // ("UNLOAD"), then ended by their ids.
  void EndConfigPrograms() {
    const std::wstring program = program_ + demo::kConfigProgram;
    if (ProcessIdsOf(program).empty()) return;
    if (auto unload = Start(program, L"UNLOAD")) {
      if (unload->WaitExit(20000) == STILL_ACTIVE) unload->Kill();
    }
    if (WaitUntil([&] { return ProcessIdsOf(program).empty(); }, 10s)) return;
    for (DWORD pid : ProcessIdsOf(program)) {
      win::Handle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
      if (!process) continue;
      ::TerminateProcess(process.get(), 9);
      ::WaitForSingleObject(process.get(), 10000);
    }
  }

  // The demo program of kDemoWindowBits (in either layout) on the demo desktop: it has the
  // hook library of its bitness from the program folder loaded, and its window got the rule.
  // A demo program of kDemoWindowBits with the caption, kept in demos_ once its window shows;
  // that window (none when the program did not start or show it).
  HWND StartDemoWindow(const std::wstring& caption) {
    DemoProgram demo;
    demo.bits = demo::kDemoWindowBits;
    demo.process = Start((demo.bits == 64 ? bin64_ : bin32_) + demo::kDemoWindowProgram, QuoteArgument(caption));
    if (!demo.process) return nullptr;
    const auto line = demo.process->WaitFor("window ", 30000);
    if (!line) return nullptr;
    demo.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
    demos_.push_back(std::move(demo));
    return demos_.back().window;
  }

  void StartDemoProgram() {
    ASSERT_TRUE(StartDemoWindow(demo::kDemoCaption)) << "the demo program did not show its window";
    const DemoProgram& demo = demos_.back();
    const DWORD pid = demo.process->Pid();
    // A program's modules can be listed only by a program of its own bitness; for the other
    // one the registry item below shows that the library runs in it.
    const std::wstring library = ProgramLibrary(demo.bits);
    if (demo.bits == CADRELLE_BITS) {
      EXPECT_TRUE(WaitUntil([&] { return HasModule(pid, library); }))
          << "the " << demo.bits << "-bit demo program has no " << WideToUtf8(library);
    }
    std::optional<Params> item;
    EXPECT_TRUE(WaitUntil([&] {
      item = WindowItemParams(demo.window);
      return item && (*item)["window_rule_name"] == "Cadrelle demo";
    })) << "the center's registry item of the demo window: " << Describe(item);
  }

  // The center and the demo program as the configuration program's cases need them: the
  // configuration folder written as "ConfigFilesLocation", as `make run` writes it (the program
  // finds it in the registry only; the center's "C" verb is the center's own), put back when
  // the case ends.
  void StartForConfiguration(bool withDemoProgram = true) {
    location_.emplace(demo::RegistryValue{HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"});
    std::wstring folder = config_;
    folder.pop_back();
    ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", folder));
    ASSERT_TRUE(StartCenter()) << "the center did not report running";
    ASSERT_TRUE(WaitUntil([] { return Taskbar() != nullptr; })) << "no taskbar on the virtual desktop";
    if (withDemoProgram) StartDemoProgram();
  }

  std::wstring ConfigProgram() const { return program_ + demo::kConfigProgram; }

  // The program's shown top-level window of that caption, while one program runs.
  HWND ConfigWindow(const std::wstring& caption) const {
    const std::vector<DWORD> programs = ProcessIdsOf(ConfigProgram());
    const HWND window = programs.size() == 1 ? ShownWindowOf(programs.front(), caption) : nullptr;
    if (window)
      if (const win::Handle program{::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, programs.front())})
        ExpectTreeBits(program.get(), "the configuration program");
    return window;
  }

  // The settings button of the demo window's rule shows its menu; its first item, "Modify
  // rule", asks the center, which starts the program (or wakes the one that runs) at the
  // rule's window, captioned with the rule's name. Null when the window did not show.
  HWND OpenRuleWindow(const std::wstring& ruleName = kDemoRuleName) {
    const DemoProgram& demo = demos_.front();
    ::SetForegroundWindow(demo.window);
    std::optional<Glyph> gear;
    if (!WaitUntil([&] { return (gear = GlyphOf(ButtonStrip(demo.window), kSettingsGlyphPixels)).has_value(); })) {
      std::printf("the rule's window: no gear button on the demo window\n");
      return nullptr;
    }
    HWND menu = nullptr;
    const auto menuShown = [&] {
      menu = ::FindWindowW(L"#32768", nullptr);
      return menu && ::IsWindowVisible(menu);
    };
    if (!ClickFor(gear->Centre(), menuShown)) {
      std::printf("the rule's window: the gear button's click showed no menu; %s; %s\n", MenuPlaces().c_str(),
                  KeyboardTarget().c_str());
      return nullptr;
    }
    RECT items{};
    ::GetWindowRect(menu, &items);
    // The click's own effect is the menu closing. The window comes once a program started,
    // often later than a click is given again, which then landed in that window; and it shows
    // with the window's own caption first ("Window rule"), which a look under load missed.
    if (!ClickFor(POINT{items.left + 30, items.top + 10}, [&] { return !::IsWindow(menu) || !::IsWindowVisible(menu); })) {
      std::printf("the rule's window: the menu's first item's click did not close the menu; %s; %s\n",
                  MenuPlaces().c_str(), KeyboardTarget().c_str());
      return nullptr;
    }
    HWND window = nullptr;
    if (!WaitUntil([&] { return (window = ConfigWindow(ruleName)) != nullptr; })) {
      std::string programs;
      for (const DWORD pid : ProcessIdsOf(ConfigProgram())) {
        programs += "\n  process " + std::to_string(pid) + ": ";
        const win::Handle program(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        programs += program ? ProcessState(program.get(), pid) : "not readable";
        programs += ", its windows:" + TopLevelWindowsOf(pid);
      }
      std::printf("the rule's window: no shown window \"%s\" of one configuration program within %lld s; those "
                  "running:%s\n",
                  WideToUtf8(ruleName).c_str(), static_cast<long long>(kStepLimit.count()),
                  programs.empty() ? " none" : programs.c_str());
      // A window that is only late (a program starved under load) is told from one that never
      // comes or is not what the look expects: the look goes on for one more step, for this
      // report only; the step has failed either way.
      const auto late = std::chrono::steady_clock::now();
      const bool came = WaitUntil([&] { return ConfigWindow(ruleName) != nullptr; });
      if (came)
        std::printf("the rule's window: it showed %.1f s after the step's limit\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - late).count());
      else
        std::printf("the rule's window: not shown either in the %lld s after the step's limit\n",
                    static_cast<long long>(kStepLimit.count()));
      return nullptr;
    }
    return window;
  }

  // The notification area's menu: "Configure..." (its last item) starts the program at its
  // main window (or wakes the one that runs). Null, with a failure naming what each try saw,
  // when the window did not show.
  HWND OpenMainWindowFromTray() {
    const auto openTrayMenu = [] {
      const HWND handler = ::FindWindowW(L"Tarnwell_ControlCenterHandlerWindow", L"Cadrelle");
      ::PostMessageW(handler, center::kTrayIconMessage, 0, WM_RBUTTONDOWN);
      ::PostMessageW(handler, center::kTrayIconMessage, 0, WM_RBUTTONUP);
    };
    HWND window = nullptr;
    const KeyChoice configure =
        ChooseByKeys(openTrayMenu, {VK_UP, VK_RETURN}, [&] { return (window = ConfigWindow(kMainWindowCaption)) != nullptr; });
    if (!configure) ADD_FAILURE() << "\"Configure...\" did not open the main window:" << configure.seen;
    return window;
  }

  // Brings a window to the front before its minimize button is clicked.
  using BringToFront = std::function<bool(HWND)>;
  static bool SetForeground(HWND window) {
    ::SetForegroundWindow(window);
    return true;
  }

  // The rule CRC that the hook library stored on the window with the rule it applied (the
  // library's window properties, by their global atoms); nothing while the window has none.
  static std::optional<std::uint32_t> RuleCrc(HWND window) {
    const ATOM crc = ::GlobalFindAtomW(kRuleCrcAtomName);
    const ATOM valid = ::GlobalFindAtomW(kRuleCrcValidAtomName);
    if (!crc || !valid || !::GetPropW(window, MAKEINTATOM(valid))) return std::nullopt;
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(::GetPropW(window, MAKEINTATOM(crc))));
  }

  // A publication reached the window by itself: its rule CRC is no longer the one it had
  // before the change, while the window got no input at all (a library that took new rules
  // only at its window's next message would fail here).
  static bool TakesNewRule(HWND window, std::optional<std::uint32_t> before) {
    return WaitUntil([&] {
      const std::optional<std::uint32_t> now = RuleCrc(window);
      return now.has_value() && now != before;
    });
  }

  // The demo program of the window has handled everything its thread had taken before now:
  // its answer to a posted fence (testwindow_fence.h); with a timer, also every timer of that
  // thread that expires within that many milliseconds from now.
  bool Fenced(HWND window, UINT timerMs = 0) {
    static const UINT fence = ::RegisterWindowMessageW(testwindow::kFenceMessageName);
    static std::atomic<long long> count{0};
    const auto demo =
        std::find_if(demos_.begin(), demos_.end(), [&](const DemoProgram& d) { return d.window == window; });
    if (demo == demos_.end() || !fence) return false;
    const long long id = ++count;
    if (!::PostMessageW(window, fence, timerMs, static_cast<LPARAM>(id))) return false;
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(kStepLimit).count();
    return demo->process->WaitFor("fence " + std::to_string(id), static_cast<DWORD>(limit)).has_value();
  }

  // What the window's minimize button does now: hide the window behind an icon (true; a click
  // on the icon brings it back), or minimize it (false; restored). Nothing when the click had
  // no effect.
  std::optional<bool> MinimizeGoesToTray(HWND window, const BringToFront& front) {
    if (!front(window)) return std::nullopt;
    POINT button{-1, -1};
    if (!WaitUntil([&] {
          button = MinimizeButton(window);
          return button.x >= 0 && ::GetAncestor(::WindowFromPoint(button), GA_ROOT) == window;
        }))
      return std::nullopt;
    // Given once more when the first click had no effect (see ClickFor), but only while the
    // window is still there: a click that came late must not reach what lies under it.
    const auto minimized = [&] { return !::IsWindowVisible(window) || ::IsIconic(window); };
    Click(button);
    if (!WaitUntil(minimized, std::chrono::seconds(3)) &&
        ::GetAncestor(::WindowFromPoint(button), GA_ROOT) == window && !minimized())
      Click(button);
    if (!WaitUntil(minimized)) return std::nullopt;
    // Hiding behind an icon takes steps in the window's thread: the program minimizes itself
    // first (iconic and still visible, as a plain minimize leaves it), then the icon shows and
    // the window hides. A look between them took the hide for a plain minimize, and the restore
    // given then met the hide half way (the window came back with its icon still shown, or
    // hid after the restore). The fence, taken by that thread after the click's handling,
    // waits for the end of it.
    if (!Fenced(window)) return std::nullopt;
    const bool tray = !::IsWindowVisible(window);
    if (tray) {
      testing::ColourFound icon;
      if (!WaitUntil([&] {
            return OneIconOf(icon = testing::FindColour(NotificationAreaRect(), testwindow::kIconFill));
          }))
        return std::nullopt;
      ClickFor(icon.Centre(), [&] { return ::IsWindowVisible(window) != FALSE; });
      // The return also comes in steps: the window shows, is restored, and then takes the
      // activation. Without the fence the case's next click (into the configuration program's
      // window, say) could come before that activation, which then took the focus and the keys
      // that followed ("Ins in the rule list opened no rule window").
      Fenced(window);
    } else {
      ::ShowWindow(window, SW_RESTORE);
    }
    return tray;
  }

  // The minimize button hides the window behind an icon, or minimizes it; by default the demo
  // window. The caller has seen the window take the rule first (TakesNewRule, or the center's
  // registry item naming it), so the first click that has an effect decides: a try is given
  // again only when its click had none.
  bool MinimizeTurns(bool toTray, HWND window, const BringToFront& front) {
    std::optional<bool> tray;
    WaitUntil([&] { return (tray = MinimizeGoesToTray(window, front)).has_value(); });
    return tray == toTray;
  }
  bool MinimizeTurns(bool toTray) { return MinimizeTurns(toTray, demos_.front().window, &SetForeground); }

  std::wstring ProgramLibrary(int bits) const {
    return program_ + (bits == 64 ? kHookLibrary64FileName : kHookLibrary32FileName);
  }

  std::wstring bin32_, bin64_, root_, program_, config_;
  std::unique_ptr<ChildProcess> center_;
  std::vector<DemoProgram> demos_;
  std::optional<ScopedRegistryValue> location_;
  static inline std::vector<std::string> saved_;
};

// Another process's control whose messages carry pointers that only the control's own process
// can follow: they point into a buffer of that process's memory, written and read from here.
class RemoteControl {
 public:
  RemoteControl(HWND control, SIZE_T bytes) : control_(control) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(control, &pid);
    process_.reset(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (process_) memory_ = ::VirtualAllocEx(process_.get(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  RemoteControl(const RemoteControl&) = delete;
  RemoteControl& operator=(const RemoteControl&) = delete;
  ~RemoteControl() {
    if (memory_) ::VirtualFreeEx(process_.get(), memory_, 0, MEM_RELEASE);
  }
  bool Valid() const { return memory_ != nullptr; }

 protected:
  // The buffer's address at the offset, as the control's process sees it.
  void* At(SIZE_T offset) const { return static_cast<char*>(memory_) + offset; }
  template <class T>
  bool Put(const T& value) {
    return memory_ && ::WriteProcessMemory(process_.get(), memory_, &value, sizeof value, nullptr);
  }
  bool Read(SIZE_T offset, void* into, SIZE_T bytes) const {
    return memory_ && ::ReadProcessMemory(process_.get(), At(offset), into, bytes, nullptr);
  }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(control_, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
    return static_cast<LRESULT>(result);
  }
  LPARAM Buffer() const { return reinterpret_cast<LPARAM>(memory_); }
  HWND Control() const { return control_; }

 private:
  HWND control_;
  win::Handle process_;
  void* memory_ = nullptr;
};

// The texts and rows of another process's list view.
class RemoteListView : public RemoteControl {
 public:
  explicit RemoteListView(HWND list) : RemoteControl(list, kBytes) {}
  int Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Text(int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = kTextChars;
    item.pszText = static_cast<wchar_t*>(At(sizeof(LVITEMW)));
    if (!Put(item)) return L"<unreadable>";
    Send(LVM_GETITEMTEXTW, row, Buffer());
    wchar_t text[kTextChars + 1] = {};
    if (!Read(sizeof(LVITEMW), text, kTextChars * sizeof(wchar_t))) return L"<unreadable>";
    return text;
  }
  // The row's rectangle in screen coordinates.
  RECT RowRect(int row) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    if (!Put(rect)) return {};
    Send(LVM_GETITEMRECT, row, Buffer());
    Read(0, &rect, sizeof rect);
    ::MapWindowPoints(Control(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  int Columns() const {
    const HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER, 0, 0));
    DWORD_PTR count = 0;
    ::SendMessageTimeoutW(header, HDM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &count);
    return static_cast<int>(count);
  }

 private:
  static constexpr int kTextChars = 1024;
  static constexpr SIZE_T kBytes = sizeof(LVITEMW) + (kTextChars + 1) * sizeof(wchar_t);
};

inline std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

}  // namespace cadrelle::demotest

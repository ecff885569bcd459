// The system as a whole, set up the way `make run` sets it up (tools/demo/demo_setup.h): the
// center runs from a program folder laid out like an installation, with the demo rule document
// in its configuration folder and the registry values of a quiet start, on a Wine virtual
// desktop with a taskbar. A click on the demo window's minimize button (SendInput) hides the
// window behind an icon in the notification area, a click on that icon brings it back, and the
// center's window registry follows both; UNLOAD from another process while the window is
// hidden gives the window back and ends the demo.
//
// The icons are found on the taskbar's pixels: the center's by the colour of its program icon,
// the demo window's by the colour only its icon has (tools/testwindow/testwindow_icon.h). Wine
// draws the notification area's icons in the taskbar window itself, one slot of
// SM_CXSMICON + 4 pixels each from the right edge, in the order they were added.
//
// Every wait has a deadline and a watchdog ends the program after a fixed time; a failure
// leaves a screenshot of the virtual desktop (a BMP file named in the output) and the center's
// logs in the test output.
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

#include "center/core/center_balloons.h"
#include "center/core/center_command_line.h"
#include "center/plugins/log_events.h"
#include "center/tests/helpers/window_params_query.h"
#include "foundation/app/app_routines.h"
#include "foundation/base/registry_routines.h"
#include "support/os/child_process.h"
#include "support/os/hook_library_files.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"
#include "tools/demo/demo_setup.h"
#include "tools/demo/tests/demo_desktop.h"
#include "tools/testwindow/testwindow_icon.h"

namespace cadrelle {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

constexpr wchar_t kDesktop[] = L"CadrelleDemoTests";
constexpr wchar_t kDesktopSize[] = L"800x600";
constexpr auto kStepLimit = 30s;       // one step of the demo: a start, a click's effect
constexpr DWORD kOverallLimitMs = 240000;  // the whole program

// ---- the watchdog: the run finishes within a fixed time --------------------------------------

std::mutex g_processLock;
std::vector<HANDLE> g_processes;  // every process the test started, for the watchdog
std::function<void(const std::string&)> g_evidence;
HANDLE g_finished = nullptr;  // set when the tests have finished

void Track(const ChildProcess& process) {
  HANDLE copy = nullptr;
  if (::DuplicateHandle(::GetCurrentProcess(), process.Process(), ::GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
    std::lock_guard<std::mutex> lock(g_processLock);
    g_processes.push_back(copy);
  }
}

void StartWatchdog() {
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
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kStepLimit) {
  return demo::WaitUntil(condition, limit);
}

// ---- files and folders ------------------------------------------------------------------------

// One folder for every run: the demo desktop's taskbar may still hold the hook library of the
// previous run, and a library of the same name from another folder would stop the center.
std::wstring DemoRoot() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"cadrelle_demo\\";
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A Unix path from the environment as a Wine path.
std::wstring FromUnixPath(const char* variable, const std::string& relative = {}) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return {};
  std::wstring path = L"Z:" + Utf8ToWide(std::string(value) + relative);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// ---- registry values the set-up writes (put back afterwards) ---------------------------------

std::string ReadRaw(const demo::RegistryValue& v) {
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

void WriteRaw(const demo::RegistryValue& v, const std::string& raw) {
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
bool HasModule(DWORD pid, const std::wstring& path) {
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
void ForEachProcessProgram(const std::function<void(const std::wstring& path, DWORD pid)>& visit) {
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
std::vector<std::wstring> ProcessesFrom(const std::wstring& folder) {
  std::vector<std::wstring> found;
  ForEachProcessProgram([&](const std::wstring& path, DWORD pid) {
    if (::CompareStringOrdinal(path.c_str(), static_cast<int>(std::min(path.size(), folder.size())), folder.c_str(),
                               static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL)
      found.push_back(path + L" (" + std::to_wstring(pid) + L")");
  });
  return found;
}

// The ids of the processes that run that program file.
std::vector<DWORD> ProcessIdsOf(const std::wstring& program) {
  std::vector<DWORD> found;
  ForEachProcessProgram([&](const std::wstring& path, DWORD pid) {
    if (::CompareStringOrdinal(path.c_str(), -1, program.c_str(), -1, TRUE) == CSTR_EQUAL) found.push_back(pid);
  });
  return found;
}

// ---- the screen: the taskbar and its notification area ---------------------------------------

HWND Taskbar() { return ::FindWindowW(L"Shell_TrayWnd", nullptr); }

RECT TaskbarRect() {
  RECT area{};
  if (HWND taskbar = Taskbar()) ::GetWindowRect(taskbar, &area);
  return area;
}

// The icons of the notification area: the slots, from the taskbar's right edge, that show more
// than one colour (an empty slot is the taskbar's plain face).
int IconSlots() {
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
bool OneIconOf(const testing::ColourFound& found) {
  const int size = ::GetSystemMetrics(SM_CXSMICON);
  return found.count > 0 && found.bounds.right - found.bounds.left <= size && found.bounds.bottom - found.bounds.top <= size;
}

// ---- input ------------------------------------------------------------------------------------

// The cursor at the screen point. Wine moves the X pointer after the cursor, and the desktop's
// thread turns the X server's motion events back into input late: for a moment the cursor can
// be back at its former place. The cursor is put again once the desktop has answered a message
// (it has read those events by then) and waited for until the system reads it there.
bool HoverAt(POINT point) {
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
bool Click(POINT point) {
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
bool ClickFor(POINT point, const std::function<bool()>& effect) {
  if (Click(point) && WaitUntil(effect, std::chrono::seconds(3))) return true;
  return Click(point) && WaitUntil(effect);
}

// The middle of the window's minimize button, by asking the window what lies under each point
// of its caption; {-1, -1} when it has none.
POINT MinimizeButton(HWND window) {
  RECT frame{};
  ::GetWindowRect(window, &frame);
  for (LONG y = frame.top + 1; y < frame.top + 48 && y < frame.bottom; ++y) {
    LONG first = -1, last = -1;
    for (LONG x = frame.right - 1; x > frame.left; --x) {
      DWORD_PTR hit = 0;
      if (!::SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit)) return {-1, -1};
      if (hit == HTMINBUTTON) {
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
        if (hit != HTMINBUTTON) break;
      }
      return {(first + last) / 2, (y + bottom) / 2};
    }
  }
  return {-1, -1};
}

// ---- the center's window registry, through its test query ------------------------------------

using Params = std::map<std::string, std::string>;

// The params of the window's item in the center's window registry (the center answers while
// it runs with the test switch); nullopt when the center did not answer or the window has no
// item.
std::optional<Params> WindowItemParams(HWND window) {
  const auto answer = testing::QueryWindowParams(window);
  if (!answer || !*answer) return std::nullopt;
  Params params;
  for (const auto& [name, value] : **answer) params[name] = value;
  return params;
}

std::string Describe(const std::optional<Params>& params) {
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
BOOL CALLBACK PrintWindowLine(HWND w, LPARAM) {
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

// ---- Wine's own programs ------------------------------------------------------------------------

// A rule of the case's document: windows of the class, minimized to the notification area
// ("tray") or to an icon at the screen edge ("edge"), with the template's caption buttons (the
// minimize action's, in tray mode, and the rule settings').
std::string WineProgramRule(const std::string& name, const std::string& windowClass, const std::string& mode) {
  return R"(<window_rule name=")" + name + R"(" Enabled="-1"><conditions><content>)"
         R"(<condition name="DefaultCondition" Enabled="-1"><criterions><content>)"
         R"(<criterion name="WINDOWCLASSNAMECRITERION" type="WINDOWCLASSNAMECRITERION" Enabled="-1" criterion_text=")" +
         windowClass + R"("/></content></criterions></condition></content></conditions>)"
         R"(<triggers><content><trigger name="MinimizeMessage"><agents><content>)"
         R"(<agent name="AltMinimize" Enabled="-1" minimize_mode=")" + mode + R"("/>)"
         R"(</content></agents></trigger></content></triggers></window_rule>)";
}

// Notepad goes to the notification area, wordpad to the screen edge.
std::string WineProgramsRules() {
  return R"(<?xml version="1.0" encoding="UTF-8"?><BL><window_rules type="WINDOWRULES"><content>)" +
         WineProgramRule("Wine notepad", "Notepad", "tray") + WineProgramRule("Wine wordpad", "WORDPADTOP", "edge") +
         "</content></window_rules></BL>";
}

// A program of the Wine installation: notepad.exe in the system folder, wordpad.exe in the
// program files' accessories, as Wine's prefix has them.
// Always the 64-bit programs (demo::kDemoWindowBits says why): a 32-bit test reaches them
// through the native system folder's alias and the native program files.
std::wstring WineProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  if (std::wstring_view(name) == L"notepad.exe") {
#if CADRELLE_BITS == 32
    ::ExpandEnvironmentStringsW(L"%windir%\\Sysnative", path, MAX_PATH);
#else
    ::GetSystemDirectoryW(path, MAX_PATH);
#endif
    return std::wstring(path) + L"\\" + name;
  }
#if CADRELLE_BITS == 32
  ::ExpandEnvironmentStringsW(L"%ProgramW6432%\\Windows NT\\Accessories\\", path, MAX_PATH);
#else
  ::ExpandEnvironmentStringsW(L"%ProgramFiles%\\Windows NT\\Accessories\\", path, MAX_PATH);
#endif
  return std::wstring(path) + name;
}

struct ProcessWindow {
  DWORD pid;
  const wchar_t* className;
  HWND found = nullptr;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM param) {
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
HWND WindowOf(DWORD pid, const wchar_t* className) {
  ProcessWindow wanted{pid, className};
  ::EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&wanted));
  return wanted.found;
}

// The left edge of the window's minimize button, by asking the window what lies under the
// points of its caption; -1 when it has none.
LONG MinimizeButtonLeft(HWND window, LONG y) {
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
RECT ButtonStrip(HWND window) {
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

std::vector<Glyph> Glyphs(const RECT& strip) {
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
std::optional<Glyph> GlyphOf(const RECT& strip, int pixels) {
  for (const Glyph& g : Glyphs(strip))
    if (g.pixels == pixels) return g;
  return std::nullopt;
}

constexpr int kTrayGlyphPixels = 28;
constexpr int kSettingsGlyphPixels = 40;

// The taskbar's window buttons (Wine's taskbar makes one child button a window).
std::vector<HWND> TaskbarButtons() {
  std::vector<HWND> buttons;
  for (HWND child = ::FindWindowExW(Taskbar(), nullptr, L"Button", nullptr); child;
       child = ::FindWindowExW(Taskbar(), child, L"Button", nullptr))
    if (::IsWindowVisible(child)) buttons.push_back(child);
  return buttons;
}

// The taskbar's buttons once it has taken in every window shown so far: a fence window of this
// program, shown without activation, gets its button after them; the buttons without the
// fence's (none when the fence's button never came or never went).
std::vector<HWND> SettledTaskbarButtons() {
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
std::wstring ToolTipText(DWORD pid) {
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
POINT IconSlotCentre(int slot) {
  const RECT bar = TaskbarRect();
  const int size = ::GetSystemMetrics(SM_CXSMICON) + 4;
  return {bar.right - slot * size - size / 2, (bar.top + bar.bottom) / 2};
}

// The screen-edge icon's window class (the hook library's).
constexpr wchar_t kEdgeIconClassName[] = L"{57554B3D-9B00-49AC-9F77-3273F44826AE}";

struct LayoutWalk {
  HWND parent;
  std::string text;
};

BOOL CALLBACK AddChildPlace(HWND child, LPARAM param) {
  auto& walk = *reinterpret_cast<LayoutWalk*>(param);
  if (::GetParent(child) != walk.parent || !::IsWindowVisible(child)) return TRUE;
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, walk.parent, reinterpret_cast<POINT*>(&r), 2);
  walk.text += "; " + WideToUtf8(name) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
               std::to_string(r.right) + " " + std::to_string(r.bottom);
  return TRUE;
}

// The window's layout: its client rectangle and its direct children's classes and places in
// it ("RichEdit20W 0 76 592 246", say), which a blank band of the layout would shift.
std::string ChildLayout(HWND window) {
  LayoutWalk walk{window, {}};
  RECT client{};
  ::GetClientRect(window, &client);
  walk.text = "client " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
  ::EnumChildWindows(window, &AddChildPlace, reinterpret_cast<LPARAM>(&walk));
  return walk.text;
}

// ---- the fixture ------------------------------------------------------------------------------

// ---- the configuration program's windows ------------------------------------------------------

struct WindowSearch {
  DWORD pid;
  const wchar_t* className;  // child windows: the class; top-level windows: null
  std::wstring text;
  HWND found = nullptr;
};

BOOL CALLBACK FindShownTopLevel(HWND window, LPARAM param) {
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
std::wstring ControlText(HWND control) {
  wchar_t text[256] = {};
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied))
    return {};
  return std::wstring(text, std::min<std::size_t>(copied, 255));
}

BOOL CALLBACK FindShownChild(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (::lstrcmpiW(name, search->className) != 0 || !::IsWindowVisible(child) || search->text != ControlText(child))
    return TRUE;
  search->found = child;
  return FALSE;
}

// The process's shown top-level window of that caption.
HWND ShownWindowOf(DWORD pid, const std::wstring& caption) {
  WindowSearch search{pid, nullptr, caption};
  ::EnumWindows(&FindShownTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The window's shown child window of that class and text (a button, a check box).
HWND ShownChild(HWND parent, const wchar_t* className, const std::wstring& text) {
  WindowSearch search{0, className, text};
  ::EnumChildWindows(parent, &FindShownChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct RowSearch {
  RECT row;
  HWND found = nullptr;
};

BOOL CALLBACK FindEditInRow(HWND child, LPARAM param) {
  auto* search = reinterpret_cast<RowSearch*>(param);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  RECT place{};
  ::GetWindowRect(child, &place);
  const LONG middle = (place.top + place.bottom) / 2;
  if (::lstrcmpiW(name, L"Edit") != 0 || !::IsWindowVisible(child) || middle < search->row.top ||
      middle > search->row.bottom)
    return TRUE;
  search->found = child;
  return FALSE;
}

// The edit beside a check box (a criterion's text in the row of its switch).
HWND EditBeside(HWND parent, HWND box) {
  RowSearch search{};
  ::GetWindowRect(box, &search.row);
  ::EnumChildWindows(parent, &FindEditInRow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

POINT Middle(HWND window) {
  RECT place{};
  ::GetWindowRect(window, &place);
  return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

bool Checked(HWND box) {
  DWORD_PTR state = 0;
  return ::SendMessageTimeoutW(box, BM_GETCHECK, 0, 0, SMTO_NORMAL, 5000, &state) && state == BST_CHECKED;
}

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

  // The center of the program folder with the configuration folder and the test queries; true
  // once it reports running.
  bool StartCenter() {
    win::Handle running(::CreateEventW(nullptr, TRUE, FALSE, kCenterRunningEventName));
    ::ResetEvent(running.get());
    center_ = Start(program_ + demo::kCenterProgram,
                    demo::ConfigFolderArguments(config_) + L" " + center::kTestQueriesSwitch);
    return center_ && ::WaitForSingleObject(running.get(), 30000) == WAIT_OBJECT_0;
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
  void StartDemoProgram() {
    DemoProgram demo;
    demo.bits = demo::kDemoWindowBits;
    demo.process = Start((demo.bits == 64 ? bin64_ : bin32_) + demo::kDemoWindowProgram, QuoteArgument(demo::kDemoCaption));
    ASSERT_TRUE(demo.process);
    const auto line = demo.process->WaitFor("window ", 30000);
    ASSERT_TRUE(line.has_value()) << "the demo program did not show its window";
    demo.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
    const DWORD pid = demo.process->Pid();
    // A program's modules can be listed only by a program of its own bitness; for the other
    // one the registry item below shows that the library runs in it.
    const std::wstring library = ProgramLibrary(demo.bits);
    if (demo.bits == CADRELLE_BITS)
      EXPECT_TRUE(WaitUntil([&] { return HasModule(pid, library); }))
          << "the " << demo.bits << "-bit demo program has no " << WideToUtf8(library);
    std::optional<Params> item;
    EXPECT_TRUE(WaitUntil([&] {
      item = WindowItemParams(demo.window);
      return item && (*item)["window_rule_name"] == "Cadrelle demo";
    })) << "the center's registry item of the demo window: " << Describe(item);
    demos_.push_back(std::move(demo));
  }

  std::wstring ProgramLibrary(int bits) const {
    return program_ + (bits == 64 ? kHookLibrary64FileName : kHookLibrary32FileName);
  }

  std::wstring bin32_, bin64_, root_, program_, config_;
  std::unique_ptr<ChildProcess> center_;
  std::vector<DemoProgram> demos_;
  static inline std::vector<std::string> saved_;
};

TEST_F(DemoEndToEnd, TheRuleHidesTheWindowBehindAnIconAndTheIconBringsItBack) {
  const DWORD centerColour = testing::ProgramIconBodyColour(program_ + demo::kCenterProgram);
  ASSERT_NE(centerColour, 0xFFFFFFFFu) << "the center's program icon cannot be read";

  // The center starts, and its own icon shows in the notification area.
  ASSERT_TRUE(StartCenter()) << "the center did not report running";
  ASSERT_TRUE(WaitUntil([] { return Taskbar() != nullptr; })) << "no taskbar on the virtual desktop";
  ASSERT_TRUE(WaitUntil([&] { return testing::FindColour(TaskbarRect(), centerColour).count >= 60; }))
      << "the center's icon is not in the notification area";
  if (CADRELLE_BITS == 32) {
    // The 32-bit center's companion installs the 64-bit hooks.
    EXPECT_TRUE(WaitUntil([&] {
      for (const std::wstring& p : ProcessesFrom(program_))
        if (p.find(kCompanionProgramFileName) != std::wstring::npos) return true;
      return false;
    })) << "the companion stand-in does not run";
  }

  // The demo program: its window got the rule.
  StartDemoProgram();
  ASSERT_FALSE(HasFailure());

  // The rule's caption buttons (the template's: the minimize action's and the rule settings')
  // show the default skin's glyphs; the screenshot stays as the run's evidence.
  for (DemoProgram& demo : demos_) {
    ::SetForegroundWindow(demo.window);
    RECT strip{};
    EXPECT_TRUE(WaitUntil([&] {
      strip = ButtonStrip(demo.window);
      return GlyphOf(strip, kTrayGlyphPixels) && GlyphOf(strip, kSettingsGlyphPixels);
    })) << demo.bits << "-bit demo window: no glyphs on its caption buttons (" << Glyphs(strip).size()
        << " black clusters)";
  }
  // Hovering over the tray button: the tip in the center's words, and no button more on the
  // taskbar, while it shows and after it went.
  const std::vector<HWND> listed = SettledTaskbarButtons();
  ASSERT_FALSE(listed.empty());
  const DemoProgram& first = demos_.front();
  const std::optional<Glyph> tray = GlyphOf(ButtonStrip(first.window), kTrayGlyphPixels);
  ASSERT_TRUE(tray);
  ASSERT_TRUE(HoverAt(tray->Centre()));
  EXPECT_TRUE(WaitUntil([&] { return ToolTipText(first.process->Pid()) == kTrayButtonTip; }))
      << "the tool tip reads \"" << WideToUtf8(ToolTipText(first.process->Pid())) << "\"";
  KeepScreenshot("buttons");
  EXPECT_EQ(SettledTaskbarButtons(), listed) << "while the tip shows";
  ASSERT_TRUE(HoverAt(POINT{10, 10}));
  EXPECT_TRUE(WaitUntil([&] { return WindowOf(first.process->Pid(), L"tooltips_class32") == nullptr; }))
      << "the tip stays";
  EXPECT_EQ(SettledTaskbarButtons(), listed) << "after the tip";

  const int iconsBefore = IconSlots();
  for (DemoProgram& demo : demos_) {
    SCOPED_TRACE(std::to_string(demo.bits) + "-bit demo program");
    // A click on the minimize button hides the window and adds one icon.
    ::SetForegroundWindow(demo.window);
    POINT button{-1, -1};
    ASSERT_TRUE(WaitUntil([&] {
      button = MinimizeButton(demo.window);
      return button.x >= 0 && ::GetAncestor(::WindowFromPoint(button), GA_ROOT) == demo.window;
    })) << "the minimize button cannot be clicked";
    EXPECT_TRUE(ClickFor(button, [&] { return !::IsWindowVisible(demo.window); })) << "the window stays visible";
    testing::ColourFound icon;
    ASSERT_TRUE(WaitUntil([&] { return OneIconOf(icon = testing::FindColour(TaskbarRect(), testwindow::kIconFill)); }))
        << "the window's icon is not in the notification area (" << icon.count << " pixels of its colour)";
    EXPECT_EQ(IconSlots(), iconsBefore + 1);
    EXPECT_GE(testing::FindColour(TaskbarRect(), centerColour).count, 60) << "the center's icon went";
    std::optional<Params> item;
    EXPECT_TRUE(WaitUntil([&] {
      item = WindowItemParams(demo.window);
      return item && item->count("minimize_mode");
    })) << Describe(item);
    if (item) {
      EXPECT_EQ((*item)["minimize_mode"], "tray");
      EXPECT_EQ((*item)["unhide_caption"], WideToAnsi(demo::kDemoCaption));
    }

    // A click on that icon shows the window again and removes the icon.
    EXPECT_TRUE(ClickFor(icon.Centre(), [&] { return ::IsWindowVisible(demo.window) != FALSE; }))
        << "the window stays hidden";
    EXPECT_TRUE(WaitUntil([&] { return testing::FindColour(TaskbarRect(), testwindow::kIconFill).count == 0; }))
        << "the window's icon stays in the notification area";
    EXPECT_TRUE(WaitUntil([&] { return IconSlots() == iconsBefore; })) << IconSlots() << " icon slots";
    EXPECT_TRUE(WaitUntil([&] {
      item = WindowItemParams(demo.window);
      return item && !item->count("minimize_mode") && !item->count("unhide_caption") && !item->count("unhide_icon");
    })) << Describe(item);
  }
  ASSERT_FALSE(HasFailure());

  // UNLOAD from another process while the windows are hidden: the library gives each window
  // back and takes its icon away before it leaves, the center's icon goes, and the center
  // (with its companion) ends.
  for (DemoProgram& demo : demos_) {
    ::SetForegroundWindow(demo.window);
    POINT button{-1, -1};
    ASSERT_TRUE(WaitUntil([&] {
      button = MinimizeButton(demo.window);
      return button.x >= 0 && ::GetAncestor(::WindowFromPoint(button), GA_ROOT) == demo.window;
    }));
    ASSERT_TRUE(ClickFor(button, [&] { return !::IsWindowVisible(demo.window); })) << "the window stays visible";
  }
  ASSERT_TRUE(WaitUntil([&] { return testing::FindColour(TaskbarRect(), testwindow::kIconFill).count > 0; }));
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center_->WaitExit(30000), 0u) << "the center did not end";
  for (DemoProgram& demo : demos_)
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(demo.window) != FALSE; }))
        << demo.bits << "-bit demo window stays hidden";
  EXPECT_TRUE(WaitUntil([&] { return testing::FindColour(TaskbarRect(), testwindow::kIconFill).count == 0; }))
      << "a demo window's icon stays in the notification area";
  EXPECT_TRUE(WaitUntil([&] { return testing::FindColour(TaskbarRect(), centerColour).count == 0; }))
      << "the center's icon stays in the notification area";
  EXPECT_TRUE(WaitUntil([&] { return ProcessesFrom(program_).empty(); }))
      << "left behind: " << [&] {
           std::string all;
           for (const std::wstring& p : ProcessesFrom(program_)) all += WideToUtf8(p) + " ";
           return all;
         }();
  for (DemoProgram& demo : demos_) {
    ::PostMessageW(demo.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(demo.process->WaitExit(10000), 0u) << demo.bits << "-bit demo program did not end";
  }
}


// The rule's settings button opens the configuration program at the rule, one program however
// often it is asked; a change applied there reaches the running center, which publishes the
// rule anew, and the window acts on it.
TEST_F(DemoEndToEnd, WineProgramsGetTheirButtonsTrayAndEdgeIconsAlsoAfterARestart) {
  std::ofstream(std::filesystem::path(config_ + L"WindowRules.ini"), std::ios::binary) << WineProgramsRules();
  // Both programs keep their last window place in the registry, and this test moves them: every
  // run starts them at their first-run places.
  for (const wchar_t* saved : {L"Software\\Microsoft\\Notepad", L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad"})
    ::RegDeleteTreeW(HKEY_CURRENT_USER, saved);
  ASSERT_TRUE(StartCenter()) << "the center did not report running";
  ASSERT_TRUE(WaitUntil([] { return Taskbar() != nullptr; })) << "no taskbar on the virtual desktop";

  struct WineWindow {
    const wchar_t* program;
    const wchar_t* className;
    const char* rule;
    HWND window = nullptr;
  };
  std::vector<WineWindow> programs{{L"notepad.exe", L"Notepad", "Wine notepad"},
                                   {L"wordpad.exe", L"WORDPADTOP", "Wine wordpad"}};
  const auto ruleOf = [&](const WineWindow& program) {
    std::optional<Params> item;
    const bool got = WaitUntil([&] {
      item = WindowItemParams(program.window);
      return item && (*item)["window_rule_name"] == program.rule;
    });
    return got ? std::string(program.rule) : Describe(item);
  };
  for (WineWindow& program : programs) {
    DemoProgram started;
    started.process = Start(WineProgram(program.program), L"");
    ASSERT_TRUE(started.process) << WideToUtf8(WineProgram(program.program));
    const DWORD pid = started.process->Pid();
    ASSERT_TRUE(WaitUntil([&] { return (program.window = WindowOf(pid, program.className)) != nullptr; }))
        << WideToUtf8(program.program) << " shows no window";
    started.window = program.window;
    demos_.push_back(std::move(started));
    EXPECT_EQ(ruleOf(program), program.rule) << WideToUtf8(program.program);
  }
  ASSERT_FALSE(HasFailure());
  const HWND notepad = programs[0].window;
  const HWND wordpad = programs[1].window;
  ::SetForegroundWindow(notepad);

  // Notepad's caption shows the skin's glyphs on its buttons (not blank faces).
  RECT strip{};
  std::optional<Glyph> tray;
  ASSERT_TRUE(WaitUntil([&] {
    strip = ButtonStrip(notepad);
    return (tray = GlyphOf(strip, kTrayGlyphPixels)) && GlyphOf(strip, kSettingsGlyphPixels);
  })) << "notepad's caption buttons show no glyphs (" << Glyphs(strip).size() << " black clusters)";

  // Hovering over the button shows its tool tip in the center's words, and the taskbar keeps
  // its buttons while the tip shows and after it went.
  const std::vector<HWND> listed = SettledTaskbarButtons();
  ASSERT_FALSE(listed.empty());
  ASSERT_TRUE(HoverAt(tray->Centre()));
  const DWORD notepadPid = demos_[0].process->Pid();
  EXPECT_TRUE(WaitUntil([&] { return ToolTipText(notepadPid) == kTrayButtonTip; }))
      << "the tool tip over the button reads \"" << WideToUtf8(ToolTipText(notepadPid)) << "\"";
  EXPECT_EQ(SettledTaskbarButtons(), listed) << "while the tip shows";

  // A click on the button hides notepad behind an icon of the notification area; a click on
  // the icon brings it back with its buttons, and the taskbar has its buttons as before.
  const int iconsBefore = IconSlots();
  EXPECT_TRUE(ClickFor(tray->Centre(), [&] { return !::IsWindowVisible(notepad); })) << "notepad stays visible";
  EXPECT_TRUE(WaitUntil([&] { return IconSlots() == iconsBefore + 1; })) << IconSlots() << " icon slots";
  EXPECT_TRUE(ClickFor(IconSlotCentre(iconsBefore), [&] { return ::IsWindowVisible(notepad) != FALSE; }))
      << "notepad stays hidden";
  EXPECT_TRUE(WaitUntil([&] { return IconSlots() == iconsBefore; })) << IconSlots() << " icon slots";
  ::SetForegroundWindow(notepad);
  EXPECT_TRUE(WaitUntil([&] { return GlyphOf(ButtonStrip(notepad), kTrayGlyphPixels).has_value(); }))
      << "notepad came back without its buttons";
  EXPECT_EQ(SettledTaskbarButtons(), listed) << "after the tip and the tray";

  // Side by side: the icon appears under wordpad's minimize button, and Wine shows the window of
  // the program raised last above a window of another program kept on top (README, platform
  // notes), so over notepad the icon would be there for clicks and hidden on the screen.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ::SetWindowPos(notepad, nullptr, work.left, work.top, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(wordpad, nullptr, work.left + 320, work.top + 220, work.right - work.left - 330,
                 work.bottom - work.top - 230, SWP_NOZORDER | SWP_NOACTIVATE);

  // WordPad minimized goes to an icon at the screen edge; a click on it brings the window back as
  // the program comes back from a plain minimize. (Wine's wordpad leaves a blank band below its
  // ruler after any return from the minimized state, also without the system: the picture to
  // compare with is the one after such a return.)
  ::SetForegroundWindow(wordpad);
  ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == wordpad; }));
  ::ShowWindow(wordpad, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(wordpad) != FALSE; }));
  ::ShowWindow(wordpad, SW_RESTORE);
  ::SetForegroundWindow(wordpad);
  ASSERT_TRUE(WaitUntil([&] { return !::IsIconic(wordpad) && ::GetForegroundWindow() == wordpad; }));
  const std::string wordpadBefore = ChildLayout(wordpad);
  POINT minimize{-1, -1};
  ASSERT_TRUE(WaitUntil([&] {
    minimize = MinimizeButton(wordpad);
    return minimize.x >= 0 && ::GetAncestor(::WindowFromPoint(minimize), GA_ROOT) == wordpad;
  }));
  EXPECT_TRUE(ClickFor(minimize, [&] { return !::IsWindowVisible(wordpad); })) << "wordpad stays visible";
  const DWORD wordpadPid = demos_[1].process->Pid();
  HWND edge = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (edge = WindowOf(wordpadPid, kEdgeIconClassName)) != nullptr; }))
      << "no edge icon";
  const auto edgeRect = [&] {
    RECT rect{};
    ::GetWindowRect(edge, &rect);
    return rect;
  };
  const auto middle = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  // Drawn where it is: no colour covers more than 60% of its square (the button's face, its frame
  // and the window's icon); an icon not drawn shows the plain desktop below it or an empty
  // surface of one colour.
  const auto drawn = [&] {
    const std::optional<std::vector<DWORD>> face = testing::SettledScreen(edgeRect());
    if (!face || face->empty()) return false;
    std::map<DWORD, std::size_t> counts;
    std::size_t most = 0;
    for (DWORD p : *face) most = std::max(most, ++counts[p]);
    return most * 10 <= face->size() * 6;
  };
  EXPECT_TRUE(WaitUntil(drawn)) << "the icon at " << edgeRect().left << "," << edgeRect().top << " is not drawn";
  KeepScreenshot("edge_icon");

  // Pressed, moved in one fast step to 5 pixels short of the screen's right edge and released:
  // the icon goes along, stays there and snaps to the edge.
  const auto input = [](POINT at, DWORD flags) {
    INPUT one{};
    one.type = INPUT_MOUSE;
    one.mi.dx = static_cast<LONG>((static_cast<long long>(at.x) * 65536 + ::GetSystemMetrics(SM_CXSCREEN) - 1) /
                                  ::GetSystemMetrics(SM_CXSCREEN));
    one.mi.dy = static_cast<LONG>((static_cast<long long>(at.y) * 65536 + ::GetSystemMetrics(SM_CYSCREEN) - 1) /
                                  ::GetSystemMetrics(SM_CYSCREEN));
    one.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &one, sizeof(INPUT));
  };
  const DWORD iconThread = ::GetWindowThreadProcessId(edge, nullptr);
  const auto dragBy = [&](POINT offset) {
    const POINT grip = middle(edgeRect());
    const POINT to{grip.x + offset.x, grip.y + offset.y};
    EXPECT_TRUE(HoverAt(grip));
    input(grip, MOUSEEVENTF_LEFTDOWN);
    // The press has reached the icon once its thread holds the mouse for it.
    EXPECT_TRUE(WaitUntil([&] {
      GUITHREADINFO info{sizeof(GUITHREADINFO)};
      return ::GetGUIThreadInfo(iconThread, &info) && info.hwndCapture == edge;
    })) << "the press did not reach the icon";
    input(to, 0);
    EXPECT_TRUE(HoverAt(to));
    EXPECT_TRUE(WaitUntil([&] {
      const RECT now = edgeRect();
      return ::PtInRect(&now, to) != FALSE;
    })) << "the icon stays at " << edgeRect().left << "," << edgeRect().top << " after a fast drag to " << to.x << ","
        << to.y;
    input(to, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(HoverAt(POINT{to.x, to.y + 40}));
    const RECT after = edgeRect();
    EXPECT_TRUE(::PtInRect(&after, to)) << "released, the icon went to " << after.left << "," << after.top;
  };
  const int screenRight = ::GetSystemMetrics(SM_CXSCREEN);
  const RECT start = edgeRect();
  dragBy(POINT{screenRight - 5 - start.right, middle(work).y - middle(start).y});
  EXPECT_TRUE(WaitUntil([&] { return edgeRect().right == screenRight; }))
      << "dropped 5 pixels short of the edge, the icon's right edge is at " << edgeRect().right << ", not "
      << screenRight;
  EXPECT_FALSE(::IsWindowVisible(wordpad)) << "a drag brought wordpad back";
  EXPECT_TRUE(WaitUntil(drawn)) << "the icon is not drawn after the drag";

  // A click on it brings wordpad back.
  EXPECT_TRUE(ClickFor(middle(edgeRect()), [&] { return ::IsWindowVisible(wordpad) != FALSE; }))
      << "wordpad stays hidden";
  std::string wordpadAfter;
  EXPECT_TRUE(WaitUntil([&] { return (wordpadAfter = ChildLayout(wordpad)) == wordpadBefore; }))
      << "wordpad's layout after the edge icon: " << wordpadAfter << "\nafter a plain return: " << wordpadBefore;

  // UNLOAD, then a new center: the rules come back to the running programs, and with them
  // notepad's buttons (also without a frame redraw).
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center_->WaitExit(30000), 0u) << "the center did not end";
  for (DemoProgram& program : demos_)
    ASSERT_EQ(program.process->WaitExit(0), STILL_ACTIVE) << "a program ended at UNLOAD";
  // The programs let go of the ended center's service block as they drop their work; under
  // Wine a new center does not take over a block that is still held (docs/demo.md), so it
  // starts once the block is gone, as a user's later start would.
  EXPECT_TRUE(WaitUntil([] {
    win::Handle block(::OpenFileMappingW(FILE_MAP_READ, FALSE, kServiceMappingName));
    return !block;
  })) << "the programs keep the ended center's service block";
  ASSERT_TRUE(StartCenter()) << "the center did not start again";
  // The user turns to notepad: a program that handles no message does not look for the new
  // center.
  ::SetForegroundWindow(notepad);
  EXPECT_EQ(ruleOf(programs[0]), programs[0].rule);
  EXPECT_TRUE(WaitUntil([&] {
    strip = ButtonStrip(notepad);
    return GlyphOf(strip, kTrayGlyphPixels) && GlyphOf(strip, kSettingsGlyphPixels);
  })) << "notepad's buttons did not come back after the restart";

  // Every process ends: the programs at their close, the center at UNLOAD.
  for (DemoProgram& program : demos_) {
    ::PostMessageW(program.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.process->WaitExit(10000), 0u) << "a program did not end";
  }
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center_->WaitExit(30000), 0u) << "the center did not end";
  EXPECT_TRUE(WaitUntil([&] { return ProcessesFrom(program_).empty(); }));
}

// ---- the rule log in the center's process -----------------------------------------------------

constexpr wchar_t kLogConsoleKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\LogConsoleWindow";
constexpr wchar_t kLogWindowClass[] = L"ConsoleWindow";

// The texts and rows of another process's list view, through memory of that process (the
// messages carry pointers that only the list's own process can follow).
class RemoteListView {
 public:
  explicit RemoteListView(HWND list) : list_(list) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(list, &pid);
    process_.reset(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (process_) memory_ = ::VirtualAllocEx(process_.get(), nullptr, kBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  RemoteListView(const RemoteListView&) = delete;
  RemoteListView& operator=(const RemoteListView&) = delete;
  ~RemoteListView() {
    if (memory_) ::VirtualFreeEx(process_.get(), memory_, 0, MEM_RELEASE);
  }
  bool Valid() const { return memory_ != nullptr; }
  int Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT, 0, 0)); }
  std::wstring Text(int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.cchTextMax = kTextChars;
    item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(memory_) + sizeof(LVITEMW));
    if (!Put(item)) return L"<unreadable>";
    Send(LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(memory_));
    wchar_t text[kTextChars + 1] = {};
    if (!::ReadProcessMemory(process_.get(), static_cast<char*>(memory_) + sizeof(LVITEMW), text,
                             kTextChars * sizeof(wchar_t), nullptr))
      return L"<unreadable>";
    return text;
  }
  // The row's rectangle in screen coordinates.
  RECT RowRect(int row) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    if (!Put(rect)) return {};
    Send(LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(memory_));
    ::ReadProcessMemory(process_.get(), memory_, &rect, sizeof rect, nullptr);
    ::MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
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
  template <class T>
  bool Put(const T& value) {
    return memory_ && ::WriteProcessMemory(process_.get(), memory_, &value, sizeof value, nullptr);
  }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(list_, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
    return static_cast<LRESULT>(result);
  }

  HWND list_;
  win::Handle process_;
  void* memory_ = nullptr;
};

HWND LogWindow() {
  const HWND window = ::FindWindowW(kLogWindowClass, nullptr);
  return window && ::IsWindowVisible(window) ? window : nullptr;
}

HWND LogChild(const wchar_t* className) { return ::FindWindowExW(LogWindow(), nullptr, className, nullptr); }

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

// The open menu's window on this desktop; null when none is shown.
HWND MenuWindow() {
  const HWND menu = ::FindWindowW(L"#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

void TypeKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys)
    for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A window as the failure messages name it: handle, class, caption and process.
std::string WindowName(HWND window) {
  if (!window) return "none";
  wchar_t cls[128] = {}, text[128] = {};
  ::GetClassNameW(window, cls, 128);
  ::InternalGetWindowText(window, text, 128);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  char head[48];
  std::snprintf(head, sizeof head, "%p ", static_cast<void*>(window));
  return head + WideToUtf8(cls) + " \"" + WideToUtf8(text) + "\" of process " + std::to_string(pid);
}

// Where keyboard input goes now: the foreground thread's active, focus and menu-owner windows
// and whether that thread is in a menu.
std::string KeyboardTarget() {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(0, &info)) return "no foreground thread (error " + std::to_string(::GetLastError()) + ")";
  return "foreground " + WindowName(::GetForegroundWindow()) + ", active " + WindowName(info.hwndActive) + ", focus " +
         WindowName(info.hwndFocus) + ", menu owner " + WindowName(info.hwndMenuOwner) +
         ((info.flags & GUI_INMENUMODE) ? ", in menu mode" : ", not in menu mode") +
         ((info.flags & GUI_POPUPMENUMODE) ? " (popup)" : "");
}

BOOL CALLBACK AddMenuPlace(HWND window, LPARAM param) {
  wchar_t cls[16] = {};
  ::GetClassNameW(window, cls, 16);
  if (std::wstring_view(cls) != L"#32768" || !::IsWindowVisible(window)) return TRUE;
  RECT r{};
  ::GetWindowRect(window, &r);
  *reinterpret_cast<std::string*>(param) += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
                                            std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  return TRUE;
}

BOOL CALLBACK CountMenu(HWND window, LPARAM param) {
  wchar_t cls[16] = {};
  ::GetClassNameW(window, cls, 16);
  if (std::wstring_view(cls) == L"#32768" && ::IsWindowVisible(window)) ++*reinterpret_cast<int*>(param);
  return TRUE;
}

// The shown menu windows (a sub-menu has a window of its own).
int MenuCount() {
  int count = 0;
  ::EnumWindows(&CountMenu, reinterpret_cast<LPARAM>(&count));
  return count;
}

// The shown menu windows' places, the topmost first, and the cursor's place: a menu selects the
// item under the cursor when the pointer moves, so the keys' effect depends on both.
std::string MenuPlaces() {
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
KeyChoice ChooseByKeys(const std::function<void()>& open, std::initializer_list<WORD> keys,
                       const std::function<bool()>& effect) {
  KeyChoice choice;
  for (int attempt = 0; attempt < 3; ++attempt) {
    choice.seen += "\n  attempt " + std::to_string(attempt + 1) + ": ";
    open();
    if (!WaitUntil([] { return MenuWindow() != nullptr; }, 10s)) {
      choice.seen += "no menu window showed; " + KeyboardTarget();
      continue;
    }
    choice.seen += MenuPlaces() + "; before the keys " + KeyboardTarget();
    TypeKeys(keys);
    choice.done = WaitUntil(effect, 10s);
    if (choice.done) return choice;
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

std::string RegistryText(const wchar_t* name) {
  wchar_t text[256] = {};
  DWORD size = sizeof text;
  if (::RegGetValueW(HKEY_CURRENT_USER, kLogConsoleKey, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
    return "<none>";
  return WideToUtf8(text);
}

std::string RegistryNumber(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, kLogConsoleKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return RegistryText(name);
  return std::to_string(value);
}

// The rule log of the real center with rule events from hooked windows: a log of 1000 events
// read from "EventLog.ini", the log window opened from the notification-area menu at a
// position off every screen, the 1001st event (a hooked demo window) dropping the oldest row,
// the check box switching logging off and on, "Modify rule" on a default-rule event starting
// the configuration program (a recording stand-in) with an empty window record, hide and show
// keeping the window's place and columns, and the events saved and read back by a new center.
TEST_F(DemoEndToEnd, TheRuleLogRecordsHookedWindowsInItsWindow) {
  std::vector<demo::RegistryValue> logValues;
  for (const wchar_t* name : {L"Enabled", L"window_position", L"column_widths", L"columns_enabled"})
    logValues.push_back({HKEY_CURRENT_USER, kLogConsoleKey, name});
  std::vector<std::string> savedLog;
  for (const auto& value : logValues) savedLog.push_back(ReadRaw(value));
  struct RestoreLog {
    const std::vector<demo::RegistryValue>& values;
    const std::vector<std::string>& raw;
    ~RestoreLog() {
      for (std::size_t i = 0; i < values.size(); ++i) WriteRaw(values[i], raw[i]);
    }
  } restore{logValues, savedLog};
  const DWORD on = 1;
  WriteRaw(logValues[0], std::to_string(REG_DWORD) + ":" + std::string(reinterpret_cast<const char*>(&on), 4));
  const std::wstring offScreen = L"-5000,-5000,-4400,-4600";
  WriteRaw(logValues[1], std::to_string(REG_SZ) + ":" +
                             std::string(reinterpret_cast<const char*>(offScreen.c_str()), (offScreen.size() + 1) * 2));
  for (std::size_t i = 2; i < logValues.size(); ++i) WriteRaw(logValues[i], {});

  // 1000 events of an earlier run.
  {
    std::vector<center::TEvent> old;
    for (int i = 0; i < 1000; ++i) {
      center::TEvent event;
      event.Time = 46000.0 + i / 86400.0;
      event.RuleKind = center::kLogRuleSpecific;
      event.Caption = "old " + std::to_string(i);
      event.WindowClass = "OldClass";
      event.FileName = "C:\\old.exe";
      event.RuleName = "Old rule";
      old.push_back(event);
    }
    std::ofstream(std::filesystem::path(config_ + L"EventLog.ini"), std::ios::binary) << center::FormatEventFile(old);
  }
  // The configuration program the center starts: a stand-in that records its context.
  const std::wstring bin = CADRELLE_BITS == 64 ? bin64_ : bin32_;
  ASSERT_TRUE(::CopyFileW((bin + L"center_requester.exe").c_str(), (program_ + L"CadrelleConfig.exe").c_str(), FALSE));
  win::Handle configStarted(::CreateEventW(nullptr, FALSE, FALSE, L"Local\\CadrelleTestConfigStarted"));

  const auto handler = [] { return ::FindWindowW(L"Tarnwell_ControlCenterHandlerWindow", L"Cadrelle"); };
  const auto openTrayMenu = [&] {
    ::PostMessageW(handler(), 33769, 0, WM_RBUTTONDOWN);
    ::PostMessageW(handler(), 33769, 0, WM_RBUTTONUP);
  };
  // "Show log window" is the second item of the notification-area menu: the first is the
  // sub-menu "Info", where Return opens the sub-menu and chooses nothing.
  const auto showLogWindow = [&] {
    return ChooseByKeys(openTrayMenu, {VK_DOWN, VK_DOWN, VK_RETURN}, [] { return LogWindow() != nullptr; });
  };
  const auto noLogWindow = [](const KeyChoice& choice) {
    return "the log window did not open from the notification-area menu:" + choice.seen;
  };
  const auto startWindow = [&](const std::wstring& caption) -> HWND {
    DemoProgram program;
    program.process = Start(bin64_ + demo::kDemoWindowProgram, QuoteArgument(caption));
    if (!program.process) return nullptr;
    const auto line = program.process->WaitFor("window ", 30000);
    if (!line) return nullptr;
    program.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line->substr(7), nullptr, 16)));
    demos_.push_back(std::move(program));
    return demos_.back().window;
  };
  // The center has handled the window's rule event (its registry names the rule then).
  const auto ruleHandled = [&](HWND window) {
    return WaitUntil([&] {
      const auto item = WindowItemParams(window);
      return item && item->count("window_rule_name");
    });
  };

  ASSERT_TRUE(StartCenter()) << "the center did not report running";
  KeyChoice shownLog = showLogWindow();
  ASSERT_TRUE(shownLog) << noLogWindow(shownLog);
  RECT rect{};
  ::GetWindowRect(LogWindow(), &rect);
  EXPECT_GE(rect.left, ::GetSystemMetrics(SM_XVIRTUALSCREEN)) << "the stored position lies off every screen";
  EXPECT_GE(rect.top, ::GetSystemMetrics(SM_YVIRTUALSCREEN));
  EXPECT_EQ(rect.right - rect.left, 600);
  EXPECT_EQ(TextOf(LogWindow()), L"Cadrelle Log (logging on)");
  RemoteListView list(LogChild(L"SysListView32"));
  ASSERT_TRUE(list.Valid());
  EXPECT_EQ(list.Columns(), 6);

  // The 1001st event: a hooked demo window. The rows stay 1000, the newest at the top, and the
  // oldest rows went from the bottom (one for each event logged since the start).
  const HWND demoWindow = startWindow(demo::kDemoCaption);
  ASSERT_TRUE(demoWindow);
  std::wstring bottom, expectedBottom, rule;
  EXPECT_TRUE(WaitUntil([&] {
    int fresh = 0;
    bool seen = false;
    while (fresh < list.Count()) {
      const std::wstring caption = list.Text(fresh, 4);
      if (caption.rfind(L"old ", 0) == 0) break;
      if (caption == demo::kDemoCaption) {
        seen = true;
        rule = list.Text(fresh, 2);
      }
      ++fresh;
    }
    bottom = list.Text(999, 4);
    expectedBottom = L"old " + std::to_wstring(fresh);
    return seen && list.Count() == 1000 && bottom == expectedBottom;
  })) << "rows " << list.Count() << ", bottom \"" << WideToUtf8(bottom) << "\", wanted \"" << WideToUtf8(expectedBottom)
      << "\"";
  EXPECT_EQ(rule, L"Cadrelle demo");

  // The check box: off writes "Enabled" and the caption; a window then is not logged.
  const HWND box = LogChild(L"Button");
  ASSERT_TRUE(box);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(LogWindow()) == L"Cadrelle Log (logging off)"; })) << WideToUtf8(TextOf(LogWindow()));
  EXPECT_EQ(RegistryNumber(L"Enabled"), "0");
  const HWND quiet = startWindow(L"Cadrelle quiet window");
  ASSERT_TRUE(quiet);
  ASSERT_TRUE(ruleHandled(quiet));
  ::SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(LogWindow()) == L"Cadrelle Log (logging on)"; }));
  EXPECT_NE(RegistryNumber(L"Enabled"), "0");

  // A window of the default rule, then "Modify rule" on its row: the configuration program
  // starts with the context of an empty window record.
  const HWND other = startWindow(L"Cadrelle other window");
  ASSERT_TRUE(other);
  int row = -1;
  EXPECT_TRUE(WaitUntil([&] {
    for (int i = 0; i < 40 && i < list.Count(); ++i)
      if (list.Text(i, 4) == L"Cadrelle other window") row = i;
    return row >= 0;
  }));
  ASSERT_GE(row, 0);
  for (int i = 0; i < 60 && i < list.Count(); ++i)
    EXPECT_NE(list.Text(i, 4), L"Cadrelle quiet window") << "logged while logging was off";
  EXPECT_EQ(list.Text(row, 2), L"Default rule");
  const RECT rowRect = list.RowRect(row);
  const POINT at{rowRect.left + 200, (rowRect.top + rowRect.bottom) / 2};
  const HWND listWindow = LogChild(L"SysListView32");
  // The user's right click activates the log window first; the menu has no owner window.
  const auto rightClickRow = [&] {
    ::SetForegroundWindow(LogWindow());
    WaitUntil([] { return ::GetForegroundWindow() == LogWindow(); }, 5s);
    ::PostMessageW(LogWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(listWindow), MAKELPARAM(at.x, at.y));
  };
  const KeyChoice modified = ChooseByKeys(rightClickRow, {VK_UP, VK_UP, VK_UP, VK_UP, VK_RETURN},
                                          [&] { return ::WaitForSingleObject(configStarted.get(), 0) == WAIT_OBJECT_0; });
  EXPECT_TRUE(modified) << "the configuration program did not start:" << modified.seen;
  const std::string emptyRecord = PackWindowInfo(TWindowInfo{});
  const std::string context =
      PackValues({std::int32_t{0x08000002}, emptyRecord, "\\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined-"});
  std::string hex;
  for (unsigned char c : context) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  EXPECT_EQ(ReadFile(program_ + L"config_started.txt"),
            "args -ui_context \\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined-\nfirst reply " + hex +
                "\nsecond reply -\n");

  // Hide and show: the place and the columns stay. (The demo windows go first: the
  // notification-area menu takes the keyboard only while no other program is in front.)
  for (DemoProgram& program : demos_) {
    ::PostMessageW(program.window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.process->WaitExit(10000), 0u);
  }
  ::SetWindowPos(LogWindow(), nullptr, 30, 40, 600, 380, SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(LogWindow(), &rect);
  ::PostMessageW(LogWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([] { return ::FindWindowW(kLogWindowClass, nullptr) == nullptr; }));
  EXPECT_EQ(RegistryText(L"window_position"), std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                                                   std::to_string(rect.right) + "," + std::to_string(rect.bottom));
  EXPECT_EQ(RegistryText(L"columns_enabled"), "1,1,1,1,1,1,0,0,0");
  shownLog = showLogWindow();
  ASSERT_TRUE(shownLog) << noLogWindow(shownLog);
  RECT again{};
  ::GetWindowRect(LogWindow(), &again);
  EXPECT_TRUE(::EqualRect(&rect, &again)) << again.left << "," << again.top << "," << again.right << "," << again.bottom;
  RemoteListView shown(LogChild(L"SysListView32"));
  EXPECT_EQ(shown.Columns(), 6) << "log window " << LogWindow() << ", list " << LogChild(L"SysListView32") << ", "
                                << shown.Valid();

  // Saved after the burst (10 s after its first event), and a new center reads it back.
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(config_ + L"EventLog.ini").find("Cadrelle other window") != std::string::npos; }))
      << "the log was not saved";
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center_->WaitExit(30000), 0u);
  const std::vector<center::TEvent> saved = center::ParseEventFile(ReadFile(config_ + L"EventLog.ini"));
  EXPECT_EQ(saved.size(), 1000u);
  ASSERT_TRUE(StartCenter());
  shownLog = showLogWindow();
  ASSERT_TRUE(shownLog) << noLogWindow(shownLog);
  RemoteListView loaded(LogChild(L"SysListView32"));
  EXPECT_EQ(loaded.Count(), 1000);
  // The saved events, newest first, below whatever the hooked programs reported since.
  ASSERT_GE(saved.size(), 5u);
  bool found = false;
  for (int top = 0; top < 40 && !found; ++top) {
    found = true;
    for (int i = 0; i < 5 && found; ++i)
      found = WideToAnsi(loaded.Text(top + i, 4)) == saved[saved.size() - 1 - i].Caption;
  }
  EXPECT_TRUE(found) << "the saved events are not the rows read back";
}


// An older installation's configuration: the demo rule document and an options document as
// version 6.0 wrote them. The center upgrades both when it loads them: the option of where the
// hook library loads from moves into the registry, and the demo window still gets its rule.
// A registry value put back as it was when the scope ends.
struct ScopedRegistryValue {
  demo::RegistryValue value;
  std::string saved;
  explicit ScopedRegistryValue(demo::RegistryValue v) : value(std::move(v)), saved(ReadRaw(value)) {}
  ~ScopedRegistryValue() { WriteRaw(value, saved); }
};

TEST_F(DemoEndToEnd, TheConfigurationProgramEditsTheRuleAndTheCenterActsOnIt) {
  // The program finds the configuration folder in the registry only (the center's "C" verb
  // is the center's own), as `make run` writes it.
  ScopedRegistryValue location({HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation"});
  std::wstring folder = config_;
  folder.pop_back();
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"ConfigFilesLocation", folder));
  ASSERT_TRUE(StartCenter()) << "the center did not report running";
  ASSERT_TRUE(WaitUntil([] { return Taskbar() != nullptr; })) << "no taskbar on the virtual desktop";
  StartDemoProgram();
  ASSERT_FALSE(HasFailure());
  const DemoProgram& demo = demos_.front();
  const std::wstring config = program_ + demo::kConfigProgram;
  const std::string rulesBefore = ReadFile(config_ + L"WindowRules.ini");
  // The caption of a rule's window that the center asked for (resources/iniresource/default.lng).
  constexpr wchar_t kRuleWindowCaption[] = L"Window rule";

  // The settings button of the rule shows its menu; its first item, "Modify rule", asks the
  // center, which starts the program (or wakes the one that runs) at the rule's window.
  const auto openRuleWindow = [&]() -> HWND {
    ::SetForegroundWindow(demo.window);
    std::optional<Glyph> gear;
    if (!WaitUntil([&] { return (gear = GlyphOf(ButtonStrip(demo.window), kSettingsGlyphPixels)).has_value(); }))
      return nullptr;
    HWND menu = nullptr;
    const auto menuShown = [&] {
      menu = ::FindWindowW(L"#32768", nullptr);
      return menu && ::IsWindowVisible(menu);
    };
    if (!ClickFor(gear->Centre(), menuShown)) return nullptr;
    RECT items{};
    ::GetWindowRect(menu, &items);
    HWND window = nullptr;
    ClickFor(POINT{items.left + 30, items.top + 10}, [&] {
      const std::vector<DWORD> programs = ProcessIdsOf(config);
      window = programs.size() == 1 ? ShownWindowOf(programs.front(), kRuleWindowCaption) : nullptr;
      return window != nullptr;
    });
    return window;
  };
  // The check box of the tray minimize, switched by a click, and OK.
  const std::wstring trayBox = L"The minimize button minimizes to the notification area (&tray)";
  const auto switchTrayAndApply = [&](HWND window, bool on) {
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = ShownChild(window, L"Button", trayBox)) != nullptr; }))
        << "no tray check box in the rule's window";
    // The window shows before its controls got the rule's values.
    ASSERT_TRUE(WaitUntil([&] { return Checked(box) == !on; })) << "the check box does not show the rule's value";
    RECT place{};
    ::GetWindowRect(window, &place);
    testing::SettledScreen(place);
    KeepScreenshot(on ? "rule_window_off" : "rule_window_on");
    ASSERT_TRUE(ClickFor(Middle(box), [&] { return Checked(box) == on; })) << "the check box did not switch";
    HWND ok = ShownChild(window, L"Button", L"OK");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ClickFor(Middle(ok), [&] { return !::IsWindow(window) || !::IsWindowVisible(window); }))
        << "OK left the window open";
  };
  // What the minimize button does now: hide the window behind an icon, or minimize it.
  const auto minimizeGoesToTray = [&]() -> std::optional<bool> {
    ::SetForegroundWindow(demo.window);
    POINT button{-1, -1};
    if (!WaitUntil([&] {
          button = MinimizeButton(demo.window);
          return button.x >= 0 && ::GetAncestor(::WindowFromPoint(button), GA_ROOT) == demo.window;
        }))
      return std::nullopt;
    if (!ClickFor(button, [&] { return !::IsWindowVisible(demo.window) || ::IsIconic(demo.window); })) return std::nullopt;
    const bool tray = !::IsWindowVisible(demo.window);
    if (tray) {
      testing::ColourFound icon;
      if (!WaitUntil([&] { return OneIconOf(icon = testing::FindColour(TaskbarRect(), testwindow::kIconFill)); }))
        return std::nullopt;
      ClickFor(icon.Centre(), [&] { return ::IsWindowVisible(demo.window) != FALSE; });
    } else {
      ::ShowWindow(demo.window, SW_RESTORE);
    }
    return tray;
  };

  const auto applied = [&](const std::string& before) {
    return WaitUntil([&] { return ReadFile(config_ + L"WindowRules.ini") != before; });
  };
  // The center publishes the saved rule anew and the window takes it: what the minimize button
  // does follows.
  const auto minimizeTurns = [&](bool toTray) {
    std::optional<bool> tray;
    return WaitUntil([&] {
      tray = minimizeGoesToTray();
      return tray.has_value() && *tray == toTray;
    });
  };

  // The notification area's menu: "Configure..." (its last item) starts the program at its
  // main window; Cancel closes the unchanged window, and the program ends with it.
  const auto handler = [] { return ::FindWindowW(L"Tarnwell_ControlCenterHandlerWindow", L"Cadrelle"); };
  const auto openTrayMenu = [&] {
    ::PostMessageW(handler(), 33769, 0, WM_RBUTTONDOWN);
    ::PostMessageW(handler(), 33769, 0, WM_RBUTTONUP);
  };
  HWND mainWindow = nullptr;
  const KeyChoice configure = ChooseByKeys(openTrayMenu, {VK_UP, VK_RETURN}, [&] {
    const std::vector<DWORD> programs = ProcessIdsOf(config);
    mainWindow = programs.size() == 1 ? ShownWindowOf(programs.front(), L"Cadrelle Configuration") : nullptr;
    return mainWindow != nullptr;
  });
  ASSERT_TRUE(configure) << "\"Configure...\" did not open the main window:" << configure.seen;
  HWND cancel = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (cancel = ShownChild(mainWindow, L"Button", L"Cancel")) != nullptr; }));
  RECT place{};
  ::GetWindowRect(mainWindow, &place);
  testing::SettledScreen(place);
  KeepScreenshot("main_window");
  ASSERT_TRUE(ClickFor(Middle(cancel), [&] { return !::IsWindow(mainWindow); })) << "Cancel left the main window open";
  ASSERT_TRUE(WaitUntil([&] { return ProcessIdsOf(config).empty(); })) << "the program stays after its last window";

  // Off: saved, and the minimize button minimizes the window as the system does.
  HWND window = openRuleWindow();
  ASSERT_TRUE(window) << "the rule's window did not open";
  switchTrayAndApply(window, false);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(applied(rulesBefore)) << "WindowRules.ini did not change";
  EXPECT_TRUE(minimizeTurns(false)) << "the minimize button still hides the window behind an icon";
  // The program ended with its last window; the button starts it again, once.
  EXPECT_TRUE(WaitUntil([&] { return ProcessIdsOf(config).empty(); })) << "the program stays after its last window";
  const std::string rulesOff = ReadFile(config_ + L"WindowRules.ini");
  window = openRuleWindow();
  ASSERT_TRUE(window) << "the rule's window did not open again";
  switchTrayAndApply(window, true);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(applied(rulesOff)) << "WindowRules.ini did not change back";
  EXPECT_TRUE(minimizeTurns(true)) << "the minimize button no longer hides the window behind an icon";

  // The caption criterion typed to no longer match: once published, the window falls to the
  // default rule, whose minimize stays the system's.
  ASSERT_TRUE(WaitUntil([&] { return ProcessIdsOf(config).empty(); })) << "the program stays after its last window";
  const std::string rulesOn = ReadFile(config_ + L"WindowRules.ini");
  window = openRuleWindow();
  ASSERT_TRUE(window) << "the rule's window did not open a third time";
  HWND caption = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const HWND box = ShownChild(window, L"Button", L"Window ca&ption");
    caption = box ? EditBeside(window, box) : nullptr;
    return caption && ControlText(caption) == L"Cadrelle demo";
  })) << "no caption criterion in the rule's window";
  const auto focused = [&] {
    GUITHREADINFO info{sizeof(info)};
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(caption, nullptr), &info) && info.hwndFocus == caption;
  };
  ASSERT_TRUE(ClickFor(Middle(caption), focused)) << "the caption criterion does not take the focus";
  TypeKeys({VK_END, VK_SPACE, 'X'});
  ASSERT_TRUE(WaitUntil([&] { return ControlText(caption) == L"Cadrelle demo x"; }))
      << "the caption criterion reads \"" << WideToUtf8(ControlText(caption)) << "\"";
  HWND ok = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (ok = ShownChild(window, L"Button", L"OK")) != nullptr; }));
  ASSERT_TRUE(ClickFor(Middle(ok), [&] { return !::IsWindow(window) || !::IsWindowVisible(window); }))
      << "OK left the window open";
  ASSERT_TRUE(applied(rulesOn)) << "WindowRules.ini did not change";
  std::optional<Params> item;
  EXPECT_TRUE(WaitUntil([&] {
    item = WindowItemParams(demo.window);
    return item && (*item)["window_rule_name"] == "DefaultWindowRule";
  })) << "the demo window keeps its rule: " << Describe(item);
  EXPECT_TRUE(minimizeTurns(false)) << "the default rule hides the window behind an icon";

  // Each OK saved once, from one program at a time.
  const std::string events = ReadFile(config_ + L"ConfigEvents.log");
  std::size_t saves = 0;
  for (std::size_t at = events.find("TCBApp;App;AppSave"); at != std::string::npos; at = events.find("TCBApp;App;AppSave", at + 1))
    ++saves;
  EXPECT_EQ(saves, 3u) << events;
}

TEST_F(DemoEndToEnd, AnOlderConfigurationIsUpgradedWhenTheCenterLoadsIt) {
  const std::wstring centerKey = center::CenterSettingsKey();
  constexpr wchar_t kForceProgramFolder[] = L"force_ea_in_program_folder";
  const demo::RegistryValue forceValue{HKEY_CURRENT_USER, centerKey, kForceProgramFolder};
  const std::string savedForce = ReadRaw(forceValue);
  RegistryDeleteValue(HKEY_CURRENT_USER, centerKey, kForceProgramFolder);
  struct Restore {
    const demo::RegistryValue& value;
    const std::string& raw;
    ~Restore() { WriteRaw(value, raw); }
  } restore{forceValue, savedForce};

  std::string rules = ReadFile(config_ + L"WindowRules.ini");
  const std::size_t root = rules.find("<BL>");
  ASSERT_NE(root, std::string::npos);
  rules.replace(root, 4, "<BL version=\"6.0\">");
  std::ofstream(WideToUtf8(config_ + L"WindowRules.ini"), std::ios::binary | std::ios::trunc) << rules;
  std::ofstream(WideToUtf8(config_ + L"options.ini"), std::ios::binary | std::ios::trunc)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Options version=\"6.0\"><content>"
         "<Options name=\"General\" force_ea_in_program_folder=\"-1\"/></content></Options>\n";

  ASSERT_TRUE(StartCenter()) << "the center did not report running";
  bool force = false;
  EXPECT_TRUE(RegistryReadBool(HKEY_CURRENT_USER, centerKey, kForceProgramFolder, force))
      << "the upgrade did not write " << WideToUtf8(kForceProgramFolder);
  EXPECT_TRUE(force);

  StartDemoProgram();
}

}  // namespace
}  // namespace cadrelle

// The whole program runs on the demo's virtual desktop (with a taskbar): a process joins a
// desktop before it makes its first window, and SendInput reaches the desktop of the thread.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!cadrelle::demo::JoinTestDesktop(cadrelle::kDesktop, cadrelle::kDesktopSize)) return 1;
  cadrelle::StartWatchdog();
  const int result = RUN_ALL_TESTS();
  ::SetEvent(cadrelle::g_finished);
  return result;
}

// Test target of the window extender's tests across processes: a GUI program into which the
// global hooks of the test build extendprobe.dll bring the library. It loads the probe itself
// first (argument 1) with the probe's reports on (CADRELLE_PLUGIN_PROBE), reports "ready
// <main thread id>", then pumps messages on its main thread and runs these commands from
// standard input there (each answers one line; the probe parts' "probe ..." lines come before
// it when the command makes them):
//   window <class> <caption hex> [options] -> "window <handle>": a top-level window whose class
//                                            procedure counts the messages it receives; options:
//                                            "hidden", "nominbox" (no minimize box), "owner=<handle>",
//                                            "colour=<rrggbb>" (its icons in that colour),
//                                            "rebuildmenu" (its system menu is emptied and made
//                                            anew whenever it opens, as chrome.exe does),
//                                            "nominmax" (neither minimize nor maximize box),
//                                            "nocaption" (a popup with a system menu and a sizing
//                                            frame), "owncaption" (its client area covers the whole
//                                            window, as for a program drawing its own caption),
//                                            "notheme" (no visual style for it: SetWindowTheme with
//                                            blank names)
// The items of an open system menu are reported once per opening, when the menu is idle for
// the first time, as "menuopen <handle> <items>" (items as for "sysmenu"); every popup menu of
// the main thread, once open, as "popupopen <items>". While a menu of the main thread is open,
// each time it is idle with something changed since it last said so, "menustate <keys> <entry>...":
// the key presses the thread took since the menu loop began and the highlighted entry of each
// open menu, the top one first (-1 where none is). The end of a menu loop of the main thread, once
// the window that owned it has handled WM_EXITMENULOOP, is reported as "menuclosed". (A command
// sent while a menu is open is lost: the menu's loop takes the thread's messages.)
//   sysmenu <handle>                      -> "sysmenu <items>": the window's system menu, items
//                                            separated by "|", each "-", its caption, or
//                                            "[caption]" for a submenu; "(gray)" after a grayed one
//   seen <handle> <message>               -> "seen <n>": calls of the class procedure with it
//   zoomed <handle>                       -> "zoomed <0|1>"
//   icon <handle> <rrggbb>                -> "iconset": new small and large icons of that colour
//   settext <handle> <caption hex>        -> "textset"
//   show <handle>                         -> "shown": ShowWindow SW_SHOW, as the program would
//   state <handle>                        -> "state visible=<0|1> iconic=<0|1>"
//   enable <handle> <0|1>                 -> "enabled"
//   activate <handle>                     -> "activated": SetForegroundWindow
//   send <handle> <message>               -> "sent result=<r> seen=<n> error=<e>": sends the
//                                            message with the thread's last error 0; n calls
//                                            of the class procedure with it, e the last error
//                                            after the call
//   mark <handle>                         -> "mark <0|1>": the non-invasive mark
//   proc <handle>                         -> "proc class|other": whether the window's procedure
//                                            is its class procedure
//   unbox <handle>                        -> "unboxed": drops its minimize and maximize boxes and
//                                            has its frame recomputed
//   style <handle>                        -> "styled": toggles its maximize box; a window of
//                                            class "LaunchUnrealUWindowsClient" then puts its
//                                            class procedure back as its window procedure
//   windows <class> <n>                   -> "windows <n>": n more shown windows of 60 by 40
//                                            pixels, tiled over the screen
//   place <handle> <l> <t> <r> <b>        -> "placed": the window at that rectangle, on top of
//                                            the others, not activated
//   destroy <handle>                      -> "destroyed"
//   scribble <handle> <l> <t> <r> <b>     -> "scribbled": black over that screen rectangle of
//                                            the window, drawn into its window DC with no
//                                            message to the window (what a test then sees
//                                            come back was painted anew)
//   child <parent> <class> <x> <y> <w> <h> -> "child <handle>": a visible child window at that
//                                            place of the parent's client area, whose class
//                                            procedure counts its messages as above; y "w<n>"
//                                            puts its top n pixels below the parent's window top
//   buttons <handle>                      -> "buttons[ <l> <t> <r> <b>]...": the screen rectangles of
//                                            the visible caption buttons of the window's extender
//                                            (its trigger "CaptionButtons"), in agent order
//   icons <handle>                        -> "icons big=<own|other|none> small=<...> ownvalid=<0|1>":
//                                            the window's icons against those the "colour"
//                                            option or the icon verb gave it, and whether those
//                                            are still icons
// A press, release or double click of a mouse button on a window's frame that the main loop
// takes from the queue (before any window procedure sees it) is reported as "ncbutton <message
// hex> <handle> <hit test> <x> <y>" (the screen point the message carries), so a test knows its
// input arrived, and as what and where.
// A window's WM_ENTERSIZEMOVE is reported as "entersizemove <handle>", its WM_EXITSIZEMOVE as "exitsizemove <handle> <l> <t> <r> <b>" with the
// window's rectangle after the move.
//   tree <handle> slack                   -> "tree": the window serves an accessibility tree for
//                                            its client area as Slack's does: eight groupings
//                                            deep, a "Help" button and a "User menu: ..." menu
//                                            button in its title bar's first 14 pixel rows
//   treestats <handle>                    -> "treestats served=<n> located=<m>": how often the tree
//                                            was asked for and its two buttons were located
//   screenreader                          -> "screenreader <0|1>": the system's screen-reader flag
//   keys                                  -> "keys shift=<0|1>": the main thread's state of the key
//                                            (as of the input it has taken from its queue)
//   fence                                 -> "fenced"
//   hold <event name>                     -> "holding", then "held" once the named event is set
//                                            (30 s at most): the main thread takes no message
//                                            meanwhile, as a busy program's, so input waits in
//                                            its queue
//   drain                                 -> "drained": first handles every message waiting in
//                                            the queue, the mouse input sent before included
//   exit (also the end of input)
// Started without arguments (as a program starts itself again), it only sets the event
// "CadrelleExtendTargetStartedAgain" when a test made it, and ends.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/os/product_names.h"
#include "support/tests/helpers/fake_accessible.h"
#include "support/tests/helpers/line_io.h"
#include "support/win/unique_handle.h"

using cadrelle::testing::Emit;
using cadrelle::testing::FromHex;
using cadrelle::testing::HexHandle;
using cadrelle::testing::ParseHandle;
using cadrelle::testing::Split;

namespace {

constexpr UINT kCommand = WM_APP + 77;

DWORD g_mainThread = 0;
// Calls of the class procedure per window and message.
std::map<std::pair<HWND, UINT>, int> g_seen;
// Windows whose system menu is made anew when it opens; windows whose open menu was reported.
std::map<HWND, bool> g_rebuildMenu, g_menuReported;
// Windows whose client area covers the whole window; set while such a window is being made.
std::map<HWND, bool> g_ownCaption;
bool g_makingOwnCaption = false;

std::string MenuText(HMENU menu) {
  std::string text;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    wchar_t caption[128] = {};
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = caption;
    info.cch = 127;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    std::string item;
    if (info.fType & MFT_SEPARATOR) {
      item = "-";
    } else {
      char ansi[256] = {};
      ::WideCharToMultiByte(CP_ACP, 0, caption, -1, ansi, sizeof(ansi), nullptr, nullptr);
      item = ansi;
    }
    if (info.hSubMenu) item = "[" + item + "]";
    // Wine grays the system menu's separators: only items are told apart by it.
    if ((info.fState & MFS_GRAYED) && !(info.fType & MFT_SEPARATOR)) item += "(gray)";
    text += (i ? "|" : "") + item;
  }
  return text;
}

// Key presses the main thread took from its queue since its menu loop began, and the last
// "menustate" line said of it.
int g_menuKeys = 0;
std::string g_menuState;
LRESULT CALLBACK MenuKeyHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN))
    ++g_menuKeys;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Adds a shown menu window's menu to the vector the LPARAM names. A named function, not a
// lambda: the 32-bit tree needs the callback's stdcall convention.
BOOL CALLBACK AddShownMenu(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring_view(name) == L"#32768" && ::IsWindowVisible(window))
    if (const auto menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0)))
      reinterpret_cast<std::vector<HMENU>*>(found)->push_back(menu);
  return TRUE;
}

// The highlighted entry of each open menu of the main thread, the top one first: each further
// one is the submenu of an entry of the one before.
std::string HighlightedEntries() {
  std::vector<HMENU> shown;
  ::EnumThreadWindows(g_mainThread, AddShownMenu, reinterpret_cast<LPARAM>(&shown));
  auto openedFrom = [&](HMENU menu) {
    for (HMENU other : shown)
      for (int i = 0; i < ::GetMenuItemCount(other); ++i)
        if (::GetSubMenu(other, i) == menu) return other;
    return HMENU{};
  };
  HMENU level = nullptr;
  for (HMENU menu : shown)
    if (!openedFrom(menu)) level = menu;
  std::string text;
  while (level) {
    int highlighted = -1;
    HMENU next = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(level); ++i) {
      if (::GetMenuState(level, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) highlighted = i;
      for (HMENU menu : shown)
        if (::GetSubMenu(level, i) == menu) next = menu;
    }
    text += " " + std::to_string(highlighted);
    level = next;
  }
  return text;
}

// Reports the items of a popup menu of the main thread once it is open: the menu's owner (any
// window of the thread, the library's message-only windows too) is told the menu is idle.
HWND g_reportedPopup = nullptr;
LRESULT CALLBACK PopupIdleHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && call && call->message == WM_ENTERMENULOOP) {
    g_menuKeys = 0;
    g_menuState.clear();
  }
  // The menu loop has ended and the window that owned it has heard so: its menus are closed.
  if (code == HC_ACTION && call && call->message == WM_EXITMENULOOP) Emit("menuclosed");
  if (code == HC_ACTION && call && call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU) {
    const std::string state = "menustate " + std::to_string(g_menuKeys) + HighlightedEntries();
    if (state != g_menuState) Emit(g_menuState = state);
    const auto menuWindow = reinterpret_cast<HWND>(call->lParam);
    if (menuWindow && menuWindow != g_reportedPopup) {
      g_reportedPopup = menuWindow;
      const auto menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
      if (menu) Emit("popupopen " + MenuText(menu));
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void RebuildSystemMenu(HMENU menu) {
  while (::GetMenuItemCount(menu) > 0) ::DeleteMenu(menu, 0, MF_BYPOSITION);
  ::AppendMenuW(menu, MF_STRING, SC_RESTORE, L"Restore");
  ::AppendMenuW(menu, MF_STRING, SC_MINIMIZE, L"Minimize");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, MF_STRING, SC_CLOSE, L"Close");
}

// Accessibility trees that windows serve, and how often each was asked for.
struct ServedTree {
  cadrelle::testing::Node tree;
  std::vector<std::unique_ptr<cadrelle::testing::FakeAccessible>> objects;
  std::unique_ptr<cadrelle::testing::FakeAccessible> root;
  int served = 0;
};
std::map<HWND, std::unique_ptr<ServedTree>> g_trees;

int Locates(const cadrelle::testing::Node& node) {
  int n = node.name == L"Help" || node.name.rfind(L"User menu:", 0) == 0 ? node.locates : 0;
  for (const auto& child : node.children) n += Locates(child);
  return n;
}

// Slack's title bar: eight groupings deep under the client, its "Help" button 200 pixels from
// the left, its user menu 250 pixels from the right.
void ServeSlackTree(HWND window) {
  using cadrelle::testing::Node;
  using cadrelle::testing::Object;
  using cadrelle::testing::Simple;
  ::LoadLibraryW(L"oleacc.dll");
  RECT r{}, client{};
  ::GetWindowRect(window, &r);
  ::GetClientRect(window, &client);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const RECT whole{r.left, r.top, r.right - r.left, r.bottom - r.top};
  Node level = Object(L"", ROLE_SYSTEM_GROUPING,
                      {Simple(L"Help", ROLE_SYSTEM_PUSHBUTTON, 0, {r.left + 200, r.top + 2, 30, 12}),
                       Simple(L"User menu: Cadrelle", ROLE_SYSTEM_BUTTONMENU, 0, {r.right - 250, r.top + 2, 50, 12})},
                      0, whole);
  for (int i = 0; i < 7; ++i) level = Object(L"", ROLE_SYSTEM_GROUPING, {level}, 0, whole);
  auto served = std::make_unique<ServedTree>();
  served->tree = Object(L"Slack", ROLE_SYSTEM_CLIENT, {level}, 0,
                        {client.left, client.top, client.right - client.left, client.bottom - client.top});
  served->tree.window = window;
  served->root = std::make_unique<cadrelle::testing::FakeAccessible>(served->tree, nullptr, served->objects);
  served->root->AddRef();
  g_trees[window] = std::move(served);
}

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_seen[{window, message}];
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    const auto tree = g_trees.find(window);
    if (tree != g_trees.end()) {
      ++tree->second->served;
      return cadrelle::testing::ServeAccessibleTree(wParam, tree->second->root.get());
    }
  }
  if (message == WM_NCCALCSIZE && wParam && (g_makingOwnCaption || g_ownCaption[window])) return 0;
  if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == ::GetSystemMenu(window, FALSE)) {
    g_menuReported[window] = false;
    if (g_rebuildMenu[window]) RebuildSystemMenu(reinterpret_cast<HMENU>(wParam));
  } else if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !g_menuReported[window]) {
    g_menuReported[window] = true;
    Emit("menuopen " + HexHandle(window) + " " + MenuText(::GetSystemMenu(window, FALSE)));
  }
  if (message == WM_ENTERSIZEMOVE) {
    Emit("entersizemove " + HexHandle(window));
  } else if (message == WM_EXITSIZEMOVE) {
    // Reported once the move loop has placed the window for the last time.
    ::PostMessageW(window, WM_APP + 78, 0, 0);
  } else if (message == WM_APP + 78) {
    RECT r{};
    ::GetWindowRect(window, &r);
    Emit("exitsizemove " + HexHandle(window) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right) + " " + std::to_string(r.bottom));
  }
  if (message == WM_STYLECHANGED) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    // This program's window loses whatever subclassing it had when its style changes.
    if (std::wstring_view(name) == L"LaunchUnrealUWindowsClient")
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc));
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

std::wstring Wide(const std::string& ansi) {
  std::wstring wide(ansi.size() + 1, L'\0');
  const int n = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                      static_cast<int>(wide.size()));
  wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return wide;
}

// An icon of one colour; the caller destroys it.
HICON SolidIcon(int size, COLORREF colour) {
  HDC screen = ::GetDC(nullptr);
  HBITMAP image = ::CreateCompatibleBitmap(screen, size, size);
  HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, image);
  HBRUSH brush = ::CreateSolidBrush(colour);
  RECT all{0, 0, size, size};
  ::FillRect(dc, &all, brush);
  ::SelectObject(dc, mask);
  ::PatBlt(dc, 0, 0, size, size, BLACKNESS);  // every pixel opaque
  ::SelectObject(dc, old);
  ::DeleteObject(brush);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  ICONINFO info{TRUE, 0, 0, mask, image};
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(image);
  ::DeleteObject(mask);
  return icon;
}

// The icons the program gave each window (small, big).
std::map<HWND, std::pair<HICON, HICON>> g_ownIcons;

void SetIcons(HWND window, const std::string& rrggbb) {
  const auto rgb = std::stoul(rrggbb, nullptr, 16);
  const COLORREF colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  // The window keeps its icons for its life; a test program's few icons are not freed.
  const HICON small = SolidIcon(16, colour);
  const HICON big = SolidIcon(32, colour);
  g_ownIcons[window] = {small, big};
  ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
}

std::string IconState(HWND window) {
  const auto own = g_ownIcons[window];
  const auto describe = [&](WPARAM kind, HICON mine) -> std::string {
    const auto icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, kind, 0));
    return !icon ? "none" : icon == mine ? "own" : "other";
  };
  const auto valid = [](HICON icon) {
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return false;
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    return true;
  };
  return "icons big=" + describe(ICON_BIG, own.second) + " small=" + describe(ICON_SMALL, own.first) +
         " ownvalid=" + (valid(own.first) && valid(own.second) ? "1" : "0");
}

HWND MakeWindow(const std::wstring& className, const std::wstring& caption, const std::vector<std::string>& options) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className.c_str();
  ::RegisterClassW(&wc);  // fails harmlessly for a class made before
  bool show = true;
  bool rebuildMenu = false;
  bool noTheme = false;
  DWORD style = WS_OVERLAPPEDWINDOW;
  HWND owner = nullptr;
  std::string colour;
  for (const std::string& option : options) {
    if (option == "hidden") show = false;
    if (option == "nominbox") style &= ~WS_MINIMIZEBOX;
    if (option.rfind("owner=", 0) == 0) owner = ParseHandle(option.substr(6));
    if (option.rfind("colour=", 0) == 0) colour = option.substr(7);
    if (option == "rebuildmenu") rebuildMenu = true;
    if (option == "nominmax") style &= ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    if (option == "nocaption") style = WS_POPUP | WS_SYSMENU | WS_THICKFRAME;
    if (option == "owncaption") g_makingOwnCaption = true;
    if (option == "notheme") noTheme = true;
  }
  HWND window = ::CreateWindowExW(0, className.c_str(), caption.c_str(), style, 40, 40, 240, 160, owner, nullptr,
                                  wc.hInstance, nullptr);
  if (window && g_makingOwnCaption) g_ownCaption[window] = true;
  g_makingOwnCaption = false;
  if (window && rebuildMenu) g_rebuildMenu[window] = true;
  if (window && !colour.empty()) SetIcons(window, colour);
  if (window && noTheme) {
    // Blank names: no visual-style class matches them (Wine ignores empty ones).
    using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    if (HMODULE uxtheme = ::LoadLibraryW(L"uxtheme.dll"))
      if (const auto set = reinterpret_cast<SetWindowThemeFn>(::GetProcAddress(uxtheme, "SetWindowTheme")))
        set(window, L" ", L" ");
  }
  if (window && show) ::ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

void Run(const std::string& line) {
  const auto words = Split(line);
  if (words.empty()) return;
  const std::string& verb = words[0];
  if (verb == "window" && words.size() >= 3) {
    HWND w = MakeWindow(Wide(words[1]), Wide(FromHex(words[2] == "-" ? "" : words[2])),
                        std::vector<std::string>(words.begin() + 3, words.end()));
    Emit("window " + HexHandle(w));
  } else if (verb == "icon" && words.size() >= 3) {
    SetIcons(ParseHandle(words[1]), words[2]);
    Emit("iconset");
  } else if (verb == "settext" && words.size() >= 3) {
    ::SetWindowTextW(ParseHandle(words[1]), Wide(FromHex(words[2] == "-" ? "" : words[2])).c_str());
    Emit("textset");
  } else if (verb == "show" && words.size() >= 2) {
    ::ShowWindow(ParseHandle(words[1]), SW_SHOW);
    Emit("shown");
  } else if (verb == "state" && words.size() >= 2) {
    HWND w = ParseHandle(words[1]);
    Emit(std::string("state visible=") + (::IsWindowVisible(w) ? "1" : "0") + " iconic=" + (::IsIconic(w) ? "1" : "0"));
  } else if (verb == "enable" && words.size() >= 3) {
    ::EnableWindow(ParseHandle(words[1]), words[2] == "1");
    Emit("enabled");
  } else if (verb == "activate" && words.size() >= 2) {
    ::SetForegroundWindow(ParseHandle(words[1]));
    Emit("activated");
  } else if (verb == "send" && words.size() >= 3) {
    HWND w = ParseHandle(words[1]);
    const auto message = static_cast<UINT>(std::stoul(words[2], nullptr, 0));
    const int before = g_seen[{w, message}];
    ::SetLastError(0);
    // An optional lParam: a mouse message's point in the window's client coordinates.
    const auto lParam = words.size() >= 4 ? static_cast<LPARAM>(std::stoll(words[3], nullptr, 0)) : LPARAM{0};
    const LRESULT result = ::SendMessageW(w, message, 0, lParam);
    const DWORD error = ::GetLastError();
    Emit("sent result=" + std::to_string(result) + " seen=" + std::to_string(g_seen[{w, message}] - before) +
         " error=" + std::to_string(error));
  } else if (verb == "mark" && words.size() >= 2) {
    const ATOM mark = ::GlobalFindAtomW(cadrelle::kNoninvasiveAtomName);
    Emit(std::string("mark ") + (mark && ::GetPropW(ParseHandle(words[1]), MAKEINTATOM(mark)) ? "1" : "0"));
  } else if (verb == "proc" && words.size() >= 2) {
    const auto procedure = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(ParseHandle(words[1]), GWLP_WNDPROC));
    Emit(std::string("proc ") + (procedure == &CountingProc ? "class" : "other"));
  } else if (verb == "unbox" && words.size() >= 2) {
    HWND w = ParseHandle(words[1]);
    ::SetWindowLongPtrW(w, GWL_STYLE, ::GetWindowLongPtrW(w, GWL_STYLE) & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    ::SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Emit("unboxed");
  } else if (verb == "style" && words.size() >= 2) {
    HWND w = ParseHandle(words[1]);
    ::SetWindowLongPtrW(w, GWL_STYLE, ::GetWindowLongPtrW(w, GWL_STYLE) ^ WS_MAXIMIZEBOX);
    Emit("styled");
  } else if (verb == "windows" && words.size() >= 3) {
    static int made = 0;
    const int n = std::stoi(words[2]);
    const std::wstring className = Wide(words[1]);
    for (int i = 0; i < n; ++i, ++made) {
      HWND w = MakeWindow(className, L"", {});
      const int column = made % 12, row = (made / 12) % 14;
      ::SetWindowPos(w, nullptr, 10 + column * 64 + (made / 168) * 7, 10 + row * 42 + (made / 168) * 5, 60, 40,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Emit("windows " + std::to_string(n));
  } else if (verb == "place" && words.size() >= 6) {
    const int l = std::stoi(words[2]), t = std::stoi(words[3]), r = std::stoi(words[4]), b = std::stoi(words[5]);
    ::SetWindowPos(ParseHandle(words[1]), HWND_TOP, l, t, r - l, b - t, SWP_NOACTIVATE);
    Emit("placed");
  } else if (verb == "scribble" && words.size() >= 6) {
    const HWND w = ParseHandle(words[1]);
    RECT window{};
    ::GetWindowRect(w, &window);
    RECT r{std::stoi(words[2]), std::stoi(words[3]), std::stoi(words[4]), std::stoi(words[5])};
    ::OffsetRect(&r, -window.left, -window.top);
    if (HDC dc = ::GetWindowDC(w)) {
      ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      ::GdiFlush();
      ::ReleaseDC(w, dc);
    }
    Emit("scribbled");
  } else if (verb == "destroy" && words.size() >= 2) {
    ::DestroyWindow(ParseHandle(words[1]));
    Emit("destroyed");
  } else if (verb == "child" && words.size() >= 7) {
    const std::wstring className = Wide(words[2]);
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CountingProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = className.c_str();
    ::RegisterClassW(&wc);
    HWND parent = ParseHandle(words[1]);
    int y = 0;
    if (words[4][0] == 'w') {
      RECT bounds{};
      ::GetWindowRect(parent, &bounds);
      POINT origin{0, 0};
      ::ClientToScreen(parent, &origin);
      y = bounds.top + std::stoi(words[4].substr(1)) - origin.y;
    } else {
      y = std::stoi(words[4]);
    }
    HWND child = ::CreateWindowExW(0, className.c_str(), L"", WS_CHILD | WS_VISIBLE, std::stoi(words[3]), y,
                                   std::stoi(words[5]), std::stoi(words[6]), parent, nullptr, wc.hInstance, nullptr);
    Emit("child " + HexHandle(child));
  } else if (verb == "buttons" && words.size() >= 2) {
    using ProbeButtons = int(WINAPI*)(HWND, char*, int);
    const auto probe = reinterpret_cast<ProbeButtons>(
        ::GetProcAddress(::GetModuleHandleW(L"extendprobe.dll"), "ProbeCaptionButtonRects"));
    char text[512] = "";
    if (probe) probe(ParseHandle(words[1]), text, static_cast<int>(sizeof text));
    Emit(std::string("buttons") + (probe ? "" : " noprobe") + text);
  } else if (verb == "icons" && words.size() >= 2) {
    Emit(IconState(ParseHandle(words[1])));
  } else if (verb == "sysmenu" && words.size() >= 2) {
    Emit("sysmenu " + MenuText(::GetSystemMenu(ParseHandle(words[1]), FALSE)));
  } else if (verb == "seen" && words.size() >= 3) {
    Emit("seen " + std::to_string(g_seen[{ParseHandle(words[1]), static_cast<UINT>(std::stoul(words[2], nullptr, 0))}]));
  } else if (verb == "zoomed" && words.size() >= 2) {
    Emit(std::string("zoomed ") + (::IsZoomed(ParseHandle(words[1])) ? "1" : "0"));
  } else if (verb == "tree" && words.size() >= 3 && words[2] == "slack") {
    ServeSlackTree(ParseHandle(words[1]));
    Emit("tree");
  } else if (verb == "treestats" && words.size() >= 2) {
    const auto tree = g_trees.find(ParseHandle(words[1]));
    if (tree == g_trees.end()) Emit("treestats none");
    else Emit("treestats served=" + std::to_string(tree->second->served) + " located=" + std::to_string(Locates(tree->second->tree)));
  } else if (verb == "screenreader") {
    BOOL on = FALSE;
    ::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0);
    Emit(std::string("screenreader ") + (on ? "1" : "0"));
  } else if (verb == "keys") {
    Emit(std::string("keys shift=") + ((::GetKeyState(VK_SHIFT) & 0x8000) ? "1" : "0"));
  } else if (verb == "fence") {
    Emit("fenced");
  } else if (verb == "hold" && words.size() >= 2) {
    const std::wstring name(words[1].begin(), words[1].end());
    const cadrelle::win::Handle release(::OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
    Emit("holding");
    if (release) ::WaitForSingleObject(release.get(), 30000);
    Emit("held");
  } else if (verb == "drain") {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == kCommand && !msg.hwnd) {
        // A later command waits for its turn.
        ::PostThreadMessageW(g_mainThread, msg.message, msg.wParam, msg.lParam);
        break;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    Emit("drained");
  } else {
    Emit("unknown " + verb);
  }
}

void ReadCommands() {
  std::string line;
  while (cadrelle::testing::ReadLine(line)) {
    if (line == "exit") break;
    auto* posted = new std::string(line);
    if (!::PostThreadMessageW(g_mainThread, kCommand, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
  }
  ::PostThreadMessageW(g_mainThread, WM_QUIT, 0, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    if (HANDLE started = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, L"CadrelleExtendTargetStartedAgain")) {
      ::SetEvent(started);
      ::CloseHandle(started);
    }
    return 2;
  }
  // Options after the probe library: "dpiaware" (per-monitor aware, so coordinates are the
  // screen's pixels) and "preload=<library>" (loaded before the probe).
  for (int i = 2; i < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"dpiaware") {
      using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
      if (const auto set = reinterpret_cast<SetContext>(
              ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")))
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    } else if (option.rfind(L"preload=", 0) == 0 && !::LoadLibraryW(option.substr(8).c_str())) {
      Emit("no-preload");
      return 4;
    }
  }
  g_mainThread = ::GetCurrentThreadId();
  MSG msg;
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  ::SetEnvironmentVariableW(L"CADRELLE_PLUGIN_PROBE", L"1");
  if (!::LoadLibraryW(argv[1])) {
    Emit("no-probe");
    return 3;
  }
  ::SetWindowsHookExW(WH_CALLWNDPROCRET, &PopupIdleHook, nullptr, g_mainThread);
  ::SetWindowsHookExW(WH_GETMESSAGE, &MenuKeyHook, nullptr, g_mainThread);
  Emit("ready " + std::to_string(g_mainThread));
  std::thread reader(ReadCommands);
  // The first message through the hook starts the library's messenger client.
  ::PostThreadMessageW(g_mainThread, WM_NULL, 0, 0);
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == kCommand && !msg.hwnd) {
      std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(msg.lParam));
      Run(*line);
      continue;
    }
    if (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK) {
      char text[64];
      std::snprintf(text, sizeof text, "ncbutton %04X ", msg.message);
      Emit(text + HexHandle(msg.hwnd) + " " + std::to_string(msg.wParam) + " " +
           std::to_string(GET_X_LPARAM(msg.lParam)) + " " + std::to_string(GET_Y_LPARAM(msg.lParam)));
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  reader.join();
  return 0;
}

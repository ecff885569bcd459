// The screen-edge icon in a hooked program: a rule whose minimize-command trigger runs the
// minimize action in "edge" mode hides the program's window behind an icon window of its own.
// The mouse works through SendInput; the icon is found by its class and checked on the
// screen's pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "extension/icons/edge_icon.h"
#include "extension/tests/tray/shell_desktop_host.h"
#include "hookengine/tests/helpers/preview_service_standin.h"
#include "hookengine/subclass/utility_window.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/cursor_input.h"
#include "support/tests/helpers/screen_pixels.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook::traytest {
namespace {

using testing::HexHandle;

constexpr char kAtCursor[] = "CadrelleEdgeCursor";
constexpr char kSaved[] = "CadrelleEdgeSaved";
constexpr char kDouble[] = "CadrelleEdgeDouble";
constexpr char kPreview[] = "CadrelleEdgePreview";

constexpr DWORD kRed = 0xFF0000;
constexpr DWORD kBlue = 0x0000FF;
constexpr DWORD kPreviewColour = 0x3399CC;
// The window extendtarget makes: 240 x 160 at (40, 40).
constexpr RECT kWindowRect{40, 40, 280, 200};

std::string EdgeRule(const std::string& actionParams) {
  return "\\action=ALTMINIMIZEACTION{\\name=AltMinimize\\tray_icon_mode=nothing" + actionParams +
         "}\\trigger=SCMINIMIZEMESSAGETRIGGER{\\name=MinimizeMessage\\agent={\\name=AltMinimize\\action_kind=next"
         "\\operation_name=\\action_name=AltMinimize\\minimize_mode=edge\\transient=-1}}";
}

std::wstring RuleKey(const char* rule) {
  return std::wstring(L"SOFTWARE\\Tarnwell\\Cadrelle\\WindowRules\\") + std::wstring(rule, rule + std::strlen(rule));
}

std::wstring RegistryText(const char* rule, const wchar_t* value) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (::RegGetValueW(HKEY_CURRENT_USER, RuleKey(rule).c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return L"none";
  return text;
}

// Mouse input of this process, in the desktop the program shares with it. The button's input
// carries the point the cursor was moved to: one without it lands where Wine's cursor is when
// it arrives, now and then a former place again (docs/platform.md).
void Send(std::vector<INPUT> inputs) { ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }
INPUT Button(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}
void Press(POINT at) { testing::ButtonInputAt(at, MOUSEEVENTF_LEFTDOWN); }
void Release(POINT at) { testing::ButtonInputAt(at, MOUSEEVENTF_LEFTUP); }
void Click(POINT at) { testing::ClickInputAt(at); }
POINT Offset(POINT point, int dx, int dy) { return POINT{point.x + dx, point.y + dy}; }

class EdgeIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* rule : {kAtCursor, kSaved, kDouble, kPreview})
      ::RegDeleteKeyW(HKEY_CURRENT_USER, RuleKey(rule).c_str());
    ASSERT_TRUE(center_.Start()) << center_.process.Transcript();
    ASSERT_TRUE(center_.Publish({
        {kAtCursor, kAtCursor, EdgeRule("")},
        {kSaved, kSaved, EdgeRule("\\save_icon_pos=-1")},
        {kDouble, kDouble, EdgeRule("\\use_double_click=-1")},
        {kPreview, kPreview, EdgeRule("\\edge_icon_mode=preview")},
    })) << center_.process.Transcript();
    // The center's display table, as the program's monitor client reads it at its start.
    ASSERT_EQ(center_.process.Ask("monitors 1", "monitors ").value_or(""), "monitors 1 0");
    ASSERT_TRUE(hooks_.Installed());
    ASSERT_TRUE(target_.Start()) << target_.process.Transcript();
  }
  void TearDown() override {
    if (HasFailure()) testing::SaveScreenshot(testing::ProgramFolder() + L"edge_icon_failure.bmp");
  }
  HWND ExtendedWindow(const std::string& windowClass, const std::string& caption, DWORD colour) {
    char rgb[8];
    std::snprintf(rgb, sizeof(rgb), "%06lX", static_cast<unsigned long>(colour));
    const HWND window = target_.Window(windowClass, caption, "colour=" + std::string(rgb));
    return window && center_.Attached(window) ? window : nullptr;
  }
  static void Minimize(HWND window) {
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0, SMTO_NORMAL, 10000, &answer);
  }
  // The program's visible edge icon.
  HWND Icon() {
    HWND icon = nullptr;
    while ((icon = ::FindWindowExW(nullptr, icon, kEdgeIconClass, nullptr))) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(icon, &pid);
      if (pid == target_.Pid() && ::IsWindowVisible(icon)) return icon;
    }
    return nullptr;
  }
  static RECT RectOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
  }
  static POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
  // Hides the window with the cursor at the point; the icon that stands in for it. The icon
  // takes its place from the cursor a while later, when Wine may read the X pointer instead of
  // its own cursor: both must be at the point (a drop at a place Wine made up left the X pointer
  // at the former test's drag, and the icon came up there, under the drag's end).
  HWND HideAt(HWND window, POINT cursor, const std::string& caption) {
    EXPECT_TRUE(testing::PointerTo(cursor));
    Minimize(window);
    EXPECT_EQ(center_.NextUnhide(), "16 " + HexHandle(window) + " edge " + Hex(caption));
    HWND icon = nullptr;
    Eventually([&] { return (icon = Icon()) != nullptr; });
    return icon;
  }
  // Everything the program was sent so far, the mouse input included, has been handled.
  void Drain() { target_.process.Ask("drain", "drained"); }
  // A drag of the icon by the offset, as its window receives it: the press at the client
  // point, one move, the release, each handled in turn. (Under Wine, a window of a program in
  // the background that moves under the cursor gets moves made up with the points from before
  // it moved, and its capture does not hold the mouse outside its own windows: SendInput
  // cannot drag it reliably, so the drag's messages are posted with the cursor elsewhere.)
  void Drag(HWND icon, POINT offset, bool release = true) {
    MouseTo(POINT{700, 30});
    const POINT grip{10, 10};
    ::PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
    ::PostMessageW(icon, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + offset.x, grip.y + offset.y));
    if (release) ::PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(grip.x, grip.y));
    Drain();
  }
  bool Restored(HWND window) {
    return center_.NextUnhide() == "17 " + HexHandle(window) && target_.State(window) == "state visible=1 iconic=0";
  }

  Center center_;
  testing::ProbeHooks hooks_{L"extendprobe.dll"};
  Target target_;
};

TEST_F(EdgeIcon, WithoutAStoredPlaceTheIconSitsUnderTheCursorAndAClickBringsTheWindowBackNearIt) {
  const HWND window = ExtendedWindow(kAtCursor, "At the cursor", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const POINT cursor{400, 300};
  const HWND icon = HideAt(window, cursor, "At the cursor");
  ASSERT_TRUE(icon);
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  // A button face of the small icon size with a border of three pixels, centred on the cursor.
  const int size = ::GetSystemMetrics(SM_CXSMICON) + 6;
  const RECT rect = RectOf(icon);
  EXPECT_EQ(rect.left, cursor.x - size / 2);
  EXPECT_EQ(rect.top, cursor.y - size / 2);
  EXPECT_EQ(rect.right - rect.left, size);
  EXPECT_EQ(rect.bottom - rect.top, size);
  EXPECT_EQ(::GetWindowLongPtrW(icon, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  // The window's icon, centred on the face.
  testing::ColourFound red;
  ASSERT_TRUE(Eventually([&] { return (red = testing::FindColour(rect, kRed)).count >= 200; }));
  EXPECT_EQ(red.bounds.left - rect.left, rect.right - red.bounds.right);
  EXPECT_EQ(red.bounds.top - rect.top, rect.bottom - red.bounds.bottom);
  EXPECT_EQ(red.bounds.right - red.bounds.left, ::GetSystemMetrics(SM_CXSMICON));

  // Pressed and released 5 pixels away: a click. The window comes back as far from where it
  // was as the click from where the icon appeared.
  MouseTo(cursor);
  Press(cursor);
  MouseTo(Offset(cursor, 5, 0));
  Release(Offset(cursor, 5, 0));
  EXPECT_TRUE(Restored(window));
  EXPECT_TRUE(Eventually([&] { return !::IsWindow(icon); }));
  const RECT back = RectOf(window);
  EXPECT_EQ(back.left, kWindowRect.left + 5);
  EXPECT_EQ(back.top, kWindowRect.top);
}

TEST_F(EdgeIcon, UnderTheCursorAlsoPartlyOffScreenAndClosingTheIconBringsTheWindowBack) {
  const HWND window = ExtendedWindow(kAtCursor, "Off screen", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const int size = ::GetSystemMetrics(SM_CXSMICON) + 6;
  const HWND icon = HideAt(window, POINT{3, 300}, "Off screen");
  ASSERT_TRUE(icon);
  EXPECT_EQ(RectOf(icon).left, 3 - size / 2);
  // Closing the icon window (as a task switcher would) brings the window back.
  ::PostMessageW(icon, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Restored(window));
  EXPECT_TRUE(Eventually([&] { return !::IsWindow(icon); }));
}

TEST_F(EdgeIcon, AKeptPlaceStartsBesideTheWindowADragMovesAndSnapsTheIconAndIsSaved) {
  const HWND window = ExtendedWindow(kSaved, "Saved", kBlue);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const HWND icon = HideAt(window, POINT{600, 400}, "Saved");
  ASSERT_TRUE(icon);
  // At the right edge of the window's last rectangle, vertically centred.
  const int size = ::GetSystemMetrics(SM_CXSMICON) + 6;
  RECT rect = RectOf(icon);
  EXPECT_EQ(rect.left, kWindowRect.right - size);
  EXPECT_EQ(rect.top, kWindowRect.top + (kWindowRect.bottom - kWindowRect.top - size) / 2);

  // Six pixels: a drag, whose release leaves the window hidden.
  Drag(icon, POINT{6, 0}, false);
  EXPECT_EQ(RectOf(icon).left, rect.left + 6);
  ::PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  Drain();
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  EXPECT_TRUE(::IsWindowVisible(icon));
  // The place is saved a second after the last step of the drag.
  EXPECT_TRUE(Eventually([&] { return RegistryText(kSaved, L"MinToEdge_IconWndLeft") == std::to_wstring(rect.left + 6); }));
  EXPECT_TRUE(Eventually([&] { return RegistryText(kSaved, L"MinToEdge_IconWndTop") == std::to_wstring(rect.top); }));

  // The drop lands where the button goes up, also where no move reported that place before
  // (a fast release, or a move that reported an earlier place late).
  rect = RectOf(icon);
  MouseTo(POINT{700, 30});
  ::PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  ::PostMessageW(icon, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10 + 40, 10 + 30));
  ::PostMessageW(icon, WM_LBUTTONUP, 0, MAKELPARAM(10 + 20, 10 + 10));
  Drain();
  EXPECT_EQ(RectOf(icon).left, rect.left + 60);
  EXPECT_EQ(RectOf(icon).top, rect.top + 40);
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");

  // Dragged to 7 pixels from the work area's left border, it snaps onto it.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  rect = RectOf(icon);
  Drag(icon, POINT{work.left + 7 - rect.left, 0});
  EXPECT_EQ(RectOf(icon).left, work.left);
  EXPECT_TRUE(Eventually([&] { return RegistryText(kSaved, L"MinToEdge_IconWndLeft") == std::to_wstring(work.left); }));

  // A work area that changed: an icon outside it comes back inside.
  ::SetWindowPos(icon, nullptr, work.right - 5, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Drain();
  EXPECT_EQ(RectOf(icon).left, work.right - 5);
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutW(window, ::RegisterWindowMessageW(kServiceMessageName), 41, 0, SMTO_NORMAL, 5000, &answer);
  EXPECT_EQ(RectOf(icon).left, work.right - size);
  EXPECT_EQ(RectOf(icon).top, 300);

  // A kept place: the window comes back where it was, not near the icon.
  ::PostMessageW(icon, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Restored(window));
  EXPECT_EQ(RectOf(window).left, kWindowRect.left);
}

TEST_F(EdgeIcon, InDoubleClickModeOnlyADoubleClickBringsTheWindowBackAndInSingleClickModeADoubleClickDoesNot) {
  const HWND doubled = ExtendedWindow(kDouble, "Double", kBlue);
  ASSERT_TRUE(doubled) << center_.process.Transcript();
  const HWND icon = HideAt(doubled, POINT{500, 300}, "Double");
  ASSERT_TRUE(icon);
  const POINT first = Centre(RectOf(icon));
  MouseTo(first);
  Click(first);
  Drain();
  EXPECT_EQ(target_.State(doubled), "state visible=0 iconic=1");
  EXPECT_TRUE(::IsWindowVisible(icon));
  // Away from the first click by more than a double click may be: a new pair.
  const POINT apart = Offset(Centre(RectOf(icon)), 6, 0);
  MouseTo(apart);
  testing::DoubleClickInputAt(apart, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(Restored(doubled));

  const HWND single = ExtendedWindow(kAtCursor, "Single", kRed);
  ASSERT_TRUE(single) << center_.process.Transcript();
  const HWND singleIcon = HideAt(single, POINT{500, 300}, "Single");
  ASSERT_TRUE(singleIcon);
  const POINT inside{5, 5};
  ::PostMessageW(singleIcon, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
  Drain();
  EXPECT_EQ(target_.State(single), "state visible=0 iconic=1");
  ::PostMessageW(singleIcon, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Restored(single));
}

TEST_F(EdgeIcon, TheIconFollowsTheCaptionGoesWhenHiddenByOthersAndAMiddleClickStartsTheProgramAgain) {
  const HWND window = ExtendedWindow(kAtCursor, "Caption", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const HWND icon = HideAt(window, POINT{400, 200}, "Caption");
  ASSERT_TRUE(icon);
  // A new caption of the hidden window becomes the icon's tip.
  EXPECT_EQ(target_.Do("settext", window, "textset", " " + Hex("New caption")), "textset");
  const POINT centre = Centre(RectOf(icon));
  MouseTo(Offset(centre, -2, 0));
  MouseTo(centre);
  EXPECT_TRUE(Eventually([&] {
    for (const std::wstring& shown : VisibleToolTips())
      if (shown == L"New caption") return true;
    return false;
  }));

  // The middle button starts the program once more.
  win::Handle started(::CreateEventW(nullptr, TRUE, FALSE, L"CadrelleExtendTargetStartedAgain"));
  ASSERT_TRUE(started);
  MouseTo(centre);
  testing::ClickInputAt(centre, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
  EXPECT_EQ(::WaitForSingleObject(started.get(), 20000), WAIT_OBJECT_0);
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");

  // Another program hiding the icon window removes the icon.
  ::ShowWindow(icon, SW_HIDE);
  EXPECT_TRUE(Eventually([&] { return !::IsWindow(icon); }));
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
}

// The menu open in the program as its "menustate" line tells: the key presses its loop took
// and the highlighted entry of each open level, the top one first (-1 for none).
struct MenuState {
  int keys = 0;
  std::vector<int> highlighted;
};

// The program's menu once it has taken every one of the presses typed into it: its last word.
std::optional<MenuState> MenuAfter(Target& program, int typed) {
  std::optional<MenuState> latest;
  const auto deadline = ::GetTickCount64() + 10000;
  for (;;) {
    const ULONGLONG now = ::GetTickCount64();
    const bool caughtUp = latest && latest->keys >= typed;
    const auto line = program.process.WaitFor("menustate ", caughtUp ? 0 : now < deadline ? DWORD(deadline - now) : 0);
    if (!line) return caughtUp ? latest : std::nullopt;
    MenuState state;
    std::istringstream words(line->substr(10));
    words >> state.keys;
    for (int entry; words >> entry;) state.highlighted.push_back(entry);
    latest = state;
  }
}

void TypeKey(WORD key) {
  INPUT keys[2]{};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = key;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, keys, sizeof(INPUT));
}

// Opens the submenus down the path (the position of each one's entry in the level before) of
// the menu open in the program, by keys typed one at a time: each goes once the menu took the
// one before, and from where the menu says its highlight is, never from a count of keys. Wine
// takes the pointer's entering the new menu's window at its corner (the menu opens under the
// click) as a move over the menu's frame, which clears the highlight of the level open when the
// menu's thread reads it: in a blind burst the next arrow started from the top again. True once
// the last submenu is open; false when the menu stopped answering.
bool OpenSubmenus(Target& program, const std::vector<int>& path) {
  int typed = 0;
  for (int step = 0; step < 40; ++step) {
    const std::optional<MenuState> menu = MenuAfter(program, typed);
    if (!menu || menu->highlighted.empty()) return false;
    const std::vector<int>& on = menu->highlighted;
    const size_t level = on.size() - 1;
    const bool onThePath = level <= path.size() && std::equal(on.begin(), on.begin() + level, path.begin());
    if (onThePath && level == path.size()) return true;
    if (!onThePath)
      TypeKey(VK_LEFT);
    else if (on[level] == path[level])
      TypeKey(VK_RIGHT);
    else
      TypeKey(on[level] < path[level] ? VK_DOWN : VK_UP);
    ++typed;
  }
  return false;
}

TEST_F(EdgeIcon, TransparencyChosenInTheContextMenuMakesTheIconLayered) {
  const HWND window = ExtendedWindow(kAtCursor, "Transparent", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const HWND icon = HideAt(window, POINT{300, 250}, "Transparent");
  ASSERT_TRUE(icon);
  EXPECT_FALSE(::GetWindowLongPtrW(icon, GWL_EXSTYLE) & WS_EX_LAYERED);
  const POINT centre = Centre(RectOf(icon));
  MouseTo(centre);
  testing::ClickInputAt(centre, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  // Restore, Close, a separator and the transparency submenu; in it the fourth entry, 30 %, by
  // its key, which takes the entry wherever the highlight is.
  ASSERT_TRUE(OpenSubmenus(target_, {3})) << target_.process.Transcript();
  const std::string entries = target_.process.WaitFor("popupopen &0%").value_or("none");
  ASSERT_NE(entries.find("|&20%|&30%|&40%|"), std::string::npos) << entries;
  TypeKey('3');
  BYTE alpha = 0;
  EXPECT_TRUE(Eventually([&] {
    COLORREF keyColour = 0;
    DWORD flags = 0;
    return (::GetWindowLongPtrW(icon, GWL_EXSTYLE) & WS_EX_LAYERED) &&
           ::GetLayeredWindowAttributes(icon, &keyColour, &alpha, &flags) && alpha == (100 - 30) * 255 / 100;
  })) << static_cast<int>(alpha);
  ::PostMessageW(icon, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Restored(window));
}

TEST_F(EdgeIcon, AFileDraggedOverTheIconBringsTheWindowUp) {
  const HWND window = ExtendedWindow(kAtCursor, "Drop", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const HWND icon = HideAt(window, POINT{450, 350}, "Drop");
  ASSERT_TRUE(icon);
  const POINT centre = Centre(RectOf(icon));
  MouseTo(POINT{100, 500});
  ChildProcess drag;
  const std::string hex = HexHandle(window);
  ASSERT_TRUE(drag.Start(ProgramFolder() + L"dragsource.exe",
                         std::to_wstring(centre.x) + L" " + std::to_wstring(centre.y) + L" " +
                             std::wstring(hex.begin(), hex.end()),
                         testing::kShellTestDesktopName));
  EXPECT_TRUE(Restored(window)) << drag.Transcript();
  const auto line = drag.WaitFor("dragged ", 20000);
  ASSERT_TRUE(line) << drag.Transcript();
  EXPECT_EQ(line->substr(line->size() - 1), "1");
  EXPECT_TRUE(Eventually([&] { return !::IsWindow(icon); }));
}

TEST_F(EdgeIcon, APreviewIconShowsTheServicesPictureAndWithoutTheServiceTheWindowsIcon) {
  const HWND plain = ExtendedWindow(kPreview, "No service", kRed);
  ASSERT_TRUE(plain) << center_.process.Transcript();
  // No service: the icon of the window instead.
  const HWND iconOnly = HideAt(plain, POINT{300, 300}, "No service");
  ASSERT_TRUE(iconOnly);
  const int size = ::GetSystemMetrics(SM_CXSMICON) + 6;
  EXPECT_EQ(RectOf(iconOnly).right - RectOf(iconOnly).left, size);
  ::PostMessageW(iconOnly, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Restored(plain));

  testing::PreviewServiceStandIn service(RGB(0x33, 0x99, 0xCC));
  ASSERT_TRUE(service.Window());
  const HWND window = ExtendedWindow(kPreview, "Preview", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const HWND icon = HideAt(window, POINT{400, 300}, "Preview");
  ASSERT_TRUE(icon);
  // The service's 1600 x 900 fitted into the minimized width, in a dialog frame.
  const int limit = ::GetSystemMetrics(SM_CXMINIMIZED);
  const int height = (limit * 9 + 8) / 16;
  RECT client{};
  ::GetClientRect(icon, &client);
  EXPECT_EQ(client.right, limit);
  EXPECT_NEAR(client.bottom, height, 1);
  EXPECT_TRUE(::GetWindowLongPtrW(icon, GWL_STYLE) & WS_DLGFRAME);
  const RECT rect = RectOf(icon);
  // Under Wine a picture painted by another process lasts until the icon's process draws its
  // frame again: the test asks for repaints of the client area until the picture shows.
  EXPECT_TRUE(Eventually([&] {
    ::InvalidateRect(icon, nullptr, FALSE);
    return testing::FindColour(rect, kPreviewColour).count >= limit * height * 9 / 10;
  })) << testing::FindColour(rect, kPreviewColour).count << " paints " << service.Paints();
  EXPECT_FALSE(service.Prepared().empty());
  // Its place is its window's corner, not its client area's: no drift.
  ::PostMessageW(icon, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Restored(window));
}

}  // namespace
}  // namespace cadrelle::hook::traytest

namespace cadrelle::hook::traytest {
namespace {

// Presses of the left button that a window of the program took.
int PressesSeen(Target& target, HWND window) {
  const std::string answer = target.Do("seen", window, "seen ", " 0x201");
  return answer.rfind("seen ", 0) == 0 ? std::atoi(answer.c_str() + 5) : -1;
}

// The program's shown window of the library's utility class (the hover preview).
HWND ShownPreview(DWORD pid) {
  HWND window = nullptr;
  while ((window = ::FindWindowExA(nullptr, window, kUtilityWindowClass, nullptr))) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == pid && ::IsWindowVisible(window)) return window;
  }
  return nullptr;
}

// What a drag that went wrong leaves to read: where the cursor is, and whether the icon's
// thread still holds the mouse (a press that reached it and no release yet).
std::string DragState(HWND icon) {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  GUITHREADINFO info{sizeof(GUITHREADINFO)};
  const bool held = ::GetGUIThreadInfo(::GetWindowThreadProcessId(icon, nullptr), &info) && info.hwndCapture == icon;
  return ", the cursor at " + std::to_string(cursor.x) + "," + std::to_string(cursor.y) +
         (held ? ", the icon holds the mouse" : ", the icon does not hold the mouse");
}

// The icon as the user meets it, by real input only: drawn as soon as it shows, over another
// window of the program that none of its presses reach; a drag of one fast step takes it
// along; neither the icon, its tip and hover preview nor the drag puts a button on the taskbar.
TEST_F(EdgeIcon, DrawnWhenShownAFastDragTakesItAlongAndNoPressReachesTheWindowBelow) {
  testing::PreviewServiceStandIn service(RGB(0x33, 0x99, 0xCC));
  ASSERT_TRUE(service.Window());
  Taskbar taskbar;
  ASSERT_TRUE(taskbar.Find());
  const HWND below = target_.Window("CadrelleEdgeBelow", "Below");
  ASSERT_TRUE(below);
  const RECT belowRect{200, 150, 700, 550};
  EXPECT_EQ(target_.Do("place", below, "placed", " 200 150 700 550"), "placed");
  const HWND window = ExtendedWindow(kAtCursor, "Fast", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const std::vector<HWND> shown = SettledTaskbarButtons(taskbar, target_);
  ASSERT_FALSE(shown.empty());
  const HWND icon = HideAt(window, POINT{450, 350}, "Fast");
  ASSERT_TRUE(icon);
  // Under the cursor as the program read it (Wine may hand it a place from just before).
  const RECT rect = RectOf(icon);
  const POINT at = Centre(rect);
  ASSERT_TRUE(::PtInRect(&belowRect, at)) << at.x << "," << at.y;
  // The hidden window's button went, and the icon has none.
  const std::vector<HWND> listed = SettledTaskbarButtons(taskbar, target_);
  EXPECT_EQ(listed.size() + 1, shown.size());
  // Drawn without any further input.
  EXPECT_TRUE(Eventually([&] { return testing::FindColour(rect, kRed).count >= 200; }))
      << testing::FindColour(rect, kRed).count;
  const int pressesBefore = PressesSeen(target_, below);

  // Hovered until its tip and the window's preview show, owned by the icon: the taskbar stays
  // as it was.
  MouseTo(Offset(at, -2, 0));
  MouseTo(at);
  EXPECT_TRUE(Eventually([] { return ToolTipShown(L"Fast"); }));
  HWND preview = nullptr;
  EXPECT_TRUE(Eventually([&] { return (preview = ShownPreview(target_.Pid())) != nullptr; }))
      << "the service was asked to prepare " << service.Prepared().size() << " time(s), for sizes "
      << service.SizeQueries() << " time(s)";
  EXPECT_EQ(::GetWindow(preview, GW_OWNER), icon);
  EXPECT_EQ(SettledTaskbarButtons(taskbar, target_), listed) << "while the tip and the preview show";

  // Pressed, moved in one step far off the icon, released there.
  const POINT away{650, 120};
  Press(at);
  Drain();
  Send({[&] {
    INPUT move = Button(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    move.mi.dx = (away.x * 65536 + ::GetSystemMetrics(SM_CXSCREEN) - 1) / ::GetSystemMetrics(SM_CXSCREEN);
    move.mi.dy = (away.y * 65536 + ::GetSystemMetrics(SM_CYSCREEN) - 1) / ::GetSystemMetrics(SM_CYSCREEN);
    return move;
  }()});
  ASSERT_TRUE(MouseTo(away));
  // Under the cursor again, where the press held it.
  EXPECT_TRUE(Eventually([&] {
    const RECT now = RectOf(icon);
    return ::PtInRect(&now, away) && now.right - now.left == rect.right - rect.left;
  })) << Centre(RectOf(icon)).x << "," << Centre(RectOf(icon)).y << DragState(icon);
  EXPECT_EQ(SettledTaskbarButtons(taskbar, target_), listed) << "during the drag";
  Release(away);
  Drain();
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
  EXPECT_EQ(PressesSeen(target_, below), pressesBefore);
  EXPECT_EQ(SettledTaskbarButtons(taskbar, target_), listed) << "after the drag";

  // A click where it now is brings the window back; still nothing for the window below.
  const POINT there = Centre(RectOf(icon));
  MouseTo(there);
  Click(there);
  EXPECT_TRUE(Restored(window));
  EXPECT_EQ(PressesSeen(target_, below), pressesBefore);
}

// A drag goes on from the place its last message reported, not from where the cursor was when
// the program took it: a press that a busy program takes after the cursor went on, and a move
// that reports a place the cursor has left (as Wine makes up from an earlier place of the
// pointer), each leave the icon under the cursor. The move of the cursor reaches another
// window: the icon follows it by itself.
TEST_F(EdgeIcon, ADragGoesOnFromThePlaceItsPressOrMoveReported) {
  const HWND window = ExtendedWindow(kAtCursor, "Late", kRed);
  ASSERT_TRUE(window) << center_.process.Transcript();
  const HWND icon = HideAt(window, POINT{450, 350}, "Late");
  ASSERT_TRUE(icon);
  const RECT rect = RectOf(icon);
  const POINT at = Centre(rect);
  const POINT away{650, 120};
  const auto underTheCursor = [&] {
    return Eventually([&] {
      const RECT now = RectOf(icon);
      return ::PtInRect(&now, away) && now.right - now.left == rect.right - rect.left;
    });
  };
  const auto where = [&] {
    const POINT centre = Centre(RectOf(icon));
    return std::to_string(centre.x) + "," + std::to_string(centre.y) + DragState(icon);
  };

  // Pressed while the program takes no input; it takes the press once the cursor is away. (The
  // moves on the way to the press are handled first: one that came after the press would tell
  // the icon where the cursor had been.)
  ASSERT_TRUE(MouseTo(at));
  Drain();
  win::Handle go(::CreateEventW(nullptr, TRUE, FALSE, L"CadrelleEdgeIconGo"));
  ASSERT_TRUE(target_.process.Ask("hold CadrelleEdgeIconGo", "holding"));
  Press(at);
  ASSERT_TRUE(MouseTo(away));
  ::SetEvent(go.get());
  ASSERT_TRUE(target_.process.WaitFor("held"));
  EXPECT_TRUE(underTheCursor()) << "a press taken late: " << where();

  // A move that reports the press's place once the icon left it.
  POINT earlier = at;
  ::ScreenToClient(icon, &earlier);
  ::PostMessageW(icon, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(earlier.x, earlier.y));
  Drain();
  EXPECT_TRUE(underTheCursor()) << "a move reporting an earlier place: " << where();

  // Released there: the drag ends where it is, and the window stays hidden.
  Release(away);
  Drain();
  EXPECT_TRUE(underTheCursor()) << "released: " << where();
  EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
}

// A press that the program takes after the button already went up again (it took no input
// meanwhile; the release went to the window under the cursor, and the icon learns of it from the
// device): beyond the drag's threshold from the press it was a drag to the cursor, within it a
// click that brings the window back. The press is posted, that many pixels left of the cursor,
// which stays where the icon appeared under it: a cursor moved over the icon's window before the
// program took the press came back now and then to an earlier place (Wine makes up moves from
// where the pointer was, and a program that takes them late puts the cursor there, the press or
// the timer's look at the release with it). The preview mode's icon has a dialog frame: the
// press point counts from its client area, and so must the cursor.
TEST_F(EdgeIcon, APressWhoseReleaseWentElsewhereIsADragThereBeyondTheThresholdAndElseAClick) {
  const struct {
    const char* rule;
    int left;
    bool dragged;
  } rows[] = {
      {kAtCursor, 3, false},
      {kAtCursor, 6, true},
      {kAtCursor, 10, true},
      {kPreview, 5, false},
      {kPreview, 60, true},
  };
  const POINT cursor{400, 300};
  int n = 0;
  for (const auto& row : rows) {
    const std::string caption = std::string("Busy ") + std::to_string(++n);
    SCOPED_TRACE(caption + (row.rule == kPreview ? " (preview)" : "") + ", pressed " + std::to_string(row.left) +
                 " pixels left of the cursor");
    std::optional<testing::PreviewServiceStandIn> service;
    if (row.rule == kPreview) {
      service.emplace(RGB(0x33, 0x99, 0xCC));
      ASSERT_TRUE(service->Window());
    }
    const HWND window = ExtendedWindow(row.rule, caption, kRed);
    ASSERT_TRUE(window) << center_.process.Transcript();
    const HWND icon = HideAt(window, cursor, caption);
    ASSERT_TRUE(icon);
    ASSERT_EQ((::GetWindowLongPtrW(icon, GWL_STYLE) & WS_DLGFRAME) != 0, row.rule == kPreview);
    const RECT rect = RectOf(icon);
    POINT grip = Offset(cursor, -row.left, 0);
    ASSERT_TRUE(::PtInRect(&rect, grip));
    ::ScreenToClient(icon, &grip);

    ::PostMessageW(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
    Drain();
    if (!row.dragged) {
      EXPECT_TRUE(Restored(window)) << DragState(icon);
      continue;
    }
    // Moved by the cursor's way from the press, to the pixel.
    RECT moved = rect;
    ::OffsetRect(&moved, row.left, 0);
    EXPECT_TRUE(Eventually([&] {
      const RECT now = RectOf(icon);
      return ::EqualRect(&now, &moved) != FALSE;
    })) << RectOf(icon).left << "," << RectOf(icon).top << " for " << moved.left << "," << moved.top << DragState(icon);
    EXPECT_EQ(target_.State(window), "state visible=0 iconic=1");
    ::PostMessageW(icon, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Restored(window));
  }
}

}  // namespace
}  // namespace cadrelle::hook::traytest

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
#include "tools/demo/tests/demo_end_to_end.h"
#include "tools/testwindow/testwindow_icon.h"

namespace cadrelle {
namespace {

using namespace demotest;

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

// What a program that did not end at WM_CLOSE is doing: whether its window still answers, and
// its thread's modal state (menu or move loop, capture), for the failure's message.
std::string StillRunning(HWND window) {
  DWORD_PTR answer = 0;
  const bool answers = ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
  GUITHREADINFO info{sizeof(GUITHREADINFO)};
  const bool read = ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info) != FALSE;
  wchar_t cls[128] = {};
  ::GetClassNameW(window, cls, 128);
  std::string text = WideToUtf8(cls) + (answers ? ": its window answers" : ": its window does not answer");
  if (read)
    text += ", thread flags " + std::to_string(info.flags) + (info.hwndCapture ? ", holds the capture" : "") +
            (info.hwndActive == window ? ", active" : "");
  return text;
}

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
  // the program raised last above a window of another program kept on top (docs/platform.md),
  // so over notepad the icon would be there for clicks and hidden on the screen.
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
    EXPECT_EQ(program.process->WaitExit(10000), 0u) << "a program did not end: " << StillRunning(program.window);
  }
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  EXPECT_EQ(center_->WaitExit(30000), 0u) << "the center did not end";
  EXPECT_TRUE(WaitUntil([&] { return ProcessesFrom(program_).empty(); }));
}

// A center started first on a fresh desktop, notepad started after it: the program's report
// reaches the center and the rule's buttons show; the center's end, by UNLOAD and by its tray
// menu's Exit, takes them off notepad, and a center started again in the same session brings
// them back. Notepad gets no input from the test after it showed: a program left in the
// background has to follow the center's comings and goings by itself.
TEST_F(DemoEndToEnd, ACenterStartedFirstTakesNotepadAndItsEndTakesTheButtonsAway) {
  std::ofstream(std::filesystem::path(config_ + L"WindowRules.ini"), std::ios::binary) << WineProgramsRules();
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Notepad");
  ASSERT_TRUE(StartCenter()) << "the center did not report running";
  ASSERT_TRUE(WaitUntil([] { return Taskbar() != nullptr; })) << "no taskbar on the virtual desktop";

  DemoProgram started;
  started.process = Start(WineProgram(L"notepad.exe"), L"");
  ASSERT_TRUE(started.process);
  const DWORD pid = started.process->Pid();
  HWND notepad = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (notepad = WindowOf(pid, L"Notepad")) != nullptr; })) << "notepad shows no window";
  started.window = notepad;
  demos_.push_back(std::move(started));

  // The program's report reached the center: its registry names the window's rule.
  const auto reported = [&](const char* when) {
    std::optional<Params> item;
    EXPECT_TRUE(WaitUntil([&] {
      item = WindowItemParams(notepad);
      return item && (*item)["window_rule_name"] == "Wine notepad";
    })) << when << ", the center's registry item of notepad: " << Describe(item);
  };
  // What notepad's caption shows: both glyphs of the rule's buttons, or neither.
  const auto buttonsShown = [&] {
    const RECT strip = ButtonStrip(notepad);
    return GlyphOf(strip, kTrayGlyphPixels).has_value() && GlyphOf(strip, kSettingsGlyphPixels).has_value();
  };
  const auto buttonsGone = [&] {
    const RECT strip = ButtonStrip(notepad);
    return strip.right > strip.left && !GlyphOf(strip, kTrayGlyphPixels) && !GlyphOf(strip, kSettingsGlyphPixels);
  };
  const auto glyphCount = [&] { return Glyphs(ButtonStrip(notepad)).size(); };
  reported("with the first center");
  ASSERT_TRUE(WaitUntil(buttonsShown)) << "notepad's caption buttons show no glyphs (" << glyphCount() << " clusters)";
  KeepScreenshot("hand_start_buttons");

  // UNLOAD ends the center, and the library takes the buttons off notepad without any input.
  EXPECT_EQ(RunVerb(L"UNLOAD"), 0u);
  ASSERT_EQ(center_->WaitExit(30000), 0u) << "the center did not end at UNLOAD";
  EXPECT_TRUE(WaitUntil(buttonsGone)) << "notepad keeps its buttons after UNLOAD (" << glyphCount() << " clusters)";
  ASSERT_EQ(demos_[0].process->WaitExit(0), STILL_ACTIVE) << "notepad ended at UNLOAD";

  // A center started again in the same session, as a user's later start by hand: once the
  // programs let go of the ended center's service block (docs/demo.md), its start wakes notepad.
  ASSERT_TRUE(WaitUntil([] {
    win::Handle block(::OpenFileMappingW(FILE_MAP_READ, FALSE, kServiceMappingName));
    return !block;
  })) << "the programs keep the ended center's service block";
  ASSERT_TRUE(StartCenter()) << "the center did not start again";
  reported("with the second center");
  EXPECT_TRUE(WaitUntil(buttonsShown)) << "notepad's buttons did not come back (" << glyphCount() << " clusters)";

  // The tray menu's Exit (above its last item, "Configure...") ends that center the same way.
  const auto openTrayMenu = [] {
    const HWND handler = ::FindWindowW(kCenterHandlerClassName, L"Cadrelle");
    ::PostMessageW(handler, center::kTrayIconMessage, 0, WM_RBUTTONDOWN);
    ::PostMessageW(handler, center::kTrayIconMessage, 0, WM_RBUTTONUP);
  };
  const KeyChoice exit = ChooseByKeys(openTrayMenu, {VK_UP, VK_UP, VK_RETURN},
                                      [&] { return center_->WaitExit(0) != STILL_ACTIVE; });
  ASSERT_TRUE(exit) << "the tray menu's Exit did not end the center:" << exit.seen;
  EXPECT_EQ(center_->WaitExit(0), 0u);
  EXPECT_TRUE(WaitUntil(buttonsGone)) << "notepad keeps its buttons after Exit (" << glyphCount() << " clusters)";

  ::PostMessageW(notepad, WM_CLOSE, 0, 0);
  EXPECT_EQ(demos_[0].process->WaitExit(10000), 0u) << "notepad did not end: " << StillRunning(notepad);
}

// ---- the rule log in the center's process -----------------------------------------------------

constexpr wchar_t kLogConsoleKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\LogConsoleWindow";
constexpr wchar_t kLogWindowClass[] = L"ConsoleWindow";

HWND LogWindow() {
  const HWND window = ::FindWindowW(kLogWindowClass, nullptr);
  return window && ::IsWindowVisible(window) ? window : nullptr;
}

HWND LogChild(const wchar_t* className) { return ::FindWindowExW(LogWindow(), nullptr, className, nullptr); }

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
  const HWND demoWindow = StartDemoWindow(demo::kDemoCaption);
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
      << "\"; the log window " << (LogWindow() ? "shows" : "is gone") << "; its opening:" << shownLog.seen;
  EXPECT_EQ(rule, L"Cadrelle demo");

  // The check box: off writes "Enabled" and the caption; a window then is not logged.
  const HWND box = LogChild(L"Button");
  ASSERT_TRUE(box);
  ::SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(LogWindow()) == L"Cadrelle Log (logging off)"; })) << WideToUtf8(TextOf(LogWindow()));
  EXPECT_EQ(RegistryNumber(L"Enabled"), "0");
  const HWND quiet = StartDemoWindow(L"Cadrelle quiet window");
  ASSERT_TRUE(quiet);
  ASSERT_TRUE(ruleHandled(quiet));
  ::SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(LogWindow()) == L"Cadrelle Log (logging on)"; }));
  EXPECT_NE(RegistryNumber(L"Enabled"), "0");

  // A window of the default rule, then "Modify rule" on its row: the configuration program
  // starts with the context of an empty window record.
  const HWND other = StartDemoWindow(L"Cadrelle other window");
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

// The rule's settings button opens the configuration program at the rule, one program however
// often it is asked; a change applied there reaches the running center, which publishes the
// rule anew, and the window acts on it.
TEST_F(DemoEndToEnd, TheConfigurationProgramEditsTheRuleAndTheCenterActsOnIt) {
  StartForConfiguration();
  ASSERT_FALSE(HasFailure());
  const DemoProgram& demo = demos_.front();
  const std::string rulesBefore = ReadFile(config_ + L"WindowRules.ini");

  // The check box of the tray minimize, switched by a click, and OK.
  const std::wstring trayBox = L"The &minimize button minimizes to an icon:";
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

  const auto applied = [&](const std::string& before) {
    return WaitUntil([&] { return ReadFile(config_ + L"WindowRules.ini") != before; });
  };

  // The notification area's menu: "Configure..." (its last item) starts the program at its
  // main window; Cancel closes the unchanged window, and the program ends with it.
  const HWND mainWindow = OpenMainWindowFromTray();
  ASSERT_TRUE(mainWindow);
  HWND cancel = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (cancel = ShownChild(mainWindow, L"Button", L"Cancel")) != nullptr; }));
  RECT place{};
  ::GetWindowRect(mainWindow, &place);
  testing::SettledScreen(place);
  KeepScreenshot("main_window");
  ASSERT_TRUE(ClickFor(Middle(cancel), [&] { return !::IsWindow(mainWindow); })) << "Cancel left the main window open";
  ASSERT_TRUE(WaitUntil([&] { return ProcessIdsOf(ConfigProgram()).empty(); })) << "the program stays after its last window";

  // Off: saved, and the minimize button minimizes the window as the system does.
  // Each change reaches the demo window, which gets no input until its minimize button is
  // clicked.
  std::optional<std::uint32_t> crc = RuleCrc(demo.window);
  ASSERT_TRUE(crc) << "the demo window has no rule CRC";
  HWND window = OpenRuleWindow();
  ASSERT_TRUE(window) << "the rule's window did not open";
  switchTrayAndApply(window, false);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(applied(rulesBefore)) << "WindowRules.ini did not change";
  ASSERT_TRUE(TakesNewRule(demo.window, crc)) << "the published rule did not reach the demo window";
  EXPECT_TRUE(MinimizeTurns(false)) << "the minimize button still hides the window behind an icon";
  // The program ended with its last window; the button starts it again, once.
  EXPECT_TRUE(WaitUntil([&] { return ProcessIdsOf(ConfigProgram()).empty(); })) << "the program stays after its last window";
  const std::string rulesOff = ReadFile(config_ + L"WindowRules.ini");
  crc = RuleCrc(demo.window);
  window = OpenRuleWindow();
  ASSERT_TRUE(window) << "the rule's window did not open again";
  switchTrayAndApply(window, true);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(applied(rulesOff)) << "WindowRules.ini did not change back";
  ASSERT_TRUE(TakesNewRule(demo.window, crc)) << "the published rule did not reach the demo window";
  EXPECT_TRUE(MinimizeTurns(true)) << "the minimize button no longer hides the window behind an icon";

  // The caption criterion typed to no longer match: once published, the window falls to the
  // default rule, whose minimize stays the system's.
  ASSERT_TRUE(WaitUntil([&] { return ProcessIdsOf(ConfigProgram()).empty(); })) << "the program stays after its last window";
  const std::string rulesOn = ReadFile(config_ + L"WindowRules.ini");
  window = OpenRuleWindow();
  ASSERT_TRUE(window) << "the rule's window did not open a third time";
  HWND caption = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    const HWND box = ShownChild(window, L"Button", L"Window ca&ption");
    caption = box ? EditBeside(window, box) : nullptr;
    return caption && ControlText(caption) == L"Cadrelle demo";
  })) << "no caption criterion in the rule's window";
  ASSERT_TRUE(ClickFor(Middle(caption), [&] { return Focused(caption); })) << "the caption criterion does not take the focus";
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
  EXPECT_TRUE(MinimizeTurns(false)) << "the default rule hides the window behind an icon";

  // Each OK saved once, from one program at a time.
  const std::string events = ReadFile(config_ + L"ConfigEvents.log");
  std::size_t saves = 0;
  for (std::size_t at = events.find("TCBApp;App;AppSave"); at != std::string::npos; at = events.find("TCBApp;App;AppSave", at + 1))
    ++saves;
  EXPECT_EQ(saves, 3u) << events;
}

// An older installation's configuration: the demo rule document and an options document as
// version 6.0 wrote them. The center upgrades both when it loads them: the option of where the
// hook library loads from moves into the registry, and the demo window still gets its rule.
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
  if (!cadrelle::demo::JoinTestDesktop(cadrelle::demotest::kDesktop, cadrelle::demotest::kDesktopSize)) return 1;
  cadrelle::demotest::StartWatchdog();
  const int result = RUN_ALL_TESTS();
  ::SetEvent(cadrelle::demotest::g_finished);
  return result;
}

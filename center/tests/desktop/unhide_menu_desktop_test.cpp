// The unhide menu across processes, in the tests' virtual desktop (the whole program runs
// there, and so does the plug-in host it starts): this process owns the windows and reports
// them hidden as a hook library does; the host (center/tests/helpers/plugin_host.cpp) runs the
// real window registry, menu manager and unhide plug-in behind a messenger server, builds their
// menus on request and shows the unhide menu on the handler window's command 1009, which this
// test drives with SendInput.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/plugins/unhide_window_plugin.h"
#include "center/tests/helpers/hook_library_request.h"
#include "support/messenger/wire_format.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/tests/menu_test_support.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"

namespace cadrelle::center {
namespace {

using cadrelle::testing::ChildProcess;
using cadrelle::testing::HexHandle;
using cadrelle::testing::ProgramFolder;
using cadrelle::testing::PumpUntil;

bool Request(const std::string& receiver, std::int32_t code, const std::string& data) {
  return cadrelle::testing::SendAsHookLibrary(receiver, code, data);
}

std::string Hidden(HWND window, const std::string& mode, const std::wstring& caption) {
  return PackValues({PackedHandle(window), mode,
                     std::string(reinterpret_cast<const char*>(caption.data()), caption.size() * sizeof(wchar_t))});
}

win::Window MakeWindow(const wchar_t* caption) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"CadrelleUnhideProbe";
  ::RegisterClassW(&wc);
  return win::Window(::CreateWindowExW(0, wc.lpszClassName, caption, WS_OVERLAPPEDWINDOW, 50, 50, 200, 120, nullptr,
                                       nullptr, wc.hInstance, nullptr));
}

class PluginHost {
 public:
  ~PluginHost() {
    process.Send("exit");
    process.WaitExit();
  }
  bool Start() {
    return process.Start(ProgramFolder() + L"plugin_host.exe", L"", cadrelle::testing::kTestDesktopName) &&
           process.WaitFor("ready ") && process.Ask("start -", "started ", 30000);
  }
  std::string Ask(const std::string& command, const std::string& answer) {
    return process.Ask(command, answer, 30000).value_or("<no answer to " + command + ">");
  }
  // The menu the manager builds, as described by the host.
  std::wstring Menu(int kind, int extra) {
    const std::string line = Ask("menu " + std::to_string(kind) + " " + std::to_string(extra), "menu");
    if (line.rfind("menu ", 0) != 0 || line == "menu -") return L"<" + Utf8ToWide(line) + L">";
    return Utf8ToWide(HexToAnsiBytes(line.substr(5)));
  }
  bool Logged(const std::string& text) { return Ask("logged " + AnsiBytesToHex(text), "logged ") == "logged 1"; }
  // The window is in the host's registry (a rule event, as the hook libraries report windows).
  bool Register(HWND window) {
    TWindowInfo info;
    FillWindowInfo(window, false, info);
    return Request("", kRuleEventApplied, PackWindowInfo(info) + PackValues({std::string("Probe rule"), kRuleKindSpecific})) &&
           process.WaitFor("added " + HexHandle(window)).has_value();
  }

  // Opens the unhide menu (command 1009) and chooses by the keys (test::ChooseByKeys).
  bool ChooseByKeys(std::initializer_list<WORD> keys, const std::function<bool()>& effect) {
    return test::ChooseByKeys([this] { return Ask("command 1009", "posted") == "posted"; }, keys, effect);
  }

  ChildProcess process;
};

TEST(UnhideMenuAcrossProcesses, HiddenWindowsAreListedShownByKeysAndLeaveWhenGone) {
  PluginHost host;
  ASSERT_TRUE(host.Start()) << host.process.Transcript();
  win::Window tray = MakeWindow(L"Tray probe"), edge = MakeWindow(L"Edge probe");
  ASSERT_TRUE(host.Register(tray.get())) << host.process.Transcript();
  ASSERT_TRUE(host.Register(edge.get())) << host.process.Transcript();

  // Hidden behind a notification-area icon, then one behind an edge icon whose caption the
  // Western code page cannot hold: tray windows first, a separator, then edge windows.
  const std::wstring wide = L"\x0416\x0443\x043A \x65E5\x672C";
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowHidden, Hidden(tray.get(), "tray", L"Tray probe")));
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowHidden, Hidden(edge.get(), "edge", wide)));
  const std::wstring both = L"Unhide all|-|Tray probe|-|" + wide + L" [wide]";
  EXPECT_EQ(host.Menu(kUnhideMenuKind, 1009), both);
  // Reported again: still one item.
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowHidden, Hidden(tray.get(), "tray", L"Tray probe")));
  EXPECT_EQ(host.Menu(kUnhideMenuKind, 1009), both);

  // Chosen by keys: Down to "Unhide all", Down past the separator to the tray window, Enter.
  ASSERT_TRUE(host.ChooseByKeys({VK_DOWN, VK_DOWN, VK_RETURN}, [&] { return ::IsWindowVisible(tray.get()) != FALSE; }))
      << host.process.Transcript();
  EXPECT_FALSE(::IsWindowVisible(edge.get()));
  EXPECT_TRUE(host.Logged("ControlCenter;UnhideWindow;Unhide;ContextMenu;" + std::string("$")));

  // "Unhide all" shows both (the tray window's record stays until its library reports the
  // restore, so it counts again once hidden).
  ::ShowWindow(tray.get(), SW_HIDE);
  ASSERT_TRUE(host.ChooseByKeys({VK_DOWN, VK_RETURN}, [&] {
    return ::IsWindowVisible(tray.get()) && ::IsWindowVisible(edge.get());
  })) << host.process.Transcript();
  EXPECT_TRUE(host.Logged("ControlCenter;UnhideWindow;UnhideAll;ContextMenu"));

  // Restored: nothing left to unhide, both entries of the tray menu's "Unhide" are off.
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowRestored, PackValues({PackedHandle(tray.get())})));
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowRestored, PackValues({PackedHandle(edge.get())})));
  const std::wstring trayMenu = host.Menu(kTrayMenuKind, 0);
  EXPECT_NE(trayMenu.find(L"|Unhide(off)"), std::wstring::npos) << WideToUtf8(trayMenu);
  EXPECT_NE(trayMenu.find(L"{Unhide all(off)|-}"), std::wstring::npos) << WideToUtf8(trayMenu);

  // A window destroyed while hidden leaves the menu with a sweep (how soon: bench/unhide_sweep).
  win::Window gone = MakeWindow(L"Gone probe");
  ASSERT_TRUE(host.Register(gone.get())) << host.process.Transcript();
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowHidden, Hidden(gone.get(), "tray", L"Gone probe")));
  EXPECT_EQ(host.Menu(kUnhideMenuKind, 1009), L"Unhide all|-|Gone probe|-");
  gone.reset();
  EXPECT_TRUE(PumpUntil([&] { return host.Menu(kUnhideMenuKind, 1009) == L"Unhide all(off)|-"; }, 10000));
}

}  // namespace
}  // namespace cadrelle::center

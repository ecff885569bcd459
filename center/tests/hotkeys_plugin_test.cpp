// The hot-keys plug-in under the stand-in application: what it registers from the hot-key
// options, what a press does (keys by SendInput), the atoms it holds, and the program an item
// starts with the foreground window's macros.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "center/core/handler_window_ids.h"
#include "center/plugins/hotkey_program.h"
#include "center/plugins/hotkeys_plugin.h"
#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "center/tests/helpers/hotkey_input.h"
#include "center/tests/plugin_test_app.h"
#include "model/options/hotkey_probe.h"
#include "model/options/options_registration.h"
#include "model/rules/rule_kinds_registration.h"
#include "support/keys/hotkeys.h"
#include "support/objects/class_registry.h"
#include "support/os/child_process.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/pump.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/win/unique_handle.h"
#include "support/windows/process_path.h"
#include "support/windows/window_class.h"

namespace cadrelle::center {
namespace {

using cadrelle::testing::HotkeyFence;
using cadrelle::testing::IsFree;
using cadrelle::testing::PressCtrlAlt;
using cadrelle::testing::PumpPosted;
using cadrelle::testing::PumpUntil;
using cadrelle::testing::TPluginTestApp;

// Keys nobody else on the test desktop uses: Ctrl+Alt+F9 to F12.
constexpr char kKeyA[] = "Ctrl+Alt+120";
constexpr char kKeyB[] = "Ctrl+Alt+121";
constexpr char kKeyC[] = "Ctrl+Alt+122";
constexpr char kKeyD[] = "Ctrl+Alt+123";

struct Item {
  std::string name;
  std::string hotkey;
  bool enabled = true;
  int command = -1;
  std::string extra;  // more attributes
};

std::string HotkeysDocument(const std::vector<Item>& items, bool listEnabled = true, bool withRegistry = false) {
  std::string xml = R"(<App>
  <Options type="object">
    <HotKeys type="HOTKEYSTRIGGEROPTIONS" Enabled=")" +
                    std::string(listEnabled ? "-1" : "0") + R"(">
      <content>)";
  for (const Item& item : items) {
    xml += "<object name=\"" + item.name + "\" Enabled=\"" + (item.enabled ? "-1" : "0") + "\" hotkey=\"" +
           item.hotkey + "\"";
    if (item.command != -1) xml += " command_id=\"" + std::to_string(item.command) + "\"";
    xml += " " + item.extra + "/>";
  }
  xml += R"(</content>
    </HotKeys>
  </Options>
  <plugins>
    <content>)";
  if (withRegistry) xml += R"(<plugin name="WindowRegistry" type="WindowRegistryPlugin"/>)";
  xml += R"(<plugin name="Hotkeys" type="HotkeysPlugin"/>
    </content>
  </plugins>
</App>)";
  return xml;
}

// Records the commands that reach the handler window.
class CommandRecorder : public RefCounted<ICCWindowMessageListener> {
 public:
  std::vector<WPARAM> commands;
  void WindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
    if (message == WM_COMMAND) commands.push_back(wParam);
  }
};



bool AtomExists(const std::string& text) { return ::GlobalFindAtomW(HotkeyAtomName(text).c_str()) != 0; }

class Hotkeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TPluginTestApp::RegisterClasses();
    if (!FindObjectClass("HOTKEYSTRIGGEROPTIONS")) RegisterOptionsClasses();
  }
  void TearDown() override {
    if (app_) {
      if (recorder_) app_->RemoveWindowMessageListener(recorder_.get());
      app_->DetachTree();
    }
    app_.reset();
  }
  void Load(const std::vector<Item>& items, bool listEnabled = true, bool withRegistry = false) {
    if (app_) app_->DetachTree();
    app_ = TPluginTestApp::Load(HotkeysDocument(items, listEnabled, withRegistry));
    app_->SetRunning(true);
    ASSERT_TRUE(app_->AttachTree());
    recorder_ = MakeRef<CommandRecorder>();
    app_->AddWindowMessageListener(recorder_);
  }
  RefPtr<THotkeysPlugin> Plugin() { return app_->FindByPath("plugins/Hotkeys").Query<THotkeysPlugin>(); }
  RefPtr<IBOMObject> OptionItem(const std::string& name) { return app_->FindByPath("/Options/HotKeys/" + name); }
  // The commands a press of Ctrl+Alt+key brings, once the handler window has them all (none:
  // once the fence's hot key, pressed after it, came).
  std::vector<WPARAM> Press(WORD key, std::size_t expected) {
    recorder_->commands.clear();
    PressCtrlAlt(key);
    if (expected == 0) {
      EXPECT_TRUE(fence_.Pass()) << "the fence's hot key did not come";
    } else {
      PumpUntil([&] { return recorder_->commands.size() >= expected; }, 5000);
    }
    return recorder_->commands;
  }

  RefPtr<TPluginTestApp> app_;
  RefPtr<CommandRecorder> recorder_;
  HotkeyFence fence_;
};

TEST_F(Hotkeys, EnabledItemsRegisterOnceForEachHotKeyAndPressesSendTheirCommandsInItemOrder) {
  Load({{"First", kKeyA, true, 2001},
        {"Disabled", kKeyB, false, 2002},
        {"NoKey", "0", true, 2003},
        {"Compat", kKeyC, true, 2004, R"(compatibility_mode="-1")"},
        {"Second", kKeyA, true, 2005},
        {"Plain", kKeyD, true}});
  const auto registered = Plugin()->RegisteredHotkeys();
  ASSERT_EQ(registered.size(), 2u);
  std::vector<std::string> texts;
  for (const auto& [id, text] : registered) texts.push_back(text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), kKeyA), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), kKeyD), texts.end());
  EXPECT_TRUE(IsFree(kKeyB)) << "a disabled item registers nothing";
  EXPECT_TRUE(IsFree(kKeyC)) << "an item in compatibility mode registers nothing";
  EXPECT_FALSE(IsFree(kKeyA));

  // Both items of one hot key carry its id; the id is the atom of the hot-key text.
  const ATOM id = ::GlobalFindAtomW(HotkeyAtomName(kKeyA).c_str());
  ASSERT_NE(id, 0);
  EXPECT_EQ(OptionItem("First")->GetParamDef("handle", Value(0)).ToInt32(), id);
  EXPECT_EQ(OptionItem("Second")->GetParamDef("handle", Value(0)).ToInt32(), id);
  EXPECT_EQ(Plugin()->CommandsOf(id), (std::vector<std::int32_t>{2001, 2005}));

  EXPECT_EQ(Press(VK_F9, 2), (std::vector<WPARAM>{2001, 2005}));
  // A hot key without commands sends none; a press while suspended still sends commands.
  EXPECT_TRUE(Press(VK_F12, 0).empty());
  app_->SetRunning(false);
  EXPECT_EQ(Press(VK_F9, 2), (std::vector<WPARAM>{2001, 2005}));

  app_->DetachTree();
  EXPECT_TRUE(IsFree(kKeyA));
  EXPECT_TRUE(IsFree(kKeyD));
  EXPECT_FALSE(AtomExists(kKeyA));
  EXPECT_FALSE(AtomExists(kKeyD));
}

TEST_F(Hotkeys, WinKeyCombinationsReachTheCenterToo) {
  Load({{"WithWin", "Win+120", true, 3001}});
  recorder_->commands.clear();
  testing::SendKey(VK_LWIN, false);
  testing::SendKey(VK_F9, false);
  testing::SendKey(VK_F9, true);
  testing::SendKey(VK_LWIN, true);
  EXPECT_TRUE(PumpUntil([&] { return !recorder_->commands.empty(); }, 3000));
  EXPECT_EQ(recorder_->commands, (std::vector<WPARAM>{3001}));
}

TEST_F(Hotkeys, ADisabledListRegistersNothing) {
  Load({{"First", kKeyA, true, 2001}}, false);
  EXPECT_TRUE(Plugin()->RegisteredHotkeys().empty());
  EXPECT_TRUE(IsFree(kKeyA));
  EXPECT_FALSE(AtomExists(kKeyA));
}

TEST_F(Hotkeys, ACombinationHeldElsewhereStaysInactiveAndItsAtomIsReleased) {
  const std::uint32_t hotKey = TextToHotKey(kKeyB);
  ASSERT_TRUE(::RegisterHotKey(nullptr, 0x3FFE, HotKeyFlagsToModifiers(hotKey), hotKey & 0xFFFF));
  Load({{"Taken", kKeyB, true, 2001}, {"AlsoTaken", kKeyB, true, 2002}, {"Free", kKeyA, true, 2003}});
  ::UnregisterHotKey(nullptr, 0x3FFE);
  const auto registered = Plugin()->RegisteredHotkeys();
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered.begin()->second, kKeyA);
  EXPECT_FALSE(AtomExists(kKeyB));
  EXPECT_TRUE(Press(VK_F10, 0).empty());
}

TEST_F(Hotkeys, AfterAChangeOfTheOptionsTheNewCombinationWorksAndTheOldOneIsFree) {
  Load({{"Toggle", kKeyA, true, 1005}, {"Other", kKeyD, true, 2001}});
  OptionItem("Toggle")->SetParam("hotkey", Value(std::string(kKeyB)));
  Plugin()->SettingsChanged(true);  // a reload follows: nothing yet
  Plugin()->AfterConfigReload(true);
  PumpPosted();
  EXPECT_TRUE(IsFree(kKeyA));
  EXPECT_FALSE(AtomExists(kKeyA));
  EXPECT_EQ(Press(VK_F10, 1), (std::vector<WPARAM>{1005}));
  EXPECT_TRUE(Press(VK_F9, 0).empty());
  // The combination that stayed kept its registration and id, and its item's command.
  const ATOM kept = ::GlobalFindAtomW(HotkeyAtomName(kKeyD).c_str());
  EXPECT_EQ(OptionItem("Other")->GetParamDef("handle", Value(0)).ToInt32(), kept);
  EXPECT_EQ(Press(VK_F12, 1), (std::vector<WPARAM>{2001}));

  // Settings changed without a reload: registered again at once (posted).
  OptionItem("Toggle")->SetParam("Enabled", Value(false));
  Plugin()->SettingsChanged(false);
  PumpPosted();
  EXPECT_TRUE(IsFree(kKeyB));
  EXPECT_EQ(Press(VK_F12, 1), (std::vector<WPARAM>{2001}));
  EXPECT_EQ(Plugin()->RegisteredHotkeys(), (std::map<ATOM, std::string>{{kept, kKeyD}}));
}

TEST_F(Hotkeys, RegisteringFiftyTimesLeavesNoAtomOnceThePluginIsGone) {
  Load({{"First", kKeyA, true, 2001}, {"Second", kKeyA, true, 2002}, {"Taken", kKeyB, true}});
  for (int i = 0; i < 50; ++i) ::PostMessageW(app_->GetHandlerWindow(), kHotkeysRegisterMessage, 0, 0);
  PumpPosted();
  EXPECT_EQ(Plugin()->RegisteredHotkeys().size(), 2u);
  app_->DetachTree();
  EXPECT_FALSE(AtomExists(kKeyA));
  EXPECT_FALSE(AtomExists(kKeyB));
}

// A rule whose hot-key trigger holds keys of its own, after the plug-ins as in the center's
// tree: its enabled agents with a key join the program's hot keys.
std::string RuleHotkeysDocument(const std::string& ruleKey) {
  std::string xml = HotkeysDocument({{"Option", kKeyA, true, 2001}});
  const std::string rule = R"(<Rule type="object" Enabled="-1"><triggers type="object"><content>
      <object name="HotKeys" type="HOTKEYSTRIGGER" Enabled="-1"><agents><content>
        <agent name="Own" type="HOTKEYSAGENT" Enabled="-1" hotkey=")" + ruleKey + R"("/>
        <agent name="Off" type="HOTKEYSAGENT" Enabled="0" hotkey=")" + kKeyC + R"("/>
        <agent name="NoKey" type="HOTKEYSAGENT" Enabled="-1" hotkey="0"/>
      </content></agents></object></content></triggers></Rule>)";
  xml.insert(xml.rfind("</App>"), rule);
  return xml;
}

TEST_F(Hotkeys, ARulesOwnHotKeysRegisterAndFollowAReloadOfTheRulesAlone) {
  if (!FindObjectClass("agents")) RegisterRuleRootClasses();
  if (!FindObjectClass("HOTKEYSTRIGGER")) RegisterRuleKindClasses();
  app_ = TPluginTestApp::Load(RuleHotkeysDocument(kKeyB));
  app_->SetRunning(true);
  ASSERT_TRUE(app_->AttachTree());
  const RefPtr<IBOMObject> own = app_->FindByPath("Rule/triggers/HotKeys/agents/Own");
  ASSERT_TRUE(own) << "the rule's agent did not load";
  PumpPosted();
  std::vector<std::string> texts;
  for (const auto& [id, text] : Plugin()->RegisteredHotkeys()) texts.push_back(text);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{kKeyA, kKeyB}));
  EXPECT_TRUE(IsFree(kKeyC)) << "a switched-off agent of the rule registers nothing";
  // The run-time id stays off the agent, whose params go into the rule's text.
  EXPECT_FALSE(own->HasParam("handle"));

  // A rule saved from the configuration program reloads the rules alone.
  own->SetParam("hotkey", Value(std::string(kKeyD)));
  Plugin()->AfterConfigReload(false);
  PumpPosted();
  EXPECT_FALSE(IsFree(kKeyD)) << "the rule's new key was not registered";
  EXPECT_TRUE(IsFree(kKeyB));
  EXPECT_FALSE(AtomExists(kKeyB));

  // A rule taken out of the tree takes its keys with it.
  const RefPtr<IBOMObjectSlave> rule = app_->FindByPath("Rule").Query<IBOMObjectSlave>();
  ASSERT_TRUE(rule);
  rule->Detach();
  Plugin()->AfterConfigReload(false);
  PumpPosted();
  EXPECT_TRUE(IsFree(kKeyD));
  EXPECT_FALSE(IsFree(kKeyA));
}

// ------------------------------------------------------------------------ the foreground window

// A window that records the service messages it gets.
struct ServiceWindow {
  static inline std::vector<std::pair<WPARAM, LPARAM>> received;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ::RegisterWindowMessageW(kServiceMessageName)) received.emplace_back(wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  explicit ServiceWindow(const wchar_t* caption) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleHotkeyTestWindow";
    ::RegisterClassW(&wc);
    window.reset(::CreateWindowExW(0, wc.lpszClassName, caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 120,
                                   nullptr, nullptr, wc.hInstance, nullptr));
    received.clear();
  }
  win::Window window;
};

std::wstring ScratchFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name + std::to_wstring(::GetCurrentProcessId()) + L".txt";
}

std::vector<std::string> ReadLines(const std::wstring& path) {
  std::ifstream in{std::filesystem::path(path)};
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string HexOf(const std::wstring& text) { return StringToHex(text); }

// Whether a process of that program runs in the session.
bool IsProgramRunning(const wchar_t* exeName) { return FindProcessIdByExeName(exeName, 0) != 0; }

TEST_F(Hotkeys, AnItemStartsItsProgramWithTheForegroundWindowsMacrosUnlessARuleGovernsTheWindow) {
  const std::wstring output = ScratchFile(L"cadrelle_hotkey_args_");
  ::DeleteFileW(output.c_str());
  const std::wstring helper = ExecutableFolder() + L"args_recorder.exe";
  const std::wstring params = QuoteMacroValue(output) + L" %HWND% %hwndx% %Class% %caption% %filename% %Pid% %tid%";
  Load({{"Run", kKeyA, true, -1,
         "action_name=\"ShellExecute\" filename=\"" + HexOf(helper) + "\" params=\"" + HexOf(params) + "\""}},
       true, true);
  ServiceWindow target(L"Say \"hi\" & bye  \\");
  ::SetForegroundWindow(target.window.get());
  ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == target.window.get(); }));

  PressCtrlAlt(VK_F9);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(std::filesystem::path(output)); }, 10000));
  ASSERT_TRUE(PumpUntil([] { return !IsProgramRunning(L"args_recorder.exe"); }));
  const std::vector<std::string> args = ReadLines(output);
  const HWND window = target.window.get();
  DWORD pid = 0;
  const DWORD tid = ::GetWindowThreadProcessId(window, &pid);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::vector<std::string> expected = {
      std::to_string(reinterpret_cast<std::uintptr_t>(window)), hex, "CadrelleHotkeyTestWindow",
      "Say \"hi\" & bye  \\", WideToUtf8(self), std::to_string(pid), std::to_string(tid)};
  ASSERT_EQ(args.size(), expected.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The process path is compared without regard to case (its drive letter may differ).
    if (i == 4) {
      EXPECT_EQ(_stricmp(args[i].c_str(), expected[i].c_str()), 0) << args[i];
    } else {
      EXPECT_EQ(args[i], expected[i]) << i;
    }
  }
  ::DeleteFileW(output.c_str());

  // A window that a rule governs gets the hot key instead, and nothing starts.
  const RefPtr<ICCWindowRegistry> registry = app_->FindByPath("plugins/WindowRegistry").Query<ICCWindowRegistry>();
  registry->GetWindowItem(window)->SetParam(kWindowRuleNameParam, "Some rule");
  PressCtrlAlt(VK_F9);
  ASSERT_TRUE(PumpUntil([&] { return !ServiceWindow::received.empty(); }));
  const ATOM id = ::GlobalFindAtomW(HotkeyAtomName(kKeyA).c_str());
  EXPECT_EQ(ServiceWindow::received.front(), (std::pair<WPARAM, LPARAM>(kServiceHotkeyPressed, id)));
  // The press was handled whole when its notice came, and a program it started would have been
  // created then: none runs, and none ran and ended (it would have written its file first).
  EXPECT_FALSE(IsProgramRunning(L"args_recorder.exe"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(output)));
}

TEST(HotkeyMacros, ValuesAreQuotedAsTheArgumentParserReadsThemBack) {
  const std::vector<std::wstring> values = {L"plain", L"two words", L"say \"hi\"", L"a & b", L"ends in \\",
                                            L"back\\\\\"slash", L"", L"tab\there\x01"};
  for (const std::wstring& value : values) {
    const std::wstring line = L"x.exe " + QuoteMacroValue(value) + L" next";
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(line.c_str(), &count);
    ASSERT_EQ(count, 3) << WideToUtf8(line);
    std::wstring clean;
    for (wchar_t c : value)
      if (c >= 0x20) clean += c;
    EXPECT_EQ(std::wstring(args[1]), clean) << WideToUtf8(line);
    EXPECT_EQ(std::wstring(args[2]), L"next");
    ::LocalFree(args);
  }
}

TEST(HotkeyMacros, AMacroTheStoredParamsAlreadyQuoteStaysOneArgument) {
  // Documents of older versions quote the window texts themselves.
  const std::vector<std::wstring> captions = {L"two words", L"say \"hi\" & go", L"ends in \\", L"plain"};
  for (const std::wstring& caption : captions) {
    win::Window window(::CreateWindowExW(0, L"STATIC", caption.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                         nullptr, nullptr));
    const std::wstring line =
        L"x.exe " + ExpandWindowMacros(L"\"%caption%\" %caption% \"[%class%] %caption%\" \\\"%caption%", window.get());
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(line.c_str(), &count);
    ASSERT_EQ(count, 5) << WideToUtf8(line);
    EXPECT_EQ(std::wstring(args[1]), caption) << WideToUtf8(line);
    EXPECT_EQ(std::wstring(args[2]), caption) << WideToUtf8(line);
    EXPECT_EQ(std::wstring(args[3]), L"[" + GetNormalizedClassName(window.get()) + L"] " + caption)
        << WideToUtf8(line);
    // An escaped quote opens nothing: the macro after it is quoted on its own.
    EXPECT_EQ(std::wstring(args[4]), L"\"" + caption) << WideToUtf8(line);
    ::LocalFree(args);
  }
}

TEST(HotkeyMacros, MacrosInAnyCaseAreReplacedAndValuesAreNotReadAgain) {
  win::Window window(::CreateWindowExW(0, L"STATIC", L"%pid% inside", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr));
  DWORD pid = 0;
  const DWORD tid = ::GetWindowThreadProcessId(window.get(), &pid);
  wchar_t pidx[16];
  std::swprintf(pidx, 16, L"%08X", static_cast<unsigned>(pid));
  EXPECT_EQ(ExpandWindowMacros(L"%CAPTION%|%Pid%|%TID%|%pidx%|%unknown%|100%", window.get()),
            L"\"%pid% inside\"|" + std::to_wstring(pid) + L"|" + std::to_wstring(tid) + L"|" + pidx +
                L"|%unknown%|100%");
  EXPECT_EQ(DecodeStoredText("414243ZZ4445"), L"ABC");
}

}  // namespace
}  // namespace cadrelle::center

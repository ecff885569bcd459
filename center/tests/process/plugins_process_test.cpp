// The center's plug-ins across processes: the plug-in host (center/tests/helpers/plugin_host.cpp)
// runs the real plug-ins and messenger server under a stand-in application; this test sends
// what hook libraries send, reads the publication as a hooked process does, reads the window
// registry through the test query, and lets hooked test programs report their rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/plugins/unhide_window_plugin.h"
#include "center/tests/helpers/hook_library_request.h"
#include "center/tests/helpers/window_params_query.h"
#include "hookengine/rules/mapping_wrapper.h"
#include "hookengine/tests/helpers/probe_hooks.h"
#include "support/messenger/wire_format.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"
#include "support/tests/helpers/pump.h"
#include "support/tests/helpers/rule_xml.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"

namespace cadrelle::center {
namespace {

using cadrelle::testing::ChildProcess;
using cadrelle::testing::HexHandle;
using cadrelle::testing::ProgramFolder;
using cadrelle::testing::QueryWindowParam;

using cadrelle::testing::rulexml::Bl;

// A rule that takes the windows of the class.
std::string Rule(const std::string& name, const std::string& windowClass) {
  return cadrelle::testing::rulexml::Rule(name, cadrelle::testing::rulexml::Class(windowClass));
}

class PluginHost {
 public:
  ~PluginHost() {
    process.Send("exit");
    process.WaitExit();
  }
  bool Start(const std::string& bl = {}) {
    return process.Start(ProgramFolder() + L"plugin_host.exe") && process.WaitFor("ready ") &&
           process.Ask("start " + (bl.empty() ? std::string("-") : AnsiBytesToHex(bl)), "started ", 30000);
  }
  std::string Ask(const std::string& command, const std::string& answer) {
    return process.Ask(command, answer, 30000).value_or("<no answer to " + command + ">");
  }
  ChildProcess process;
};

// A request as a hook library sends it (verified); with another process id, only claimed.
bool Request(const std::string& receiver, std::int32_t code, const std::string& data,
             DWORD processId = ::GetCurrentProcessId()) {
  return cadrelle::testing::SendAsHookLibrary(receiver, code, data, processId == ::GetCurrentProcessId() ? 0 : processId);
}

std::string RuleEvent(HWND window, const std::string& rule, std::int32_t kind) {
  TWindowInfo info;
  FillWindowInfo(window, false, info);
  return PackWindowInfo(info) + PackValues({rule, kind});
}

std::string Hidden(HWND window, const std::string& mode, const std::wstring& caption) {
  return PackValues({PackedHandle(window), mode,
                     std::string(reinterpret_cast<const char*>(caption.data()), caption.size() * sizeof(wchar_t))});
}

win::Window MakeWindow(const wchar_t* windowClass, const wchar_t* caption) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = windowClass;
  ::RegisterClassW(&wc);
  return win::Window(::CreateWindowExW(0, windowClass, caption, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                       nullptr, wc.hInstance, nullptr));
}

ServiceMappingValues Service() { return hook::ReadServiceMapping().value_or(ServiceMappingValues{}); }

// A process with a messenger client that the host greets; it prints the commands it gets.
class Client {
 public:
  bool Start() {
    return process.Start(ProgramFolder() + L"messenger_test_client.exe") && process.WaitFor("registered 0").has_value();
  }
  ~Client() {
    process.Send("exit");
    process.WaitExit();
  }
  ChildProcess process;
};

TEST(PluginsAcrossProcesses, TheServiceBlockNamesRulesThatAReaderMatches) {
  PluginHost host;
  ASSERT_TRUE(host.Start(Bl(Rule("Probe rule", "CadrellePluginProbe")))) << host.process.Transcript();
  const ServiceMappingValues first = Service();
  EXPECT_NE(first.rulesId, 0u);
  EXPECT_EQ(first.programFolder, ProgramFolder()) << "the folder of the center's program";
  EXPECT_GT(first.centerDpi, 0);
  win::Window window = MakeWindow(L"CadrellePluginProbe", L"Probe");
  TWindowInfo info;
  FillWindowInfo(window.get(), true, info);
  {
    hook::TMappingWrapper rules(first.rulesId);
    ASSERT_TRUE(rules.Valid());
    hook::TRuleInfo rule;
    EXPECT_FALSE(hook::MatchWindowRules(info, rules, rule).empty());
    EXPECT_EQ(std::string(rule.Name.value_or("<none>")), "Probe rule");
  }

  // A client hears of every publication after a reload, but not of the first one at start.
  Client client;
  ASSERT_TRUE(client.Start()) << client.process.Transcript();
  EXPECT_EQ(host.Ask("broadcast 2 1", "broadcast "), "broadcast 2 1");
  EXPECT_TRUE(client.process.WaitFor("command plugins/RuleDispatcher 2 - ")) << client.process.Transcript();
  const ServiceMappingValues second = Service();
  EXPECT_EQ(second.rulesId, first.rulesId + 1);
  EXPECT_FALSE(hook::TMappingWrapper(first.rulesId).Valid()) << "the previous publication is closed";

  // Suspended: no rules named; resumed: the same again.
  host.Ask("suspend", "suspended");
  EXPECT_EQ(Service().rulesId, 0u);
  host.Ask("resume", "resumed");
  EXPECT_EQ(Service().rulesId, second.rulesId);
  ASSERT_TRUE(client.process.WaitFor("registered 0")) << "greeted again";

  // The event-log switch alone: the flag flips and the clients are told once.
  const bool logging = Service().eventLogEnabled;
  host.Ask(std::string("eventlog ") + (logging ? "0" : "1"), "eventlog ");
  EXPECT_EQ(Service().eventLogEnabled, !logging);
  host.Ask(std::string("eventlog ") + (logging ? "0" : "1"), "eventlog ");
  host.Ask("broadcast 2 1", "broadcast ");  // a fence: commands go out in order
  ASSERT_TRUE(client.process.WaitFor("command plugins/RuleDispatcher 2 - ")) << client.process.Transcript();
  EXPECT_EQ(client.process.Count("command plugins/RuleDispatcher 4 EventLogEnabled "), 1) << client.process.Transcript();

  // Closing withdraws.
  host.Ask("close", "closed");
  EXPECT_EQ(Service().rulesId, 0u);
}

// The skins' descriptors: (name, descriptor) pairs of the center's skin pool, read as the hook
// libraries read them.
TTwoArrayOfAnsiString Pairs(const std::string& text) {
  TTwoArrayOfAnsiString pairs;
  UnpackAnsiPairs(text, pairs);
  return pairs;
}

TEST(PluginsAcrossProcesses, TheRulesCarryTheSkinDescriptorsAndAColourChangeRebuildsThem) {
  PluginHost host;
  ASSERT_TRUE(host.Start(Bl(Rule("Probe rule", "CadrellePluginProbe")))) << host.process.Transcript();
  const ServiceMappingValues first = Service();
  std::string skins;
  {
    hook::TMappingWrapper rules(first.rulesId);
    ASSERT_TRUE(rules.Valid());
    skins = hook::GetRulesSkin(rules);
  }
  const TTwoArrayOfAnsiString managers = Pairs(skins);
  ASSERT_FALSE(managers.empty());
  EXPECT_EQ(managers[0].name, "") << "the default skin comes first, unnamed";
  const TTwoArrayOfAnsiString images = Pairs(managers[0].value);
  std::vector<std::string> names;
  for (const auto& [name, record] : images) names.push_back(name);
  for (const char* wanted : {"MINTOTRAY", "RULESETTINGS_SMALL", "CAPTIONBUTTONBACKGROUND_HOT_TIGHT"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;

  // New system colours: the skins are built again (new icons) and published anew.
  ASSERT_EQ(host.Ask("syscolor", "syscolor"), "syscolor");
  cadrelle::testing::PumpUntil([&] { return Service().rulesId != first.rulesId; }, 15000);
  const ServiceMappingValues second = Service();
  ASSERT_NE(second.rulesId, first.rulesId);
  hook::TMappingWrapper rules(second.rulesId);
  ASSERT_TRUE(rules.Valid());
  const std::string rebuilt = hook::GetRulesSkin(rules);
  EXPECT_NE(rebuilt, skins);
  const TTwoArrayOfAnsiString rebuiltManagers = Pairs(rebuilt);
  ASSERT_FALSE(rebuiltManagers.empty());
  EXPECT_EQ(Pairs(rebuiltManagers[0].value).size(), images.size());
  host.Ask("close", "closed");
}

TEST(PluginsAcrossProcesses, RuleEventsAndHiddenWindowsReachTheRegistry) {
  PluginHost host;
  ASSERT_TRUE(host.Start()) << host.process.Transcript();
  const DWORD self = ::GetCurrentProcessId();
  win::Window window = MakeWindow(L"CadrellePluginProbeA", L"Probe A");
  const std::string handle = HexHandle(window.get());

  EXPECT_EQ(QueryWindowParam(window.get(), kWindowRuleNameParam), "<no item>");
  // A rule event through the default receiver, as the hook libraries send it.
  ASSERT_TRUE(Request("", kRuleEventApplied, RuleEvent(window.get(), "Probe rule", kRuleKindSpecific)));
  ASSERT_TRUE(host.process.WaitFor("added " + handle)) << host.process.Transcript();
  EXPECT_EQ(QueryWindowParam(window.get(), kWindowRuleNameParam), "Probe rule");

  // Hidden: mode, caption and an icon copy; hidden again: overwritten; restored: gone.
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowHidden, Hidden(window.get(), "tray", L"Probe A")));
  EXPECT_EQ(QueryWindowParam(window.get(), kMinimizeModeParam), "tray");
  EXPECT_EQ(QueryWindowParam(window.get(), kUnhideCaptionParam), "Probe A");
  const std::string firstIcon = QueryWindowParam(window.get(), kUnhideIconParam);
  EXPECT_NE(firstIcon, "0");
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowHidden, Hidden(window.get(), "edge", L"Probe B")));
  EXPECT_EQ(QueryWindowParam(window.get(), kMinimizeModeParam), "edge");
  EXPECT_EQ(QueryWindowParam(window.get(), kUnhideCaptionParam), "Probe B");
  // Another process claims the window: nothing happens.
  ASSERT_TRUE(Request("UnhideWindow", 17, PackValues({PackedHandle(window.get())}), host.process.Pid()));
  EXPECT_EQ(QueryWindowParam(window.get(), kMinimizeModeParam), "edge");
  ASSERT_TRUE(Request("UnhideWindow", 17, PackValues({PackedHandle(window.get())}), self));
  EXPECT_EQ(QueryWindowParam(window.get(), kMinimizeModeParam), "<none>");
  EXPECT_EQ(QueryWindowParam(window.get(), kUnhideIconParam), "<none>");
  EXPECT_EQ(QueryWindowParam(window.get(), kWindowRuleNameParam), "Probe rule");

  // A window of this process the registry does not know gets no item.
  win::Window unknown = MakeWindow(L"CadrellePluginProbeB", L"Probe B");
  ASSERT_TRUE(Request("UnhideWindow", kUnhideWindowHidden, Hidden(unknown.get(), "tray", L"Unknown")));
  EXPECT_EQ(QueryWindowParam(unknown.get(), kMinimizeModeParam), "<no item>");

  // An exclusion takes the window out of the registry.
  ASSERT_TRUE(Request("", kRuleEventRechecked, RuleEvent(window.get(), "Excluded", kRuleKindExclusion)));
  ASSERT_TRUE(host.process.WaitFor("removed " + handle)) << host.process.Transcript();
  EXPECT_EQ(QueryWindowParam(window.get(), kWindowRuleNameParam), "<no item>");
}

TEST(PluginsAcrossProcesses, AHookedProgramsWindowsGetTheirRulesAndExclusionsNone) {
  PluginHost host;
  ASSERT_TRUE(host.Start(Bl(Rule("Target", "CadrelleDetect")))) << host.process.Transcript();
  cadrelle::testing::ProbeHooks hooks;
  ASSERT_TRUE(hooks.Installed());
  ChildProcess target;
  ASSERT_TRUE(target.Start(ProgramFolder() + L"detecttarget.exe", L"\"" + ProgramFolder() + cadrelle::testing::kProbeLibrary + L"\""));
  ASSERT_TRUE(target.WaitFor("ready "));
  ASSERT_TRUE(target.WaitFor("plugin command 33 ")) << target.Transcript();
  const auto line = target.Ask("window CadrelleDetectAlpha " + AnsiBytesToHex("Alpha"), "window ");
  ASSERT_TRUE(line);
  const std::string window = line->substr(7);
  ASSERT_TRUE(host.process.WaitFor("added " + window)) << host.process.Transcript();
  EXPECT_EQ(QueryWindowParam(cadrelle::testing::ParseHandle(window), kWindowRuleNameParam), "Target");

  // An unnamed window falls under the default rule's exclusion of unnamed windows: its report
  // leaves it out of the registry (the next window's report comes after it).
  const std::string unnamed = target.Ask("window CadrelleNoName -", "window ")->substr(7);
  const std::string beta = target.Ask("window CadrelleDetectBeta " + AnsiBytesToHex("Beta"), "window ")->substr(7);
  ASSERT_TRUE(host.process.WaitFor("added " + beta)) << host.process.Transcript();
  EXPECT_EQ(QueryWindowParam(cadrelle::testing::ParseHandle(unnamed), kWindowRuleNameParam), "<no item>");
  EXPECT_EQ(host.process.Count("added " + unnamed), 0);
  target.Send("exit");
  target.WaitExit();
}

}  // namespace
}  // namespace cadrelle::center

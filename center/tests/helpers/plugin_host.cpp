// A center without its application object, for the plug-in tests across processes and the
// rule-publication benchmark: it owns the center's single-instance section, runs the real
// messenger server and the real plug-ins of a document (the built-in templates, the options,
// the plug-ins and a rule document) under the stand-in application of
// center/tests/plugin_test_app.h, and answers the window-registry queries of tests. Driven line
// by line through standard input; every command answers one line:
//   start <hex of a BL element or ->     -> "started <server window> <pid>": loaded, attached,
//                                            serving, broadcast 33 (the first publication)
//   broadcast <code> <data or ->         -> "broadcast <code> <results,...>"
//   suspend / resume                     -> "suspended" / "resumed" (broadcast 10 / 11)
//   eventlog <0|1>                       -> "eventlog <0|1>": the option switched, settings
//                                            changed without a reload
//   rules <hex of a BL element>          -> "rules": the rule root replaced (detached, loaded,
//                                            attached, compiled) as a reload does, no broadcast
//   republish <n> <rule hex> <BL hex>    -> "republished <microseconds>": the rules replaced,
//                                            then the time from broadcast 2 (publication and
//                                            command 2 to the clients) until n rule events
//                                            naming the rule came back; "republish-timeout"
//   menu <kind> <extra>                  -> "menu <hex of the UTF-8 description>" of the menu the
//                                            menu manager builds (kind 2: the unhide plug-in's,
//                                            else the application's), "menu -" when empty
//                                            (center/tests/helpers/menu_description.h)
//   command <id>                         -> "posted": WM_COMMAND id posted to the handler window
//                                            (1009 opens the unhide menu at the cursor; send no
//                                            lines while a menu is open: its loop may drop the
//                                            notice of a line, which then waits for the next)
//   logged <hex of a text>               -> "logged <0|1>": whether the event log holds the text
//   close                                -> "closed": broadcast 3, server gone
//   exit (also the end of input)
// and reports on its own: "added <window>" / "removed <window>" for the window registry, and
// "log <text>" for the server's log.
#include <windows.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "center/core/center_menu_build.h"
#include "center/messenger/center_server.h"
#include "center/plugins/menu_manager_plugin.h"
#include "center/plugins/plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "center/plugins/window_registry_query.h"
#include "center/tests/helpers/menu_description.h"
#include "center/tests/plugin_test_app.h"
#include "foundation/skins/skin_pool.h"
#include "foundation/app/single_instance.h"
#include "foundation/lock/shared_object_security.h"
#include "foundation/log/event_log.h"
#include "foundation/integration/themed_menus.h"
#include "foundation/messages/declarations.h"
#include "foundation/templates/object_routines.h"
#include "model/rules/rule_root.h"
#include "model/tests/option_objects.h"
#include "model/tests/rule_tree_support.h"
#include "support/messenger/wire_format.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/line_io.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"

using namespace cadrelle;
using namespace cadrelle::center;
using cadrelle::testing::Emit;

namespace {

constexpr UINT kLineMessage = WM_APP + 1;

// Lines from standard input, handed to the main thread (which must keep pumping: the plug-ins
// own timers on its handler window, and hooked programs send to it).
std::mutex g_lineLock;
std::deque<std::string> g_lines;
bool g_inputEnded = false;

void ReadInput(DWORD mainThread) {
  std::string line;
  while (cadrelle::testing::ReadLine(line)) {
    {
      std::lock_guard<std::mutex> lock(g_lineLock);
      g_lines.push_back(line);
    }
    ::PostThreadMessageW(mainThread, kLineMessage, 0, 0);
  }
  {
    std::lock_guard<std::mutex> lock(g_lineLock);
    g_inputEnded = true;
  }
  ::PostThreadMessageW(mainThread, kLineMessage, 0, 0);
}

class RegistryReporter : public RefCounted<IGCNotificationReceiver> {
 public:
  void ItemAdded(IGCCollectionItem* item) override { Report("added ", item); }
  void ItemRemoved(IGCCollectionItem* item) override { Report("removed ", item); }

 private:
  static void Report(const char* what, IGCCollectionItem* item) {
    if (auto window = dynamic_cast<ISimpleWindowItem*>(item)) Emit(what + cadrelle::testing::HexHandle(window->GetWindow()));
  }
};

std::string Document(const std::string& bl) {
  return "<App><Options template=\"OptionsPredefinedStructure\"/>"
         "<plugins><content>"
         "<plugin name=\"RuleDispatcher\" type=\"RuleDispatcherPlugin\"/>"
         "<plugin name=\"WindowRegistry\" type=\"WindowRegistryPlugin\"/>"
         "<plugin name=\"MenuManager\" type=\"MenuManagerPlugin\"/>"
         "<plugin name=\"UnhideWindow\" type=\"UnhideWindowPlugin\"/>"
         "</content></plugins>" +
         (bl.empty() ? std::string("<BL/>") : bl) + "</App>";
}

// Rule events naming one rule, counted on the server thread.
struct RuleEventCounter {
  std::mutex lock;
  std::string rule;
  int wanted = 0;
  int seen = 0;
  win::Handle done{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};

  void Arm(const std::string& name, int n) {
    std::lock_guard<std::mutex> guard(lock);
    rule = name;
    wanted = n;
    seen = 0;
    ::ResetEvent(done.get());
  }
  void Seen(std::int32_t code, const std::string& data) {
    if (code != 1 && code != 15) return;
    TWindowInfo window;
    std::string name;
    std::size_t position = 0;
    if (!UnpackWindowInfo(data, position, window) || !UnpackAnsiString(data, position, name)) return;
    std::lock_guard<std::mutex> guard(lock);
    if (wanted > 0 && name == rule && ++seen == wanted) ::SetEvent(done.get());
  }
};

class Host {
 public:
  std::string Start(const std::string& bl) {
    app_ = cadrelle::testing::TPluginTestApp::Load(Document(bl), kCenterHandlerClassName);
    app_->onRequest = [this](std::int32_t code, const std::string& data) { events_.Seen(code, data); };
    if (!CreateMessengerServer()) return "start-failed server";
    server_ = CurrentMessengerServer();
    server_->SetLogSink([](const std::string& text) { Emit("log " + text); });
    // As the center takes them: only from a sender that proved the request its own. A hook
    // library's events name no window, so a receiver without that rule knows their sender
    // only as claimed, and the plug-ins refuse what they would do to a window for it.
    RegisterMessageHandler("", RefPtr<ICCMessageHandler>(app_.get()), VerifiedSendersOnly());
    if (!app_->AttachTree()) return "start-failed attach";
    ApplyRules();
    if (auto registry = app_->FindByPath("plugins/WindowRegistry").Query<ICCWindowRegistry>())
      registry->AddListener(MakeRef<RegistryReporter>());
    server_->SetApplicationRunning(true);
    server_->SetAccepting(true);
    app_->SetRunning(true);
    app_->Broadcast(kBroadcastStarted);
    server_->GreetClients();
    return "started " + cadrelle::testing::HexHandle(server_->Window()) + " " + std::to_string(::GetCurrentProcessId());
  }

  void ApplyRules() {
    if (auto root = app_->FindByPath("BL").Query<IRuleRoot>()) root->ApplyRules();
  }

  std::string Broadcast(std::int32_t code, const std::string& data) {
    std::string results;
    for (int result : app_->Broadcast(code, data)) {
      if (!results.empty()) results += ',';
      results += std::to_string(result);
    }
    return "broadcast " + std::to_string(code) + " " + (results.empty() ? "-" : results);
  }

  HWND HandlerWindow() { return app_ ? app_->GetHandlerWindow() : nullptr; }

  std::string Suspend(bool suspend) {
    app_->SetRunning(!suspend);
    server_->SetApplicationRunning(!suspend);
    if (suspend) server_->SayGoodbye(false);
    app_->Broadcast(suspend ? kBroadcastSuspended : kBroadcastResumed);
    if (!suspend) server_->GreetClients();
    return suspend ? "suspended" : "resumed";
  }

  std::string EventLog(bool on) {
    if (auto option = app_->FindByPath("/Options/Registry/PluginsOptions/EventLogger/Enabled"))
      option->SetParam("ParamValue", Value(on));
    if (auto plugins = app_->FindByPath("plugins"))
      for (int i = 0; i < plugins->GetContent()->Count(); ++i)
        if (auto plugin = plugins->GetContent()->QueryItem<ICCPlugin>(i)) plugin->SettingsChanged(false);
    return std::string("eventlog ") + (on ? "1" : "0");
  }

  // The rule root replaced as the application's reload does it.
  std::string Rules(const std::string& bl) {
    const RefPtr<IBOMCollection> children = app_->GetChildren();
    const int index = children->IndexOf("BL");
    if (index >= 0) {
      if (auto slave = children->GetItemI(index).Query<IBOMObjectSlave>()) slave->Detach();
      children->Delete(Value(static_cast<int32_t>(index)));
    }
    const RefPtr<IBOMObject> holder = cadrelle::testing::LoadDocument("<App>" + bl + "</App>");
    const RefPtr<IBOMObject> root = holder->FindByPath("BL");
    if (!root) return "rules-failed";
    holder->GetChildren()->Delete(Value("BL"));
    children->Add(root);
    root.Query<IBOMObjectSlave>()->Attach(app_.get());
    ApplyRules();
    return "rules";
  }

  std::string Republish(int n, const std::string& rule, const std::string& bl) {
    if (Rules(bl) != "rules") return "republish-failed";
    events_.Arm(rule, n);
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    app_->Broadcast(kBroadcastConfigReloaded, "1");
    const DWORD deadline = ::GetTickCount() + 30000;
    for (;;) {
      const DWORD left = deadline - ::GetTickCount();
      if (static_cast<LONG>(left) <= 0) return "republish-timeout";
      HANDLE done = events_.done.get();
      if (::MsgWaitForMultipleObjects(1, &done, FALSE, left, QS_ALLINPUT) == WAIT_OBJECT_0) break;
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!msg.hwnd && msg.message == kLineMessage) continue;  // lines wait in their queue
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    ::QueryPerformanceCounter(&end);
    const double us = static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
    return "republished " + std::to_string(static_cast<long long>(us));
  }

  std::string Menu(int kind, int extra) {
    const RefPtr<TMenuManagerPlugin> manager = app_->FindByPath("plugins/MenuManager").Query<TMenuManagerPlugin>();
    const RefPtr<ICCMenuOwner> owner = kind == kUnhideMenuKind
                                           ? app_->FindByPath("plugins/UnhideWindow").Query<ICCMenuOwner>()
                                           : RefPtr<ICCMenuOwner>(app_.get());
    if (!manager || !owner) return "menu-failed";
    if (!manager->BuildMenu(owner.get(), kind, true, extra)) return "menu -";
    return "menu " + AnsiBytesToHex(WideToUtf8(cadrelle::testing::DescribeMenuItems(*manager->CurrentMenu()->Items())));
  }

  std::string Command(WPARAM id) {
    ::PostMessageW(HandlerWindow(), WM_COMMAND, id, 0);
    return "posted";
  }

  static std::string Logged(const std::string& text) {
    win::Handle file(::CreateFileW(EventLogFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (file && ::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
    return std::string("logged ") + (content.find(text) != std::string::npos ? "1" : "0");
  }

  std::string Close() {
    app_->SetRunning(false);
    server_->SayGoodbye(true);
    server_->PostFinalToKeptClients();
    app_->Broadcast(kBroadcastClosing);
    Stop();
    return "closed";
  }

  void Stop() {
    if (app_) app_->DetachTree();
    server_.reset();
    DestroyMessengerServer();
    app_.reset();
  }

 private:
  RefPtr<cadrelle::testing::TPluginTestApp> app_;
  std::shared_ptr<MessengerServer> server_;
  RuleEventCounter events_;
};

}  // namespace

int main() {
  SingleAppInstance instance(messenger::kCenterInstanceName);
  if (instance.CheckAndRegister()) {
    Emit("another-center");
    return 3;
  }
  // Everything the options write per user goes below a key of this run, never into the
  // prefix's own settings that other tests read.
  const std::string userKey = "Software\\CadrelleTests\\PluginHost" + std::to_string(::GetCurrentProcessId());
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, userKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    ::RegOverridePredefKey(HKEY_CURRENT_USER, key);
    ::RegCloseKey(key);
  }
  BuildSharedObjectSecurity();
  InitDeclarations(ProgramKind::Center);
  // The center's menus: wide captions, popups with windows of their own, themed drawing.
  UseCenterMenuBuild();
  UseThemedMenus();
  CreateCenterSkinPool();
  cadrelle::testing::EnsureRuleKinds();
  optionstest::EnsureOptionClasses();
  EnableWindowRegistryQueries(true);
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"cadrelle-pluginhost-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  SetConfigFolder(folder);  // the plug-ins' log lines stay in a folder of this run
  const cadrelle::testing::TemplateScope templates;

  const DWORD mainThread = ::GetCurrentThreadId();
  MSG msg;
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the reader posts
  std::thread reader(ReadInput, mainThread);
  reader.detach();
  Emit("ready " + std::to_string(::GetCurrentProcessId()));

  Host host;
  bool done = false;
  while (!done && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd || msg.message != kLineMessage) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
      continue;
    }
    for (;;) {
      std::string line;
      {
        std::lock_guard<std::mutex> lock(g_lineLock);
        if (g_lines.empty()) {
          done = done || g_inputEnded;
          break;
        }
        line = std::move(g_lines.front());
        g_lines.pop_front();
      }
      const auto words = cadrelle::testing::Split(line);
      if (words.empty()) continue;
      const std::string& verb = words[0];
      try {
        if (verb == "start") {
          Emit(host.Start(cadrelle::testing::FromHex(cadrelle::testing::Word(words, 1))));
        } else if (verb == "broadcast" && words.size() >= 2) {
          Emit(host.Broadcast(std::stoi(words[1]), cadrelle::testing::Word(words, 2)));
        } else if (verb == "suspend" || verb == "resume") {
          Emit(host.Suspend(verb == "suspend"));
        } else if (verb == "eventlog" && words.size() >= 2) {
          Emit(host.EventLog(words[1] == "1"));
        } else if (verb == "rules" && words.size() >= 2) {
          Emit(host.Rules(cadrelle::testing::FromHex(words[1])));
        } else if (verb == "republish" && words.size() >= 4) {
          Emit(host.Republish(std::stoi(words[1]), cadrelle::testing::FromHex(words[2]),
                              cadrelle::testing::FromHex(words[3])));
        } else if (verb == "syscolor") {
          // The system's colours changed: the rule dispatcher rebuilds the skins and publishes.
          ::SendMessageW(host.HandlerWindow(), WM_SYSCOLORCHANGE, 0, 0);
          Emit("syscolor");
        } else if (verb == "menu" && words.size() >= 3) {
          Emit(host.Menu(std::stoi(words[1]), std::stoi(words[2])));
        } else if (verb == "command" && words.size() >= 2) {
          Emit(host.Command(static_cast<WPARAM>(std::stoul(words[1]))));
        } else if (verb == "logged" && words.size() >= 2) {
          Emit(Host::Logged(cadrelle::testing::FromHex(words[1])));
        } else if (verb == "close") {
          Emit(host.Close());
        } else if (verb == "exit") {
          done = true;
          break;
        } else {
          Emit("unknown " + verb);
        }
      } catch (const std::exception& e) {
        Emit("error " + verb + " " + e.what());
      }
    }
  }
  host.Stop();
  DestroyCenterSkinPool();
  ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  ::RegDeleteTreeA(HKEY_CURRENT_USER, userKey.c_str());
  return 0;
}

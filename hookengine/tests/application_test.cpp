// The embedded application inside one process: plug-in life cycle, routing of the center's
// commands, the messenger notices turned into plug-in commands, WinEvent hook needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hookengine/app/embedded_application.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "support/os/product_names.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

std::vector<std::string>* g_log = nullptr;
void Log(const std::string& line) {
  if (g_log) g_log->push_back(line);
}

class PlainPlugin : public TAbstractPlugin {
 public:
  void Init(const RefPtr<IItem>& owner) override {
    TAbstractPlugin::Init(owner);
    Log("init " + GetName());
  }
  void Bind() override { Log("bind " + GetName()); }
  void Unbind() override { Log("unbind " + GetName()); }
  void Done() override {
    TAbstractPlugin::Done();
    Log("done " + GetName());
  }
  void OnMessageFromServer(std::int32_t code, const std::string& data) override {
    Log(GetName() + " " + std::to_string(code) + " " + data);
  }
};

class RedirectingPlugin : public PlainPlugin, public messenger::ServerMessageRedirector {
 public:
  using PlainPlugin::OnMessageFromServer;
  void OnMessageFromServer(HWND, const std::wstring& receiver, std::int32_t code,
                           const std::string& data) override {
    Log(GetName() + " to '" + std::string(receiver.begin(), receiver.end()) + "' " +
        std::to_string(code) + " " + data);
  }
};

int g_dropped = 0;
void CountDrop() { ++g_dropped; }

class Application : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log_;
    g_dropped = 0;
    TEmbeddedApplication::Setup setup;
    setup.dropWork = &CountDrop;
    app_ = TEmbeddedApplication::Create(setup);
    app_->AddPlugin(TAbstractPlugin::Create<RedirectingPlugin>("Recorder"));
    app_->AddPlugin(TAbstractPlugin::Create<PlainPlugin>("Plain"));
    app_->Init();
    log_.clear();
  }
  void TearDown() override {
    app_->Done();
    g_log = nullptr;
  }

  std::vector<std::string> log_;
  RefPtr<TEmbeddedApplication> app_;
};

TEST_F(Application, CommandsReachThePlugInTheReceiverNames) {
  struct Case { const wchar_t* receiver; std::vector<std::string> expected; };
  const Case cases[] = {
      {L"plugins/Recorder", {"Recorder 7 x"}},
      {L"plugins/recorder", {"Recorder 7 x"}},
      {L"center/plugins/Plain", {"Plain 7 x"}},
      {L"plugins/Recorder/Extender", {"Recorder to 'Extender' 7 x"}},
      {L"plugins/Recorder/a/b", {"Recorder to 'a/b' 7 x"}},
      {L"plugins/Recorder/", {"Recorder to '' 7 x"}},
      {L"plugins/Nobody", {}},
      {L"plugins/Plain/sub", {}},  // no redirector: dropped
      {L"Recorder", {}},           // not a plug-in receiver, and no command of the application
      {L"", {}},
  };
  for (const auto& c : cases) {
    log_.clear();
    app_->OnMessageFromServer(nullptr, c.receiver, 7, "x");
    EXPECT_EQ(log_, c.expected) << std::string(c.receiver, c.receiver + wcslen(c.receiver));
  }
}

TEST_F(Application, PlugInsGoThroughTheirLifeCycleAndAreFoundByNameIgnoringCase) {
  auto app = TEmbeddedApplication::Create({});
  app->AddPlugin(TAbstractPlugin::Create<PlainPlugin>("RuleDispatcher"));
  app->AddPlugin(TAbstractPlugin::Create<PlainPlugin>("Second"));
  app->AddPlugin(TAbstractPlugin::Create<PlainPlugin>("second"));  // the name is taken
  app->Init();
  RefPtr<IPlugin> dispatcher = app->GetPlugin("ruledispatcher");
  ASSERT_TRUE(dispatcher);
  EXPECT_EQ(dispatcher->GetOwner().get(), static_cast<IItem*>(app.get()));
  app->Done();
  EXPECT_EQ(log_, (std::vector<std::string>{"init RuleDispatcher", "init Second", "bind RuleDispatcher",
                                            "bind Second", "unbind Second", "unbind RuleDispatcher",
                                            "done Second", "done RuleDispatcher"}));
  EXPECT_FALSE(dispatcher->GetOwner());
  EXPECT_FALSE(app->GetPlugin("RuleDispatcher"));
}

TEST_F(Application, MessengerNoticesBecomePlugInCommands) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kCenterHandlerClassName;
  ::RegisterClassW(&wc);
  win::Window handler(::CreateWindowExW(0, kCenterHandlerClassName, kCenterHandlerTitle, WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, wc.hInstance, nullptr));
  ASSERT_TRUE(handler);
  HWND messengerWnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
  const std::string packed = PackInteger(0x1234);

  app_->OnClientRegistered(messengerWnd, messenger::ServerInstance::kMain);
  EXPECT_EQ(app_->GetMainCenterWindow(), handler.get());
  app_->OnClientRegistered(messengerWnd, messenger::ServerInstance::kShell);
  app_->OnClientUnregistered(messenger::ServerInstance::kShell);
  app_->OnClientUnregistered(messenger::ServerInstance::kMain);
  EXPECT_EQ(app_->GetMainCenterWindow(), nullptr);
  // The center goes away on more than one path: the work is dropped each time, the plug-ins
  // hear of it once, until the next registration with a center.
  app_->OnUnloading();
  app_->OnUnloading();
  EXPECT_EQ(g_dropped, 2);
  app_->OnClientRegistered(messengerWnd, messenger::ServerInstance::kMain);
  app_->OnUnloading();
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "Recorder 33 " + packed, "Plain 33 " + packed, "Recorder 89 " + packed,
                      "Plain 89 " + packed, "Recorder 90 ", "Plain 90 ", "Recorder 3 ", "Plain 3 ",
                      "Recorder 44 ", "Plain 44 ", "Recorder 33 " + packed, "Plain 33 " + packed,
                      "Recorder 44 ", "Plain 44 "}));
}

TEST(EmbeddedApplication, WindowShowEventsAreHookedOnlyInLightDetection) {
  struct Case { bool light; DWORD event; bool expected; };
  const Case cases[] = {
      {false, EVENT_OBJECT_NAMECHANGE, true}, {true, EVENT_OBJECT_NAMECHANGE, true},
      {false, EVENT_OBJECT_SHOW, false},      {true, EVENT_OBJECT_SHOW, true},
      {true, EVENT_OBJECT_CREATE, false},     {false, EVENT_OBJECT_HIDE, false},
  };
  for (const auto& c : cases) {
    TEmbeddedApplication::Setup setup;
    setup.lightDetection = c.light;
    EXPECT_EQ(TEmbeddedApplication::Create(setup)->NeedWinEventHook(c.event), c.expected)
        << c.light << " " << c.event;
  }
}

class ReasonRecorder : public RefCounted<IMMCenterSubscriber> {
 public:
  void OnMMCenterUpdate(TMMCenterUpdateType reason) override { reasons.push_back(reason); }
  std::vector<int> reasons;
};

TEST_F(Application, DisplayCommandsWithoutReceiverReachTheMonitorModel) {
  CreateGlobalMonitorClient();
  auto subscriber = MakeRef<ReasonRecorder>();
  MMCSubscribe(subscriber);
  app_->OnMessageFromServer(nullptr, L"", kCommandDisplaysChanged, "");
  app_->OnMessageFromServer(nullptr, L"", kCommandWorkAreaChanged, "");
  app_->OnMessageFromServer(nullptr, L"plugins/Plain", kCommandDisplaysChanged, "");
  MMCUnsubscribe(subscriber.get());
  FreeGlobalMonitorClient();
  EXPECT_EQ(subscriber->reasons, (std::vector<int>{mmcutAllInfo, mmcutMonitorsOnly}));
  EXPECT_EQ(log_, (std::vector<std::string>{"Plain 82 "}));
}

// The client counts its dispatcher one way, the application is counted another: the client
// keeps the application only from Init to Done.
TEST(EmbeddedApplication, TheMessengerClientHoldsTheApplicationOnlyBetweenInitAndDone) {
  auto client = messenger::MessengerClient::Create();
  TEmbeddedApplication::Setup setup;
  setup.client = client;
  auto app = TEmbeddedApplication::Create(setup);
  const long alone = app->RefCount();
  app->Init();
  EXPECT_GT(app->RefCount(), alone);
  app->Done();
  EXPECT_EQ(app->RefCount(), alone);
  client->Done();
  messenger::MessengerClient::ReleaseCurrent();
}

}  // namespace
}  // namespace cadrelle::hook

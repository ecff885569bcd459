// The center's plug-ins in one process, under a stand-in application: the plug-in frame, the
// window registry, the rule dispatcher's publication and its reports, and the unhide
// receiver. The messenger path between processes is center/tests/plugins_process_test.cpp.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "center/plugins/plugin.h"
#include "center/plugins/rule_dispatcher_plugin.h"
#include "center/plugins/unhide_window_plugin.h"
#include "center/plugins/window_registry_plugin.h"
#include "center/tests/plugin_app_fixture.h"
#include "center/tests/plugin_test_app.h"
#include "foundation/lock/shared_object_security.h"
#include "foundation/messages/declarations.h"
#include "support/os/product_names.h"
#include "support/publication/service_mapping.h"
#include "support/tests/helpers/pump.h"
#include "support/text/encoding.h"
#include "support/text/hex_text.h"
#include "support/text/packed_values.h"
#include "support/win/unique_handle.h"
#include "support/windows/window_info.h"

namespace cadrelle::center {
namespace {

using cadrelle::testing::TPluginTestApp;

// ------------------------------------------------------------------------ fixtures

// Plug-in rows in document order, an unregistered one among them, and the options of one.
std::string Document(const std::string& extraOptions = {}) {
  return testing::PluginDocument(R"(<EventLogger type="object"><Enabled type="object" ParamValue="0"/></EventLogger>
      <UnhideWindow type="object"><speed type="object" ParamValue="7"/></UnhideWindow>)",
                                 {"RuleDispatcher", "WindowRegistry", "MenuManager", "LogConsoleWindow", "UnhideWindow"},
                                 extraOptions);
}

// A window of this process, hidden, with a caption.
win::Window MakeWindow(const wchar_t* caption = L"Plug-in test window") {
  return win::Window(::CreateWindowExW(0, L"STATIC", caption, WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr));
}

std::string RuleEvent(HWND window, const std::string& rule, std::int32_t kind) {
  TWindowInfo info;
  FillWindowInfo(window, false, info);
  return PackWindowInfo(info) + PackValues({rule, kind});
}

std::string Hidden(HWND window, const std::string& mode, const std::wstring& caption) {
  std::string wide(reinterpret_cast<const char*>(caption.data()), caption.size() * sizeof(wchar_t));
  return PackValues({PackedHandle(window), mode, wide});
}

std::string Restored(HWND window) { return PackValues({PackedHandle(window)}); }

// A verified sender (one that named its window); Claimed: the process id only claimed.
RequestContext From(DWORD processId) {
  RequestContext context;
  context.senderProcessId = processId;
  context.verified = true;
  return context;
}

RequestContext Claimed(DWORD processId) {
  RequestContext context;
  context.senderProcessId = processId;
  return context;
}

// Whether the handle still names an icon.
bool IsIcon(HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return false;
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  return true;
}

// The service mapping and the current rules mapping as a reader in another process finds
// them.
struct Published {
  ServiceMappingValues service;
  std::string rules;  // the whole rules mapping; empty when it cannot be opened
};

std::optional<Published> ReadPublication() {
  win::Handle service(::OpenFileMappingW(FILE_MAP_READ, FALSE, kServiceMappingName));
  if (!service) return std::nullopt;
  win::MappedView view(::MapViewOfFile(service.get(), FILE_MAP_READ, 0, 0, service_mapping::kSize));
  if (!view) return std::nullopt;
  Published published;
  published.service = ParseServiceMapping(view.get(), service_mapping::kSize).value();
  if (published.service.rulesId == 0) return published;
  win::Handle rules(::OpenFileMappingW(FILE_MAP_READ, FALSE, RulesMappingName(published.service.rulesId).c_str()));
  if (!rules) return published;
  win::MappedView head(::MapViewOfFile(rules.get(), FILE_MAP_READ, 0, 0, 0));
  std::int32_t size = 0;
  std::memcpy(&size, head.get(), 4);
  published.rules.assign(static_cast<const char*>(head.get()), static_cast<std::size_t>(size));
  return published;
}

bool MappingExists(std::uint32_t id) {
  win::Handle mapping(::OpenFileMappingW(FILE_MAP_READ, FALSE, RulesMappingName(id).c_str()));
  return static_cast<bool>(mapping);
}

// A packaged object of one record of its own kind, or one that announces more than it writes.
class Record : public RefCounted<IPackagedObject> {
 public:
  explicit Record(std::int32_t kind, std::size_t announced = 12) : kind_(kind), announced_(announced) {}
  void Pack(PackCursor& cursor) override {
    const auto at = cursor.Claim(12);
    if (!at) return;
    cursor.WriteInt32(*at, kind_);
    cursor.WriteInt32(*at + 4, 12);
    cursor.WriteInt32(*at + 8, 12);
  }
  std::size_t GetPackedSize() override { return announced_; }

 private:
  std::int32_t kind_;
  std::size_t announced_;
};

// The records of a rules mapping after its size field, as kinds.
std::vector<std::int32_t> Kinds(const std::string& rules) {
  std::vector<std::int32_t> kinds;
  for (std::size_t at = 4; at + 12 <= rules.size(); at += 12) {
    std::int32_t kind = 0;
    std::memcpy(&kind, rules.data() + at, 4);
    kinds.push_back(kind);
  }
  return kinds;
}

class Recorder : public RefCounted<IGCNotificationReceiver> {
 public:
  int added = 0;
  int removed = 0;
  void ItemAdded(IGCCollectionItem*) override { ++added; }
  void ItemRemoved(IGCCollectionItem*) override { ++removed; }
};

class Plugins : public testing::PluginAppTest {
 protected:
  void SetUp() override { Load(Document()); }
  RefPtr<TRuleDispatcherPlugin> Dispatcher() { return app_->FindByPath("plugins/RuleDispatcher").Query<TRuleDispatcherPlugin>(); }
  RefPtr<TWindowRegistryPlugin> Registry() { return app_->FindByPath("plugins/WindowRegistry").Query<TWindowRegistryPlugin>(); }
  RefPtr<TUnhideWindowPlugin> Unhide() { return app_->FindByPath("plugins/UnhideWindow").Query<TUnhideWindowPlugin>(); }
  int Notify(ICCMessageHandler& handler, std::int32_t code, const std::string& data,
             const RequestContext& context = From(::GetCurrentProcessId())) {
    std::string result;
    return handler.Notify(code, data, result, context);
  }
  std::string Param(HWND window, const char* name) {
    const auto item = Registry()->FindWindowItem(window);
    if (!item) return "<no item>";
    std::string value;
    return item->GetParam(name, value) ? value : "<none>";
  }
};

// ------------------------------------------------------------------------ plug-in frame

TEST_F(Plugins, RowsOfUnregisteredTypesAreSkippedAndTheOthersAttachInOrder) {
  const RefPtr<IBOMCollection> content = app_->FindByPath("plugins")->GetContent();
  ASSERT_EQ(content->Count(), 5);
  EXPECT_EQ(content->GetItemI(0)->GetName(), "RuleDispatcher");
  EXPECT_EQ(content->GetItemI(1)->GetName(), "WindowRegistry");
  EXPECT_EQ(content->GetItemI(2)->GetName(), "MenuManager");
  EXPECT_EQ(content->GetItemI(3)->GetName(), "LogConsoleWindow");
  EXPECT_EQ(content->GetItemI(4)->GetName(), "UnhideWindow");
  EXPECT_EQ(app_->GetPlugin("RuleDispatcher").get(), static_cast<ICCPlugin*>(Dispatcher().get()));
  EXPECT_FALSE(app_->GetPlugin("WindowRegistry")) << "the window registry is no TPlugin";
  // The dispatcher subscribed, listens and asked for the shell hook, the log console and the
  // unhide plug-in listen; all of it goes at detach.
  EXPECT_EQ(app_->SubscriberCount(), 1u);
  EXPECT_EQ(app_->ListenerCount(), 3u);
  EXPECT_EQ(app_->shellHooks.load(), 1);
  app_->DetachTree();
  EXPECT_EQ(app_->SubscriberCount(), 0u);
  EXPECT_EQ(app_->ListenerCount(), 0u);
  EXPECT_EQ(app_->shellHooks.load(), 0);
  EXPECT_FALSE(Dispatcher()->Application());
}

TEST_F(Plugins, OptionsAreReadAndWrittenThroughTheOptionsObjectOfThePlugin) {
  const RefPtr<TUnhideWindowPlugin> unhide = Unhide();
  Value value;
  unhide->ReadOption("speed", Value(1), value);
  EXPECT_EQ(value.ToInt32(), 7);
  unhide->ReadOption("missing", Value(3), value);
  EXPECT_EQ(value.ToInt32(), 3);
  unhide->WriteOption("speed", Value(9));
  unhide->ReadOption("speed", Value(1), value);
  EXPECT_EQ(value.ToInt32(), 9);
  unhide->WriteOption("missing", Value(9));  // nothing to write to
  unhide->ReadOption("missing", Value(3), value);
  EXPECT_EQ(value.ToInt32(), 3);

  // A plug-in without an options object reads every option as its default.
  Value other;
  Dispatcher()->ReadOption("speed", Value(5), other);
  EXPECT_EQ(other.ToInt32(), 5);

  // Reloads without the options keep the object; a reload of the options replaces it.
  unhide->BeforeConfigReload(false);
  EXPECT_TRUE(unhide->Options());
  unhide->AfterConfigReload(false);
  EXPECT_TRUE(unhide->Options());
  unhide->BeforeConfigReload(true);
  EXPECT_FALSE(unhide->Options());
  unhide->ReadOption("speed", Value(1), value);
  EXPECT_EQ(value.ToInt32(), 1);
  unhide->AfterConfigReload(true);
  EXPECT_TRUE(unhide->Options());
}

TEST(PluginFrame, APluginUnderARootThatIsNoCenterStaysUnattachedToIt) {
  TPluginTestApp::RegisterClasses();
  RefPtr<IBOMObject> root = CreateBOMObject("object", "Root");
  RefPtr<IBOMObject> plugin = CreateBOMObject("UnhideWindowPlugin", "UnhideWindow");
  ASSERT_TRUE(plugin);
  root->GetChildren()->Add(plugin);
  root.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_TRUE(plugin->IsAttached());
  EXPECT_FALSE(plugin.Query<TPlugin>()->Application());
  EXPECT_FALSE(plugin.Query<TPlugin>()->IsCenterRunning());
  EXPECT_EQ(plugin.Query<TPlugin>()->GetHandlerWindow(), nullptr);
  root.Query<IBOMObjectSlave>()->Detach();
}

TEST(PluginFrame, LogLinesNameThePluginTheEventAndEveryArgument) {
  EXPECT_EQ(FormatPluginLogLine("RuleDispatcher", "Init", {}), "ControlCenter;RuleDispatcher;Init;-");
  EXPECT_EQ(FormatPluginLogLine("UnhideWindow", "Unhide", {"ContextMenu", "$00001234"}),
            "ControlCenter;UnhideWindow;Unhide;ContextMenu;$00001234");
}

// ------------------------------------------------------------------------ window registry

TEST_F(Plugins, TheRegistryKeepsOneItemPerWindowAndTellsItsListeners) {
  const RefPtr<TWindowRegistryPlugin> registry = Registry();
  const auto listener = MakeRef<Recorder>();
  registry->AddListener(listener);
  win::Window a = MakeWindow(), b = MakeWindow();

  EXPECT_FALSE(registry->FindWindowItem(a.get()));
  EXPECT_EQ(registry->Collection()->Count(), 0u) << "a look-up registers nothing";
  const auto first = registry->GetWindowItem(a.get());
  EXPECT_EQ(registry->GetWindowItem(a.get()).get(), first.get());
  EXPECT_EQ(registry->FindWindowItem(a.get()).get(), first.get());
  EXPECT_EQ(listener->added, 1);
  registry->GetWindowItem(b.get());
  EXPECT_EQ(listener->added, 2);

  registry->RemoveWindow(::GetDesktopWindow());  // not registered: nothing
  EXPECT_EQ(listener->removed, 0);
  registry->RemoveWindow(b.get());
  EXPECT_EQ(listener->removed, 1);
  EXPECT_FALSE(registry->FindWindowItem(b.get()));

  // A destroyed window leaves at the next sweep, with one notice.
  a.reset();
  registry->Collection()->Collect();
  registry->Collection()->Collect();
  EXPECT_EQ(listener->removed, 2);
  EXPECT_EQ(registry->Snapshot().size(), 0u);

  // Clear tells nobody; a removed listener hears nothing.
  win::Window c = MakeWindow();
  registry->GetWindowItem(c.get());
  const auto snapshot = registry->Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0].key, WindowRegistryKey(c.get()));
  registry->Clear();
  EXPECT_EQ(registry->Snapshot().size(), 0u);
  EXPECT_EQ(listener->removed, 2);
  registry->RemoveListener(listener.get());
  registry->GetWindowItem(c.get());
  EXPECT_EQ(listener->added, 3);
}

TEST_F(Plugins, TheSweeperRemovesADestroyedWindowWithinAboutASecond) {
  const auto listener = MakeRef<Recorder>();
  Registry()->AddListener(listener);
  win::Window window = MakeWindow();
  Registry()->GetWindowItem(window.get());
  window.reset();
  const DWORD deadline = ::GetTickCount() + 5000;
  while (Registry()->Collection()->Count() != 0 && ::GetTickCount() < deadline) ::Sleep(20);
  EXPECT_EQ(Registry()->Collection()->Count(), 0u);
  EXPECT_EQ(listener->removed, 1);
}

// ------------------------------------------------------------------------ publication

class Publication : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildSharedObjectSecurity(); }
  RulesPublisher::Setup Setup(std::vector<std::uint32_t> ticks = {}) {
    RulesPublisher::Setup setup;
    // As the center makes them: with an owner (a mapping made without security has none
    // under Wine, and an ownerless block is never taken over).
    setup.security = GetSharedObjectSecurity().MapReadSecurity();
    setup.programFolder = L"C:\\Program Files\\Cadrelle\\";
    setup.centerDpi = 120;
    if (!ticks.empty())
      setup.tickCount = [ticks, i = std::size_t{0}]() mutable { return ticks[std::min(i++, ticks.size() - 1)]; };
    return setup;
  }
  RefPtr<PackagedObjectList> records_ = [] {
    auto list = MakeRef<PackagedObjectList>();
    list->AddPackagedObject(MakeRef<Record>(77).get(), -1);
    return list;
  }();
};

TEST_F(Publication, AReaderFindsTheServiceBlockAndTheRulesOfItsId) {
  RulesPublisher publisher(Setup({0x1234}));
  ASSERT_TRUE(publisher.HasServiceView()) << publisher.FailureReason();
  auto before = ReadPublication();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->service.programFolder, L"C:\\Program Files\\Cadrelle\\");
  EXPECT_EQ(before->service.centerDpi, 120);
  EXPECT_EQ(before->service.rulesId, 0u);

  std::string error;
  ASSERT_TRUE(publisher.Publish(*records_, true, true, nullptr, &error)) << error;
  const auto published = ReadPublication();
  ASSERT_TRUE(published);
  EXPECT_EQ(published->service.rulesId, 0x1234u) << "the first id is the tick count";
  EXPECT_TRUE(published->service.eventLogEnabled);
  EXPECT_EQ(published->rules.size(), 4u + 12 + 12);
  EXPECT_EQ(Kinds(published->rules), (std::vector<std::int32_t>{77, 0}));

  ASSERT_TRUE(publisher.Publish(*records_, true, false, nullptr, &error)) << error;
  EXPECT_EQ(ReadPublication()->service.rulesId, 0x1235u) << "each later id is the previous one + 1";
  EXPECT_FALSE(ReadPublication()->service.eventLogEnabled);
  EXPECT_FALSE(MappingExists(0x1234)) << "the previous publication is closed";
}

TEST_F(Publication, TheNewIdIsNamedOnlyOnceItsMappingIsFilledAndTheOldOneGoesLast) {
  RulesPublisher publisher(Setup({0x2000}));
  std::string error;
  ASSERT_TRUE(publisher.Publish(*records_, true, false, nullptr, &error));
  int announced = 0;
  ASSERT_TRUE(publisher.Publish(
      *records_, true, false,
      [&] {
        ++announced;
        const auto now = ReadPublication();
        EXPECT_EQ(now->service.rulesId, 0x2001u);
        EXPECT_EQ(Kinds(now->rules), (std::vector<std::int32_t>{77, 0})) << "filled before it is named";
        EXPECT_TRUE(MappingExists(0x2000)) << "the old one stays until the clients were told";
      },
      &error));
  EXPECT_EQ(announced, 1);
  EXPECT_FALSE(MappingExists(0x2000));
}

TEST_F(Publication, AFailedPublicationLeavesThePreviousOneInForce) {
  RulesPublisher publisher(Setup({0x3000}));
  std::string error;
  ASSERT_TRUE(publisher.Publish(*records_, true, false, nullptr, &error));
  // Records that announce more than they write do not fill their mapping.
  auto liar = MakeRef<PackagedObjectList>();
  liar->AddPackagedObject(MakeRef<Record>(77, 24).get(), -1);
  EXPECT_FALSE(publisher.Publish(*liar, true, false, [] { ADD_FAILURE() << "announced a failed publication"; }, &error));
  EXPECT_NE(error.find("packing failed"), std::string::npos) << error;
  EXPECT_EQ(ReadPublication()->service.rulesId, 0x3000u);
  EXPECT_EQ(Kinds(ReadPublication()->rules), (std::vector<std::int32_t>{77, 0}));
  EXPECT_EQ(publisher.CurrentId(), 0x3000u);
}

TEST_F(Publication, IdsSkipZeroTheIdInForceAndNamesSomeoneElseHolds) {
  // A mapping that already exists under the next id is never written into.
  win::Handle squatter(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                            RulesMappingName(0xFFFFFFFFu).c_str()));
  ASSERT_TRUE(squatter);
  RulesPublisher publisher(Setup({0xFFFFFFFEu, 0, 0xFFFFFFFEu, 5}));
  std::string error;
  ASSERT_TRUE(publisher.Publish(*records_, true, false, nullptr, &error));
  EXPECT_EQ(publisher.PublishedId(), 0xFFFFFFFEu);
  // Next: FFFFFFFF is taken, then 0 is no id: the tick count again (0, so 1).
  ASSERT_TRUE(publisher.Publish(*records_, true, false, nullptr, &error)) << error;
  EXPECT_EQ(publisher.PublishedId(), 1u);
  {
    win::MappedView view(::MapViewOfFile(squatter.get(), FILE_MAP_READ, 0, 0, 64));
    EXPECT_EQ(static_cast<const std::uint8_t*>(view.get())[0], 0) << "the squatter's mapping was written";
  }
}

TEST_F(Publication, SuspendResumeWithdrawAndTheEventLogFlag) {
  RulesPublisher publisher(Setup({0x4000}));
  std::string error;
  // Published while suspended: the id stays 0 until the center resumes.
  ASSERT_TRUE(publisher.Publish(*records_, false, false, nullptr, &error));
  EXPECT_EQ(publisher.PublishedId(), 0u);
  publisher.SetVisible(true);
  EXPECT_EQ(publisher.PublishedId(), 0x4000u);
  publisher.SetVisible(false);
  EXPECT_EQ(publisher.PublishedId(), 0u);
  EXPECT_TRUE(MappingExists(0x4000)) << "a suspended center keeps its rules";
  publisher.SetVisible(true);
  EXPECT_TRUE(publisher.Withdraw());
  EXPECT_EQ(publisher.PublishedId(), 0u);
  EXPECT_FALSE(MappingExists(0x4000));
  publisher.SetVisible(true);
  EXPECT_EQ(publisher.PublishedId(), 0u) << "resume names no withdrawn rules";
  ASSERT_TRUE(publisher.Publish(*records_, true, false, nullptr, &error));
  EXPECT_EQ(publisher.PublishedId(), 0x4001u);

  EXPECT_TRUE(publisher.UpdateEventLogFlag(true));
  EXPECT_TRUE(publisher.PublishedEventLogFlag());
  EXPECT_FALSE(publisher.UpdateEventLogFlag(true)) << "same value: no change";
  EXPECT_TRUE(publisher.UpdateEventLogFlag(false));
  EXPECT_FALSE(publisher.PublishedEventLogFlag());
}

TEST_F(Publication, AnExistingBlockOfTheUserIsTakenOverAndRewrittenWhole) {
  win::Handle kept;
  {
    RulesPublisher first(Setup({0x5000}));
    std::string error;
    ASSERT_TRUE(first.Publish(*records_, true, true, nullptr, &error));
    kept.reset(::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kServiceMappingName));
    ASSERT_TRUE(kept);
    win::MappedView view(::MapViewOfFile(kept.get(), FILE_MAP_WRITE, 0, 0, service_mapping::kSize));
    std::memset(static_cast<char*>(view.get()) + 522, 0xAB, 33);  // reserved bytes
  }
  // A program still holds the block of the center that ended.
  RulesPublisher second(Setup({0x6000}));
  ASSERT_TRUE(second.HasServiceView()) << second.FailureReason();
  win::MappedView view(::MapViewOfFile(kept.get(), FILE_MAP_READ, 0, 0, service_mapping::kSize));
  const auto* bytes = static_cast<const std::uint8_t*>(view.get());
  EXPECT_EQ(std::count(bytes + 522, bytes + 555, 0), 33) << "every byte is rewritten";
  EXPECT_EQ(ParseServiceMapping(bytes, service_mapping::kSize)->rulesId, 0u);
}

TEST_F(Publication, AnExistingBlockOfAnotherOwnerIsRefused) {
  // A block made with another owner (the local system) decides nothing for this center.
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID system = nullptr;
  ASSERT_TRUE(::AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system));
  SECURITY_DESCRIPTOR descriptor;
  ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
  ::SetSecurityDescriptorOwner(&descriptor, system, FALSE);
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
  win::Handle foreign(::CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                           service_mapping::kSize, kServiceMappingName));
  // Whether the block really has that owner is read back from the system itself, never from
  // the ownership check under test (which would then decide whether it is tested). Windows
  // refuses the owner to a process without the privilege to give it.
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR read = nullptr;
  const bool readBack = foreign && ::GetSecurityInfo(foreign.get(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION,
                                                     &owner, nullptr, nullptr, nullptr, &read) == ERROR_SUCCESS;
  win::LocalMemory keepRead(read);
  const bool madeForeign = readBack && owner && ::EqualSid(owner, system);
  ::FreeSid(system);
  if (!madeForeign) GTEST_SKIP() << "this system gives no object another owner";
  RulesPublisher publisher(Setup({0x7000}));
  EXPECT_FALSE(publisher.HasServiceView());
  EXPECT_NE(publisher.FailureReason().find("not owned"), std::string::npos) << publisher.FailureReason();
  std::string error;
  EXPECT_FALSE(publisher.Publish(*records_, true, false, nullptr, &error));
  EXPECT_FALSE(publisher.Withdraw());
}

// ------------------------------------------------------------------------ rule dispatcher

TEST_F(Plugins, TheApplicationsBroadcastsPublishSuspendResumeAndWithdraw) {
  const RefPtr<TRuleDispatcherPlugin> dispatcher = Dispatcher();
  dispatcher->AddPackagedObject(MakeRef<Record>(77).get(), -1);
  EXPECT_EQ(app_->Broadcast(kBroadcastStarted), std::vector<int>{kNotifyHandled});
  const std::uint32_t first = ReadPublication()->service.rulesId;
  EXPECT_NE(first, 0u);
  EXPECT_EQ(Kinds(ReadPublication()->rules), (std::vector<std::int32_t>{77, 0}));
  EXPECT_EQ(ReadPublication()->service.programFolder.back(), L'\\');

  EXPECT_EQ(app_->Broadcast(kBroadcastSuspended), std::vector<int>{kNotifyNotHandled});
  EXPECT_EQ(ReadPublication()->service.rulesId, 0u);
  app_->SetRunning(false);
  EXPECT_EQ(app_->Broadcast(kBroadcastConfigReloaded, "1"), std::vector<int>{kNotifyHandled});
  EXPECT_EQ(ReadPublication()->service.rulesId, 0u) << "published while suspended";
  app_->SetRunning(true);
  app_->Broadcast(kBroadcastResumed);
  EXPECT_EQ(ReadPublication()->service.rulesId, first + 1);

  EXPECT_EQ(app_->Broadcast(kBroadcastClosing), std::vector<int>{kNotifyHandled});
  EXPECT_EQ(ReadPublication()->service.rulesId, 0u);
  EXPECT_FALSE(MappingExists(first + 1));
  app_->Broadcast(kBroadcastConfigReloaded, "1");
  EXPECT_EQ(ReadPublication()->service.rulesId, first + 2);
  EXPECT_EQ(app_->Broadcast(99), std::vector<int>{kNotifyNotHandled});
}

TEST_F(Plugins, RuleEventsNameTheRuleOfAWindowAndExclusionsRemoveIt) {
  const RefPtr<TRuleDispatcherPlugin> dispatcher = Dispatcher();
  win::Window window = MakeWindow();
  EXPECT_EQ(Notify(*dispatcher, kRuleEventApplied, RuleEvent(window.get(), "Notepad", kRuleKindSpecific)), kNotifyHandled);
  EXPECT_EQ(Param(window.get(), kWindowRuleNameParam), "Notepad");
  EXPECT_EQ(Notify(*dispatcher, kRuleEventRechecked, RuleEvent(window.get(), "DefaultWindowRule", kRuleKindDefault)), kNotifyHandled);
  EXPECT_EQ(Param(window.get(), kWindowRuleNameParam), "DefaultWindowRule");
  EXPECT_EQ(Registry()->Snapshot().size(), 1u);
  Notify(*dispatcher, kRuleEventApplied, RuleEvent(window.get(), "Other", 9));  // unknown kind
  EXPECT_EQ(Param(window.get(), kWindowRuleNameParam), "DefaultWindowRule");
  Notify(*dispatcher, kRuleEventApplied, RuleEvent(window.get(), "Excluded", kRuleKindExclusion));
  EXPECT_EQ(Param(window.get(), kWindowRuleNameParam), "<no item>");

  // Gone windows and unreadable reports change nothing.
  const std::string late = RuleEvent(window.get(), "Late", kRuleKindSpecific);
  window.reset();
  EXPECT_EQ(Notify(*dispatcher, kRuleEventApplied, late), kNotifyHandled);
  win::Window other = MakeWindow();
  const std::string good = RuleEvent(other.get(), "Good", kRuleKindSpecific);
  for (const std::string& bad : {std::string(), good.substr(0, good.size() - 2), good.substr(0, good.size() - 12)})
    EXPECT_EQ(Notify(*dispatcher, kRuleEventApplied, bad), kNotifyHandled);
  EXPECT_EQ(Registry()->Snapshot().size(), 0u);
}

TEST_F(Plugins, RuleEventsAndBroadcastCodesOfStrangersChangeNothing) {
  const RefPtr<TRuleDispatcherPlugin> dispatcher = Dispatcher();
  dispatcher->AddPackagedObject(MakeRef<Record>(77).get(), -1);
  app_->Broadcast(kBroadcastStarted);
  const std::uint32_t published = ReadPublication()->service.rulesId;
  ASSERT_NE(published, 0u);
  win::Window window = MakeWindow();
  Notify(*dispatcher, kRuleEventApplied, RuleEvent(window.get(), "Mine", kRuleKindSpecific));
  DWORD shell = 0;
  ::GetWindowThreadProcessId(::GetDesktopWindow(), &shell);

  // Another process reports about our window (verified or only claimed), or we are only
  // claimed: refused, and the item keeps its rule.
  for (const RequestContext& context : {From(shell), Claimed(::GetCurrentProcessId()), Claimed(shell)}) {
    EXPECT_EQ(Notify(*dispatcher, kRuleEventApplied, RuleEvent(window.get(), "Forged", kRuleKindExclusion), context),
              kNotifyRefused);
    EXPECT_EQ(Notify(*dispatcher, kRuleEventRechecked, RuleEvent(window.get(), "Forged", kRuleKindSpecific), context),
              kNotifyRefused);
  }
  EXPECT_EQ(Param(window.get(), kWindowRuleNameParam), "Mine");

  // What the center broadcasts, as a request of even the center's own verified process:
  // refused, the publication stays.
  for (std::int32_t code : {kBroadcastConfigReloaded, kBroadcastClosing, kBroadcastSuspended, kBroadcastResumed,
                            kBroadcastStarted, kRuleDispatcherThemeTimerCode})
    EXPECT_EQ(Notify(*dispatcher, code, "1"), kNotifyRefused) << code;
  EXPECT_EQ(ReadPublication()->service.rulesId, published);
}

TEST_F(Plugins, RequestsForARuleOpenTheConfigurationWithTheirContext) {
  const RefPtr<TRuleDispatcherPlugin> dispatcher = Dispatcher();
  win::Window window = MakeWindow();
  // Bytes above 127 where a double-byte code page would read lead bytes without their trail
  // (a length of 129, the caption's own): the program gets them as they came.
  const std::string record = PackValues({PackedHandle(window.get()), std::string(129, 'F'), "C", "T\x81\xFF\xE9\x82"});
  // About another process's window, or from a sender not verified: nothing opens.
  EXPECT_EQ(Notify(*dispatcher, kRuleRequestNew, PackValues({PackedHandle(::GetDesktopWindow()), "F", "C", "T"})),
            kNotifyRefused);
  EXPECT_EQ(Notify(*dispatcher, kRuleRequestNew, record, Claimed(::GetCurrentProcessId())), kNotifyRefused);
  EXPECT_TRUE(app_->openedConfigurations.empty());
  for (std::int32_t code : {kRuleRequestNew, kRuleRequestModify, kRuleRequestExclude})
    EXPECT_EQ(Notify(*dispatcher, code, record), kNotifyHandled);
  const std::string tail = " " + AnsiBytesToHex(record) + " \\MainWindowName=-undefined-\\MainWindowUIElementName=-undefined-";
  EXPECT_EQ(app_->openedConfigurations,
            (std::vector<std::string>{"08000001" + tail, "08000002" + tail, "08000004" + tail}));
}

using cadrelle::testing::PumpUntil;

TEST_F(Plugins, ABurstOfVisualStyleChangesPublishesOnce) {
  const RefPtr<TRuleDispatcherPlugin> dispatcher = Dispatcher();
  dispatcher->SetThemeChangeDelay(200);
  app_->Broadcast(kBroadcastStarted);
  const std::uint32_t first = dispatcher->Publisher()->CurrentId();
  const HWND window = app_->GetHandlerWindow();
  ::SendMessageW(window, WM_SYSCOLORCHANGE, 0, 0);
  ::SendMessageW(window, WM_SETTINGCHANGE, 42, 0);
  ::SendMessageW(window, WM_THEMECHANGED, 0, 0);
  ::SendMessageW(window, WM_SETTINGCHANGE, 41, 0);  // another setting: no timer of its own
  PumpUntil([&] { return dispatcher->Publisher()->CurrentId() != first; }, 5000);
  EXPECT_EQ(dispatcher->Publisher()->CurrentId(), first + 1);
  // The timer is gone once it fired: nothing more comes.
  EXPECT_FALSE(::KillTimer(window, kThemeChangeTimer));
  EXPECT_EQ(dispatcher->Publisher()->CurrentId(), first + 1);
}

// Counts the service messages that reach it.
class ServiceMessageCounter {
 public:
  ServiceMessageCounter() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrellePluginTestRedraw";
    ::RegisterClassW(&wc);
    window.reset(::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr));
  }
  static int& Count() {
    static int count = 0;
    return count;
  }
  win::Window window;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wParam, LPARAM lParam) {
    if (m == ::RegisterWindowMessageW(kServiceMessageName) && wParam == 6 && lParam == 0) ++Count();
    return ::DefWindowProcW(w, m, wParam, lParam);
  }
};

TEST_F(Plugins, TheShellsRedrawNoticeReachesTheWindowTwice) {
  ServiceMessageCounter target;
  ServiceMessageCounter::Count() = 0;
  const UINT shellHook = ::RegisterWindowMessageW(L"SHELLHOOK");
  ::SendMessageW(app_->GetHandlerWindow(), shellHook, 6, reinterpret_cast<LPARAM>(target.window.get()));
  ::SendMessageW(app_->GetHandlerWindow(), shellHook, 1, reinterpret_cast<LPARAM>(target.window.get()));
  PumpUntil([] { return ServiceMessageCounter::Count() >= 2; }, 5000);
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_EQ(ServiceMessageCounter::Count(), 2) << "once sent as a notice, once posted; other shell notices none";
}

TEST_F(Plugins, SwitchingTheEventLogOptionFlipsTheFlagOnce) {
  const RefPtr<TRuleDispatcherPlugin> dispatcher = Dispatcher();
  app_->Broadcast(kBroadcastStarted);
  EXPECT_FALSE(ReadPublication()->service.eventLogEnabled);
  const RefPtr<IBOMObject> option = app_->FindByPath("/Options/Registry/PluginsOptions/EventLogger/Enabled");
  option->SetParam("ParamValue", Value(true));
  dispatcher->SettingsChanged(true);  // a reload follows: it republishes with the flag
  EXPECT_FALSE(ReadPublication()->service.eventLogEnabled);
  dispatcher->SettingsChanged(false);
  EXPECT_TRUE(ReadPublication()->service.eventLogEnabled);
  EXPECT_FALSE(dispatcher->Publisher()->UpdateEventLogFlag(true)) << "already written";
  option->SetParam("ParamValue", Value(false));
  dispatcher->SettingsChanged(false);
  EXPECT_FALSE(ReadPublication()->service.eventLogEnabled);
}

// ------------------------------------------------------------------------ unhide receiver

TEST_F(Plugins, AHiddenWindowOfTheSenderKeepsModeCaptionAndOneIconCopy) {
  const RefPtr<TUnhideWindowPlugin> unhide = Unhide();
  win::Window window = MakeWindow();
  const DWORD self = ::GetCurrentProcessId();
  // A report never adds a window the registry does not know.
  EXPECT_EQ(Notify(*unhide, kUnhideWindowHidden, Hidden(window.get(), "tray", L"Caf\u00e9")), kNotifyHandled);
  EXPECT_FALSE(Registry()->FindWindowItem(window.get()));

  Registry()->GetWindowItem(window.get());
  Notify(*unhide, kUnhideWindowHidden, Hidden(window.get(), "tray", L"Caf\u00e9"));
  EXPECT_EQ(Param(window.get(), kMinimizeModeParam), "tray");
  EXPECT_EQ(Param(window.get(), kUnhideCaptionParam), "Caf\xE9");
  const HICON first = UnhideIconOf(Param(window.get(), kUnhideIconParam));
  ASSERT_TRUE(first);
  EXPECT_TRUE(IsIcon(first));

  // Reported again: overwritten, and the earlier icon copy goes.
  Notify(*unhide, kUnhideWindowHidden, Hidden(window.get(), "edge", L"Again"));
  EXPECT_EQ(Param(window.get(), kMinimizeModeParam), "edge");
  EXPECT_EQ(Param(window.get(), kUnhideCaptionParam), "Again");
  const HICON second = UnhideIconOf(Param(window.get(), kUnhideIconParam));
  ASSERT_TRUE(second);
  EXPECT_FALSE(IsIcon(first));
  EXPECT_EQ(Registry()->Snapshot().size(), 1u);

  // Restored: every param goes, the icon with it.
  Notify(*unhide, kUnhideWindowRestored, Restored(window.get()));
  EXPECT_EQ(Param(window.get(), kMinimizeModeParam), "<none>");
  EXPECT_EQ(Param(window.get(), kUnhideCaptionParam), "<none>");
  EXPECT_EQ(Param(window.get(), kUnhideIconParam), "<none>");
  EXPECT_FALSE(IsIcon(second));
  Notify(*unhide, kUnhideWindowRestored, Restored(window.get()));  // twice: nothing left to take
  (void)self;
}

TEST_F(Plugins, RequestsForWindowsOfOtherProcessesOrUnreadableChangeNothing) {
  const RefPtr<TUnhideWindowPlugin> unhide = Unhide();
  win::Window own = MakeWindow();
  Registry()->GetWindowItem(own.get());
  // The desktop window belongs to another process.
  const HWND foreign = ::GetDesktopWindow();
  DWORD foreignProcess = 0;
  ::GetWindowThreadProcessId(foreign, &foreignProcess);
  ASSERT_NE(foreignProcess, ::GetCurrentProcessId());
  Registry()->GetWindowItem(foreign);

  // Another process claims our window; we claim the foreign one; an id of 0; bad data.
  Notify(*unhide, kUnhideWindowHidden, Hidden(own.get(), "tray", L"Claimed"), From(foreignProcess));
  EXPECT_EQ(Notify(*unhide, kUnhideWindowHidden, Hidden(own.get(), "tray", L"Unverified"),
                   Claimed(::GetCurrentProcessId())),
            kNotifyRefused);
  Notify(*unhide, kUnhideWindowHidden, Hidden(foreign, "tray", L"Foreign"));
  Notify(*unhide, kUnhideWindowHidden, Hidden(own.get(), "tray", L"Nobody"), From(0));
  Notify(*unhide, kUnhideWindowHidden, Hidden(nullptr, "tray", L"Null"));
  Notify(*unhide, kUnhideWindowHidden, PackValues({PackedHandle(own.get()), "tray"}));
  Notify(*unhide, kUnhideWindowHidden, std::string("\x02\0\0\0ab", 6));
  EXPECT_EQ(Param(own.get(), kMinimizeModeParam), "<none>");
  EXPECT_EQ(Param(foreign, kMinimizeModeParam), "<none>");

  Notify(*unhide, kUnhideWindowHidden, Hidden(own.get(), "tray", L"Mine"));
  Notify(*unhide, kUnhideWindowRestored, Restored(own.get()), From(foreignProcess));
  EXPECT_EQ(Param(own.get(), kMinimizeModeParam), "tray") << "a 17 of another process removes nothing";
  EXPECT_EQ(Notify(*unhide, 99, Restored(own.get())), kNotifyHandled);
}

TEST_F(Plugins, AHiddenWindowThatIsDestroyedLosesItsIcon) {
  const RefPtr<TUnhideWindowPlugin> unhide = Unhide();
  win::Window window = MakeWindow();
  const auto item = Registry()->GetWindowItem(window.get());
  Notify(*unhide, kUnhideWindowHidden, Hidden(window.get(), "tray", L"Going"));
  const HICON icon = UnhideIconOf(item->GetParamDef(kUnhideIconParam, "0"));
  ASSERT_TRUE(icon);
  window.reset();
  Registry()->Collection()->Collect();
  EXPECT_FALSE(IsIcon(icon));
  EXPECT_EQ(item->GetParamDef(kUnhideIconParam, "-"), "0");
  EXPECT_FALSE(Registry()->FindWindowItem(window.get()));
}

TEST_F(Plugins, HandlesOfPackedRequestsAreSignExtended) {
  // A window whose handle has its top bit set is named by its 32-bit value in a request.
  const HWND wide = HandleFromPacked<HWND>(0x80001234u);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(wide), static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80001234u)));
  EXPECT_EQ(WindowRegistryKey(wide), static_cast<std::int32_t>(0x80001234u));
  const HICON icon = UnhideIconOf(std::to_string(static_cast<std::int32_t>(0x80004321u)));
  EXPECT_EQ(PackedHandle(icon), 0x80004321u);
  EXPECT_EQ(UnhideIconOf("0"), nullptr);
  EXPECT_EQ(UnhideIconOf("x"), nullptr);
  EXPECT_EQ(UnhideIconOf(""), nullptr);
}

}  // namespace
}  // namespace cadrelle::center

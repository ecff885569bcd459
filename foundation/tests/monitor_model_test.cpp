// The monitor model built from made-up displays: its queries, its rebuilds and refreshes, its
// subscribers, and the settings it would apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "foundation/display/display_config_diagnostics.h"
#include "foundation/display/display_settings_apply.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/display/multi_monitor_center.h"
#include "foundation/tests/fake_display_system.h"
#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

using test::ConfigPath;
using test::DesktopMonitor;
using test::FakeMonitor;
using test::SourceMode;

const std::wstring kDisplay1 = L"\\\\.\\DISPLAY1";
const std::wstring kDisplay2 = L"\\\\.\\DISPLAY2";
const std::wstring kDisplay3 = L"\\\\.\\DISPLAY3";

class CountingSubscriber : public RefCounted<IMMCenterSubscriber> {
 public:
  void OnMMCenterUpdate(TMMCenterUpdateType reason) override { (reason == mmcutAllInfo ? all : monitorsOnly)++; }
  std::atomic<int> all{0}, monitorsOnly{0};
};

class MonitorModel : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = std::make_shared<test::FakeDisplaySystem>();
    display_->sourceNames = {{{1, 0}, kDisplay1}, {{1, 1}, kDisplay2}, {{1, 2}, kDisplay3}};
    display_->targetNames = {{1, L"Left"}, {2, L"Copy"}, {3, L"Right"}};
  }
  void TearDown() override {
    ReleaseMultiMonitorCenter();
    SetMonitorModelSetup({});
  }

  // Two monitors side by side, the left one duplicated onto a second target; source 2 is free.
  void TwoMonitorsAndAClone() {
    display_->paths = {ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 0, 2, true, 0),
                       ConfigPath(1, 1, 3, true, 1),
                       ConfigPath(1, 2, 4, false, DISPLAYCONFIG_PATH_MODE_IDX_INVALID, false)};
    display_->modes = {SourceMode(1, 0, 1920, 1080, 0, 0), SourceMode(1, 1, 1280, 1024, 1920, 0)};
    display_->monitors = {DesktopMonitor(1, kDisplay1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
                          DesktopMonitor(2, kDisplay2, {1920, 0, 3200, 1024}, {1920, 0, 3200, 1024})};
  }

  MonitorModelSetup Setup(bool center = false) {
    MonitorModelSetup setup;
    setup.system = display_;
    setup.centerBuild = center;
    return setup;
  }
  RefPtr<TMultiMonitorCenter> Build(bool center = false) { return MakeRef<TMultiMonitorCenter>(Setup(center)); }

  std::shared_ptr<test::FakeDisplaySystem> display_;
};

TEST_F(MonitorModel, ACloneSlaveIsNoDesktopMonitor) {
  TwoMonitorsAndAClone();
  auto model = Build();
  ASSERT_EQ(model->GetDeviceCount(), 3);
  const auto devices = model->Devices();
  EXPECT_FALSE(devices[0].cloneSlave);
  EXPECT_EQ(devices[0].cloneIndex, 1);
  EXPECT_TRUE(devices[1].cloneSlave);
  EXPECT_EQ(devices[1].cloneIndex, 0);
  EXPECT_EQ(devices[1].cloneSourceName, kDisplay3);
  EXPECT_EQ(devices[1].monitorName, L"Copy");
  EXPECT_TRUE(model->DeviceExists(kDisplay3));

  EXPECT_EQ(model->GetDesktopMonitorCount(), 2);
  EXPECT_EQ(model->GetDesktopMonitors(), (TMonitors{FakeMonitor(1), FakeMonitor(2)}));
  const auto items = model->GetDisplayDeviceMenuItems(false, false);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].number, 1);
  EXPECT_EQ(items[1].number, 3);
  EXPECT_EQ(items[1].monitorName, L"Right");
  EXPECT_EQ(model->GetMonitorRects(true, cfmSkip).size(), 2u);
  const TRects kept = model->GetMonitorRects(true, cfmMakeEmpty);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_TRUE(IsRectEmpty(&kept[1]));
  EXPECT_EQ(model->GetMonitorRects(false, cfmSkip).size(), 3u);

  const auto records = model->MonitorRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[1].cloneSlave && records[1].attached);
  EXPECT_FALSE(records[0].cloneSlave);
  EXPECT_TRUE(SameRect(records[2].realRect, RECT{1920, 0, 3200, 1024}));
}

TEST_F(MonitorModel, TheDeviceAtTheOriginIsPrimaryWhateverTheSystemMarks) {
  // No display configuration: the classic devices. The system marks DISPLAY1 primary, but
  // DISPLAY2 lies at (0, 0).
  display_->configError = ERROR_OLD_WIN_VERSION;
  display_->devices = {
      test::ClassicDevice(0, kDisplay1, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE),
      test::ClassicDevice(1, kDisplay2, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP),
      test::ClassicDevice(3, kDisplay3, 0)};
  display_->settings = {{kDisplay1, test::Settings(1280, 1024, 1920, 0)},
                        {kDisplay2, test::Settings(1920, 1080, 0, 0)}};
  display_->monitors = {DesktopMonitor(1, kDisplay1, {1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}),
                        DesktopMonitor(2, kDisplay2, {0, 0, 1920, 1080}, {0, 0, 1920, 1040})};
  auto model = Build();
  ASSERT_EQ(model->GetDeviceCount(), 3);
  EXPECT_TRUE(model->IsPrimaryMonitor(FakeMonitor(2)));
  EXPECT_FALSE(model->IsPrimaryMonitor(FakeMonitor(1)));
  EXPECT_EQ(model->Devices()[2].index, 3);
  EXPECT_EQ(model->GetMonitorNameByIndex(3), L"Monitor of " + kDisplay3);
  int attached = 5, detached = 5;
  model->GetMonitorCounts(attached, detached);
  EXPECT_EQ(attached, 6);
  EXPECT_EQ(detached, 6);
  const auto items = model->GetDisplayDeviceMenuItems(true, true);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].index, 0);
}

TEST_F(MonitorModel, PointsMapOnlyOnAScaledMonitor) {
  // The left monitor shows 2880 x 1620 physical pixels as 1920 x 1080 logical ones; the right
  // one is portrait (1080 x 1920 reported, kept as 1920 x 1080) and unscaled.
  display_->paths = {ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 1, 3, true, 1)};
  display_->modes = {SourceMode(1, 0, 2880, 1620, 0, 0), SourceMode(1, 1, 1080, 1920, 2880, 0)};
  display_->monitors = {DesktopMonitor(1, kDisplay1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
                        DesktopMonitor(2, kDisplay2, {2880, 0, 3960, 1920}, {2880, 0, 3960, 1920})};
  auto model = Build();
  const auto devices = model->Devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1].modes[static_cast<std::size_t>(devices[1].currentMode)], (TDisplayMode{60, 32, 1920, 1080}));
  EXPECT_TRUE(SameRect(devices[1].physicalRect, RECT{2880, 0, 3960, 1920}));
  EXPECT_TRUE(devices[0].scaled);
  EXPECT_FALSE(devices[1].scaled);

  POINT scaled[2] = {{1440, 810}, {2880, 1620}};
  EXPECT_TRUE(model->MapPhysicalToLogicalPoints(FakeMonitor(1), scaled, 2));
  EXPECT_EQ(scaled[0].x, 960);
  EXPECT_EQ(scaled[0].y, 540);
  EXPECT_EQ(scaled[1].x, 1920);
  model->MapLogicalToPhysicalPoints(FakeMonitor(1), scaled, 1);
  EXPECT_EQ(scaled[0].x, 1440);
  EXPECT_EQ(scaled[0].y, 810);

  POINT plain{3000, 100};
  // An unscaled monitor's device leaves the points; a monitor of no device says so.
  EXPECT_TRUE(model->MapPhysicalToLogicalPoints(FakeMonitor(2), &plain, 1));
  EXPECT_FALSE(model->MapPhysicalToLogicalPoints(FakeMonitor(9), &plain, 1));
  EXPECT_FALSE(model->MapLogicalToPhysicalPoints(nullptr, &plain, 1));
  EXPECT_EQ(plain.x, 3000);
  EXPECT_EQ(plain.y, 100);
  EXPECT_EQ(model->GetMonitorFromPhysicalPoint(POINT{2000, 1500}), FakeMonitor(1));
  EXPECT_EQ(model->GetMonitorFromPhysicalPoint(POINT{5000, 0}), nullptr);
}

TEST_F(MonitorModel, UnknownHandlesIndexesAndNamesGiveTheEmptyAnswers) {
  TwoMonitorsAndAClone();
  auto model = Build();
  EXPECT_EQ(model->GetHMonitorFromDeviceIndex(-1), nullptr);
  EXPECT_EQ(model->GetHMonitorFromDeviceIndex(3), nullptr);
  EXPECT_EQ(model->GetHMonitorFromDeviceIndex(2), FakeMonitor(2));
  EXPECT_EQ(model->GetDeviceIndexFromHMonitor(FakeMonitor(2)), 2);
  EXPECT_EQ(model->GetDeviceIndexFromHMonitor(nullptr), -1);
  RECT rect{1, 1, 1, 1};
  EXPECT_FALSE(model->GetDesktopMonitorRect(FakeMonitor(9), rect));
  EXPECT_TRUE(IsRectEmpty(&rect));
  EXPECT_FALSE(model->GetDesktopMonitorRectForWindow(nullptr, rect));
  EXPECT_TRUE(model->GetDesktopMonitorWorkRectForPoint(POINT{5000, 10}, rect));
  EXPECT_TRUE(SameRect(rect, RECT{1920, 0, 3200, 1024}));
  EXPECT_EQ(model->GetAdapterName(L"nothing"), kUnknownAdapterName);
  EXPECT_EQ(model->GetMonitorName(L"nothing"), kUnknownMonitorName);
  EXPECT_TRUE(model->GetDisplayModes(L"nothing").empty());
  SIZE size{1, 1};
  EXPECT_FALSE(model->GetPreferredResolution(0, size));
  EXPECT_EQ(size.cx, 0);
}

TEST_F(MonitorModel, TheCurrentModeIsFoundOrInsertedInOrder) {
  TwoMonitorsAndAClone();
  const TDisplayModes listed{{60, 32, 800, 600}, {60, 32, 1024, 768}, {60, 32, 2560, 1440}};
  struct Case {
    TDisplayModes modes;
    int current;
    std::size_t count;
  };
  for (const Case& c : {Case{listed, 2, 4}, Case{{{60, 32, 1920, 1080}, {60, 32, 2560, 1440}}, 0, 2}, Case{{}, 0, 1}}) {
    display_->modeLists[kDisplay1] = c.modes;
    const auto device = Build()->Devices()[0];
    EXPECT_EQ(device.currentMode, c.current);
    ASSERT_EQ(device.modes.size(), c.count);
    EXPECT_EQ(device.modes[static_cast<std::size_t>(c.current)], (TDisplayMode{60, 32, 1920, 1080}));
    EXPECT_TRUE(std::is_sorted(device.modes.begin(), device.modes.end(), DisplayModeLess));
  }
  // The center keeps the current mode only.
  const auto device = Build(true)->Devices()[0];
  EXPECT_EQ(device.modes, (TDisplayModes{{60, 32, 1920, 1080}}));
  EXPECT_EQ(device.currentMode, 0);
}

TEST_F(MonitorModel, TheCenterPublishesEveryBuild) {
  TwoMonitorsAndAClone();
  std::vector<std::vector<MonitorRecord>> published;
  MonitorModelSetup setup = Setup(true);
  setup.publish = [&](const std::vector<MonitorRecord>& records) {
    published.push_back(records);
    return win::Handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  };
  auto model = MakeRef<TMultiMonitorCenter>(setup);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].size(), 3u);
  EXPECT_NE(model->PublishedSection(), nullptr);
  model->Update();  // a refresh publishes nothing
  EXPECT_EQ(published.size(), 1u);
  display_->paths.clear();
  display_->configError = ERROR_OLD_WIN_VERSION;  // and no devices: nothing to publish
  auto empty = MakeRef<TMultiMonitorCenter>(setup);
  EXPECT_EQ(published.size(), 1u);
  EXPECT_EQ(empty->PublishedSection(), nullptr);
}

TEST_F(MonitorModel, ARaisingConfigurationBuildLeavesNoDeviceBehind) {
  // The third target's name query raises: the devices come from the enumeration instead,
  // and the fault is reported.
  TwoMonitorsAndAClone();
  display_->throwOnTarget = 3;
  display_->devices = {test::ClassicDevice(0, kDisplay1, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP),
                       test::ClassicDevice(1, kDisplay2, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)};
  display_->settings = {{kDisplay1, test::Settings(1920, 1080, 0, 0)},
                        {kDisplay2, test::Settings(1280, 1024, 1920, 0)}};
  auto model = Build();
  EXPECT_EQ(display_->faultReports, 1);
#if CADRELLE_BITS == 64
  EXPECT_NE(display_->lastFaultCode, kDisplayConfigFaultCode);  // the remembered throw
#endif
  const auto devices = model->Devices();
  ASSERT_EQ(devices.size(), 2u);
  for (const auto& device : devices) {
    EXPECT_EQ(device.monitorName, L"Monitor of " + device.deviceName);
    EXPECT_FALSE(device.cloneSlave);
  }
  EXPECT_EQ(model->GetDesktopMonitorCount(), 2);
}

TEST_F(MonitorModel, RebuildsHandOverSubscribersAndRefreshesKeepTheDevices) {
  TwoMonitorsAndAClone();
  SetMonitorModelSetup(Setup());
  EXPECT_FALSE(RebuildMultiMonitorCenter());  // no model yet
  CreateMultiMonitorCenter();
  auto subscriber = MakeRef<CountingSubscriber>();
  SubscribeMonitorCenter(subscriber);
  SubscribeMonitorCenter(subscriber);
  const auto first = GetMultiMonitorCenter();

  display_->monitors[1].info.rcMonitor = RECT{1920, 0, 2560, 512};  // now scaled
  ASSERT_TRUE(RefreshMultiMonitorCenter());
  EXPECT_EQ(subscriber->monitorsOnly, 2);
  EXPECT_EQ(GetMultiMonitorCenter(), first);
  EXPECT_TRUE(dynamic_cast<TMultiMonitorCenter&>(*first).Devices()[2].scaled);

  display_->paths.pop_back();
  display_->paths.pop_back();  // the right monitor is gone
  ASSERT_TRUE(RebuildMultiMonitorCenter());
  EXPECT_EQ(subscriber->all, 2);
  EXPECT_NE(GetMultiMonitorCenter(), first);
  EXPECT_EQ(GetMultiMonitorCenter()->GetDeviceCount(), 2);
  EXPECT_EQ(first->GetDeviceCount(), 3);  // a holder of the former model still sees it whole
  EXPECT_EQ(CountDesktopMonitors(), 1);

  UnsubscribeMonitorCenter(subscriber.get());
  ASSERT_TRUE(RebuildMultiMonitorCenter());
  EXPECT_EQ(subscriber->all, 3);
  UnsubscribeMonitorCenter(subscriber.get());
  ASSERT_TRUE(RebuildMultiMonitorCenter());
  EXPECT_EQ(subscriber->all, 3);
}

TEST_F(MonitorModel, NothingRebuildsOrRefreshesWhileSettingsAreApplied) {
  TwoMonitorsAndAClone();
  SetMonitorModelSetup(Setup());
  CreateMultiMonitorCenter();
  auto subscriber = MakeRef<CountingSubscriber>();
  SubscribeMonitorCenter(subscriber);
  const auto model = GetMultiMonitorCenter();
  bool rebuilt = true, refreshed = true, applying = false;
  display_->duringSet = [&] {
    applying = model->IsApplyingSettings();
    display_->paths.pop_back();
    display_->paths.pop_back();
    rebuilt = RebuildMultiMonitorCenter();
    refreshed = RefreshMultiMonitorCenter();
  };
  EXPECT_TRUE(model->ApplyDisplaySettings(model->GetMonitorInfos()));
  EXPECT_TRUE(applying);
  EXPECT_FALSE(rebuilt);
  EXPECT_FALSE(refreshed);
  EXPECT_EQ(GetMultiMonitorCenter(), model);
  EXPECT_EQ(model->GetDeviceCount(), 3);
  EXPECT_EQ(subscriber->all + subscriber->monitorsOnly, 0);
  EXPECT_FALSE(model->IsApplyingSettings());
  EXPECT_TRUE(RebuildMultiMonitorCenter());
}

TEST_F(MonitorModel, SettingsGoOutAsOneConfiguration) {
  TwoMonitorsAndAClone();
  auto model = Build();
  TMMCInfo infos = model->GetMonitorInfos();
  infos[1].positionX = 0;  // the clone shares the origin
  infos[2].orientation = 1;
  ASSERT_TRUE(model->ApplyDisplaySettings(infos));
  EXPECT_EQ(display_->setFlags, 0x2A0u);
  ASSERT_EQ(display_->setPaths.size(), 3u);
  ASSERT_EQ(display_->setModes.size(), 2u);
  // Left monitor and its copy from one source, the right monitor from the next one.
  EXPECT_EQ(display_->setPaths[0].targetInfo.id, 1u);
  EXPECT_EQ(display_->setPaths[1].targetInfo.id, 2u);
  EXPECT_EQ(display_->setPaths[1].sourceInfo.id, display_->setPaths[0].sourceInfo.id);
  EXPECT_EQ(display_->setPaths[1].sourceInfo.modeInfoIdx, 0u);
  EXPECT_EQ(display_->setPaths[2].targetInfo.id, 3u);
  EXPECT_NE(display_->setPaths[2].sourceInfo.id, display_->setPaths[0].sourceInfo.id);
  EXPECT_EQ(display_->setPaths[2].targetInfo.rotation, DISPLAYCONFIG_ROTATION_ROTATE90);
  for (const auto& path : display_->setPaths) EXPECT_TRUE(IsPathActive(path));
  const auto& right = display_->setModes[1].sourceMode;
  EXPECT_EQ(right.width, 1024u);  // upright on a turned monitor
  EXPECT_EQ(right.height, 1280u);
  EXPECT_EQ(right.position.x, 1920);
  // Then the frequencies of the two monitors (not the copy): tested, written, applied.
  std::vector<std::pair<std::wstring, DWORD>> changes;
  for (const auto& c : display_->changes) changes.emplace_back(c.device, c.flags);
  EXPECT_EQ(changes, (std::vector<std::pair<std::wstring, DWORD>>{
                         {kDisplay1, CDS_TEST},
                         {kDisplay2, CDS_TEST},
                         {kDisplay1, CDS_UPDATEREGISTRY | CDS_NORESET},
                         {kDisplay2, CDS_UPDATEREGISTRY | CDS_NORESET},
                         {L"", 0}}));
  EXPECT_EQ(display_->changes[0].mode.dmFields, static_cast<DWORD>(DM_DISPLAYFREQUENCY));
}

TEST_F(MonitorModel, SettingsFallBackToDeviceModes) {
  TwoMonitorsAndAClone();
  display_->setResult = ERROR_INVALID_PARAMETER;
  auto model = Build();
  TMMCInfo infos = model->GetMonitorInfos();
  infos[2].attached = false;
  display_->changes.clear();
  ASSERT_TRUE(model->ApplyDisplaySettings(infos));
  std::vector<const test::FakeDisplaySystem::Change*> writes;
  for (const auto& c : display_->changes)
    if (c.hasMode && c.mode.dmFields == 0x207C00A0u && !(c.flags & CDS_TEST)) writes.push_back(&c);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0]->flags, static_cast<DWORD>(CDS_UPDATEREGISTRY | CDS_NORESET | CDS_SET_PRIMARY));
  EXPECT_EQ(writes[0]->mode.dmPelsWidth, 1920u);
  EXPECT_EQ(writes[2]->flags, static_cast<DWORD>(CDS_UPDATEREGISTRY | CDS_NORESET));
  EXPECT_EQ(writes[2]->mode.dmPelsWidth, 0u);  // detached
  EXPECT_EQ(writes[2]->mode.dmPosition.x, 1920);
  EXPECT_EQ(display_->changes.back().device, L"");

  display_->testResult = DISP_CHANGE_BADMODE;  // nothing passes its test: nothing is written
  display_->changes.clear();
  model->ApplyDisplaySettings(infos);
  for (const auto& c : display_->changes) EXPECT_TRUE(!c.hasMode || (c.flags & CDS_TEST)) << c.flags;
}

TEST_F(MonitorModel, MenuItemsWithoutAModelComeFromTheSystem) {
  TwoMonitorsAndAClone();
  display_->paths.back().targetInfo.targetAvailable = TRUE;  // a fourth, inactive target
  display_->devices = {
      test::ClassicDevice(0, kDisplay1, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE),
      test::ClassicDevice(2, kDisplay2, DISPLAY_DEVICE_MIRRORING_DRIVER),
      test::ClassicDevice(4, kDisplay3, 0)};
  SetMonitorModelSetup(Setup());
  ASSERT_FALSE(GetMultiMonitorCenter());
  struct Case {
    bool excludePrimary, attachedOnly;
    std::vector<int> fromConfig, fromDevices;  // item indexes
  };
  for (const Case& c : {Case{false, false, {0, 2, 3}, {0, 4}}, Case{true, false, {2, 3}, {4}},
                        Case{false, true, {0, 2}, {0}}}) {
    std::vector<int> indexes;
    for (const auto& item : GetDisplayDeviceMenuItems(c.excludePrimary, c.attachedOnly)) indexes.push_back(item.index);
    EXPECT_EQ(indexes, c.fromConfig);
    // Before Windows 7 the classic devices answer.
    OverrideWindowsVersionForTests(6, 0, 6002, 0);
    indexes.clear();
    for (const auto& item : GetDisplayDeviceMenuItems(c.excludePrimary, c.attachedOnly)) indexes.push_back(item.index);
    RestoreDetectedWindowsVersion();
    EXPECT_EQ(indexes, c.fromDevices);
  }
  const auto items = GetDisplayDeviceMenuItems(false, false);
  EXPECT_EQ(items[1].number, 3);
  EXPECT_EQ(items[1].monitorName, L"Right");
  EXPECT_TRUE(items[0].primary && items[0].attached);
  EXPECT_FALSE(items[2].attached);
}

TEST(MonitorModelClones, ShareThePositionNearestTheOrigin) {
  struct Case {
    LONG a, b, shared;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{5, 0, 0}, Case{3, 7, 3}, Case{7, 3, 3}, Case{-3, -7, -3},
                        Case{-3, 7, 7}, Case{7, -3, 7}})
    EXPECT_EQ(SharedClonePosition(c.a, c.b), c.shared) << c.a << " " << c.b;
}

TEST_F(MonitorModel, AHolderOfTheFormerModelKeepsItsAnswersAcrossSwaps) {
  TwoMonitorsAndAClone();
  SetMonitorModelSetup(Setup());
  CreateMultiMonitorCenter();
  const auto clone = display_->paths;
  auto withoutRight = clone;
  withoutRight.erase(withoutRight.begin() + 2);

  std::promise<void> held, swapped;
  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  std::thread reader([&] {
    auto model = GetMultiMonitorCenter();
    const int count = model->GetDeviceCount();
    held.set_value();
    swapped.get_future().wait();
    if (model->GetDeviceCount() != count || model->GetDesktopMonitorsRects().size() != 2u) ++faults;
    model.reset();
    // Then readers and rebuilds at once: every model a reader holds is complete.
    while (!stop) {
      auto current = GetMultiMonitorCenter();
      const int devices = current->GetDeviceCount();
      const auto desktop = current->GetDesktopMonitorsRects();
      const auto infos = current->GetMonitorInfos();
      if (static_cast<int>(infos.size()) != devices || desktop.size() != static_cast<std::size_t>(devices - 1))
        ++faults;
    }
  });
  held.get_future().wait();
  display_->paths = withoutRight;
  ASSERT_TRUE(RebuildMultiMonitorCenter());
  swapped.set_value();
  for (int i = 0; i < 200; ++i) {
    display_->paths = (i % 2) ? clone : withoutRight;
    RebuildMultiMonitorCenter();
  }
  stop = true;
  reader.join();
  EXPECT_EQ(faults, 0);
}

}  // namespace
}  // namespace cadrelle

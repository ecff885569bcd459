// The monitor-model client: the center's table (its layout and a hostile one), the joined
// picture with its mapping between physical and logical coordinates, subscribers, and the
// global client with its fallbacks to the system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/display/desktop_monitors.h"
#include "foundation/display/local_monitor_rects.h"
#include "hookengine/monitor/global_monitor_client.h"
#include "support/os/product_names.h"
#include "support/win/unique_handle.h"

namespace cadrelle::hook {
namespace {

HMONITOR FakeMonitor(std::uintptr_t id) { return reinterpret_cast<HMONITOR>(id); }

TDesktopMonitorInfo Local(HMONITOR monitor, const wchar_t* name, RECT rect, RECT work) {
  TDesktopMonitorInfo info;
  info.monitor = monitor;
  info.info.cbSize = sizeof(info.info);
  info.info.rcMonitor = rect;
  info.info.rcWork = work;
  wcscpy(info.info.szDevice, name);
  return info;
}

MonitorRecord Record(const wchar_t* name, RECT real, bool attached = true, bool clone = false) {
  return MonitorRecord{name, real, attached, clone};
}

// A section of the given bytes under a name, as the center publishes the table.
class Section {
 public:
  Section(const wchar_t* name, const std::string& bytes, DWORD size = 0)
      : handle_(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     size ? size : static_cast<DWORD>(bytes.size()), name)) {
    win::MappedView view(::MapViewOfFile(handle_.get(), FILE_MAP_WRITE, 0, 0, 0));
    if (view) std::memcpy(view.get(), bytes.data(), std::min<std::size_t>(bytes.size(), size ? size : bytes.size()));
  }
  bool Valid() const { return handle_.valid(); }

 private:
  win::Handle handle_;
};

std::string CountOnly(std::uint32_t count) { return std::string(reinterpret_cast<const char*>(&count), 4); }

TEST(MonitorTable, RecordsRoundTripAndHostileCountsAreRefused) {
  const std::vector<MonitorRecord> records = {
      Record(L"\\\\.\\DISPLAY1", RECT{0, 0, 2880, 1620}),
      Record(L"\\\\.\\DISPLAY2-with-a-name-longer-than-thirty-two", RECT{-10, -20, 30, 40}, false, true)};
  const std::string bytes = PackMonitorTable(records);
  ASSERT_EQ(bytes.size(), 4 + 2 * kMonitorRecordSize);
  auto read = ParseMonitorTable(bytes.data(), bytes.size());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].deviceName, L"\\\\.\\DISPLAY1");
  EXPECT_TRUE((*read)[0].attached);
  EXPECT_FALSE((*read)[0].cloneSlave);
  EXPECT_EQ((*read)[1].deviceName.size(), kMonitorNameChars);
  EXPECT_EQ((*read)[1].realRect.top, -20);
  EXPECT_TRUE((*read)[1].cloneSlave);

  EXPECT_FALSE(ParseMonitorTable(bytes.data(), bytes.size() - 1));  // cut short
  EXPECT_FALSE(ParseMonitorTable(bytes.data(), 3));
  for (std::uint32_t count : {65u, 0x02E8BA2Fu /* x 88 + 4 wraps in 32 bits */, 0xFFFFFFFFu}) {
    std::string hostile = CountOnly(count) + std::string(64 * kMonitorRecordSize, '\0');
    EXPECT_FALSE(ParseMonitorTable(hostile.data(), hostile.size())) << count;
  }
}

TEST(MonitorTable, TheSectionIsReadOnlyWhenItHoldsWhatItClaims) {
  const wchar_t* name = L"Local\\CadrelleMonitorTableTest";
  EXPECT_EQ(ReadMonitorTable(name).state, MonitorTableState::Absent);
  {
    Section empty(name, CountOnly(0));
    EXPECT_EQ(ReadMonitorTable(name).state, MonitorTableState::Empty);
  }
  {
    // Claims more records than its section (of one page) holds.
    Section small(name, CountOnly(64) + std::string(100, '\0'), 200);
    ASSERT_TRUE(small.Valid());
    EXPECT_EQ(ReadMonitorTable(name).state, MonitorTableState::Malformed);
  }
  {
    Section tooMany(name, CountOnly(65) + std::string(65 * kMonitorRecordSize, '\0'));
    EXPECT_EQ(ReadMonitorTable(name).state, MonitorTableState::Malformed);
  }
  {
    Section good(name, PackMonitorTable({Record(L"\\\\.\\DISPLAY1", RECT{0, 0, 10, 10})}));
    const MonitorTableRead read = ReadMonitorTable(name);
    EXPECT_EQ(read.state, MonitorTableState::Read);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].realRect.right, 10);
  }
}

// Four devices: a primary monitor scaled 150 %, a portrait monitor, an unscaled one, a clone of
// the first, and one the process has no monitor for.
class MonitorPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    local_ = {Local(FakeMonitor(0x11), L"A", RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}),
              Local(FakeMonitor(0x22), L"B", RECT{1920, 0, 2920, 1600}, RECT{1920, 0, 2920, 1560}),
              Local(FakeMonitor(0x33), L"C", RECT{-800, 0, 0, 600}, RECT{-800, 0, 0, 560})};
    client_ = MakeRef<TMultiMonitorCenterClient>();
    client_->UpdateFrom({Record(L"A", RECT{0, 0, 2880, 1620}), Record(L"B", RECT{2880, 0, 4380, 2400}),
                         Record(L"C", RECT{-800, 0, 0, 600}), Record(L"A", RECT{0, 0, 2880, 1620}, true, true),
                         Record(L"Gone", RECT{5000, 0, 6000, 1000})},
                        local_);
  }

  POINT ToLogical(HMONITOR monitor, POINT p) {
    client_->MapPhysicalToLogicalPoints(monitor, &p, 1);
    return p;
  }
  POINT ToPhysical(HMONITOR monitor, POINT p) {
    client_->MapLogicalToPhysicalPoints(monitor, &p, 1);
    return p;
  }

  TDesktopMonitorInfos local_;
  RefPtr<TMultiMonitorCenterClient> client_;
};

TEST_F(MonitorPicture, PointsMapByTheRatioOfTheMonitorsExtents) {
  struct Case { std::uintptr_t monitor; POINT physical; POINT logical; };
  const Case cases[] = {
      {0x11, {1440, 810}, {960, 540}},     // 150 %: one ratio for both axes
      {0x22, {3630, 1200}, {2420, 800}},   // portrait: the ratio of the heights
      {0x33, {-400, 300}, {-400, 300}},    // equal rectangles: not mapped
      {0x99, {7, 8}, {7, 8}},              // no such monitor
  };
  for (const auto& c : cases) {
    const POINT logical = ToLogical(FakeMonitor(c.monitor), c.physical);
    EXPECT_EQ(logical.x, c.logical.x) << c.monitor;
    EXPECT_EQ(logical.y, c.logical.y) << c.monitor;
    const POINT back = ToPhysical(FakeMonitor(c.monitor), c.logical);
    EXPECT_EQ(back.x, c.physical.x) << c.monitor;
    EXPECT_EQ(back.y, c.physical.y) << c.monitor;
  }
}

TEST_F(MonitorPicture, DesktopMonitorsAreTheAttachedDevicesThatAreNoClones) {
  EXPECT_EQ(client_->GetDeviceCount(), 5);
  EXPECT_EQ(client_->GetDesktopMonitorCount(), 4);
  EXPECT_EQ(client_->GetDesktopMonitors(), (TMonitors{FakeMonitor(0x11), FakeMonitor(0x22), FakeMonitor(0x33), nullptr}));
  EXPECT_TRUE(client_->IsPrimaryMonitor(FakeMonitor(0x11)));
  EXPECT_FALSE(client_->IsPrimaryMonitor(FakeMonitor(0x22)));
  // A device that no monitor of this process matches has handle 0 and is never found by it.
  EXPECT_FALSE(client_->IsPrimaryMonitor(nullptr));
  EXPECT_EQ(client_->GetDeviceIndexFromHMonitor(nullptr), -1);
  EXPECT_EQ(client_->GetDeviceIndexFromHMonitor(FakeMonitor(0x22)), 1);
  EXPECT_EQ(client_->GetHMonitorFromDeviceIndex(2), FakeMonitor(0x33));
  EXPECT_EQ(client_->GetHMonitorFromDeviceIndex(-1), nullptr);
  EXPECT_EQ(client_->GetHMonitorFromDeviceIndex(5), nullptr);
  EXPECT_EQ(client_->GetMonitorFromPhysicalPoint(POINT{3000, 10}), FakeMonitor(0x22));
  EXPECT_EQ(client_->GetMonitorFromPhysicalPoint(POINT{9000, 10}), nullptr);

  const TRects keep = client_->GetMonitorRects(true, cfmMakeEmpty);
  ASSERT_EQ(keep.size(), 5u);  // every device keeps its index
  EXPECT_TRUE(SameRect(keep[3], RECT{}));
  EXPECT_TRUE(SameRect(keep[1], local_[1].info.rcMonitor));
  EXPECT_EQ(client_->GetMonitorRects(true, cfmSkip).size(), 4u);
  EXPECT_TRUE(SameRect(client_->GetMonitorRects(false, cfmSkip)[3], local_[0].info.rcMonitor));
}

TEST_F(MonitorPicture, RectanglesAndWorkAreasFollowPointsRectanglesAndHandles) {
  RECT r;
  EXPECT_TRUE(client_->GetDesktopMonitorWorkRect(FakeMonitor(0x22), r));
  EXPECT_TRUE(SameRect(r, local_[1].info.rcWork));
  EXPECT_FALSE(client_->GetDesktopMonitorRect(FakeMonitor(0x99), r));
  EXPECT_TRUE(SameRect(r, RECT{}));
  EXPECT_TRUE(client_->GetDesktopMonitorWorkRectForPoint(POINT{-100, 5}, r));
  EXPECT_TRUE(SameRect(r, local_[2].info.rcWork));
  EXPECT_TRUE(client_->GetDesktopMonitorRectForRect(RECT{1800, 10, 2500, 300}, r));
  EXPECT_TRUE(SameRect(r, local_[1].info.rcMonitor));
  EXPECT_FALSE(client_->GetDesktopMonitorRectForWindow(nullptr, r));
  EXPECT_EQ(client_->GetDesktopMonitorsPhysicalRects().size(), 4u);
}

TEST_F(MonitorPicture, RefreshingKeepsTheDevicesAndRenewsThisProcessesValues) {
  local_[1].info.rcMonitor = RECT{1920, 0, 3420, 2400};  // the portrait monitor now unscaled
  local_.pop_back();                                      // and C gone
  client_->UpdateMonitorsFrom(local_);
  EXPECT_EQ(client_->GetDeviceCount(), 5);
  EXPECT_EQ(client_->GetHMonitorFromDeviceIndex(2), nullptr);
  const auto devices = client_->Devices();
  EXPECT_TRUE(devices[1].scaled);
  EXPECT_TRUE(SameRect(devices[1].physicalRect, RECT{2880, 0, 4380, 2400}));
  EXPECT_TRUE(SameRect(devices[1].monitorRect, RECT{1920, 0, 3420, 2400}));
  EXPECT_EQ(ToLogical(FakeMonitor(0x22), POINT{2880 + 150, 300}).x, 1920 + 150);
}

// The table says whether a device is on the desktop; a monitor of this process that has the
// name of a detached device is not that device's (the center saw none for it).
TEST(MonitorClient, ADetachedDeviceIsNoMonitorWhateverMonitorHasItsName) {
  auto client = MakeRef<TMultiMonitorCenterClient>();
  client->UpdateFrom({Record(L"D", RECT{0, 0, 1000, 800}, false), Record(L"A", RECT{0, 0, 1500, 1200})},
                     {Local(FakeMonitor(0x44), L"D", RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 760}),
                      Local(FakeMonitor(0x11), L"A", RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 760})});
  EXPECT_EQ(client->GetDesktopMonitors(), (TMonitors{FakeMonitor(0x11)}));
  EXPECT_FALSE(client->IsPrimaryMonitor(FakeMonitor(0x44)));
  EXPECT_TRUE(client->IsPrimaryMonitor(FakeMonitor(0x11)));
  EXPECT_EQ(client->GetDeviceIndexFromHMonitor(FakeMonitor(0x44)), -1);
  RECT r{1, 1, 1, 1};
  EXPECT_FALSE(client->GetDesktopMonitorWorkRect(FakeMonitor(0x44), r));
  EXPECT_TRUE(SameRect(r, RECT{}));
  POINT p{750, 600};
  EXPECT_FALSE(client->MapPhysicalToLogicalPoints(FakeMonitor(0x44), &p, 1));
  EXPECT_TRUE(client->MapPhysicalToLogicalPoints(FakeMonitor(0x11), &p, 1));
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 400);
  EXPECT_EQ(client->GetMonitorFromPhysicalPoint(POINT{10, 10}), FakeMonitor(0x11));
}

class ReasonRecorder : public RefCounted<IMMCenterSubscriber> {
 public:
  void OnMMCenterUpdate(TMMCenterUpdateType reason) override {
    reasons.push_back(reason);
    if (client && unsubscribeOnUpdate) client->Unsubscribe(this);
  }
  std::vector<int> reasons;
  TMultiMonitorCenterClient* client = nullptr;
  bool unsubscribeOnUpdate = false;
};

TEST(MonitorClient, SubscribersAreToldOverACopyOfTheirList) {
  auto client = MakeRef<TMultiMonitorCenterClient>();
  auto twice = MakeRef<ReasonRecorder>();
  auto leaving = MakeRef<ReasonRecorder>();
  auto last = MakeRef<ReasonRecorder>();
  leaving->client = client.get();
  leaving->unsubscribeOnUpdate = true;
  client->Subscribe(twice);
  client->Subscribe(leaving);
  client->Subscribe(twice);
  client->Subscribe(last);
  client->Unsubscribe(twice.get());  // one of the two entries
  client->NotifySubscribers(mmcutAllInfo);
  client->NotifySubscribers(mmcutMonitorsOnly);
  EXPECT_EQ(twice->reasons, (std::vector<int>{mmcutAllInfo, mmcutMonitorsOnly}));
  EXPECT_EQ(leaving->reasons, (std::vector<int>{mmcutAllInfo}));
  EXPECT_EQ(last->reasons, (std::vector<int>{mmcutAllInfo, mmcutMonitorsOnly}));
}

// Without the center's table the global client has no devices: the lists are empty and the
// rectangles come from the system.
TEST(GlobalMonitorClient, WithoutTheCentersTableAnswersComeFromTheSystem) {
  CreateGlobalMonitorClient();
  ASSERT_TRUE(GlobalMonitorClient());
  EXPECT_EQ(GlobalMonitorClient()->GetDeviceCount(), 0);
  EXPECT_TRUE(MMCGetDesktopMonitors().empty());
  EXPECT_TRUE(MMCGetDesktopMonitorsWorkRects().empty());
  const TDesktopMonitorInfos system = ListDesktopMonitorInfos();
  ASSERT_FALSE(system.empty());
  HMONITOR monitor = system[0].monitor;
  EXPECT_TRUE(SameRect(MMCGetDesktopMonitorRect(monitor), system[0].info.rcMonitor));
  EXPECT_TRUE(SameRect(MMCGetDesktopMonitorWorkRect(monitor), system[0].info.rcWork));
  const POINT inside{system[0].info.rcMonitor.left + 1, system[0].info.rcMonitor.top + 1};
  EXPECT_TRUE(SameRect(MMCGetDesktopMonitorWorkRectForPoint(inside), system[0].info.rcWork));
  EXPECT_TRUE(SameRect(MMCGetDesktopMonitorWorkRectForRect(system[0].info.rcWork), system[0].info.rcWork));
  EXPECT_TRUE(SameRect(MMCGetDesktopMonitorWorkRectForWindow(nullptr), GetWorkRectFallback(nullptr)));
  POINT p{100, 100};
  MMCMapPhysicalToLogicalPoints(monitor, &p, 1);
  EXPECT_EQ(p.x, 100);
  FreeGlobalMonitorClient();
  EXPECT_FALSE(GlobalMonitorClient());
  EXPECT_EQ(MMCGetDesktopMonitors(), ListDesktopMonitorsFallback());
}

// Command 82 replaces the client; a table that claims more than its section holds keeps the
// former picture.
TEST(GlobalMonitorClient, AReplacementKeepsTheSubscribersAndAMalformedTableKeepsThePicture) {
  const TDesktopMonitorInfos system = ListDesktopMonitorInfos();
  ASSERT_FALSE(system.empty());
  CreateGlobalMonitorClient();
  auto subscriber = MakeRef<ReasonRecorder>();
  MMCSubscribe(subscriber);
  {
    Section table(kMonitorDataMappingName,
                  PackMonitorTable({Record(system[0].info.szDevice, system[0].info.rcMonitor)}));
    ASSERT_TRUE(table.Valid());
    EXPECT_TRUE(RecreateGlobalMonitorClient());
  }
  const auto picture = GlobalMonitorClient();
  EXPECT_EQ(picture->GetDeviceCount(), 1);
  EXPECT_EQ(picture->GetHMonitorFromDeviceIndex(0), system[0].monitor);
  {
    Section hostile(kMonitorDataMappingName, CountOnly(64) + std::string(88, '\0'), 200);
    EXPECT_FALSE(RecreateGlobalMonitorClient());
  }
  EXPECT_EQ(GlobalMonitorClient(), picture);
  RefreshGlobalMonitorClient();
  EXPECT_EQ(subscriber->reasons, (std::vector<int>{mmcutAllInfo, mmcutMonitorsOnly}));
  MMCUnsubscribe(subscriber.get());
  FreeGlobalMonitorClient();
}

}  // namespace
}  // namespace cadrelle::hook

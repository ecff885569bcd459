// The center's display table as another process finds it (a stand-in center process reads the
// section). A hooked program reading it on command 82: hookengine's application_process_test.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "center/core/monitor_data.h"
#include "foundation/display/global_monitor_center.h"
#include "foundation/lock/shared_object_security.h"
#include "foundation/tests/fake_display_system.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/line_io.h"

namespace cadrelle::center {
namespace {

using test::ConfigPath;
using test::DesktopMonitor;
using test::SourceMode;
using testing::ChildProcess;
using testing::ProgramFolder;

class MonitorData : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSharedObjectSecurity();
    display_ = std::make_shared<test::FakeDisplaySystem>();
    display_->sourceNames = {{{1, 0}, L"\\\\.\\DISPLAY1"}, {{1, 1}, L"\\\\.\\DISPLAY2"}};
    MonitorModelSetup setup;
    setup.system = display_;
    SetMonitorModelSetup(setup);
    UseCenterMonitorModel();
    ASSERT_TRUE(host_.Start(ProgramFolder() + L"messenger_test_host.exe")) << host_.Transcript();
    ASSERT_TRUE(host_.WaitFor("ready ")) << host_.Transcript();
  }
  void TearDown() override {
    host_.Send("exit");
    host_.WaitExit();
    ReleaseMultiMonitorCenter();
    SetMonitorModelSetup({});
  }

  // One monitor of 1920 x 1080 at the origin, as shown on the desktop under name.
  void OneMonitor(const std::wstring& name = L"\\\\.\\DISPLAY1", RECT logical = {0, 0, 1920, 1080}) {
    display_->sourceNames[{1, 0}] = name;
    display_->paths = {ConfigPath(1, 0, 1, true, 0)};
    display_->modes = {SourceMode(1, 0, 1920, 1080, 0, 0)};
    display_->monitors = {DesktopMonitor(1, name, logical, logical)};
  }

  std::string Table() { return host_.Ask("monitortable", "monitortable ").value_or("<no answer>"); }

  std::shared_ptr<test::FakeDisplaySystem> display_;
  ChildProcess host_;
};

TEST_F(MonitorData, AnotherProcessReadsEveryDeviceOfTheModel) {
  struct Case {
    const char* what;
    TDisplayConfigPaths paths;
    TDisplayConfigModes modes;
    std::string table;
  };
  const auto left = SourceMode(1, 0, 1920, 1080, 0, 0);
  const Case cases[] = {
      {"one monitor", {ConfigPath(1, 0, 1, true, 0)}, {left},
       "monitortable 1 \\\\.\\DISPLAY1|0|0|1920|1080|-1|0"},
      {"a duplicated display", {ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 0, 2, true, 0)}, {left},
       "monitortable 2 \\\\.\\DISPLAY1|0|0|1920|1080|-1|0 \\\\.\\DISPLAY1|0|0|1920|1080|-1|-1"},
      {"a detached target", {ConfigPath(1, 0, 1, true, 0), ConfigPath(1, 1, 3, false)}, {left},
       "monitortable 2 \\\\.\\DISPLAY1|0|0|1920|1080|-1|0 \\\\.\\DISPLAY2|0|0|0|0|0|0"},
  };
  display_->monitors = {DesktopMonitor(1, L"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040})};
  EXPECT_EQ(Table(), "monitortable none");
  for (const Case& c : cases) {
    display_->paths = c.paths;
    display_->modes = c.modes;
    auto model = MakeRef<TMultiMonitorCenter>(CurrentMonitorModelSetup());
    EXPECT_NE(model->PublishedSection(), nullptr) << c.what;
    EXPECT_EQ(Table(), c.table) << c.what;
  }
  // The last model gone, the section is gone.
  EXPECT_EQ(Table(), "monitortable none");
}

TEST_F(MonitorData, ARebuildWithMoreDevicesFitsTheSectionHeldOpen) {
  OneMonitor();
  CreateMultiMonitorCenter();
  const auto former = GetMultiMonitorCenter();
  EXPECT_EQ(Table(), "monitortable 1 \\\\.\\DISPLAY1|0|0|1920|1080|-1|0");

  display_->paths.push_back(ConfigPath(1, 1, 3, true, 1));
  display_->modes.push_back(SourceMode(1, 1, 1280, 1024, 1920, 0));
  ASSERT_TRUE(RebuildMultiMonitorCenter());
  EXPECT_EQ(Table(),
            "monitortable 2 \\\\.\\DISPLAY1|0|0|1920|1080|-1|0 \\\\.\\DISPLAY2|1920|0|3200|1024|0|0");

  // More devices than a table may hold: the first 64 are published.
  display_->configError = ERROR_OLD_WIN_VERSION;
  display_->devices.clear();
  for (int i = 0; i < 70; ++i)
    display_->devices.push_back(test::ClassicDevice(i, L"\\\\.\\DISPLAY" + std::to_wstring(i + 1), 0));
  ASSERT_TRUE(RebuildMultiMonitorCenter());
  EXPECT_EQ(GetMultiMonitorCenter()->GetDeviceCount(), 70);
  const auto words = testing::Split(Table());
  ASSERT_EQ(words.size(), 66u);
  EXPECT_EQ(words[1], "64");
  EXPECT_EQ(words[65], "\\\\.\\DISPLAY64|0|0|0|0|0|0");
}

}  // namespace
}  // namespace cadrelle::center

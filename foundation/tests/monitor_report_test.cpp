// The multi-monitor report: its display-configuration dump over made-up paths and modes, its
// value texts, and the real report of the test prefix's displays.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/monitorreport/display_config_dump.h"
#include "foundation/monitorreport/multi_monitor_report.h"
#include "foundation/monitorreport/report_text.h"
#include "foundation/tests/test_support.h"

namespace cadrelle {
namespace {

class FakeNames final : public TDisplayConfigNameSource {
 public:
  LONG SourceName(const LUID&, UINT32 id, std::string& gdiName) override {
    gdiName = "\\\\.\\DISPLAY" + std::to_string(id + 1);
    return ERROR_SUCCESS;
  }
  LONG TargetName(const LUID&, UINT32 id, std::string& friendlyName) override {
    friendlyName = "Monitor " + std::to_string(id);
    return ERROR_SUCCESS;
  }
  LONG TargetPreferredMode(const LUID&, UINT32, DISPLAYCONFIG_TARGET_PREFERRED_MODE&) override {
    return ERROR_NOT_SUPPORTED;
  }
};

DISPLAYCONFIG_PATH_INFO Path(UINT32 sourceId, UINT32 sourceMode, UINT32 targetId, UINT32 targetMode, bool active,
                             UINT32 technology) {
  DISPLAYCONFIG_PATH_INFO path{};
  path.sourceInfo.adapterId = LUID{7, 0};
  path.sourceInfo.id = sourceId;
  path.sourceInfo.modeInfoIdx = sourceMode;
  path.targetInfo.adapterId = LUID{7, 0};
  path.targetInfo.id = targetId;
  path.targetInfo.modeInfoIdx = targetMode;
  path.targetInfo.outputTechnology = static_cast<DISPLAYCONFIG_VIDEO_OUTPUT_TECHNOLOGY>(technology);
  path.targetInfo.rotation = DISPLAYCONFIG_ROTATION_IDENTITY;
  path.targetInfo.scaling = DISPLAYCONFIG_SCALING_IDENTITY;
  path.targetInfo.refreshRate = DISPLAYCONFIG_RATIONAL{60000, 1000};
  path.targetInfo.targetAvailable = TRUE;
  path.flags = active ? DISPLAYCONFIG_PATH_ACTIVE : 0;
  return path;
}

DISPLAYCONFIG_MODE_INFO SourceMode(UINT32 width, UINT32 height) {
  DISPLAYCONFIG_MODE_INFO mode{};
  mode.infoType = DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE;
  mode.sourceMode.width = width;
  mode.sourceMode.height = height;
  mode.sourceMode.pixelFormat = DISPLAYCONFIG_PIXELFORMAT_32BPP;
  return mode;
}

DISPLAYCONFIG_MODE_INFO TargetMode(UINT64 pixelRate) {
  DISPLAYCONFIG_MODE_INFO mode{};
  mode.infoType = DISPLAYCONFIG_MODE_INFO_TYPE_TARGET;
  mode.targetMode.targetVideoSignalInfo.pixelRate = pixelRate;
  mode.targetMode.targetVideoSignalInfo.videoStandard = 1;
  return mode;
}

// The lines between the first line that starts with `from` and the next that starts with `to`.
std::string Section(const std::string& text, const std::string& from, const std::string& to, std::size_t at = 0) {
  const std::size_t begin = text.find(from, at);
  if (begin == std::string::npos) return {};
  const std::size_t end = text.find(to, begin + from.size());
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST(MonitorReport, ValueTexts) {
  EXPECT_EQ(DeviceStateFlagsText(5), "ATTACHED_TO_DESKTOP, PRIMARY_DEVICE (00000005)");
  EXPECT_EQ(DeviceStateFlagsText(0), " (00000000)");
  EXPECT_EQ(DeviceStateFlagsText(0x8000020), "REMOVABLE, MODESPRUNED (08000020)");
  EXPECT_EQ(DisplayConfigStatusText(0, "Q"), "Q = SUCCESS");
  EXPECT_EQ(DisplayConfigStatusText(ERROR_INSUFFICIENT_BUFFER, "Q"), "Q = ERROR! ERROR_INSUFFICIENT_BUFFER");
  EXPECT_EQ(DisplayConfigStatusText(1150), "ERROR! ");
  EXPECT_EQ(AdapterIdText(LUID{0xFFFFFFFF, -2}), "-2.4294967295");
  EXPECT_EQ(OutputTechnologyName(DISPLAYCONFIG_OUTPUT_TECHNOLOGY_HDMI),
            "DISPLAYCONFIG_OUTPUT_TECHNOLOGY_HDMI                ");
  EXPECT_EQ(OutputTechnologyName(DISPLAYCONFIG_OUTPUT_TECHNOLOGY_INTERNAL).size(),
            OutputTechnologyName(DISPLAYCONFIG_OUTPUT_TECHNOLOGY_DISPLAYPORT_EMBEDDED).size());
  for (UINT32 unknown : {7u, 16u, 99u, 0x7FFFFFFFu})
    EXPECT_EQ(OutputTechnologyName(static_cast<DISPLAYCONFIG_VIDEO_OUTPUT_TECHNOLOGY>(unknown)), "") << unknown;
  TReportText report;
  report.AppendReportLine("a", 3);
  report.AppendReportLine();
  report.AppendReportLine("", 4);
  EXPECT_EQ(report.Text(), "   a\r\n\r\n\r\n");
}

TEST(MonitorReport, DisplayConfigDumpOfMadeUpPaths) {
  TDisplayConfigQueryResult query;
  query.flags = QDC_DATABASE_CURRENT;
  query.sizedPaths = 3;
  query.sizedModes = 2;
  query.topology = DISPLAYCONFIG_TOPOLOGY_EXTEND;
  query.paths = {
      Path(0, 0, 1, 0xFFFFFFFF, true, DISPLAYCONFIG_OUTPUT_TECHNOLOGY_HDMI),  // no target mode
      Path(1, 0xFFFFFFFF, 3, 1, true, 7),                                    // unknown technology
      Path(1, 0x80000000, 4, 0x80000000, false, DISPLAYCONFIG_OUTPUT_TECHNOLOGY_DVI),  // outside the modes
  };
  query.modes = {SourceMode(1920, 1080), TargetMode(148500000)};
  FakeNames names;
  TReportText report;
  AppendDisplayConfigDump(report, query, names);
  const std::string text = report.Text();

  EXPECT_NE(text.find("GetDisplayConfigBufferSizes = SUCCESS\r\nNumber of paths: 3\r\nNumber of modes: 2\r\n"
                      "QueryDisplayConfig = SUCCESS\r\nTopology ID: DISPLAYCONFIG_TOPOLOGY_EXTEND  \r\n"),
            std::string::npos)
      << text;

  // Path 0: the source's mode lines, the target lines without mode lines.
  const std::string path0 = Section(text, "--- Path #0 ---", "--- Path #1 ---");
  EXPECT_NE(path0.find("        Mode Info:\r\n            width: 1920\r\n"), std::string::npos) << path0;
  EXPECT_NE(path0.find("viewGdiDeviceName: \\\\.\\DISPLAY1 (DisplayConfigGetDeviceInfo(GET_SOURCE_NAME, 0.7, 0) = "
                       "SUCCESS)"),
            std::string::npos)
      << path0;
  const std::string target0 = Section(path0, "--- Target Info ---", "monitorFriendlyDeviceName");
  EXPECT_NE(target0.find("         outputTechnology: DISPLAYCONFIG_OUTPUT_TECHNOLOGY_HDMI"), std::string::npos);
  EXPECT_EQ(target0.find("pixelRate"), std::string::npos) << target0;
  EXPECT_EQ(target0.find("INVALID"), std::string::npos) << target0;
  EXPECT_NE(path0.find("    Target preferred mode:\r\n          DisplayConfigGetDeviceInfo(GET_TARGET_PREFERRED_MODE, "
                       "0.7, 1) = ERROR! ERROR_NOT_SUPPORTED)"),
            std::string::npos)
      << path0;

  // Path 1: an unknown technology gives an empty name; the target's mode lines are there.
  const std::string path1 = Section(text, "--- Path #1 ---", "--- Path #2 ---");
  EXPECT_NE(path1.find("         outputTechnology: \r\n"), std::string::npos) << path1;
  EXPECT_NE(path1.find("                    Mode Info:\r\n"
                       "             pixelRate: 148500000\r\n"),
            std::string::npos)
      << path1;
  EXPECT_NE(path1.find("     videoStandard: DISPLAYCONFIG_VSS_VESA_DMT     \r\n"), std::string::npos) << path1;

  // Path 2: indexes outside the modes are never read; they are named invalid.
  const std::string path2 = Section(text, "--- Path #2 ---", "--------- Modes Info");
  EXPECT_NE(path2.find("Path is inactive"), std::string::npos);
  EXPECT_NE(path2.find("            Mode Info:\r\n      !!! INVALID modeInfoIdx : 80000000\r\n    viewGdi"), std::string::npos)
      << path2;
  EXPECT_NE(path2.find("--- Target Info ---\r\n    !!! INVALID modeInfoIdx : 80000000\r\n"), std::string::npos)
      << path2;
  EXPECT_EQ(path2.find("outputTechnology"), std::string::npos) << path2;

  EXPECT_NE(text.find("--- Mode #0 ---\r\nMode Info Type: SOURCE\r\n      width: 1920\r\n     height: 1080\r\n"
                      "pixelFormat: DISPLAYCONFIG_PIXELFORMAT_32BPP \r\n   position: (0, 0)\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("--- Mode #1 ---\r\nMode Info Type: TARGET\r\n       pixelRate: 148500000\r\n"),
            std::string::npos);

  const std::string topology = text.substr(text.find("--------- Topology Info ---------"));
  EXPECT_EQ(topology,
            "--------- Topology Info ---------\r\n"
            "\r\n  Adapter: 0.7\r\n"
            "\r\n    source: 0 (\\\\.\\DISPLAY1)\r\n"
            "    A -> target: 1 (DISPLAYCONFIG_OUTPUT_TECHNOLOGY_HDMI                 -> Monitor 1)\r\n"
            "\r\n    source: 1 (\\\\.\\DISPLAY2)\r\n"
            "    A -> target: 3 ( -> Monitor 3)\r\n"
            "      -> target: 4 (DISPLAYCONFIG_OUTPUT_TECHNOLOGY_DVI                 )\r\n");
}

TEST(MonitorReport, AFailedQueryShowsItsStatusAndNoPaths) {
  TDisplayConfigQueryResult query;
  query.flags = QDC_ALL_PATHS;
  query.sizesStatus = ERROR_INVALID_PARAMETER;
  query.queryStatus = 1150;
  FakeNames names;
  TReportText report;
  AppendDisplayConfigDump(report, query, names);
  EXPECT_EQ(report.Text(),
            "GetDisplayConfigBufferSizes = ERROR! ERROR_INVALID_PARAMETER\r\nNumber of paths: 0\r\n"
            "Number of modes: 0\r\nQueryDisplayConfig = ERROR! \r\n--------- Paths Info ---------\r\n"
            "Number of paths: 0\r\n--------- Modes Info ---------\r\nNumber of modes: 0\r\n"
            "--------- Topology Info ---------\r\n");
}

TEST(MonitorReport, RealReportOfThePrefix) {
  const std::string text = BuildMultiMonitorReport();
  EXPECT_EQ(text.rfind("--- Desktop DPI ---\r\n        Type: uniform\r\n  Resolution: ", 0), 0u) << text;
  EXPECT_NE(text.find("--- Enumerating system monitors using the EnumDisplayMonitors API call ---\r\n"
                      "Device index: 0\r\n Device name: "),
            std::string::npos)
      << text;
  int adapters = 0;
  for (std::size_t at = text.find("      Device index: "); at != std::string::npos;
       at = text.find("      Device index: ", at + 1)) {
    ++adapters;
    EXPECT_NE(Section(text, "      Device index: ", "Device modes count", at).find("Device state flags: "),
              std::string::npos);
  }
  EXPECT_GE(adapters, 1) << text;
  for (const char* header : {"================ DATABASE CURRENT INFO ================",
                             "================ ONLY ACTIVE PATHS INFO ================",
                             "================ ALL PATHS INFO ================"})
    EXPECT_NE(text.find(header), std::string::npos) << header;
  // Lines end with CR LF only.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_EQ(text[at - 1], '\r') << at;
  // Under Wine the preferred-mode query is not supported: its status is in the text and the
  // report goes on with the next dump.
  const std::size_t error = text.find("= ERROR! ");
  ASSERT_NE(error, std::string::npos) << text;
  EXPECT_NE(text.find("================ ALL PATHS INFO ================", error), std::string::npos);
  EXPECT_NE(text.find("--------- Topology Info ---------", text.find("ALL PATHS INFO")), std::string::npos);
}

TEST(MonitorReport, WrittenToAFileOrAnEmptyResult) {
  test::ScratchFolder folder;
  const std::wstring name = folder.path() + L"monitors.log";
  EXPECT_EQ(WriteMultiMonitorReport(name), name);
  EXPECT_EQ(test::ReadFileBytes(name).rfind("--- Desktop DPI ---\r\n", 0), 0u);
  EXPECT_EQ(WriteMultiMonitorReport(folder.path() + L"missing\\monitors.log"), L"");
  EXPECT_EQ(WriteMultiMonitorReport(folder.path()), L"");  // a folder
}

}  // namespace
}  // namespace cadrelle

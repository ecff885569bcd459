#include "foundation/monitorreport/display_config_dump.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "foundation/display/display_config_api.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

constexpr UINT32 kNoModeIndex = DISPLAYCONFIG_PATH_MODE_IDX_INVALID;  // 0xFFFFFFFF

std::string Padded(std::string_view prefix, std::string_view name, std::size_t width) {
  std::string text = std::string(prefix) + std::string(name);
  if (name.size() < width) text.append(width - name.size(), ' ');
  return text;
}

std::string NameOf(const char* const* names, std::size_t count, std::uint32_t value, std::string_view prefix,
                   std::size_t width) {
  if (value >= count || !names[value]) return {};
  return Padded(prefix, names[value], width);
}

std::string ScanLineText(DISPLAYCONFIG_SCANLINE_ORDERING value, std::string_view label) {
  static const char* const kNames[] = {"UNSPECIFIED", "PROGRESSIVE", "INTERLACED", "INTERLACED_LOWERFIELDFIRST"};
  const std::string name = NameOf(kNames, 4, static_cast<std::uint32_t>(value), "DISPLAYCONFIG_SCANLINE_ORDERING_", 26);
  return name.empty() ? std::string() : std::string(label) + name;
}

void AppendSignalLines(TReportText& report, const DISPLAYCONFIG_VIDEO_SIGNAL_INFO& signal, int indent) {
  report.AppendReportLine("       pixelRate: " + std::to_string(signal.pixelRate), indent);
  report.AppendReportLine("       hSyncFreq: " + RationalText(signal.hSyncFreq), indent);
  report.AppendReportLine("       vSyncFreq: " + RationalText(signal.vSyncFreq), indent);
  report.AppendReportLine("      activeSize: " + SizeText(signal.activeSize), indent);
  report.AppendReportLine("       totalSize: " + SizeText(signal.totalSize), indent);
  // The whole 32-bit word is compared: the standard shares it with other bits.
  const std::uint32_t standard = signal.videoStandard;
  static const char* const kStandards[] = {"UNINITIALIZED", "VESA_DMT", "VESA_GTF"};
  const std::string name = NameOf(kStandards, 3, standard, "DISPLAYCONFIG_VSS_", 13);
  if (!name.empty()) report.AppendReportLine("   videoStandard: " + name, indent);
  const std::string scanLine = ScanLineText(signal.scanLineOrdering, "scanLineOrdering: ");
  if (!scanLine.empty()) report.AppendReportLine(scanLine, indent);
}

void AppendModeLines(TReportText& report, const DISPLAYCONFIG_MODE_INFO& mode, int indent) {
  if (mode.infoType == DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE) {
    const auto& source = mode.sourceMode;
    report.AppendReportLine("      width: " + std::to_string(source.width), indent);
    report.AppendReportLine("     height: " + std::to_string(source.height), indent);
    static const char* const kFormats[] = {nullptr, "8BPP", "16BPP", "24BPP", "32BPP", "NONGDI"};
    const std::string format =
        NameOf(kFormats, 6, static_cast<std::uint32_t>(source.pixelFormat), "DISPLAYCONFIG_PIXELFORMAT_", 6);
    if (!format.empty()) report.AppendReportLine("pixelFormat: " + format, indent);
    report.AppendReportLine("   position: (" + std::to_string(source.position.x) + ", " +
                                std::to_string(source.position.y) + ")",
                            indent);
  } else if (mode.infoType == DISPLAYCONFIG_MODE_INFO_TYPE_TARGET) {
    AppendSignalLines(report, mode.targetMode.targetVideoSignalInfo, indent);
  }
}

// The mode lines of the index when it lies inside the array (compared as unsigned numbers, so
// no index reads outside it); "none" prints nothing, any other index is named invalid.
void AppendIndexedMode(TReportText& report, const TDisplayConfigQueryResult& query, UINT32 index, int indent) {
  if (index == kNoModeIndex) return;
  if (index < query.modes.size()) {
    AppendModeLines(report, query.modes[index], indent);
  } else {
    report.AppendReportLine("!!! INVALID modeInfoIdx : " + Hex8(index), indent);
  }
}

std::string SourceNameText(TDisplayConfigNameSource& names, const LUID& adapter, UINT32 id, bool statusAlways) {
  std::string name;
  const LONG status = names.SourceName(adapter, id, name);
  if (status == ERROR_SUCCESS && !statusAlways) return name;
  return name + " (" +
         DisplayConfigStatusText(status, "DisplayConfigGetDeviceInfo(GET_SOURCE_NAME, " + AdapterIdText(adapter) +
                                             ", " + std::to_string(id) + ")") +
         ")";
}

void AppendSourceLines(TReportText& report, const TDisplayConfigQueryResult& query,
                       const DISPLAYCONFIG_PATH_SOURCE_INFO& source, TDisplayConfigNameSource& names, int indent) {
  report.AppendReportLine("        adapterId: " + AdapterIdText(source.adapterId), indent);
  report.AppendReportLine("               ID: " + std::to_string(source.id), indent);
  report.AppendReportLine((source.statusFlags & DISPLAYCONFIG_SOURCE_IN_USE)
                              ? "      statusFlags: DISPLAYCONFIG_SOURCE_IN_USE"
                              : "      statusFlags: none",
                          indent);
  report.AppendReportLine("      modeInfoIdx: " + Hex8(source.modeInfoIdx), indent);
  report.AppendReportLine("        Mode Info:", indent);
  AppendIndexedMode(report, query, source.modeInfoIdx, indent + 2);
  report.AppendReportLine("viewGdiDeviceName: " + SourceNameText(names, source.adapterId, source.id, true), indent);
}

std::string RotationText(DISPLAYCONFIG_ROTATION rotation) {
  static const char* const kNames[] = {nullptr, "IDENTITY", "ROTATE90", "ROTATE180", "ROTATE270"};
  const auto value = static_cast<std::uint32_t>(rotation);
  return value < 5 && kNames[value] ? std::string("DISPLAYCONFIG_ROTATION_") + kNames[value] : std::string();
}

std::string ScalingText(DISPLAYCONFIG_SCALING scaling) {
  static const char* const kNames[] = {nullptr,     "IDENTITY", "CENTERED", "STRETCHED", "ASPECTRATIOCENTEREDMAX",
                                       "CUSTOM"};
  const auto value = static_cast<std::uint32_t>(scaling);
  if (value == 128) return "DISPLAYCONFIG_SCALING_PREFERRED";
  return value < 6 && kNames[value] ? std::string("DISPLAYCONFIG_SCALING_") + kNames[value] : std::string();
}

std::string TargetFlagsText(UINT32 flags) {
  static constexpr struct {
    UINT32 bit;
    const char* name;
  } kFlags[] = {
      {DISPLAYCONFIG_TARGET_IN_USE, "DISPLAYCONFIG_TARGET_IN_USE"},
      {DISPLAYCONFIG_TARGET_FORCIBLE, "DISPLAYCONFIG_TARGET_FORCIBLE"},
      {DISPLAYCONFIG_TARGET_FORCED_AVAILABILITY_BOOT, "DISPLAYCONFIG_TARGET_FORCED_AVAILABILITY_BOOT"},
      {DISPLAYCONFIG_TARGET_FORCED_AVAILABILITY_PATH, "DISPLAYCONFIG_TARGET_FORCED_AVAILABILITY_PATH"},
      {DISPLAYCONFIG_TARGET_FORCED_AVAILABILITY_SYSTEM, "DISPLAYCONFIG_TARGET_FORCED_AVAILABILITY_SYSTEM"},
  };
  std::string text;
  for (const auto& flag : kFlags) {
    if (!(flags & flag.bit)) continue;
    if (!text.empty()) text += ", ";
    text += flag.name;
  }
  return text;
}

std::string FriendlyName(TDisplayConfigNameSource& names, const LUID& adapter, UINT32 id, LONG& status) {
  std::string name;
  status = names.TargetName(adapter, id, name);
  return name;
}

void AppendTargetLines(TReportText& report, const TDisplayConfigQueryResult& query,
                       const DISPLAYCONFIG_PATH_TARGET_INFO& target, TDisplayConfigNameSource& names, int indent) {
  report.AppendReportLine("                adapterId: " + AdapterIdText(target.adapterId), indent);
  report.AppendReportLine("                       ID: " + std::to_string(target.id), indent);
  report.AppendReportLine("         outputTechnology: " + OutputTechnologyName(target.outputTechnology), indent);
  if (const std::string rotation = RotationText(target.rotation); !rotation.empty())
    report.AppendReportLine("                 rotation: " + rotation, indent);
  if (const std::string scaling = ScalingText(target.scaling); !scaling.empty())
    report.AppendReportLine("                  scaling: " + scaling, indent);
  report.AppendReportLine("              refreshRate: " + RationalText(target.refreshRate), indent);
  if (const std::string scanLine = ScanLineText(target.scanLineOrdering, "         scanLineOrdering: ");
      !scanLine.empty())
    report.AppendReportLine(scanLine, indent);
  report.AppendReportLine(target.targetAvailable ? "          targetAvailable: YES" : "          targetAvailable: NO",
                          indent);
  report.AppendReportLine("              statusFlags: " + TargetFlagsText(target.statusFlags), indent);
  report.AppendReportLine("              modeInfoIdx: " + Hex8(target.modeInfoIdx), indent);
  report.AppendReportLine("                Mode Info:", indent);
  AppendIndexedMode(report, query, target.modeInfoIdx, indent + 2);

  const std::string ids = AdapterIdText(target.adapterId) + ", " + std::to_string(target.id) + ")";
  LONG status = ERROR_SUCCESS;
  const std::string friendly = FriendlyName(names, target.adapterId, target.id, status);
  report.AppendReportLine("monitorFriendlyDeviceName: " + friendly + " (" +
                              DisplayConfigStatusText(status, "DisplayConfigGetDeviceInfo(GET_TARGET_NAME, " + ids) +
                              ")",
                          indent);
  report.AppendReportLine();
  report.AppendReportLine("    Target preferred mode:", indent);
  DISPLAYCONFIG_TARGET_PREFERRED_MODE preferred{};
  status = names.TargetPreferredMode(target.adapterId, target.id, preferred);
  const int inner = indent + 6;
  if (status != ERROR_SUCCESS) {
    report.AppendReportLine(
        DisplayConfigStatusText(status, "DisplayConfigGetDeviceInfo(GET_TARGET_PREFERRED_MODE, " + ids) + ")", inner);
    return;
  }
  report.AppendReportLine("width: " + std::to_string(preferred.width), inner);
  report.AppendReportLine("height: " + std::to_string(preferred.height), inner);
  // The word that follows the height in the reply.
  std::uint32_t flags = 0;
  std::memcpy(&flags, &preferred.targetMode, sizeof(flags));
  report.AppendReportLine("flags: " + std::to_string(flags), inner);
  AppendSignalLines(report, preferred.targetMode.targetVideoSignalInfo, inner);
}

void AppendTopology(TReportText& report, const TDisplayConfigQueryResult& query, TDisplayConfigNameSource& names) {
  std::vector<const DISPLAYCONFIG_PATH_INFO*> sorted;
  for (const auto& path : query.paths) sorted.push_back(&path);
  const auto key = [](const DISPLAYCONFIG_PATH_INFO* p) {
    return std::make_tuple(p->targetInfo.adapterId.HighPart, static_cast<std::uint32_t>(p->targetInfo.adapterId.LowPart),
                           p->sourceInfo.id, p->targetInfo.id);
  };
  // A stable exchange sort: equal paths keep their order.
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = i + 1; j < sorted.size(); ++j)
      if (key(sorted[j]) < key(sorted[i])) std::swap(sorted[i], sorted[j]);

  const DISPLAYCONFIG_PATH_INFO* previous = nullptr;
  bool sourcePrinted = false;
  UINT32 lastSource = 0;
  for (const auto* path : sorted) {
    const LUID& adapter = path->sourceInfo.adapterId;
    if (!previous || previous->sourceInfo.adapterId.HighPart != adapter.HighPart ||
        previous->sourceInfo.adapterId.LowPart != adapter.LowPart) {
      report.AppendReportLine();
      report.AppendReportLine("Adapter: " + AdapterIdText(adapter), 2);
      sourcePrinted = false;
    }
    if (!sourcePrinted || lastSource != path->sourceInfo.id) {
      report.AppendReportLine();
      report.AppendReportLine("source: " + std::to_string(path->sourceInfo.id) + " (" +
                                  SourceNameText(names, adapter, path->sourceInfo.id, false) + ")",
                              4);
      sourcePrinted = true;
      lastSource = path->sourceInfo.id;
    }
    const std::string technology = OutputTechnologyName(path->targetInfo.outputTechnology);
    if (path->flags & DISPLAYCONFIG_PATH_ACTIVE) {
      LONG status = ERROR_SUCCESS;
      const std::string friendly = FriendlyName(names, path->targetInfo.adapterId, path->targetInfo.id, status);
      report.AppendReportLine("A -> target: " + std::to_string(path->targetInfo.id) + " (" + technology + " -> " +
                                  friendly + ")",
                              4);
    } else {
      report.AppendReportLine("-> target: " + std::to_string(path->targetInfo.id) + " (" + technology + ")", 6);
    }
    previous = path;
  }
}

class SystemNames final : public TDisplayConfigNameSource {
 public:
  LONG SourceName(const LUID& adapter, UINT32 id, std::string& gdiName) override {
    DISPLAYCONFIG_SOURCE_DEVICE_NAME request{};
    request.header = Header(DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME, sizeof(request), adapter, id);
    const LONG status = DisplayConfigGetDeviceInfoDyn(&request.header);
    if (status == ERROR_SUCCESS) gdiName = Utf8Of(request.viewGdiDeviceName);
    return status;
  }
  LONG TargetName(const LUID& adapter, UINT32 id, std::string& friendlyName) override {
    DISPLAYCONFIG_TARGET_DEVICE_NAME request{};
    request.header = Header(DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME, sizeof(request), adapter, id);
    const LONG status = DisplayConfigGetDeviceInfoDyn(&request.header);
    if (status == ERROR_SUCCESS) friendlyName = Utf8Of(request.monitorFriendlyDeviceName);
    return status;
  }
  LONG TargetPreferredMode(const LUID& adapter, UINT32 id, DISPLAYCONFIG_TARGET_PREFERRED_MODE& mode) override {
    mode = DISPLAYCONFIG_TARGET_PREFERRED_MODE{};
    mode.header = Header(DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_PREFERRED_MODE, sizeof(mode), adapter, id);
    return DisplayConfigGetDeviceInfoDyn(&mode.header);
  }

 private:
  static DISPLAYCONFIG_DEVICE_INFO_HEADER Header(DISPLAYCONFIG_DEVICE_INFO_TYPE type, std::size_t size,
                                                 const LUID& adapter, UINT32 id) {
    DISPLAYCONFIG_DEVICE_INFO_HEADER header{};
    header.type = type;
    header.size = static_cast<UINT32>(size);
    header.adapterId = adapter;
    header.id = id;
    return header;
  }
  template <std::size_t N>
  static std::string Utf8Of(const wchar_t (&name)[N]) {
    return WideToUtf8(std::wstring_view(name, wcsnlen(name, N)));
  }
};

}  // namespace

TDisplayConfigNameSource& SystemDisplayConfigNames() {
  static SystemNames names;
  return names;
}

TDisplayConfigQueryResult QueryDisplayConfigForReport(UINT32 flags) {
  TDisplayConfigQueryResult result;
  result.flags = flags;
  result.sizesStatus = GetDisplayConfigBufferSizesDyn(flags, &result.sizedPaths, &result.sizedModes);
  if (result.sizesStatus != ERROR_SUCCESS) result.sizedPaths = result.sizedModes = 0;
  UINT32 pathCount = result.sizedPaths;
  UINT32 modeCount = result.sizedModes;
  result.paths.resize(pathCount);
  result.modes.resize(modeCount);
  result.queryStatus =
      QueryDisplayConfigDyn(flags, &pathCount, result.paths.data(), &modeCount, result.modes.data(),
                            flags == QDC_DATABASE_CURRENT ? &result.topology : nullptr);
  if (result.queryStatus != ERROR_SUCCESS) pathCount = modeCount = 0;
  // Never more than was allocated, whatever the call wrote into the counts.
  result.paths.resize(std::min<std::size_t>(pathCount, result.paths.size()));
  result.modes.resize(std::min<std::size_t>(modeCount, result.modes.size()));
  return result;
}

void AppendDisplayConfigDump(TReportText& report, const TDisplayConfigQueryResult& query,
                             TDisplayConfigNameSource& names) {
  report.AppendReportLine(DisplayConfigStatusText(query.sizesStatus, "GetDisplayConfigBufferSizes"));
  report.AppendReportLine("Number of paths: " + std::to_string(query.sizedPaths));
  report.AppendReportLine("Number of modes: " + std::to_string(query.sizedModes));
  report.AppendReportLine(DisplayConfigStatusText(query.queryStatus, "QueryDisplayConfig"));
  if (query.flags == QDC_DATABASE_CURRENT) {
    switch (static_cast<std::uint32_t>(query.topology)) {
      case 1: report.AppendReportLine("Topology ID: DISPLAYCONFIG_TOPOLOGY_INTERNAL"); break;
      case 2: report.AppendReportLine("Topology ID: DISPLAYCONFIG_TOPOLOGY_CLONE   "); break;
      case 4: report.AppendReportLine("Topology ID: DISPLAYCONFIG_TOPOLOGY_EXTEND  "); break;
      case 8: report.AppendReportLine("Topology ID: DISPLAYCONFIG_TOPOLOGY_EXTERNAL"); break;
      default: break;
    }
  }

  report.AppendReportLine("--------- Paths Info ---------");
  report.AppendReportLine("Number of paths: " + std::to_string(query.paths.size()));
  for (std::size_t k = 0; k < query.paths.size(); ++k) {
    const auto& path = query.paths[k];
    report.AppendReportLine("--- Path #" + std::to_string(k) + " ---");
    report.AppendReportLine((path.flags & DISPLAYCONFIG_PATH_ACTIVE) ? "Path is active" : "Path is inactive", 2);
    report.AppendReportLine("--- Source Info ---", 2);
    AppendSourceLines(report, query, path.sourceInfo, names, 4);
    report.AppendReportLine();
    report.AppendReportLine("--- Target Info ---", 2);
    const UINT32 index = path.targetInfo.modeInfoIdx;
    if (index == kNoModeIndex || index < query.modes.size()) {
      AppendTargetLines(report, query, path.targetInfo, names, 4);
    } else {
      report.AppendReportLine("!!! INVALID modeInfoIdx : " + Hex8(index), 4);
    }
    report.AppendReportLine();
    report.AppendReportLine();
  }

  report.AppendReportLine("--------- Modes Info ---------");
  report.AppendReportLine("Number of modes: " + std::to_string(query.modes.size()));
  for (std::size_t k = 0; k < query.modes.size(); ++k) {
    const auto& mode = query.modes[k];
    report.AppendReportLine("--- Mode #" + std::to_string(k) + " ---");
    report.AppendReportLine(mode.infoType == DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE ? "Mode Info Type: SOURCE"
                                                                                : "Mode Info Type: TARGET");
    AppendModeLines(report, mode, 0);
    report.AppendReportLine();
  }

  report.AppendReportLine("--------- Topology Info ---------");
  AppendTopology(report, query, names);
}

}  // namespace cadrelle

#include "foundation/display/display_settings_apply.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "foundation/display/display_system.h"
#include "support/os/version_flags.h"

namespace cadrelle {
namespace {

constexpr UINT32 kSetConfigFlags = SDC_APPLY | SDC_USE_SUPPLIED_DISPLAY_CONFIG | SDC_SAVE_TO_DATABASE;
static_assert(kSetConfigFlags == 0x2A0);
constexpr DWORD kDeviceModeFields = DM_POSITION | DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT |
                                    DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY |
                                    DM_DISPLAYORIENTATION | DM_DISPLAYFIXEDOUTPUT;
static_assert(kDeviceModeFields == 0x207C00A0);

// An entry that shows a copy of an earlier entry.
bool IsCloneSlave(const TMMCMonitorInfo& info) noexcept {
  return static_cast<unsigned>(info.cloneIndex) < static_cast<unsigned>(info.index);
}

TDisplayMode ModeOf(const TMMCMonitorInfo& info) {
  if (info.currentMode < 0 || info.currentMode >= static_cast<int>(info.modes.size())) return {};
  return info.modes[static_cast<std::size_t>(info.currentMode)];
}

bool IsPortraitOrientation(int orientation) noexcept { return orientation == 1 || orientation == 3; }

DISPLAYCONFIG_PIXELFORMAT PixelFormat(int bitsPerPixel) noexcept {
  switch (bitsPerPixel) {
    case 8: return DISPLAYCONFIG_PIXELFORMAT_8BPP;
    case 16: return DISPLAYCONFIG_PIXELFORMAT_16BPP;
    case 24: return DISPLAYCONFIG_PIXELFORMAT_24BPP;
    case 32: return DISPLAYCONFIG_PIXELFORMAT_32BPP;
    default: return static_cast<DISPLAYCONFIG_PIXELFORMAT>(0);
  }
}

DEVMODEW NewDevMode() {
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  return mode;
}

// The sources of the adapter, each once, by source id.
std::vector<UINT32> SourcesOfAdapter(const TDisplayConfigInfo& info, const LUID& adapter) {
  std::vector<UINT32> ids;
  for (const auto& path : info.paths)
    if (SameAdapter(path.sourceInfo.adapterId, adapter)) ids.push_back(path.sourceInfo.id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

DISPLAYCONFIG_PATH_INFO ActivePath(const DISPLAYCONFIG_PATH_INFO& target, const LUID& adapter,
                                   UINT32 sourceId, UINT32 modeIndex, const TMMCMonitorInfo& info) {
  DISPLAYCONFIG_PATH_INFO path{};
  path.sourceInfo.adapterId = adapter;
  path.sourceInfo.id = sourceId;
  path.sourceInfo.modeInfoIdx = modeIndex;
  path.targetInfo = target.targetInfo;
  path.targetInfo.modeInfoIdx = DISPLAYCONFIG_PATH_MODE_IDX_INVALID;
  path.targetInfo.rotation = static_cast<DISPLAYCONFIG_ROTATION>(info.orientation + 1);
  path.targetInfo.scaling = static_cast<DISPLAYCONFIG_SCALING>(info.fixedOutput + 1);
  path.flags = DISPLAYCONFIG_PATH_ACTIVE;
  return path;
}

// Frequencies are set apart from the configuration: tested first, then written together.
void ApplyRefreshRates(DisplaySystem& system, const TMMCInfo& infos) {
  std::vector<std::pair<const TMMCMonitorInfo*, DEVMODEW>> changes;
  for (const auto& info : infos) {
    if (!info.attached || IsCloneSlave(info)) continue;
    DEVMODEW mode = NewDevMode();
    mode.dmFields = DM_DISPLAYFREQUENCY;
    mode.dmDisplayFrequency = static_cast<DWORD>(ModeOf(info).frequency);
    changes.emplace_back(&info, mode);
  }
  for (auto& [info, mode] : changes)
    if (system.ChangeDisplaySettings(info->deviceName.c_str(), &mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL)
      return;
  if (changes.empty()) return;
  for (auto& [info, mode] : changes)
    system.ChangeDisplaySettings(info->deviceName.c_str(), &mode, CDS_UPDATEREGISTRY | CDS_NORESET);
  system.ChangeDisplaySettings(nullptr, nullptr, 0);
}

bool ApplyAsConfiguration(DisplaySystem& system, const TMMCInfo& infos, bool centerBuild) {
  TDisplayConfigInfo snapshot;
  if (system.QueryDisplayConfig(snapshot) != ERROR_SUCCESS) return false;
  TDisplayConfigPaths paths;
  TDisplayConfigModes modes;
  std::vector<std::pair<LUID, UINT32>> taken;
  std::vector<bool> doneAsClone(infos.size(), false);
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const TMMCMonitorInfo& info = infos[i];
    if (IsCloneSlave(info) || !info.attached || (centerBuild && doneAsClone[i])) continue;
    if (info.index < 0 || info.index >= snapshot.ListedCount()) continue;
    const DISPLAYCONFIG_PATH_INFO& target = snapshot.Listed(info.index);
    const LUID adapter = target.sourceInfo.adapterId;
    UINT32 sourceId = 0;
    bool found = false;
    for (UINT32 id : SourcesOfAdapter(snapshot, adapter)) {
      const bool used = std::any_of(taken.begin(), taken.end(), [&](const auto& t) {
        return SameAdapter(t.first, adapter) && t.second == id;
      });
      if (!used) {
        sourceId = id;
        found = true;
        break;
      }
    }
    if (!found) continue;
    taken.emplace_back(adapter, sourceId);

    const TDisplayMode chosen = ModeOf(info);
    DISPLAYCONFIG_MODE_INFO mode{};
    mode.infoType = DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE;
    mode.id = sourceId;
    mode.adapterId = adapter;
    LONG width = chosen.width, height = chosen.height;
    // The source is the desktop's picture: upright on a monitor turned by a quarter.
    if (IsPortraitOrientation(info.orientation)) std::swap(width, height);
    mode.sourceMode.width = static_cast<UINT32>(width);
    mode.sourceMode.height = static_cast<UINT32>(height);
    mode.sourceMode.pixelFormat = PixelFormat(chosen.bitsPerPixel);
    mode.sourceMode.position = POINTL{info.positionX, info.positionY};
    const auto modeIndex = static_cast<UINT32>(modes.size());
    modes.push_back(mode);
    paths.push_back(ActivePath(target, adapter, sourceId, modeIndex, info));

    const int clone = info.cloneIndex;
    if (clone > static_cast<int>(i) && clone < static_cast<int>(infos.size()) &&
        infos[static_cast<std::size_t>(clone)].attached) {
      const TMMCMonitorInfo& partner = infos[static_cast<std::size_t>(clone)];
      if (partner.index >= 0 && partner.index < snapshot.ListedCount()) {
        paths.push_back(ActivePath(snapshot.Listed(partner.index), adapter, sourceId, modeIndex, partner));
        modes[modeIndex].sourceMode.position =
            POINTL{SharedClonePosition(info.positionX, partner.positionX),
                   SharedClonePosition(info.positionY, partner.positionY)};
        doneAsClone[static_cast<std::size_t>(clone)] = true;
      }
    }
  }
  const LONG result = system.SetDisplayConfig(paths, modes, kSetConfigFlags);
  ApplyRefreshRates(system, infos);
  return result == ERROR_SUCCESS;
}

bool ApplyAsDeviceModes(DisplaySystem& system, const TMMCInfo& infos) {
  for (const auto& info : infos) {
    const TDisplayMode chosen = ModeOf(info);
    DEVMODEW mode = NewDevMode();
    mode.dmFields = kDeviceModeFields;
    mode.dmPosition = POINTL{info.positionX, info.positionY};
    mode.dmBitsPerPel = static_cast<DWORD>(chosen.bitsPerPixel);
    mode.dmPelsWidth = info.attached ? static_cast<DWORD>(chosen.width) : 0;
    mode.dmPelsHeight = info.attached ? static_cast<DWORD>(chosen.height) : 0;
    if (IsPortraitOrientation(info.orientation)) std::swap(mode.dmPelsWidth, mode.dmPelsHeight);
    mode.dmDisplayOrientation = static_cast<DWORD>(info.orientation);
    mode.dmDisplayFixedOutput = static_cast<DWORD>(info.fixedOutput);
    mode.dmDisplayFrequency = static_cast<DWORD>(chosen.frequency);
    if (system.ChangeDisplaySettings(info.deviceName.c_str(), &mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL)
      continue;
    system.ChangeDisplaySettings(info.deviceName.c_str(), &mode,
                                 CDS_UPDATEREGISTRY | CDS_NORESET | (info.primary ? CDS_SET_PRIMARY : 0));
  }
  return system.ChangeDisplaySettings(nullptr, nullptr, 0) == DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

LONG SharedClonePosition(LONG a, LONG b) noexcept {
  if (a == 0 || b == 0) return 0;
  if ((a > 0) == (b > 0)) return std::labs(a) <= std::labs(b) ? a : b;
  return a > 0 ? a : b;
}

bool ApplyDisplaySettingsThrough(DisplaySystem& system, const TMMCInfo& infos, bool centerBuild) {
  if (OSFlags().IsWin7OrGreater && ApplyAsConfiguration(system, infos, centerBuild)) return true;
  return ApplyAsDeviceModes(system, infos);
}

}  // namespace cadrelle

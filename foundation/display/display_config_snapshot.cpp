#include "foundation/display/display_config_snapshot.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "foundation/display/display_config_api.h"
#include "foundation/log/event_log.h"
#include "support/text/hex_text.h"

namespace cadrelle {
namespace {

// The query answers "insufficient buffer" only when the configuration changed between the
// size request and the query; a system that keeps changing must not hold the caller forever.
constexpr int kMaxQueryAttempts = 64;

bool SameSource(const DISPLAYCONFIG_PATH_INFO& a, const DISPLAYCONFIG_PATH_INFO& b) noexcept {
  return !IsZeroAdapter(a.sourceInfo.adapterId) &&
         SameAdapter(a.sourceInfo.adapterId, b.sourceInfo.adapterId) &&
         a.sourceInfo.id == b.sourceInfo.id;
}

bool SameTarget(const DISPLAYCONFIG_PATH_INFO& a, const DISPLAYCONFIG_PATH_INFO& b) noexcept {
  return SameAdapter(a.targetInfo.adapterId, b.targetInfo.adapterId) && a.targetInfo.id == b.targetInfo.id;
}

template <class T>
std::string HexOf(const std::vector<T>& items) {
  return AnsiBytesToHex(std::string_view(reinterpret_cast<const char*>(items.data()),
                                         items.size() * sizeof(T)));
}

void LogInconsistency(const TDisplayConfigInfo& info, const char* what, const DisplayConfigErrorLog& log) {
  const std::string line = std::string("[ERROR] uMultiMonRoutines.") + what +
                           " Additional data: paths = (" + std::to_string(info.paths.size()) + "; " +
                           HexOf(info.paths) + "), modes = (" + std::to_string(info.modes.size()) +
                           "; " + HexOf(info.modes) + ")";
  if (log)
    log(line);
  else
    AppendInitErrorLog(line);
}

void ListUsableTargets(TDisplayConfigInfo& info) {
  for (std::size_t i = 0; i < info.paths.size(); ++i) {
    const auto& path = info.paths[i];
    if (!IsPathActive(path) && !path.targetInfo.targetAvailable) continue;
    if (IsZeroAdapter(path.targetInfo.adapterId)) continue;
    const bool listed = std::any_of(info.pathList.begin(), info.pathList.end(), [&](int kept) {
      return SameTarget(info.paths[static_cast<std::size_t>(kept)], path);
    });
    if (!listed) info.pathList.push_back(static_cast<int>(i));
  }
  std::stable_sort(info.pathList.begin(), info.pathList.end(), [&](int a, int b) {
    const auto& x = info.paths[static_cast<std::size_t>(a)].targetInfo;
    const auto& y = info.paths[static_cast<std::size_t>(b)].targetInfo;
    return std::make_tuple(x.adapterId.HighPart, x.adapterId.LowPart,
                           static_cast<UINT32>(x.outputTechnology), x.id) <
           std::make_tuple(y.adapterId.HighPart, y.adapterId.LowPart,
                           static_cast<UINT32>(y.outputTechnology), y.id);
  });
}

// An inactive target whose source an active target already shows cannot be switched on with
// that source: it is listed with a free source of the same adapter instead.
void ValidateSourceInfoForInactivePaths(TDisplayConfigInfo& info, const DisplayConfigErrorLog& log) {
  for (std::size_t i = 0; i < info.pathList.size();) {
    const DISPLAYCONFIG_PATH_INFO path = info.Listed(static_cast<int>(i));
    bool sourceTaken = false;
    if (!IsPathActive(path)) {
      for (std::size_t j = 0; j < info.pathList.size() && !sourceTaken; ++j) {
        const auto& other = info.Listed(static_cast<int>(j));
        sourceTaken = j != i && IsPathActive(other) && SameSource(other, path);
      }
    }
    if (sourceTaken) {
      const TDisplayConfigSource spare = FindSpareSourceInfo(info, path.sourceInfo.adapterId);
      if (spare.found) {
        const int replacement = FindPathForAdapterSourceTarget(info.paths, spare, spare.id, path.targetInfo.id);
        if (replacement < 0) {
          LogInconsistency(info, "FindPathForAdapterSourceTarget failed: PathInfo not found.", log);
          info.pathList.erase(info.pathList.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        info.pathList[i] = replacement;
      } else {
        LogInconsistency(info, "ValidateSourceInfoForInactivePaths failed: SpareSourceInfo = nil.", log);
      }
    }
    ++i;
  }
}

}  // namespace

bool IsPathActive(const DISPLAYCONFIG_PATH_INFO& path) noexcept {
  return (path.flags & DISPLAYCONFIG_PATH_ACTIVE) != 0;
}

bool IsZeroAdapter(const LUID& adapter) noexcept { return adapter.LowPart == 0 && adapter.HighPart == 0; }

bool SameAdapter(const LUID& a, const LUID& b) noexcept {
  return a.LowPart == b.LowPart && a.HighPart == b.HighPart;
}

const DISPLAYCONFIG_SOURCE_MODE* SourceModeOf(const DISPLAYCONFIG_PATH_INFO& path,
                                              const TDisplayConfigModes& modes) noexcept {
  const UINT32 index = path.sourceInfo.modeInfoIdx;
  if (index >= modes.size() || modes[index].infoType != DISPLAYCONFIG_MODE_INFO_TYPE_SOURCE)
    return nullptr;
  return &modes[index].sourceMode;
}

LONG QueryDisplayConfigInfo(TDisplayConfigInfo& info, const DisplayConfigErrorLog& log) {
  TDisplayConfigPaths paths;
  TDisplayConfigModes modes;
  LONG error = ERROR_INSUFFICIENT_BUFFER;
  for (int attempt = 0; attempt < kMaxQueryAttempts && error == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    UINT32 pathCount = 0, modeCount = 0;
    error = GetDisplayConfigBufferSizesDyn(QDC_ALL_PATHS, &pathCount, &modeCount);
    if (error != ERROR_SUCCESS) break;
    paths.assign(pathCount, DISPLAYCONFIG_PATH_INFO{});
    modes.assign(modeCount, DISPLAYCONFIG_MODE_INFO{});
    error = QueryDisplayConfigDyn(QDC_ALL_PATHS, &pathCount, paths.data(), &modeCount,
                                  modes.data(), nullptr);
    if (error == ERROR_SUCCESS) {
      paths.resize(std::min<std::size_t>(pathCount, paths.size()));
      modes.resize(std::min<std::size_t>(modeCount, modes.size()));
    }
  }
  if (error != ERROR_SUCCESS) {
    info = TDisplayConfigInfo{};
    return error;
  }
  return MakeDisplayConfigInfo(std::move(paths), std::move(modes), info, log);
}

LONG MakeDisplayConfigInfo(TDisplayConfigPaths paths, TDisplayConfigModes modes,
                           TDisplayConfigInfo& info, const DisplayConfigErrorLog& log) {
  info = TDisplayConfigInfo{};
  if (paths.empty() || modes.empty()) return ERROR_INVALID_DATA;
  info.paths = std::move(paths);
  info.modes = std::move(modes);
  ListUsableTargets(info);
  ValidateSourceInfoForInactivePaths(info, log);
  return ERROR_SUCCESS;
}

int FindClonePartner(int index, const TDisplayConfigInfo& info) {
  if (index < 0 || index >= info.ListedCount()) return -1;
  const auto& path = info.Listed(index);
  const auto* mode = SourceModeOf(path, info.modes);
  if (!mode) return -1;
  for (int j = 0; j < info.ListedCount(); ++j) {
    if (j == index) continue;
    const auto& other = info.Listed(j);
    if (IsPathActive(other) != IsPathActive(path) || !SameSource(other, path)) continue;
    const auto* otherMode = SourceModeOf(other, info.modes);
    if (otherMode && otherMode->position.x == mode->position.x &&
        otherMode->position.y == mode->position.y)
      return j;
  }
  return -1;
}

bool IsSourceAtOrigin(const DISPLAYCONFIG_PATH_INFO& path, const TDisplayConfigModes& modes) noexcept {
  const auto* mode = SourceModeOf(path, modes);
  return mode && mode->position.x == 0 && mode->position.y == 0;
}

TDisplayConfigSource FindSpareSourceInfo(const TDisplayConfigInfo& info, const LUID& adapter) {
  std::vector<const DISPLAYCONFIG_PATH_INFO*> ordered;
  ordered.reserve(info.paths.size());
  for (const auto& path : info.paths) ordered.push_back(&path);
  std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) {
    return std::make_tuple(a->targetInfo.adapterId.HighPart, a->targetInfo.adapterId.LowPart,
                           a->sourceInfo.id, a->targetInfo.id) <
           std::make_tuple(b->targetInfo.adapterId.HighPart, b->targetInfo.adapterId.LowPart,
                           b->sourceInfo.id, b->targetInfo.id);
  });
  std::vector<TDisplayConfigSource> sources;
  for (const auto* path : ordered) {
    const auto& source = path->sourceInfo;
    if (IsZeroAdapter(source.adapterId)) continue;
    const bool known = std::any_of(sources.begin(), sources.end(), [&](const TDisplayConfigSource& s) {
      return SameAdapter(s.adapter, source.adapterId) && s.id == source.id;
    });
    if (!known) sources.push_back(TDisplayConfigSource{source.adapterId, source.id, true});
  }
  for (const auto& source : sources) {
    if (!SameAdapter(source.adapter, adapter)) continue;
    bool used = false;
    for (int i = 0; i < info.ListedCount() && !used; ++i) {
      const auto& listed = info.Listed(i);
      used = IsPathActive(listed) && SameAdapter(listed.sourceInfo.adapterId, source.adapter) &&
             listed.sourceInfo.id == source.id;
    }
    if (!used) return source;
  }
  return {};
}

int FindPathForAdapterSourceTarget(const TDisplayConfigPaths& paths,
                                   const TDisplayConfigSource& source, UINT32 sourceId,
                                   UINT32 targetId) {
  if (IsZeroAdapter(source.adapter)) return -1;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto& path = paths[i];
    if (SameAdapter(path.sourceInfo.adapterId, source.adapter) && path.sourceInfo.id == sourceId &&
        path.targetInfo.id == targetId)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace cadrelle

#include "extension/captionbuttons/icon_manager.h"

#include "extension/captionbuttons/local_skin_images.h"

#include "support/os/version_flags.h"
#include "support/text/brace_lists.h"
#include "support/text/packed_values.h"

namespace cadrelle::hook {
namespace {

constexpr const char* kStateSuffixes[kBackgroundStates] = {"", "_DOWN", "_HOT", "_INACTIVE", "_INACTIVE_HOT"};
constexpr const char* kSizeSuffixes[kBackgroundSizes] = {"", "_SMALL", "_TIGHT"};
constexpr const char* kPartSuffixes[kDwmIconParts] = {"", "_LEFT", "_RIGHT", "_SINGLE"};
constexpr char kBackgroundBase[] = "CAPTIONBUTTONBACKGROUND";
constexpr char kSkinOptions[] = "skin_options";
constexpr char kDesaturatedIcons[] = "desaturated_icons";

bool ValidPart(TDWMIconPart part) { return part >= 0 && part < kDwmIconParts; }

// Icon handles travel as 32 bits and widen like every handle (sign extension).
HICON IconFromPacked(std::uint32_t value) { return HandleFromPacked<HICON>(value); }

}  // namespace

TManagedIcon::TManagedIcon(HICON mainIcon, HICON invertedIcon, int width, int height, int margins) noexcept
    : Handles{mainIcon, invertedIcon}, Width(width), Height(height), Margins(margins) {}

void TManagedIcon::Invalidate() noexcept {
  Handles = {};
  Width = Height = Margins = 0;
}

HICON TManagedIcon::GetGlyph(TIconIndex index) const noexcept {
  const HICON handle = (index == iiInverted) ? Handles[iiInverted] : Handles[iiMain];
  return handle ? handle : Handles[iiMain];
}

bool IsValid(const TManagedIcon* icon) noexcept { return icon && icon->Handles[iiMain]; }

std::string BackgroundIconName(TBackgroundIconIndex state, TBackgroundIconSize size) {
  if (state < bgiMain || state > bgiInactiveHot || size < bgsNormal || size > bgsTight) return {};
  return std::string(kBackgroundBase) + kStateSuffixes[state] + kSizeSuffixes[size];
}

std::string DwmBackgroundIconName(TBackgroundIconIndex state, TBackgroundIconSize size, TDWMIconPart part) {
  if (!ValidPart(part)) return {};
  if (state == bgiGlow) return std::string(kBackgroundBase) + "_GLOW" + kPartSuffixes[part];
  const std::string plain = BackgroundIconName(state, size);
  return plain.empty() ? plain : plain + "_DWM" + kPartSuffixes[part];
}

TIconManager::TIconManager(std::string name) : name_(std::move(name)) {}

void TIconManager::SetIconList(std::string_view iconList, int centerDpi, int systemDpi) {
  currentIconString_.assign(iconList);
  currentDpi_ = centerDpi;
  LoadFromString(iconList, systemDpi);
}

TManagedIcon* TIconManager::FindIcon(std::string_view name) const noexcept {
  for (const auto& entry : icons_)
    if (SameTextAscii(entry.first, name)) return entry.second.get();
  return nullptr;
}

const TManagedIcon* TIconManager::GetIcon(std::string_view name) const noexcept { return FindIcon(name); }

void TIconManager::AddIcon(std::string_view name, HICON mainIcon, HICON invertedIcon, int width, int height,
                           int margins) {
  if (TManagedIcon* existing = FindIcon(name)) {
    *existing = TManagedIcon(mainIcon, invertedIcon, width, height, margins);
    return;
  }
  icons_.emplace_back(std::string(name),
                      std::make_unique<TManagedIcon>(mainIcon, invertedIcon, width, height, margins));
}

void TIconManager::LoadFromString(std::string_view imageList, int systemDpi) {
  for (auto& row : background_)
    for (auto& cell : row) cell = nullptr;
  for (auto& state : dwmBackground_)
    for (auto& size : state)
      for (auto& cell : size) cell = nullptr;
  for (auto& entry : icons_) entry.second->Invalidate();
  desaturatedIcons_ = false;

  std::size_t pos = 0;
  std::string name, record;
  for (;;) {
    const std::ptrdiff_t next = UnpackAnsiPair(imageList, pos, name, record);
    if (next < 0) break;
    pos = static_cast<std::size_t>(next);
    if (SameTextAscii(name, kSkinOptions)) {
      desaturatedIcons_ = record.find(kDesaturatedIcons) != std::string::npos;
      continue;
    }
    std::size_t at = 0;
    std::uint32_t mainIcon = 0, invertedIcon = 0;
    std::int32_t width = 0, height = 0, margins = 0;
    if (UnpackCardinal(record, at, mainIcon) && UnpackInteger(record, at, width) &&
        UnpackInteger(record, at, height) && UnpackInteger(record, at, margins) &&
        UnpackCardinal(record, at, invertedIcon))
      AddIcon(name, IconFromPacked(mainIcon), IconFromPacked(invertedIcon), width, height, margins);
  }
  FillBackgroundTables(systemDpi);
}

void TIconManager::TakeUnusableImagesFromSkin() {
  RefPtr<TLocalSkinImages> local;
  for (auto& [name, holder] : icons_) {
    for (HICON& handle : holder->Handles) {
      if (!handle || IsIconUsable(handle)) continue;
      if (!local) local = LocalSkinImages(name_, desaturatedIcons_);
      const TManagedIcon* own = local ? local->Find(name) : nullptr;
      const int index = &handle == &holder->Handles[iiMain] ? iiMain : iiInverted;
      handle = own ? own->Handles[index] : nullptr;
    }
  }
  if (local) localImages_ = local;
}

void TIconManager::FillBackgroundTables(int systemDpi) {
  for (int state = bgiMain; state <= bgiInactiveHot; ++state)
    for (int size = bgsNormal; size <= bgsTight; ++size)
      background_[state][size] =
          FindIcon(BackgroundIconName(static_cast<TBackgroundIconIndex>(state), static_cast<TBackgroundIconSize>(size)));
  if (!OSFlags().IsWinVistaOrGreater) return;
  for (int state = bgiMain; state <= bgiInactiveHot; ++state)
    for (int size = bgsNormal; size <= bgsTight; ++size)
      for (int part = 0; part < kDwmIconParts; ++part)
        dwmBackground_[state][size][part] = FindIcon(DwmBackgroundIconName(
            static_cast<TBackgroundIconIndex>(state), static_cast<TBackgroundIconSize>(size), part));
  for (int part = 0; part < kDwmIconParts; ++part) {
    TManagedIcon* glow = FindIcon(DwmBackgroundIconName(bgiGlow, bgsNormal, part));
    dwmBackground_[bgiGlow][bgsNormal][part] = glow;
    // The glow is made at the center's DPI; the other backgrounds are drawn at their own size.
    if (IsValid(glow) && currentDpi_ > 0 && systemDpi > 0 && systemDpi != currentDpi_) {
      glow->Width = ::MulDiv(glow->Width, systemDpi, currentDpi_);
      glow->Height = ::MulDiv(glow->Height, systemDpi, currentDpi_);
    }
  }
}

const TManagedIcon* TIconManager::GetBackgroundIcon(TBackgroundIconIndex state,
                                                    TBackgroundIconSize size) const noexcept {
  if (state < bgiMain || state > bgiInactiveHot || size < bgsNormal || size > bgsTight) return nullptr;
  const TManagedIcon* icon = background_[state][size];
  if (!IsValid(icon) && state == bgiInactiveHot) icon = background_[bgiHot][size];
  if (!IsValid(icon) && size != bgsNormal) return GetBackgroundIcon(state, bgsNormal);
  return icon;
}

const TManagedIcon* TIconManager::GetDWMBackgroundIcon(TBackgroundIconIndex state, TBackgroundIconSize size,
                                                       TDWMIconPart part) const noexcept {
  if (state < bgiMain || state > bgiGlow || size < bgsNormal || size > bgsTight || !ValidPart(part)) return nullptr;
  const TManagedIcon* icon = dwmBackground_[state][size][part];
  if (!IsValid(icon) && state == bgiInactiveHot) icon = dwmBackground_[bgiHot][size][part];
  if (!IsValid(icon) && size != bgsNormal) return GetDWMBackgroundIcon(state, bgsNormal, part);
  return icon;
}

TBackgroundIconSet TIconManager::GetBackgroundIconSetForAgent(bool composited, TBackgroundIconSize size,
                                                              TDWMIconPart part) const noexcept {
  if (composited && size == bgsSmall) part = 0;
  TBackgroundIconSet set{};
  for (int state = bgiMain; state <= bgiInactiveHot; ++state) {
    const auto index = static_cast<TBackgroundIconIndex>(state);
    const TManagedIcon* icon = composited ? GetDWMBackgroundIcon(index, size, part) : nullptr;
    if (!IsValid(icon)) icon = GetBackgroundIcon(index, size);
    set[state] = icon;
  }
  set[bgiGlow] = composited ? dwmBackground_[bgiGlow][bgsNormal][0] : nullptr;
  return set;
}

}  // namespace cadrelle::hook

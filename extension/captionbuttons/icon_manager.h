#pragma once
// One skin's caption-button icons inside a hooked process (TIconManager): icon name -> icon
// holder (TManagedIcon), and the button backgrounds sorted by state, size and group part so
// that a paint looks one up by index. The icon handles are the center's (valid in every process
// of the session on Windows): this unit refers to them and never destroys them. Where this
// process refuses them (Wine), TakeUnusableImagesFromSkin puts the same images of the skin
// loaded here in their place (local_skin_images.h).
//
// A set is filled once by the pool and not changed afterwards: a new publication of a skin
// makes a new set, so a trigger or a drawing that holds a set (RefPtr) reads it without a lock
// while the pool moves on.
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/objects/ref_ptr.h"

namespace cadrelle::hook {

enum TIconIndex : int { iiMain, iiInverted };
enum TBackgroundIconIndex : int { bgiMain, bgiPressed, bgiHot, bgiInactive, bgiInactiveHot, bgiGlow };
enum TBackgroundIconSize : int { bgsNormal, bgsSmall, bgsTight };
// Plain, left end, right end, single button (the button's corner value).
using TDWMIconPart = int;
inline constexpr int kBackgroundStates = 5;  // bgiMain .. bgiInactiveHot
inline constexpr int kDwmBackgroundStates = 6;  // .. bgiGlow
inline constexpr int kBackgroundSizes = 3;
inline constexpr int kDwmIconParts = 4;

// Colours of the desaturated look: filled by the caption-button trigger, read by its buttons.
// TRGBAColor holds R, G, B, A from the low byte up; TBGRAColor B, G, R, A.
using TRGBAColor = std::uint32_t;
using TBGRAColor = std::uint32_t;
using TButtonColorIndex = TBackgroundIconIndex;
struct TWin10ColorSchemeEntry {
  TBGRAColor Background = 0;
  TBGRAColor Foreground = 0;
};
struct TWin10ColorScheme {
  std::array<TRGBAColor, 2> TitleBar{};  // [0] inactive window, [1] active window
  std::array<TWin10ColorSchemeEntry, kBackgroundStates> Buttons{};
};

class TManagedIcon {
 public:
  TManagedIcon() = default;
  TManagedIcon(HICON mainIcon, HICON invertedIcon, int width, int height, int margins) noexcept;

  void Invalidate() noexcept;
  // The handle of that index; the main handle when that one is none.
  HICON GetGlyph(TIconIndex index) const noexcept;

  std::array<HICON, 2> Handles{};
  int Width = 0;
  int Height = 0;
  int Margins = 0;
};

// The holder exists and has a main handle.
bool IsValid(const TManagedIcon* icon) noexcept;

// One holder per state, bgiMain .. bgiGlow (none where the skin has none).
using TBackgroundIconSet = std::array<const TManagedIcon*, kDwmBackgroundStates>;

// "CAPTIONBUTTONBACKGROUND" + state suffix + size suffix (+ "_DWM" + part suffix when composited;
// the glow is "CAPTIONBUTTONBACKGROUND_GLOW" + part suffix).
std::string BackgroundIconName(TBackgroundIconIndex state, TBackgroundIconSize size);
std::string DwmBackgroundIconName(TBackgroundIconIndex state, TBackgroundIconSize size, TDWMIconPart part);

class TIconManager : public RefCounted<IUnknownLike> {
 public:
  explicit TIconManager(std::string name);
  TIconManager(const TIconManager&) = delete;
  TIconManager& operator=(const TIconManager&) = delete;

  const std::string& Name() const noexcept { return name_; }
  const std::string& CurrentIconString() const noexcept { return currentIconString_; }
  int CurrentDPI() const noexcept { return currentDpi_; }
  bool DesaturatedIcons() const noexcept { return desaturatedIcons_; }

  // Keeps the list and the center's DPI and loads the list. systemDpi rescales the glow.
  void SetIconList(std::string_view iconList, int centerDpi, int systemDpi);
  // An existing holder of that name (ignoring case) is refilled, else one is added.
  void AddIcon(std::string_view name, HICON mainIcon, HICON invertedIcon, int width, int height, int margins);
  // Packed (icon name, icon record) pairs; "skin_options" carries the options. Records that are
  // not five complete fields are skipped.
  void LoadFromString(std::string_view imageList, int systemDpi);
  // Every handle this process cannot draw is replaced by the same image of the skin loaded in
  // this process (sizes and margins stay the published ones), or by none where the skin has no
  // such image. Nothing is loaded while every handle is usable.
  void TakeUnusableImagesFromSkin();

  // None for a name the set does not hold.
  const TManagedIcon* GetIcon(std::string_view name) const noexcept;
  // With the fallbacks: inactive-hot -> hot, then small or tight -> normal.
  const TManagedIcon* GetBackgroundIcon(TBackgroundIconIndex state, TBackgroundIconSize size) const noexcept;
  const TManagedIcon* GetDWMBackgroundIcon(TBackgroundIconIndex state, TBackgroundIconSize size,
                                           TDWMIconPart part) const noexcept;
  const TManagedIcon* GetMainBackgroundIcon(TBackgroundIconSize size) const noexcept {
    return GetBackgroundIcon(bgiMain, size);
  }
  TBackgroundIconSet GetBackgroundIconSetForAgent(bool composited, TBackgroundIconSize size,
                                                  TDWMIconPart part) const noexcept;

 private:
  TManagedIcon* FindIcon(std::string_view name) const noexcept;
  void FillBackgroundTables(int systemDpi);

  std::string name_;
  // Holders keep their address for the life of the set (buttons point at them).
  std::vector<std::pair<std::string, std::unique_ptr<TManagedIcon>>> icons_;
  std::string currentIconString_;
  int currentDpi_ = 0;
  bool desaturatedIcons_ = false;
  // The images loaded in this process that holders point at, kept with the set.
  RefPtr<IUnknownLike> localImages_;
  const TManagedIcon* background_[kBackgroundStates][kBackgroundSizes] = {};
  const TManagedIcon* dwmBackground_[kDwmBackgroundStates][kBackgroundSizes][kDwmIconParts] = {};
};

}  // namespace cadrelle::hook

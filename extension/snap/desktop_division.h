#pragma once
// What the snap action asks of a desktop-division plug-in: a module outside this system that
// divides the desktop into tiles. When a build adds such a plug-in to the embedded
// application under kDesktopDivisionPluginName and it offers this interface, moving windows
// also snap to its tiles and sizing shows its preview; without it both are skipped.
#include <windows.h>

#include <string_view>

#include "hookengine/framework/plugin.h"
#include "support/geometry/rects.h"

namespace cadrelle::hook {

inline constexpr std::string_view kDesktopDivisionPluginName = "DesktopDivision";

class IDesktopDivisionPlugin : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{C0E8B6F4-3D1A-4B8E-9F27-6A5D2E71B4C3}";
  virtual bool IsAvailable() = 0;
  // Whether the user has snapping to the tiles switched on.
  virtual bool IsSnapToRectsEnabled() = 0;
  // The tiles, in screen coordinates.
  virtual TRects GetRects() = 0;
  virtual void ShowPreview(HMONITOR monitor) = 0;
  virtual void HidePreview() = 0;
};

}  // namespace cadrelle::hook

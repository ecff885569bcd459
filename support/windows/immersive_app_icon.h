#pragma once
// Icons of packaged (store) applications, whose windows often carry no usable icon: the logo
// of the application's package, picked from its resource index for each requested size and
// drawn into a square 32-bit icon (on the tile colour when the logo had to be smaller).
#include <windows.h>
#include <propsys.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/win/unique_handle.h"
#include "support/windows/package_resources.h"

namespace cadrelle {

struct ImmersiveIconOptions {
  bool preferLight = false;  // try the "lightunplated" logo first
  // May reject a logo found at the requested size; the white high-contrast logo is taken then.
  std::function<bool(const std::wstring& path)> acceptImage;
};

// One entry per requested size, in order: a new icon the caller owns, the shared default icon
// (never destroyed by callers; compare with DefaultAppIcon), or nil when the package's
// resources could not be opened (the window's icons are then best left alone).
using ImmersiveIcons = std::vector<HICON>;

// The system's application icon, shared by every caller for the life of the process.
HICON DefaultAppIcon() noexcept;
// Destroys the entries the caller owns (all but nil and the default icon) and empties the list.
void DestroyImmersiveIcons(ImmersiveIcons& icons) noexcept;

ImmersiveIcons GetImmersiveAppIcon(HWND window, const std::vector<int>& sizes,
                                   const ImmersiveIconOptions* options = nullptr);
// From the application's property store, which may be nil (then every entry is the default).
ImmersiveIcons GetImmersiveAppIconFromStore(IPropertyStore* store, const std::vector<int>& sizes,
                                            const ImmersiveIconOptions* options = nullptr);

// With the package's resources open: picks and draws the logo for each size; a size without a
// usable logo gets the default icon. candidateMap may be nil (older systems); logoName already
// carries the "Files\" prefix that the candidate map needs.
ImmersiveIcons RenderImmersiveIcons(IPackageResourceMap* map, IPackageResourceCandidateMap* candidateMap,
                                    IPackageResourceContext* context, const std::wstring& logoName,
                                    std::uint32_t tileColor, const std::vector<int>& sizes,
                                    const ImmersiveIconOptions* options);

// The image file drawn foundSize x foundSize, centred, into a size x size icon cleared with
// plateColor (0xAARRGGBB); none when the file does not load.
win::Icon RenderLogoIcon(const std::wstring& path, int size, int foundSize, std::uint32_t plateColor);

}  // namespace cadrelle

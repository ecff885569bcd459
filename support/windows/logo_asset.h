#pragma once
// Choosing a logo file of a packaged application from its resource index: one query for a
// size, an alternate form ("unplated", "lightunplated") and a contrast.
#include <windows.h>

#include <string>
#include <string_view>

#include "support/windows/package_resources.h"

namespace cadrelle {

// The size of a logo drawn smaller than the icon, on the tile colour: three quarters of the
// small-icon size, two thirds of any other (16 -> 12 when the small size is 16, 32 -> 21,
// 48 -> 32).
int ReducedIconSize(int size, int smallIconSize) noexcept;
// With the system's small-icon width.
int ReducedIconSize(int size) noexcept;

struct LogoQuery {
  std::wstring_view altForm;  // set on the context; may be empty
  int size = 0;
  DWORD contrast = 0;              // 0 standard, 3 white high contrast
  bool checkAltForm = false;       // the asset must be of that alternate form
  std::wstring_view contrastName;  // when not empty, the asset must be of that contrast
};

// Without a candidate map the only proof of a variant is its file name: the lower-cased name
// must contain "altform-" + form (when checked) and "contrast-" + name (when given).
bool LogoFileNameMatches(std::wstring_view path, const LogoQuery& query);

// Sets the context to the query and asks for the named resource: through the candidate map
// when there is one (its qualifiers prove the variant), else through the map (its file name
// does). The file must exist. foundSize is the size asked for.
bool FindLogoAsset(IPackageResourceMap* map, IPackageResourceCandidateMap* candidateMap,
                   IPackageResourceContext* context, const std::wstring& name, const LogoQuery& query,
                   std::wstring& path, int& foundSize);

}  // namespace cadrelle

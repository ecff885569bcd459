#pragma once
// A skin's images loaded in this process. The center publishes the images of its skins as icon
// handles, which every process of the session can draw on Windows; Wine keeps icon handles per
// process and refuses another process's. Where a published handle is not usable here, the
// caption-button sets take the same image from the skin itself: the skin is loaded here as the
// center loads it (the default skin from this library's own resources, a named one from its
// container, relative names against this library's folder), once per skin and process.
//
// The skin's files are outside input: its description and every image are read with their
// bounds checked, and an image that does not read is no image (the button draws its classic
// face). A named skin on another machine (a UNC or device path) is not read from here: every
// hooked program would reach out to it.
#include <windows.h>

#include <string>
#include <string_view>

#include "extension/captionbuttons/icon_manager.h"
#include "foundation/skins/skin_pool.h"
#include "support/objects/ref_ptr.h"

namespace cadrelle::hook {

class TLocalSkinImages : public RefCounted<IUnknownLike> {
 public:
  // desaturated: the center's choice for this skin (its images are then white silhouettes).
  TLocalSkinImages(const std::string& skinName, bool desaturated, HMODULE resources, const std::wstring& programFolder);
  TLocalSkinImages(const TLocalSkinImages&) = delete;
  TLocalSkinImages& operator=(const TLocalSkinImages&) = delete;

  // The image of that name with its inverted copy; none where the skin has none.
  const TManagedIcon* Find(std::string_view name) const noexcept;

 private:
  TCenterSkinManager manager_;  // owns the handles
  RefPtr<TIconManager> images_;
};

// The process's images of that skin (made at the first request, kept for the process).
RefPtr<TLocalSkinImages> LocalSkinImages(const std::string& skinName, bool desaturated);

// The icon can be drawn in this process.
bool IsIconUsable(HICON icon) noexcept;

}  // namespace cadrelle::hook

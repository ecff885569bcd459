#include "ui/controls/lists/list_state_images.h"

#include <array>

#include "foundation/icons/icon_images.h"
#include "foundation/icons/image_list_icons.h"
#include "foundation/icons/theme_part_icon.h"

namespace cadrelle {

namespace {

constexpr int kCheckBoxPart = 3;  // BP_CHECKBOX
// Unchecked, checked, mixed; normal then disabled.
constexpr std::array<int, kCheckStateImageCount> kThemeStates = {1, 5, 9, 4, 8, 12};
constexpr std::array<const char*, 3> kStateIcons = {"StateUnChecked", "StateChecked", "StateGrayed"};

std::string FallbackDescription(int image) {
  std::string description = "\\icon={\\type=icoresource\\value=" + std::string(kStateIcons[image % 3]);
  // The disabled half in grey, as a disabled check box shows.
  if (image >= 3) description += "\\conversion=grayscale";
  return description + "}";
}

}  // namespace

HIMAGELIST MakeCheckStateImages(int ppi) {
  const int size = ::MulDiv(16, ppi, 96);
  HIMAGELIST images = CreateScreenImageList(size, size, kCheckStateImageCount, false, true);
  if (!images) return nullptr;
  for (int image = 0; image < kCheckStateImageCount; ++image) {
    HICON themed = DrawThemePartIcon(L"Button", kCheckBoxPart, kThemeStates[image], static_cast<UINT>(ppi), size);
    int added = -1;
    if (themed) {
      added = AddIconToImageList(images, themed);
      ::DestroyIcon(themed);
    }
    if (added < 0) added = AddNamedIconToImageList(images, FallbackDescription(image), "", true);
    // A hole would shift every later image: an empty one keeps the places.
    if (added < 0) ::ImageList_SetImageCount(images, static_cast<UINT>(image + 1));
  }
  return images;
}

}  // namespace cadrelle

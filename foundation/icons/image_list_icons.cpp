#include "foundation/icons/image_list_icons.h"

#include "foundation/icons/icon_descriptions.h"
#include "support/graphics/image_list.h"
#include "support/win/unique_handle.h"

namespace cadrelle {

namespace {

bool IsIcon(HICON icon) {
  ICONINFO parts{};
  if (!icon || !::GetIconInfo(icon, &parts)) return false;
  if (parts.hbmColor) ::DeleteObject(parts.hbmColor);
  if (parts.hbmMask) ::DeleteObject(parts.hbmMask);
  return true;
}

// A copy of the icon at the given size (from its resource data where it has any), or null.
win::Icon SizedCopy(HICON icon, int width, int height) {
  if (!IsIcon(icon) || width <= 0 || height <= 0) return win::Icon();
  return win::Icon(static_cast<HICON>(::CopyImage(icon, IMAGE_ICON, width, height, LR_COPYFROMRESOURCE)));
}

SIZE ListIconSize(HIMAGELIST list) {
  int width = 0, height = 0;
  if (!list || !::ImageList_GetIconSize(list, &width, &height)) return {0, 0};
  return {width, height};
}

// The image to put into the list: the sized copy, else the icon itself (the list stretches
// it). Null when the icon is none.
HICON ImageFor(HICON icon, SIZE size, win::Icon& copy) {
  if (!IsIcon(icon)) return nullptr;
  copy = SizedCopy(icon, size.cx, size.cy);
  return copy ? copy.get() : icon;
}

// The image a list component takes over: the sized copy, else a copy of the icon (the
// component's wrapper destroys what it holds, and the caller keeps its own icon).
bool ComponentImage(HICON icon, const TCustomImageList& list, TIcon& image) {
  win::Icon copy;
  HICON chosen = ImageFor(icon, {list.Width(), list.Height()}, copy);
  return chosen && image.SetHandle(copy ? copy.release() : ::CopyIcon(chosen)) && !image.Empty();
}

}  // namespace

int AddIconToImageList(HIMAGELIST list, HICON icon) {
  const SIZE size = ListIconSize(list);
  if (size.cx <= 0) return -1;
  win::Icon copy;
  HICON image = ImageFor(icon, size, copy);
  return image ? ::ImageList_ReplaceIcon(list, -1, image) : -1;
}

int AddIconToImageList(TCustomImageList& list, HICON icon) {
  TIcon image;
  if (!ComponentImage(icon, list, image)) return -1;
  try {
    return list.AddIcon(&image);
  } catch (const std::exception&) {
    return -1;
  }
}

int AddNamedIconToImageList(HIMAGELIST list, std::string_view description, std::string_view name,
                            bool fallBack) {
  return AddIconToImageList(list, LoadNamedIcon(description, name, fallBack));
}

int AddNamedIconToImageList(TCustomImageList& list, std::string_view description, std::string_view name,
                            bool fallBack) {
  return AddIconToImageList(list, LoadNamedIcon(description, name, fallBack));
}

bool ReplaceIconInImageList(HIMAGELIST list, int index, HICON icon) {
  const SIZE size = ListIconSize(list);
  // The system call appends for -1; a replace never does.
  if (size.cx <= 0 || index < 0 || index >= ::ImageList_GetImageCount(list)) return false;
  win::Icon copy;
  HICON image = ImageFor(icon, size, copy);
  return image && ::ImageList_ReplaceIcon(list, index, image) == index;
}

bool ReplaceIconInImageList(TCustomImageList& list, int index, HICON icon) {
  TIcon image;
  if (index < 0 || index >= list.Count() || !ComponentImage(icon, list, image)) return false;
  try {
    list.ReplaceIcon(index, &image);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace cadrelle

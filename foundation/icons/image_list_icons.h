#pragma once
// Icons, and icons of descriptions, put into image lists at the list's own icon size. Each
// routine checks the icon and the index first: what it refuses leaves the list as it was.
#include <windows.h>
#include <commctrl.h>

#include <string_view>

namespace cadrelle {

class TCustomImageList;

// The index of the added image; -1 for no icon or when the list refuses it.
int AddIconToImageList(HIMAGELIST list, HICON icon);
int AddIconToImageList(TCustomImageList& list, HICON icon);
// AddIconToImageList of LoadNamedIcon.
int AddNamedIconToImageList(HIMAGELIST list, std::string_view description, std::string_view name, bool fallBack);
int AddNamedIconToImageList(TCustomImageList& list, std::string_view description, std::string_view name,
                            bool fallBack);
// Replaces the image at an index the list has; nothing for no icon or any other index.
bool ReplaceIconInImageList(HIMAGELIST list, int index, HICON icon);
bool ReplaceIconInImageList(TCustomImageList& list, int index, HICON icon);

}  // namespace cadrelle

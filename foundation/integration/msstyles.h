#pragma once
// The files of the current visual style.
#include <windows.h>
#include <uxtheme.h>

#include <string>

namespace cadrelle {

// The minimize caption button image of the active visual style (eight state frames stacked),
// or null. Only while the visual-style library is loaded.
HBITMAP LoadThemeMinButtonBitmap(HTHEME theme);

// Read from the style file itself: the "[File.*]" section of THEMES_INI that lists the colour
// scheme and size (else the first), its entry of FILERESNAMES, that scheme's ImageFile of
// "[Window.MinButton]" as a bitmap resource. Null when any of them is missing.
HBITMAP LoadStyleFileMinButtonBitmap(const std::wstring& styleFile, const std::wstring& colorScheme,
                                     const std::wstring& sizeName);

}  // namespace cadrelle

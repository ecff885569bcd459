#pragma once
// Icon descriptions: texts in the backslash descriptor form that say where an icon comes from
// ("\icon={\type=icoresource\value=EmptyIcon}", several "icon" items told apart by their
// "name"). This is the reading both programs need without the configuration program's skins
// and visual styles: the types icoresource (an icon resource of the program), icofile,
// dllresource (an icon resource of a library, loaded as data), inline (the icon's colour and
// mask bitmaps as hex digits), bmpfile, bmpresource, dllbitmap (bitmaps whose bottom-left
// pixel is transparent), skin (an image of the current skin, not cached) and theme (a part of
// the active visual style at the small-icon size, cached per size, never converted). The
// conversions "invert" and "grayscale" apply to the other cached types; each conversion is a
// cache entry of its own.
//
// Loaded icons are cached for the life of the process and belong to the cache: callers never
// destroy them, and their handles stay valid until ClearIconCache.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace cadrelle {

// The icon of one icon descriptor (with or without its outer braces): its "value" items are
// tried in order until one gives an icon. Null when none does.
HICON LoadIconFromDescription(std::string_view descriptor);
// The descriptor LoadNamedIcon loads: the first "icon" item whose name equals wantedName
// (ASCII case ignored; an empty wanted name takes the first unnamed one); with fallBack, when
// none does, the first unnamed or "default" item, else the first item.
std::optional<std::string> SelectNamedIcon(std::string_view description,
                                           std::string_view wantedName, bool fallBack);
HICON LoadNamedIcon(std::string_view description, std::string_view wantedName, bool fallBack);
// The file and icon index of the description's last "storage" item (the index 0 when absent
// or no number); false without one.
bool GetIconStorage(std::string_view description, std::string& file, int& index);
// Destroys the cached icons that the cache owns (program end).
void ClearIconCache();

// The longest inline text read (hex digits and what stands between them).
inline constexpr std::size_t kMaxInlineIconText = 8u << 20;

// Images of the current skin by name (type "skin"), answered by the skin manager once there
// is one; the icons belong to it.
using SkinIconLookup = HICON (*)(std::string_view imageName);
void SetSkinIconLookup(SkinIconLookup lookup);

// A BMP file's bytes as a DIB section (the reader of inline icons: every field checked); null
// when they are no BMP file this reader takes.
HBITMAP BitmapFromBmpBytes(std::string_view bytes);

// The icon of an "inline" value: the colour and then the mask bitmap, each a whole BMP file,
// as hex digits (other characters skipped). Null when the bytes are not two such bitmaps of
// the same size. The caller owns the icon.
HICON IconFromInlineHex(std::string_view hex);

}  // namespace cadrelle

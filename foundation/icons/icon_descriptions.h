#pragma once
// Icon descriptions: texts in the backslash descriptor form that say where an icon comes from
// ("\icon={\type=icoresource\value=EmptyIcon}", several "icon" items told apart by their
// "name"). This is the reading both programs need without the configuration program's skins
// and visual styles: the types icoresource (an icon resource of the program), icofile,
// dllresource (an icon resource of a library, loaded as data) and inline (the icon's colour
// and mask bitmaps as hex digits). Other types give no icon; conversions are not applied.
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
// Destroys the cached icons that the cache owns (program end).
void ClearIconCache();

// The icon of an "inline" value: the colour and then the mask bitmap, each a whole BMP file,
// as hex digits (other characters skipped). Null when the bytes are not two such bitmaps of
// the same size. The caller owns the icon.
HICON IconFromInlineHex(std::string_view hex);

}  // namespace cadrelle

#pragma once
// Descriptions written for icon handles: the icon's own pixels inline, so a description stays
// valid when the file it was picked from changes or goes away.
#include <windows.h>

#include <string>
#include <string_view>

namespace cadrelle {

// The icon's colour bitmap and then its mask, each a whole BMP file in the bitmap's own pixel
// format, as upper-case hex digits (the "inline" value that IconFromInlineHex reads). Empty
// when the icon is none, has a side above 1024 pixels, or its text would be longer than
// kMaxInlineIconText.
std::string InlineIconHex(HICON icon);

// "\icon={[\name=<name>]\type=inline\value=<hex>}" and, with a file and an index other than
// -1, "\storage={\name={<file>}\index=<index>}" after it. Empty when InlineIconHex is.
std::string IconToDescription(HICON icon, std::string_view name, std::string_view file, int index);

}  // namespace cadrelle

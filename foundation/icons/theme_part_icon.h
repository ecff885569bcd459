#pragma once
#include <windows.h>

#include <string>

namespace cadrelle {

// An icon of a visual-style part drawn at `size` pixels square (scaled from `dpi` to the
// system's when the per-DPI open exists), clear where the drawing left its background: a new
// icon the caller destroys, or null without an active binding of the visual-style library or
// when the class does not open.
HICON DrawThemePartIcon(const std::wstring& className, int part, int state, UINT dpi, int size);

}  // namespace cadrelle

#include "extension/extender/colour_scheme_change.h"

#include "support/text/brace_lists.h"

namespace cadrelle::hook {

bool IsColourSchemeChange(UINT message, LPARAM lParam, bool unicodeWindow) noexcept {
  if (message == WM_DWMCOLORIZATIONCOLORCHANGED || message == WM_THEMECHANGED) return true;
  if (message != WM_WININICHANGE || !lParam) return false;
  if (unicodeWindow) return SameTextAscii(reinterpret_cast<const wchar_t*>(lParam), L"ImmersiveColorSet");
  return SameTextAscii(reinterpret_cast<const char*>(lParam), "ImmersiveColorSet");
}

}  // namespace cadrelle::hook

#pragma once
// Windows of these classes are never offered to the rule dispatcher, nor listed for the user
// to pick: hidden helper windows of the system and of common libraries, shadows and overlays,
// and the windows of this product.
#include <string_view>

namespace cadrelle {

// True when the whole class name, with exact letter case, is in the built-in list.
bool IsSystemWindowClass(std::wstring_view className) noexcept;

}  // namespace cadrelle

#pragma once
// The update check's texts in the user's language, with their English defaults.
#include <string>
#include <string_view>

namespace cadrelle {

std::wstring UpdateText(std::wstring_view id);
// The text with its one "%s" filled.
std::wstring UpdateText(std::wstring_view id, std::wstring_view argument);

}  // namespace cadrelle

#pragma once
// The token rule of filters: tokens is a list separated by ";", and a value passes in mode
// "accept" when it equals one of them exactly (case and all), in any other mode when it equals
// none. An empty tokens text holds the one empty token, so "reject" then lets every value but
// the empty one pass.
#include <string_view>

namespace cadrelle {

bool PassesTokenFilter(std::wstring_view mode, std::wstring_view tokens, std::wstring_view value);

}  // namespace cadrelle

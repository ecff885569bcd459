#pragma once
// A file written whole in one call.
#include <string>
#include <string_view>

namespace cadrelle {

// Creates the file anew (an existing one is truncated) with the bytes; false when it cannot
// be created or not every byte was written.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes);

}  // namespace cadrelle

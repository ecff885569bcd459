#pragma once
// Conversions between UTF-16 and 8-bit texts (the ANSI code page or UTF-8).
#include <string>
#include <string_view>

namespace cadrelle {

std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace cadrelle

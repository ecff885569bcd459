#pragma once
// Hex texts of byte strings: upper-case digits, two per byte, high nibble first.
#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

std::string AnsiBytesToHex(std::string_view bytes);
// The UTF-16LE bytes of the text: four digits per character, low byte first ("A" -> "4100").
std::string WideBytesToHex(std::wstring_view text);
// AnsiBytesToHex of the text converted to the system ANSI code page.
std::string StringToHex(std::wstring_view text);
// Half the text's length (rounded down) in bytes, decoded pair by pair from the left (either
// letter case) until a pair that is not two hex digits; the bytes after it stay zero and a
// last odd digit is ignored.
std::string HexToAnsiBytes(std::string_view hex);
// HexToAnsiBytes of the text converted to the system ANSI code page.
std::string HexToAnsiString(std::wstring_view hex);

}  // namespace cadrelle

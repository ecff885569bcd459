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
// A wide text of (hex length / 4) characters whose bytes, in memory order, are decoded from
// the hex digits (two a byte, case-insensitive); decoding stops at the first pair that is not
// hexadecimal and the bytes after it stay zero.
std::wstring HexToWideBytes(std::string_view hex);

}  // namespace cadrelle

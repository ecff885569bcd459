#pragma once
// Hot-key markers in menu captions: "&" marks the letter after it, "&&" is a literal "&".
// Under a Far-East system locale a hot key may also be written as a suffix "(&X)", which
// stripping removes whole. A character made of two UTF-16 units is never split: the unit
// after its first half is taken as part of it, never as a marker.
#include <windows.h>

#include <string>
#include <string_view>

namespace cadrelle {

struct HotkeyLocale {
  bool farEast = false;           // hot keys as "(&X)" suffixes
  UINT ansiCodePage = CP_ACP;     // the system's ANSI code page
};

// The system's: Far-East when the system supports double-byte characters.
HotkeyLocale SystemHotkeyLocale() noexcept;

// Drops every marker and keeps the character after it (so "&&" leaves "&"); under a Far-East
// locale a "&" with "(" before it and ")" two characters after it goes with the parentheses
// and the letter between them.
std::wstring StripHotkeyPrefix(std::wstring_view caption, const HotkeyLocale& locale = SystemHotkeyLocale());

// The character after the last marker that is neither doubled nor the caption's last
// character; empty when there is none.
std::wstring GetHotkeyChar(std::wstring_view caption);

// Whether the typed character is the caption's hot key; A to Z match in either case.
bool IsHotkeyChar(wchar_t ch, std::wstring_view caption);

// Whether the caption has a character that the locale's ANSI code page writes with a lead
// byte (two bytes): such captions take their hot key as a "(&X)" suffix.
bool HasDoubleByteChar(std::wstring_view caption, const HotkeyLocale& locale = SystemHotkeyLocale());

}  // namespace cadrelle

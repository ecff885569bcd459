#pragma once
// Display texts of keyboard shortcuts, as menus show them right of a caption. A shortcut value
// is 16 bits: the virtual-key code in the low byte, modifiers 0x1000 Win, 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt.
#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

inline constexpr std::uint16_t kShortCutWin = 0x1000;
inline constexpr std::uint16_t kShortCutShift = 0x2000;
inline constexpr std::uint16_t kShortCutCtrl = 0x4000;
inline constexpr std::uint16_t kShortCutAlt = 0x8000;

// The keyboard layout's name of a virtual key (low byte); empty when the key has no scan code.
std::wstring KeyNameText(unsigned key);

// "Win+", "Ctrl+", "Shift+", "Alt+" for the set modifiers, then the key's name (KeyName, as
// hot keys show it: "Backspace", "Page Up", "Num 3"). A key without a name gives the empty
// text (no prefixes).
std::wstring ShortCutToText(std::uint16_t shortCut);

// Strips leading "Shift+", "Ctrl+" or "^", "Alt+", "Win+" (any case, any order), then reads the
// rest as a key name (KeyOfName: the names ShortCutToText gives, and the short ones of older
// texts such as "Del" and "PgUp"); 0 when it names no key.
std::uint16_t TextToShortCut(std::wstring_view text);

}  // namespace cadrelle

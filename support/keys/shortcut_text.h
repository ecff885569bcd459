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

// "Win+", "Ctrl+", "Shift+", "Alt+" for the set modifiers, then the key's text: the fixed
// names (BkSp, Tab, Enter, Esc, Space, PgUp, PgDn, End, Home, Left, Up, Right, Down, Ins, Del,
// VolMute, VolDown, VolUp), digits and letters, numeric-pad digits, F1-F24, else KeyNameText.
// A key without a text gives the empty text (no prefixes).
std::wstring ShortCutToText(std::uint16_t shortCut);

// Strips leading "Shift+", "Ctrl+" or "^", "Alt+", "Win+" (any case, any order), then finds
// the key whose ShortCutToText equals the rest ignoring case; 0 when none does.
std::uint16_t TextToShortCut(std::wstring_view text);

}  // namespace cadrelle

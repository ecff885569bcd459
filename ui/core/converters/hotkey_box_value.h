#pragma once
// The hot-key box's value of a hot-key text: the box takes the key with Ctrl, Shift and Alt
// as a short cut, and has no Win key, which a check box beside it keeps.
#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

// The short cut (key in the low byte, kShortCutShift/Ctrl/Alt) of a hot-key text; 0 for a
// text without a key, or with one the box cannot hold (above 255, or unreadable).
std::uint16_t HotKeyTextToBoxValue(std::wstring_view hotKeyText);
// The hot-key text of a short cut of the box, keeping the Win modifier of the text it
// replaces; "0" (no hot key) when the short cut has no key.
std::string BoxValueToHotKeyText(std::uint16_t shortCut, std::wstring_view replacedText);

}  // namespace cadrelle

#pragma once
// Hot keys of window rules: a 32-bit value with the virtual-key code in bits 0-15 and the
// modifiers Win (16), Ctrl (17), Shift (18), Alt (19). Rule texts carry the code form
// ("Ctrl+Alt+65"); lists, menus and hints show the named form ("Ctrl+Alt+A", "Win+Num -").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cadrelle {

inline constexpr std::uint32_t kHotKeyWin = 1u << 16;
inline constexpr std::uint32_t kHotKeyCtrl = 1u << 17;
inline constexpr std::uint32_t kHotKeyShift = 1u << 18;
inline constexpr std::uint32_t kHotKeyAlt = 1u << 19;
inline constexpr std::uint32_t kHotKeyOff = 1u << 20;  // named, never produced or read here
// The value of a hot-key text whose key part is not a number.
inline constexpr std::uint32_t kHotKeyInvalid = 0x0020FFFF;

// "Win+", "Ctrl+", "Shift+", "Alt+" for the set modifiers (in that order), then the key code
// in decimal.
std::string HotKeyToCodeText(std::uint32_t hotKey);
// The modifiers as HotKeyToCodeText, then VirtualKeyName of the key.
std::wstring HotKeyToText(std::uint32_t hotKey);
// Upper-cases the text, takes out the first "WIN+", "CTRL+", "SHIFT+" and "ALT+" wherever they
// stand, and reads the rest as a decimal integer whose low 16 bits are the key; a rest that is
// not an integer (the empty rest included) gives kHotKeyInvalid.
std::uint32_t TextToHotKey(std::string_view text);
std::uint32_t TextToHotKey(std::wstring_view text);
// The text an old fault of the hot-key box wrote, repaired: the box reports its modifiers above
// the key (Shift 0x2000, Ctrl 0x4000, Alt 0x8000), and the whole value was stored as the key, so
// Ctrl+F9 read "Ctrl+16504" (0x4078), a key no system hot key can be. Only a text in the code
// form whose key is above 255, whose key's low byte is a key and whose high byte is a set of the
// box's modifiers is such a text; its repair is the low byte as the key, those modifiers joined
// to the text's own ("Ctrl+120"). Any other text gives nothing and stays as it is.
std::optional<std::string> RepairedHotKeyText(std::string_view text);
// The name of the key's low byte as Windows names it (KeyName): "Num -", "Page Up", "F9".
std::wstring VirtualKeyName(unsigned key);
// False when bits 16-23 are all clear and allowNone is not set; else true exactly when each of
// Win, Ctrl, Shift and Alt is held (left or right key, by the calling thread's keyboard state)
// if and only if its bit is set.
bool ModifierKeysMatch(std::uint32_t hotKey, bool allowNone);

}  // namespace cadrelle

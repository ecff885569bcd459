#pragma once
// The name of a key wherever the programs show one (hot keys in lists, menus and tips): the
// name Windows gives the key ("Num -", "Page Up", "Right Ctrl"), not its number. Keys that
// type no character are named from a table of Windows' own names: the keyboard layout's names
// for them differ between systems (Wine answers X names such as "KP_Subtract"), while a key
// that types a character is best named by the layout ("." on one keyboard, "ü" on another).
// A program with a language file puts its texts in place of the table's.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadrelle {

// The key's name, by the virtual-key code's low byte: the language's text when one was given,
// the table's name for a key that types no character, else the keyboard layout's name of the
// key's scan code; empty for a key that has no name (no key, a mouse button).
std::wstring KeyName(unsigned key);

// The key that KeyName names so (case ignored), or one of the short menu names that older
// texts carry ("BkSp", "PgUp", "Del"); 0 when no key is named so.
unsigned KeyOfName(std::wstring_view name);

// Whether Windows reports the key with the extended bit: the keys of the navigation block,
// the right Ctrl and Alt, the Windows and application keys, Num / and Num Lock, and the
// browser and media keys. Without the bit a layout names the numeric pad's key of the same
// scan code ("Num 9" for Page Up).
bool IsExtendedKey(unsigned key) noexcept;

// The language file's texts by virtual-key code ("KEY_109" holds the text of Num -); they
// replace the ones given before. An empty text leaves the key its own name.
void SetKeyNameTexts(std::vector<std::pair<unsigned, std::wstring>> texts);

}  // namespace cadrelle

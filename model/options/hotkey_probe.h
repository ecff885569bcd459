#pragma once
// Whether a hot key of the options is already taken by another program. The center's Hotkeys
// plug-in registers the program's own hot keys and holds a global atom named after each one
// while it does, so a hot key that cannot be registered here but has such an atom is ours.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace cadrelle {

// "TWHotkey_" + the product GUID + the hot-key text ("Win+190").
std::wstring HotkeyAtomName(std::string_view hotKeyText);

// RegisterHotKey flags of the modifier bits of a hot-key value (bits 16-19: Win, Ctrl, Shift,
// Alt); other bits give nothing.
UINT HotKeyFlagsToModifiers(std::uint32_t hotKey);

// True when the text names a key (not "0" or empty), RegisterHotKey of it fails here (a
// success is undone at once) and no atom of our own Hotkeys plug-in exists for it.
bool IsHotKeyTakenByOtherProgram(std::string_view hotKeyText);

}  // namespace cadrelle

#pragma once
// Hot keys for programs that read the keyboard as raw input (the key never arrives as a
// window message): the hook keeps the modifier state from the raw input it sees and, on a key
// press that some hot-key trigger registered (a global atom of the key's name exists), tells
// the foreground window with ServiceMessage 15.
#include <windows.h>

#include <cstdint>
#include <string>

namespace cadrelle::hook {

void RawInputHotKey(HRAWINPUT input) noexcept;

// The keyboard part of it, for tests: updates the modifier byte (bit 0 Win, 1 Ctrl, 2 Shift,
// 3 Alt) and answers the hot-key value of a key press (0 for a modifier or a release).
std::uint32_t TrackRawKey(std::uint8_t& modifiers, USHORT virtualKey, USHORT flags) noexcept;
// "TWHotkey_" + product GUID + the code text of the hot key.
std::wstring HotKeyAtomName(std::uint32_t hotKey);

}  // namespace cadrelle::hook

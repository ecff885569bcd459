#pragma once
// Hot keys pressed as a user would (SendInput) and the test whether a combination is free.
#include <windows.h>

#include <cstdint>
#include <string>

#include "model/options/hotkey_probe.h"
#include "support/keys/hotkeys.h"

namespace cadrelle::testing {

inline void SendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &input, sizeof input);
}

// Ctrl+Alt+key, pressed and released.
inline void PressCtrlAlt(WORD key) {
  SendKey(VK_CONTROL, false);
  SendKey(VK_MENU, false);
  SendKey(key, false);
  SendKey(key, true);
  SendKey(VK_MENU, true);
  SendKey(VK_CONTROL, true);
}

// Whether another window can have the combination now.
inline bool IsFree(const std::string& text) {
  const std::uint32_t hotKey = TextToHotKey(text);
  if (!::RegisterHotKey(nullptr, 0x3FFF, HotKeyFlagsToModifiers(hotKey), hotKey & 0xFFFF)) return false;
  ::UnregisterHotKey(nullptr, 0x3FFF);
  return true;
}

}  // namespace cadrelle::testing

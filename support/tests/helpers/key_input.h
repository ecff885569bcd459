#pragma once
// Keyboard input as the user gives it, through the system's input queue (SendInput) to the
// thread with the focus: virtual keys pressed and released one after another, and text typed
// character by character (each character its own key events), and keys held together.
#include <windows.h>

#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace cadrelle::testing {

// Each key pressed and released before the next.
inline void TypeKeys(std::span<const WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys)
    for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = key;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
inline void TypeKeys(std::initializer_list<WORD> keys) { TypeKeys(std::span<const WORD>(keys.begin(), keys.size())); }

inline void TypeText(std::wstring_view text) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text)
    for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = c;
      input.ki.dwFlags = KEYEVENTF_UNICODE | up;
      inputs.push_back(input);
    }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Keys held down together and let go in the other order, in one input, as a user presses a
// hot key or a shortcut.
inline void PressChord(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Ctrl and the key, as a user types the shortcut.
inline void TypeWithControl(WORD key) { PressChord({VK_CONTROL, key}); }

}  // namespace cadrelle::testing

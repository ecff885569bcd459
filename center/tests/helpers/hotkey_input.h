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

// The fence of a test that checks a press had no effect: a hot key of the test thread itself
// (Ctrl+Alt+F8), pressed after the keys under test. Input is taken in order, and hot-key
// messages are posted in the order of their keys, so once the fence's own WM_HOTKEY is here
// every hot-key message of the keys before it has been handled.
class HotkeyFence {
 public:
  static constexpr int kId = 0x3FFD;
  HotkeyFence() : held_(::RegisterHotKey(nullptr, kId, MOD_CONTROL | MOD_ALT, VK_F8) != FALSE) {}
  ~HotkeyFence() {
    if (held_) ::UnregisterHotKey(nullptr, kId);
  }
  HotkeyFence(const HotkeyFence&) = delete;
  HotkeyFence& operator=(const HotkeyFence&) = delete;

  // Presses the fence and handles the thread's messages until its hot key came (false when it
  // did not within the time: the fence proves nothing then).
  bool Pass(DWORD timeoutMs = 10000) {
    if (!held_) return false;
    PressCtrlAlt(VK_F8);
    const DWORD start = ::GetTickCount();
    for (;;) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == nullptr && msg.message == WM_HOTKEY && msg.wParam == kId) return true;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      const DWORD spent = ::GetTickCount() - start;
      if (spent >= timeoutMs) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent, QS_ALLINPUT);
    }
  }

 private:
  bool held_;
};

}  // namespace cadrelle::testing

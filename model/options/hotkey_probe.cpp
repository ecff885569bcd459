#include "model/options/hotkey_probe.h"

#include "support/keys/hotkeys.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"

namespace cadrelle {

std::wstring HotkeyAtomName(std::string_view hotKeyText) {
  return std::wstring(L"TWHotkey_") + kProductGuid + AnsiToWide(hotKeyText);
}

UINT HotKeyFlagsToModifiers(std::uint32_t hotKey) {
  UINT flags = 0;
  if (hotKey & kHotKeyWin) flags |= MOD_WIN;
  if (hotKey & kHotKeyCtrl) flags |= MOD_CONTROL;
  if (hotKey & kHotKeyShift) flags |= MOD_SHIFT;
  if (hotKey & kHotKeyAlt) flags |= MOD_ALT;
  return flags;
}

bool IsHotKeyTakenByOtherProgram(std::string_view hotKeyText) {
  if (hotKeyText.empty()) return false;
  const std::uint32_t hotKey = TextToHotKey(hotKeyText);
  const UINT key = hotKey & 0xFFFF;
  // "0" means no hot key: there is nothing to collide with.
  if (key == 0) return false;
  if (::RegisterHotKey(nullptr, 0, HotKeyFlagsToModifiers(hotKey), key)) {
    ::UnregisterHotKey(nullptr, 0);
    return false;
  }
  return ::GlobalFindAtomW(HotkeyAtomName(hotKeyText).c_str()) == 0;
}

}  // namespace cadrelle

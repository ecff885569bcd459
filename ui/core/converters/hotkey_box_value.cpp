#include "ui/core/converters/hotkey_box_value.h"

#include "support/keys/hotkeys.h"
#include "support/keys/shortcut_text.h"

namespace cadrelle {

std::uint16_t HotKeyTextToBoxValue(std::wstring_view hotKeyText) {
  const std::uint32_t hotKey = TextToHotKey(hotKeyText);
  const std::uint32_t key = hotKey & 0xFFFFu;
  if (hotKey == kHotKeyInvalid || key == 0 || key > 0xFFu) return 0;
  std::uint16_t shortCut = static_cast<std::uint16_t>(key);
  if (hotKey & kHotKeyShift) shortCut |= kShortCutShift;
  if (hotKey & kHotKeyCtrl) shortCut |= kShortCutCtrl;
  if (hotKey & kHotKeyAlt) shortCut |= kShortCutAlt;
  return shortCut;
}

std::string BoxValueToHotKeyText(std::uint16_t shortCut, std::wstring_view replacedText) {
  const std::uint32_t key = shortCut & 0xFFu;
  if (key == 0) return "0";
  const std::uint32_t replaced = TextToHotKey(replacedText);
  std::uint32_t hotKey = key;
  if (replaced != kHotKeyInvalid) hotKey |= replaced & kHotKeyWin;
  if (shortCut & kShortCutShift) hotKey |= kHotKeyShift;
  if (shortCut & kShortCutCtrl) hotKey |= kHotKeyCtrl;
  if (shortCut & kShortCutAlt) hotKey |= kHotKeyAlt;
  return HotKeyToCodeText(hotKey);
}

}  // namespace cadrelle

#include "ui/core/converters/hotkey_converter.h"

#include "support/keys/hotkeys.h"
#include "support/keys/key_names.h"
#include "support/keys/shortcut_text.h"
#include "ui/core/converters/hotkey_box_value.h"

namespace cadrelle {

std::uint32_t HotKeyShiftStateBit(std::wstring_view name) {
  if (name == L"Win") return 1u << 16;
  if (name == L"Ctrl") return 1u << 17;
  if (name == L"Shift") return 1u << 18;
  if (name == L"Alt") return 1u << 19;
  if (name == L"Off") return 1u << 20;
  if (name.empty()) return 1u << 21;
  return 1u << 22;
}

std::string HotKeyDisplayTextToCodeText(std::wstring_view text) {
  std::wstring rest(text);
  std::wstring upper(text);
  for (wchar_t& c : upper)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 0x20);
  struct Modifier {
    const wchar_t* token;
    std::uint32_t bit;
  };
  static constexpr Modifier kModifiers[] = {{L"WIN+", kHotKeyWin},
                                            {L"CTRL+", kHotKeyCtrl},
                                            {L"SHIFT+", kHotKeyShift},
                                            {L"ALT+", kHotKeyAlt}};
  std::uint32_t hotKey = 0;
  for (const Modifier& m : kModifiers) {
    const std::size_t at = upper.find(m.token);
    if (at == std::wstring::npos) continue;
    const std::size_t length = std::wstring_view(m.token).size();
    upper.erase(at, length);
    rest.erase(at, length);
    hotKey |= m.bit;
  }
  hotKey |= KeyOfName(rest);
  return HotKeyToCodeText(hotKey);
}

std::uint32_t HotKeyWithShortCut(std::uint32_t hotKey, std::uint32_t shortCut) {
  // A key box reports the modifiers held with the key above its low byte; taken as part of
  // the key they made Ctrl+F9 key 16504, which no system hot key can be. A modifier held
  // while no key is down yet is no choice: let go, it would stay.
  std::uint32_t modifiers = hotKey & 0xFFFF0000u;
  const std::uint32_t key = shortCut & 0xFFu;
  if (key == 0) return modifiers;
  if (shortCut & kShortCutWin) modifiers |= kHotKeyWin;
  if (shortCut & kShortCutCtrl) modifiers |= kHotKeyCtrl;
  if (shortCut & kShortCutShift) modifiers |= kHotKeyShift;
  if (shortCut & kShortCutAlt) modifiers |= kHotKeyAlt;
  return modifiers | key;
}

void TUIHotKey::Initialize() {
  TUIDataConverter::Initialize();
  typeName_ = "convert_hotkey";
  AddParam("ConvertMode", Value(std::string("-undefined-")), kParamPersistable);
  AddParam("ShiftState", Value(std::string()), kParamPersistable);
}

void TUIHotKey::Convert(const Value& value, Value& result) {
  const std::wstring mode = Mode();
  const std::wstring shiftState = WideParam("ShiftState");
  const std::uint32_t bit = HotKeyShiftStateBit(shiftState);
  const bool inverted = shiftState == L"Off";
  if (SameTextNoCase(mode, L"encode_shiftstate")) {
    std::uint32_t hotKey = TextToHotKey(TextOf(result));
    if (value.ToBool() != inverted)
      hotKey |= bit;
    else
      hotKey &= ~bit;
    result = Value(HotKeyToCodeText(hotKey));
  } else if (SameTextNoCase(mode, L"decode_shiftstate")) {
    const bool set = (TextToHotKey(TextOf(value)) & bit) != 0;
    result = Value(set != inverted);
  } else if (SameTextNoCase(mode, L"encode_keyvalue")) {
    result = Value(HotKeyToCodeText(HotKeyWithShortCut(TextToHotKey(TextOf(result)),
                                                       static_cast<std::uint32_t>(value.ToInt32()))));
  } else if (SameTextNoCase(mode, L"decode_keyvalue")) {
    result = Value(static_cast<int32_t>(TextToHotKey(TextOf(value)) & 0xFFFFu));
  } else if (SameTextNoCase(mode, L"decode_hotkey_box")) {
    result = Value(static_cast<int32_t>(HotKeyTextToBoxValue(TextOf(value))));
  } else if (SameTextNoCase(mode, L"encode_hotkey_box")) {
    result = Value(BoxValueToHotKeyText(static_cast<std::uint16_t>(value.ToInt32()), TextOf(result)));
  } else if (SameTextNoCase(mode, L"hotkey_to_text")) {
    result = Value(HotKeyToText(TextToHotKey(TextOf(value))));
  } else if (SameTextNoCase(mode, L"text_to_hotkey")) {
    result = Value(HotKeyDisplayTextToCodeText(TextOf(value)));
  } else if (SameTextNoCase(mode, L"encode_shortcut")) {
    const int32_t key = value.ToInt32();
    result = Value(key == 19 ? std::wstring(L"Pause")
                             : ShortCutToText(static_cast<std::uint16_t>(key)));
  }
}

}  // namespace cadrelle

#pragma once
// "convert_hotkey": pieces of a hot-key text (modifier flags, key code) for the controls that
// edit one part of it, and its display forms.
#include <cstdint>

#include "ui/core/converters/converter.h"

namespace cadrelle {

class TUIHotKey : public TUIDataConverter {
 public:
  void Convert(const Value& value, Value& result) override;

 protected:
  void Initialize() override;
};

// The bit of a hot-key value that a ShiftState name stands for: "Win" 16 ... "Off" 20, the
// empty text 21 (the parse-error bit), any other text 22 (never set). Case-sensitive.
std::uint32_t HotKeyShiftStateBit(std::wstring_view name);
// The hot key with the key of a key box's short cut (its low byte) and, when there is a key,
// the modifiers the short cut holds added to its own ("Win+65" and Ctrl+F9 give Win+Ctrl+F9;
// Ctrl held alone gives Win+0).
std::uint32_t HotKeyWithShortCut(std::uint32_t hotKey, std::uint32_t shortCut);
// The stored text of a display text ("Ctrl+Alt+A" -> "Ctrl+Alt+65"): the modifiers as in a
// stored text, the rest a key name as KeyName gives it or as older texts wrote it ("BkSp").
std::string HotKeyDisplayTextToCodeText(std::wstring_view text);

}  // namespace cadrelle

#include "support/keys/hotkeys.h"

#include <windows.h>

#include <cctype>
#include <charconv>

#include "support/keys/key_names.h"
#include "support/keys/shortcut_text.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

struct Modifier {
  const char* name;
  std::uint32_t bit;
  int leftKey;
  int rightKey;
};

constexpr Modifier kModifiers[] = {{"Win", kHotKeyWin, VK_LWIN, VK_RWIN},
                                   {"Ctrl", kHotKeyCtrl, VK_LCONTROL, VK_RCONTROL},
                                   {"Shift", kHotKeyShift, VK_LSHIFT, VK_RSHIFT},
                                   {"Alt", kHotKeyAlt, VK_LMENU, VK_RMENU}};

std::string ModifierPrefix(std::uint32_t hotKey) {
  std::string text;
  for (const Modifier& m : kModifiers) {
    if (hotKey & m.bit) {
      text += m.name;
      text += '+';
    }
  }
  return text;
}

bool ParseInteger(std::string_view text, std::int32_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || (text.front() == '-' && text.size() == 1)) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

std::string HotKeyToCodeText(std::uint32_t hotKey) {
  return ModifierPrefix(hotKey) + std::to_string(hotKey & 0xFFFF);
}

std::wstring HotKeyToText(std::uint32_t hotKey) {
  return AnsiToWide(ModifierPrefix(hotKey)) + VirtualKeyName(hotKey & 0xFFFF);
}

std::uint32_t TextToHotKey(std::string_view text) {
  std::string rest(text);
  for (char& c : rest)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  std::uint32_t modifiers = 0;
  for (const Modifier& m : kModifiers) {
    std::string token(m.name);
    for (char& c : token)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
    token += '+';
    const std::size_t at = rest.find(token);
    if (at != std::string::npos) {
      modifiers |= m.bit;
      rest.erase(at, token.size());
    }
  }
  std::int32_t key = 0;
  if (!ParseInteger(rest, key)) return kHotKeyInvalid;
  return modifiers | (static_cast<std::uint32_t>(key) & 0xFFFF);
}

std::optional<std::string> RepairedHotKeyText(std::string_view text) {
  const std::uint32_t hotKey = TextToHotKey(text);
  if (hotKey == kHotKeyInvalid) return std::nullopt;
  // The text must be what the code form writes of that value, or the key's number was more
  // than the value holds (a text past 16 bits, a sign, leading zeros): not the box's fault.
  const std::string written = HotKeyToCodeText(hotKey);
  if (written.size() != text.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(written[i])))
      return std::nullopt;
  // The box reports its modifiers as a shortcut value does, above the key byte.
  const std::uint32_t key = hotKey & 0xFF;
  const std::uint32_t boxModifiers = hotKey & 0xFF00;
  if (key == 0 || boxModifiers == 0 || (boxModifiers & ~(kShortCutShift | kShortCutCtrl | kShortCutAlt)) != 0)
    return std::nullopt;
  std::uint32_t repaired = (hotKey & ~0xFFFFu) | key;
  if (boxModifiers & kShortCutShift) repaired |= kHotKeyShift;
  if (boxModifiers & kShortCutCtrl) repaired |= kHotKeyCtrl;
  if (boxModifiers & kShortCutAlt) repaired |= kHotKeyAlt;
  return HotKeyToCodeText(repaired);
}

std::uint32_t TextToHotKey(std::wstring_view text) {
  // Only ASCII matters to the result; anything else makes the rest no number.
  std::string ansi;
  ansi.reserve(text.size());
  for (const wchar_t c : text) ansi.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return TextToHotKey(std::string_view(ansi));
}

std::wstring VirtualKeyName(unsigned key) { return KeyName(key & 0xFF); }

bool ModifierKeysMatch(std::uint32_t hotKey, bool allowNone) {
  if ((hotKey & 0x00FF0000u) == 0 && !allowNone) return false;
  for (const Modifier& m : kModifiers) {
    const bool held = (::GetKeyState(m.leftKey) & 0x8000) != 0 ||
                      (::GetKeyState(m.rightKey) & 0x8000) != 0;
    if (held != ((hotKey & m.bit) != 0)) return false;
  }
  return true;
}

}  // namespace cadrelle

#include "support/keys/shortcut_text.h"

#include <windows.h>

#include "support/keys/key_names.h"

namespace cadrelle {
namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (::towupper(text[i]) != ::towupper(prefix[i])) return false;
  return true;
}

}  // namespace

std::wstring KeyNameText(unsigned key) {
  const UINT scan = ::MapVirtualKeyW(key & 0xFF, MAPVK_VK_TO_VSC);
  if (scan == 0) return {};
  wchar_t name[256] = {};
  const int n = ::GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 256);
  return n > 0 ? std::wstring(name, static_cast<std::size_t>(n)) : std::wstring();
}

std::wstring ShortCutToText(std::uint16_t shortCut) {
  const std::wstring key = KeyName(shortCut & 0xFF);
  if (key.empty()) return {};
  std::wstring text;
  if (shortCut & kShortCutWin) text += L"Win+";
  if (shortCut & kShortCutCtrl) text += L"Ctrl+";
  if (shortCut & kShortCutShift) text += L"Shift+";
  if (shortCut & kShortCutAlt) text += L"Alt+";
  return text + key;
}

std::uint16_t TextToShortCut(std::wstring_view text) {
  struct Prefix {
    std::wstring_view text;
    std::uint16_t bit;
  };
  static constexpr Prefix kPrefixes[] = {{L"Shift+", kShortCutShift}, {L"^", kShortCutCtrl},
                                         {L"Ctrl+", kShortCutCtrl},   {L"Alt+", kShortCutAlt},
                                         {L"Win+", kShortCutWin}};
  std::uint16_t modifiers = 0;
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const Prefix& p : kPrefixes) {
      if (StartsWithNoCase(text, p.text)) {
        modifiers |= p.bit;
        text.remove_prefix(p.text.size());
        stripped = true;
        break;
      }
    }
  }
  const unsigned key = KeyOfName(text);
  return key == 0 ? 0 : static_cast<std::uint16_t>(key | modifiers);
}

}  // namespace cadrelle

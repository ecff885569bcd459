#include "support/keys/shortcut_text.h"

#include <windows.h>

namespace cadrelle {
namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (::towupper(text[i]) != ::towupper(prefix[i])) return false;
  return true;
}

bool SameTextNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF) return false;
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::wstring KeyText(unsigned key) {
  static const wchar_t* const kNavigation[] = {L"Space", L"PgUp", L"PgDn", L"End", L"Home",
                                              L"Left",  L"Up",   L"Right", L"Down"};
  switch (key) {
    case 8: return L"BkSp";
    case 9: return L"Tab";
    case 13: return L"Enter";
    case 27: return L"Esc";
    case 45: return L"Ins";
    case 46: return L"Del";
    case 173: return L"VolMute";
    case 174: return L"VolDown";
    case 175: return L"VolUp";
    default: break;
  }
  if (key >= 32 && key <= 40) return kNavigation[key - 32];
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    return std::wstring(1, static_cast<wchar_t>(key));
  if (key >= 96 && key <= 105) return std::wstring(1, static_cast<wchar_t>(L'0' + key - 96));
  if (key >= 112 && key <= 135) return L"F" + std::to_wstring(key - 111);
  return KeyNameText(key);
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
  const std::wstring key = KeyText(shortCut & 0xFF);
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
  if (text.empty()) return 0;
  for (unsigned code = 8; code <= 597; ++code) {
    if (SameTextNoCase(ShortCutToText(static_cast<std::uint16_t>(code)), text))
      return static_cast<std::uint16_t>(code | modifiers);
  }
  return 0;
}

}  // namespace cadrelle

#include "support/keys/hotkey_markers.h"

namespace cadrelle {
namespace {

// The number of units of the character at position i: 2 for a complete surrogate pair.
std::size_t CharLength(std::wstring_view text, std::size_t i) noexcept {
  if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) return 2;
  return 1;
}

wchar_t UpperAscii(wchar_t c) noexcept { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

}  // namespace

HotkeyLocale SystemHotkeyLocale() noexcept {
  HotkeyLocale locale;
  locale.farEast = ::GetSystemMetrics(SM_DBCSENABLED) != 0;
  locale.ansiCodePage = ::GetACP();
  return locale;
}

std::wstring StripHotkeyPrefix(std::wstring_view caption, const HotkeyLocale& locale) {
  std::wstring result;
  result.reserve(caption.size());
  std::size_t i = 0;
  while (i < caption.size()) {
    if (caption[i] != L'&') {
      const std::size_t n = CharLength(caption, i);
      result.append(caption.substr(i, n));
      i += n;
      continue;
    }
    if (locale.farEast && i > 0 && caption[i - 1] == L'(' && i + 2 < caption.size() && caption[i + 2] == L')' &&
        !result.empty() && result.back() == L'(') {
      result.pop_back();
      i += 3;
      continue;
    }
    ++i;  // the marker goes; the character after it stays, even a second "&"
    if (i < caption.size()) {
      const std::size_t n = CharLength(caption, i);
      result.append(caption.substr(i, n));
      i += n;
    }
  }
  return result;
}

std::wstring GetHotkeyChar(std::wstring_view caption) {
  std::wstring result;
  std::size_t i = 0;
  while (i < caption.size()) {
    if (caption[i] == L'&' && i + 1 < caption.size()) {
      if (caption[i + 1] == L'&') {
        i += 2;  // a literal "&"
        continue;
      }
      const std::size_t n = CharLength(caption, i + 1);
      result.assign(caption.substr(i + 1, n));
      i += 1 + n;
      continue;
    }
    i += CharLength(caption, i);
  }
  return result;
}

bool IsHotkeyChar(wchar_t ch, std::wstring_view caption) {
  const std::wstring key = GetHotkeyChar(caption);
  return key.size() == 1 && UpperAscii(key[0]) == UpperAscii(ch);
}

bool HasDoubleByteChar(std::wstring_view caption, const HotkeyLocale& locale) {
  for (std::size_t i = 0; i < caption.size();) {
    const std::size_t n = CharLength(caption, i);
    char bytes[8] = {};
    BOOL usedDefault = FALSE;
    const int written = ::WideCharToMultiByte(locale.ansiCodePage, 0, caption.data() + i, static_cast<int>(n), bytes,
                                              sizeof(bytes), nullptr, &usedDefault);
    if (written >= 2 && !usedDefault &&
        ::IsDBCSLeadByteEx(locale.ansiCodePage, static_cast<BYTE>(bytes[0])))
      return true;
    i += n;
  }
  return false;
}

}  // namespace cadrelle

#include "ui/widgets/property_text.h"

#include <windows.h>

#include <array>
#include <cwctype>
#include <vector>

#include "support/text/encoding.h"

namespace cadrelle::widgets {

namespace property_text {

std::wstring_view Trim(std::wstring_view text) {
  while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
  return text;
}

bool SameNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// The names of a set text "[a,b]" (or of a single name without brackets); false when the
// brackets do not match.
bool SplitSet(std::wstring_view text, std::vector<std::wstring_view>& names) {
  text = Trim(text);
  const bool open = !text.empty() && text.front() == L'[';
  const bool close = !text.empty() && text.back() == L']';
  if (open != close || (open && text.size() < 2)) return false;
  if (open) text = text.substr(1, text.size() - 2);
  while (true) {
    const std::size_t comma = text.find(L',');
    const std::wstring_view name = Trim(text.substr(0, comma));
    if (!name.empty()) names.push_back(name);
    else if (comma != std::wstring_view::npos) return false;  // "[akLeft,,akTop]"
    if (comma == std::wstring_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return true;
}

struct NamedValue {
  const wchar_t* name;
  unsigned value;
};

constexpr std::array<const wchar_t*, 7> kAlignNames{L"alNone",  L"alTop",    L"alBottom", L"alLeft",
                                                   L"alRight", L"alClient", L"alCustom"};

constexpr std::array<NamedValue, 4> kAnchorNames{{{L"akLeft", akLeft}, {L"akTop", akTop},
                                                  {L"akRight", akRight}, {L"akBottom", akBottom}}};

constexpr std::array<NamedValue, 4> kStyleNames{{{L"fsBold", fsBold}, {L"fsItalic", fsItalic},
                                                 {L"fsUnderline", fsUnderline}, {L"fsStrikeOut", fsStrikeOut}}};

constexpr unsigned Sys(int index) { return 0x80000000u | static_cast<unsigned>(index); }

const NamedValue kColorNames[] = {
    {L"clBlack", 0x000000},      {L"clMaroon", 0x000080},     {L"clGreen", 0x008000},
    {L"clOlive", 0x008080},      {L"clNavy", 0x800000},       {L"clPurple", 0x800080},
    {L"clTeal", 0x808000},       {L"clGray", 0x808080},       {L"clSilver", 0xC0C0C0},
    {L"clRed", 0x0000FF},        {L"clLime", 0x00FF00},       {L"clYellow", 0x00FFFF},
    {L"clBlue", 0xFF0000},       {L"clFuchsia", 0xFF00FF},    {L"clAqua", 0xFFFF00},
    {L"clWhite", 0xFFFFFF},      {L"clLtGray", 0xC0C0C0},     {L"clDkGray", 0x808080},
    {L"clMoneyGreen", 0xC0DCC0}, {L"clSkyBlue", 0xF0CAA6},    {L"clCream", 0xF0FBFF},
    {L"clMedGray", 0xA4A0A0},    {L"clNone", 0x1FFFFFFF},     {L"clDefault", 0x20000000},
    {L"clScrollBar", Sys(COLOR_SCROLLBAR)},
    {L"clBackground", Sys(COLOR_BACKGROUND)},
    {L"clActiveCaption", Sys(COLOR_ACTIVECAPTION)},
    {L"clInactiveCaption", Sys(COLOR_INACTIVECAPTION)},
    {L"clMenu", Sys(COLOR_MENU)},
    {L"clWindow", Sys(COLOR_WINDOW)},
    {L"clWindowFrame", Sys(COLOR_WINDOWFRAME)},
    {L"clMenuText", Sys(COLOR_MENUTEXT)},
    {L"clWindowText", Sys(COLOR_WINDOWTEXT)},
    {L"clCaptionText", Sys(COLOR_CAPTIONTEXT)},
    {L"clActiveBorder", Sys(COLOR_ACTIVEBORDER)},
    {L"clInactiveBorder", Sys(COLOR_INACTIVEBORDER)},
    {L"clAppWorkSpace", Sys(COLOR_APPWORKSPACE)},
    {L"clHighlight", Sys(COLOR_HIGHLIGHT)},
    {L"clHighlightText", Sys(COLOR_HIGHLIGHTTEXT)},
    {L"clBtnFace", Sys(COLOR_BTNFACE)},
    {L"clBtnShadow", Sys(COLOR_BTNSHADOW)},
    {L"clGrayText", Sys(COLOR_GRAYTEXT)},
    {L"clBtnText", Sys(COLOR_BTNTEXT)},
    {L"clInactiveCaptionText", Sys(COLOR_INACTIVECAPTIONTEXT)},
    {L"clBtnHighlight", Sys(COLOR_BTNHIGHLIGHT)},
    {L"cl3DDkShadow", Sys(COLOR_3DDKSHADOW)},
    {L"cl3DLight", Sys(COLOR_3DLIGHT)},
    {L"clInfoText", Sys(COLOR_INFOTEXT)},
    {L"clInfoBk", Sys(COLOR_INFOBK)},
    {L"clHotLight", Sys(COLOR_HOTLIGHT)},
    {L"clGradientActiveCaption", Sys(COLOR_GRADIENTACTIVECAPTION)},
    {L"clGradientInactiveCaption", Sys(COLOR_GRADIENTINACTIVECAPTION)},
    {L"clMenuHighlight", Sys(COLOR_MENUHILIGHT)},
    {L"clMenuBar", Sys(COLOR_MENUBAR)},
};

// Parses an integer (decimal with a sign, or hex after "$" or "0x"); false on anything else
// and on values outside 32 bits.
bool ParseInteger(std::wstring_view text, long long& value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == L'+' || text.front() == L'-')) {
    negative = text.front() == L'-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == L'$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || text.size() > 10) return false;
  long long v = 0;
  for (wchar_t c : text) {
    int digit;
    if (c >= L'0' && c <= L'9') digit = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f') digit = c - L'a' + 10;
    else if (base == 16 && c >= L'A' && c <= L'F') digit = c - L'A' + 10;
    else return false;
    v = v * base + digit;
  }
  if (v > 0xFFFFFFFFLL) return false;
  value = negative ? -v : v;
  return true;
}

template <std::size_t N>
unsigned SetFromText(std::string_view property, std::wstring_view text, const std::array<NamedValue, N>& table) {
  std::vector<std::wstring_view> names;
  if (!SplitSet(text, names)) throw EPropertyError(property, text);
  unsigned set = 0;
  for (std::wstring_view name : names) {
    bool found = false;
    for (const NamedValue& entry : table)
      if (SameNoCase(name, entry.name)) {
        set |= entry.value;
        found = true;
      }
    if (!found) throw EPropertyError(property, text);
  }
  return set;
}

}  // namespace property_text

using namespace property_text;

EPropertyError::EPropertyError(std::string_view property, std::wstring_view text)
    : std::runtime_error("invalid value \"" + WideToUtf8(text) + "\" of property " + std::string(property)),
      property_(property),
      text_(text) {}

Align AlignFromText(std::string_view property, std::wstring_view text) {
  const std::wstring_view name = Trim(text);
  for (std::size_t i = 0; i < kAlignNames.size(); ++i)
    if (SameNoCase(name, kAlignNames[i])) return static_cast<Align>(i);
  throw EPropertyError(property, text);
}

std::wstring AlignToText(Align align) { return kAlignNames[static_cast<std::size_t>(align)]; }

Anchors AnchorsFromText(std::string_view property, std::wstring_view text) {
  return static_cast<Anchors>(SetFromText(property, text, kAnchorNames));
}

std::wstring AnchorsToText(Anchors anchors) {
  std::wstring text = L"[";
  for (const NamedValue& entry : kAnchorNames)
    if (anchors & entry.value) {
      if (text.size() > 1) text += L',';
      text += entry.name;
    }
  return text + L"]";
}

TColor ColorFromText(std::string_view property, std::wstring_view text) {
  const std::wstring_view name = Trim(text);
  for (const NamedValue& entry : kColorNames)
    if (SameNoCase(name, entry.name)) return static_cast<TColor>(entry.value);
  long long value = 0;
  if (ParseInteger(name, value)) return static_cast<TColor>(static_cast<std::uint32_t>(value));
  throw EPropertyError(property, text);
}

TFontStyles FontStyleFromText(std::string_view property, std::wstring_view text) {
  return SetFromText(property, text, kStyleNames);
}

int IntegerFromText(std::string_view property, std::wstring_view text) {
  long long value = 0;
  if (!ParseInteger(text, value) || value > 0x7FFFFFFF || value < -0x7FFFFFFFLL - 1)
    throw EPropertyError(property, text);
  return static_cast<int>(value);
}

int ChoiceFromText(std::string_view property, std::wstring_view text, std::initializer_list<const wchar_t*> names) {
  const std::wstring_view name = Trim(text);
  int index = 0;
  for (const wchar_t* candidate : names) {
    if (SameNoCase(name, candidate)) return index;
    ++index;
  }
  throw EPropertyError(property, text);
}

unsigned ChoiceSetFromText(std::string_view property, std::wstring_view text,
                           std::initializer_list<const wchar_t*> names) {
  std::vector<std::wstring_view> parts;
  if (!SplitSet(text, parts)) throw EPropertyError(property, text);
  unsigned set = 0;
  for (std::wstring_view part : parts) set |= 1u << ChoiceFromText(property, part, names);
  return set;
}

}  // namespace cadrelle::widgets

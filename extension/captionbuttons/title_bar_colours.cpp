#include "extension/captionbuttons/title_bar_colours.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "support/os/dwm_bindings.h"
#include "support/os/named_colors.h"
#include "support/os/version_flags.h"
#include "support/win/scoped_dc.h"
#include "support/win/unique_handle.h"
#include "support/windows/app_user_model_id.h"
#include "support/windows/color_routines.h"

namespace cadrelle::hook {
namespace {

constexpr wchar_t kDwmKey[] = L"Software\\Microsoft\\Windows\\DWM";
constexpr wchar_t kSystemAppDataKey[] =
    L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel\\SystemAppData\\";
// What the registry read takes of a value: 260 bytes, 130 characters of text.
constexpr DWORD kRegistryDataBytes = 260;

// Per user, then for the machine.
bool ReadValue(const std::wstring& key, const wchar_t* name, DWORD& type, BYTE* data, DWORD& size) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    win::RegKey opened;
    HKEY raw = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS) continue;
    opened.reset(raw);
    DWORD got = size;
    if (::RegQueryValueExW(opened.get(), name, nullptr, &type, data, &got) == ERROR_SUCCESS) {
      size = got;
      return true;
    }
  }
  return false;
}

bool ReadDword(const wchar_t* key, const wchar_t* name, DWORD& value) {
  DWORD type = 0, size = sizeof(value);
  DWORD read = 0;
  if (!ReadValue(key, name, type, reinterpret_cast<BYTE*>(&read), size) || type != REG_DWORD || size != sizeof(read))
    return false;
  value = read;
  return true;
}

bool ParseHex(const wchar_t* text, std::uint32_t& value) {
  if (!*text) return false;
  std::uint64_t v = 0;
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    int digit = -1;
    if (c >= L'0' && c <= L'9') digit = c - L'0';
    else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
    if (digit < 0 || p - text >= 8) return false;
    v = v * 16 + static_cast<unsigned>(digit);
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

// Red and blue of a 0x00BBGGRR value, as the buttons' entries keep them.
DWORD Swap(DWORD c) { return SwapRedBlue(c); }

}  // namespace

std::uint32_t ColorToRgba(std::uint32_t c) noexcept { return (c >> 8) | (c << 24); }

std::uint32_t ColorToBgra(std::uint32_t c) noexcept {
  return ((c & 0xFF) << 24) | ((c & 0xFF00) << 8) | ((c >> 8) & 0xFF00) | (c >> 24);
}

bool IsLightColor(std::uint32_t c, bool newFormula, unsigned build) noexcept {
  if (build > 15030) newFormula = true;
  const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return newFormula ? 2 * r + 5 * g + b > 1024 : 30 * r + 59 * g + 11 * b > 12749;
}

void FillWin10ColorScheme(const ColorSchemeInputs& in, TWin10ColorScheme& scheme) {
  if (!in.win10) return;
  const auto colour = [&](ImmersiveColorIndex i) { return in.immersive[static_cast<std::size_t>(i)]; };
  const bool application = in.mode != csmNormal;
  // Mode 0 always uses the new formula; the frames of packaged applications only on new builds.
  const auto light = [&](DWORD c) { return IsLightColor(c, !application, in.build); };
  const bool dark = !application && in.darkWindow;

  const DWORD t = (dark || (application && colour(kImmersiveApplicationBackground) != 0xFFFFFFFF))
                      ? colour(kImmersiveLightChromeBlackLow)
                      : colour(kImmersiveLightChromeWhite);
  const DWORD f = light(t) ? colour(kImmersiveLightBaseHigh) : colour(kImmersiveDarkBaseHigh);
  const DWORD fi = BlendColors(t, f, 0.4);

  DWORD a = 0;
  if (in.colorPrevalence) {
    a = colour(kImmersiveSystemAccent);
    if (!application && in.accentColorRead) a = in.accentColor;
  } else {
    a = dark ? 0 : t;
  }
  if (application) {
    if (in.appId == L"Microsoft.CommsPhone_8wekyb3d8bbwe!App" ||
        in.appId == L"Microsoft.Messaging_8wekyb3d8bbwe!x27e26f40ye031y48a6yb130yd1f20388991ax") {
      a = 0;
    } else if (in.mode == csmApplicationDefault && !in.appId.empty()) {
      a = in.splashColor;
    }
  }
  const bool aLight = light(a);
  const DWORD fa = aLight ? colour(kImmersiveLightBaseHigh) : colour(kImmersiveDarkBaseHigh);

  scheme.TitleBar[0] = t | 0xFF000000;
  scheme.TitleBar[1] = a | 0xFF000000;
  auto& b = scheme.Buttons;
  b[bgiMain] = {a, fa};
  b[bgiInactive] = {t, fi};
  b[bgiHot] = {aLight ? colour(kImmersiveLightListLow) : colour(kImmersiveDarkListLow), fa};
  b[bgiPressed] = {aLight ? colour(kImmersiveLightListMedium) : colour(kImmersiveDarkListMedium), fa};
  if (application) {
    b[bgiHot].Background = BlendColorsByAlpha(a, b[bgiHot].Background);
    b[bgiPressed].Background = BlendColorsByAlpha(a, b[bgiPressed].Background);
    b[bgiInactiveHot] = b[bgiHot];
  } else if (light(t)) {
    b[bgiInactiveHot] = {colour(kImmersiveLightListLow), colour(kImmersiveLightBaseHigh)};
  } else {
    b[bgiInactiveHot] = {colour(kImmersiveDarkListLow), colour(kImmersiveDarkBaseHigh)};
  }
  for (TWin10ColorSchemeEntry& e : b) {
    e.Background = Swap(e.Background);
    e.Foreground = Swap(e.Foreground) | 0xFF000000;
  }
  b[bgiMain].Background = 0;
  b[bgiInactive].Background = 0;
}

ColorSchemeInputs ReadColorSchemeInputs(ColorSchemeMode mode, HWND window) {
  ColorSchemeInputs in;
  in.mode = mode;
  in.win10 = OSFlags().IsWin10OrGreater;
  in.build = GetWindowsBuildNumber();
  if (!in.win10) return in;
  if (mode == csmNormal) {
    DWORD dark = 0;
    in.darkWindow = SUCCEEDED(DwmGetWindowAttributeDyn(window, DwmDarkModeAttribute(), &dark, sizeof(dark))) && dark != 0;
  }
  for (int i = 0; i < kImmersiveColorCount; ++i) in.immersive[static_cast<std::size_t>(i)] = GetImmersiveColor(i);
  DWORD prevalence = 0;
  in.colorPrevalence = ReadDword(kDwmKey, L"ColorPrevalence", prevalence) && prevalence != 0;
  if (mode == csmNormal) in.accentColorRead = ReadDword(kDwmKey, L"AccentColor", in.accentColor);
  if (mode != csmNormal) {
    in.appId = GetWindowAppUserModelId(window);
    if (mode == csmApplicationDefault && !in.appId.empty()) in.splashColor = GetAppSplashBackgroundColor(in.appId);
  }
  return in;
}

bool ApplyPickedColor(DWORD colour, bool fromScreen, TWin10ColorScheme& scheme, DWORD& lastColour) {
  if (colour == lastColour) return false;
  lastColour = colour;
  scheme.TitleBar[0] = scheme.TitleBar[1] = colour;
  auto& b = scheme.Buttons;
  b[bgiMain].Background = b[bgiInactive].Background = 0;
  const bool light = IsLightColor(colour, true, 0);
  struct Row {
    DWORD mainFore, pressedBack, pressedFore, hotBack, hotFore, inactiveFore;
  };
  static constexpr Row kRows[2][2] = {
      // dark: screen, window
      {{0x00F9F9F9, 0x52FFFFFF, 0x00F9F9F9, 0x38FFFFFF, 0x00F9F9F9, 0x008A8A8A},
       {0x00FFFFFF, 0x30000000, 0x00FFFFFF, 0x30FFFFFF, 0x00FFFFFF, 0x00C0C0C0}},
      // light: screen, window
      {{0x00000000, 0x38000000, 0x00000000, 0x20000000, 0x00000000, 0x00707070},
       {0x00000000, 0xC0000000, 0x00D0D0D0, 0x30000000, 0x00303030, 0x00C0C0C0}}};
  const Row& row = kRows[light ? 1 : 0][fromScreen ? 0 : 1];
  b[bgiMain].Foreground = row.mainFore;
  b[bgiPressed] = {row.pressedBack, row.pressedFore};
  b[bgiHot] = {row.hotBack, row.hotFore};
  b[bgiInactive].Foreground = row.inactiveFore;
  b[bgiInactiveHot] = b[bgiHot];
  return true;
}

DWORD ReadTitleBarPixel(bool fromScreen, HWND window, POINT point) {
  if (fromScreen) {
    HDC screen = ::GetDC(nullptr);
    if (!screen) return CLR_INVALID;
    const COLORREF c = ::GetPixel(screen, point.x, point.y);
    ::ReleaseDC(nullptr, screen);
    return c;
  }
  if (point.x < 0 || point.y < 0) return CLR_INVALID;
  HDC screen = ::GetDC(nullptr);
  if (!screen) return CLR_INVALID;
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, point.x + 1, point.y + 1);
  ::ReleaseDC(nullptr, screen);
  COLORREF c = CLR_INVALID;
  if (memory && bitmap) {
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    c = ::GetPixel(memory, point.x, point.y);
    ::SelectObject(memory, old);
  }
  if (bitmap) ::DeleteObject(bitmap);
  if (memory) ::DeleteDC(memory);
  return c;
}

bool ReadAppTitleBarRegistryColor(const std::wstring& appId, const std::wstring& subKey, const std::wstring& value,
                                  std::uint32_t& colour) {
  const std::size_t bang = appId.find(L'!');
  if (bang == std::wstring::npos) return false;
  const std::wstring key = kSystemAppDataKey + appId.substr(0, bang) + L"\\" + subKey + L"\\" + appId;
  // One character more than the read takes: text that arrives without its terminator still
  // ends inside the buffer.
  wchar_t text[kRegistryDataBytes / sizeof(wchar_t) + 1] = {};
  DWORD type = 0, size = kRegistryDataBytes;
  if (!ReadValue(key, value.c_str(), type, reinterpret_cast<BYTE*>(text), size)) return false;
  if (type == REG_DWORD) {
    if (size != sizeof(DWORD)) return false;
    DWORD v = 0;
    std::memcpy(&v, text, sizeof(v));
    colour = v;
    return true;
  }
  if (type != REG_SZ) return false;
  text[std::min<DWORD>(size, kRegistryDataBytes) / sizeof(wchar_t)] = L'\0';
  if (text[0] == L'#') return ParseHex(text + 1, colour);
  return NamedColorToArgb(text, colour);
}

DWORD GetAppSplashBackgroundColor(const std::wstring& appId) {
  std::uint32_t colour = 0;
  if (ReadAppTitleBarRegistryColor(appId, L"SplashScreen", L"BackgroundColor", colour)) return SwapRedBlue(colour);
  return GetImmersiveColor(kImmersiveSystemAccent);
}

}  // namespace cadrelle::hook

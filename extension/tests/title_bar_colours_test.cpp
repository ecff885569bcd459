// The title-bar colour schemes by tables: the system scheme from its inputs (light, dark,
// accent, packaged applications), the scheme of a sampled pixel, a packaged application's
// colours over its defaults, and the colours the registry keeps for an application.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <string>

#include "extension/captionbuttons/application_frame_colours.h"
#include "extension/captionbuttons/title_bar_colours.h"

namespace cadrelle::hook {
namespace {

// Immersive colours of a light system, red in the low byte.
ColorSchemeInputs Inputs(ColorSchemeMode mode = csmNormal) {
  ColorSchemeInputs in;
  in.mode = mode;
  auto& c = in.immersive;
  c[kImmersiveLightChromeBlackLow] = 0x202020;
  c[kImmersiveLightChromeWhite] = 0xFFFFFF;
  c[kImmersiveLightBaseHigh] = 0x000000;
  c[kImmersiveDarkBaseHigh] = 0xFFFFFF;
  c[kImmersiveSystemAccent] = 0xD77800;  // blue
  c[kImmersiveLightListLow] = 0xE5E5E5;
  c[kImmersiveLightListMedium] = 0xCCCCCC;
  c[kImmersiveDarkListLow] = 0x333333;
  c[kImmersiveDarkListMedium] = 0x444444;
  c[kImmersiveApplicationBackground] = 0xFFFFFFFF;
  return in;
}

TEST(TitleBarColours, RoutinesAndLightness) {
  EXPECT_EQ(ColorToRgba(0x44332211u), 0x11443322u);  // bytes A, R, G, B -> R, G, B, A
  EXPECT_EQ(ColorToBgra(0x44332211u), 0x11223344u);
  // Grey 128: light by the old formula, not by the new one, which builds above 15030 force.
  EXPECT_TRUE(IsLightColor(0x808080, false, 15030));
  EXPECT_FALSE(IsLightColor(0x808080, true, 15030));
  EXPECT_FALSE(IsLightColor(0x808080, false, 15031));
  EXPECT_TRUE(IsLightColor(0xFFFFFF, true, 0));
  EXPECT_FALSE(IsLightColor(0x000000, false, 0));
}

TEST(TitleBarColours, SystemSchemeFromItsInputs) {
  struct Case {
    const char* name;
    ColorSchemeInputs in;
    std::uint32_t titleInactive, titleActive, mainGlyph, hotBack, inactiveHotBack, inactiveGlyph;
  };
  ColorSchemeInputs dark = Inputs();
  dark.darkWindow = true;
  ColorSchemeInputs accent = Inputs();
  accent.colorPrevalence = true;
  ColorSchemeInputs ownAccent = accent;
  ownAccent.accentColorRead = true;
  ownAccent.accentColor = 0xFFEEEEEE;
  ColorSchemeInputs phone = Inputs(csmApplication);
  phone.colorPrevalence = true;
  phone.appId = L"Microsoft.CommsPhone_8wekyb3d8bbwe!App";
  ColorSchemeInputs splash = Inputs(csmApplicationDefault);
  splash.colorPrevalence = true;
  splash.appId = L"Some.App_123!App";
  splash.splashColor = 0x00FF00;
  ColorSchemeInputs darkApp = Inputs(csmApplication);
  darkApp.darkWindow = true;  // read only for windows of their own
  const Case cases[] = {
      {"light window", Inputs(), 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0x00E5E5E5, 0x00E5E5E5, 0xFF999999},
      {"dark window: dark title, light glyphs", dark, 0xFF202020, 0xFF000000, 0xFFFFFFFF, 0x00333333, 0x00333333,
       0xFF797979},
      // The accent is blue: the active glyphs turn light, the inactive look stays light.
      {"colour prevalence: the accent", accent, 0xFFFFFFFF, 0xFFD77800, 0xFFFFFFFF, 0x00333333, 0x00E5E5E5, 0xFF999999},
      {"the DWM's own accent colour", ownAccent, 0xFFFFFFFF, 0xFFEEEEEE, 0xFF000000, 0x00E5E5E5, 0x00E5E5E5, 0xFF999999},
      {"the phone application: no accent", phone, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0x00333333, 0x00333333, 0xFF999999},
      {"a frame without colours: its splash colour", splash, 0xFFFFFFFF, 0xFF00FF00, 0xFF000000, 0x00E5E5E5, 0x00E5E5E5,
       0xFF999999},
      {"packaged application: no dark attribute", darkApp, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0x00E5E5E5, 0x00E5E5E5,
       0xFF999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWin10ColorScheme s;
    FillWin10ColorScheme(c.in, s);
    EXPECT_EQ(s.TitleBar[0], c.titleInactive);
    EXPECT_EQ(s.TitleBar[1], c.titleActive);
    EXPECT_EQ(s.Buttons[bgiMain].Background, 0u);
    EXPECT_EQ(s.Buttons[bgiInactive].Background, 0u);
    EXPECT_EQ(s.Buttons[bgiMain].Foreground, c.mainGlyph);
    EXPECT_EQ(s.Buttons[bgiHot].Foreground, c.mainGlyph);
    EXPECT_EQ(s.Buttons[bgiInactive].Foreground, c.inactiveGlyph);
    if (c.in.mode == csmNormal) {
      EXPECT_EQ(s.Buttons[bgiHot].Background, c.hotBack);
      EXPECT_EQ(s.Buttons[bgiInactiveHot].Background, c.inactiveHotBack);
    } else {
      // Packaged applications: hot and pressed laid over the active colour, inactive hot alike.
      EXPECT_EQ(s.Buttons[bgiInactiveHot].Background, s.Buttons[bgiHot].Background);
    }
  }
  // Before Windows 10 the scheme stays as it was.
  ColorSchemeInputs old = Inputs();
  old.win10 = false;
  TWin10ColorScheme s;
  s.TitleBar[0] = 7;
  FillWin10ColorScheme(old, s);
  EXPECT_EQ(s.TitleBar[0], 7u);
}

TEST(TitleBarColours, SampledPixelScheme) {
  struct Case {
    const char* name;
    DWORD colour;
    bool fromScreen;
    std::uint32_t glyph, hotBack, hotGlyph, pressedBack, pressedGlyph, inactiveGlyph;
  };
  const Case cases[] = {
      {"light, screen", 0xF0F0F0, true, 0x00000000, 0x20000000, 0x00000000, 0x38000000, 0x00000000, 0x00707070},
      {"light, window", 0xF0F0F0, false, 0x00000000, 0x30000000, 0x00303030, 0xC0000000, 0x00D0D0D0, 0x00C0C0C0},
      {"dark, screen", 0x202020, true, 0x00F9F9F9, 0x38FFFFFF, 0x00F9F9F9, 0x52FFFFFF, 0x00F9F9F9, 0x008A8A8A},
      {"dark, window", 0x202020, false, 0x00FFFFFF, 0x30FFFFFF, 0x00FFFFFF, 0x30000000, 0x00FFFFFF, 0x00C0C0C0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWin10ColorScheme s;
    s.Buttons[bgiMain].Background = 5;
    DWORD last = 0x01020304;
    ASSERT_TRUE(ApplyPickedColor(c.colour, c.fromScreen, s, last));
    EXPECT_EQ(last, c.colour);
    EXPECT_EQ(s.TitleBar[0], c.colour);
    EXPECT_EQ(s.TitleBar[1], c.colour);
    EXPECT_EQ(s.Buttons[bgiMain].Background, 0u);
    EXPECT_EQ(s.Buttons[bgiMain].Foreground, c.glyph);
    EXPECT_EQ(s.Buttons[bgiHot].Background, c.hotBack);
    EXPECT_EQ(s.Buttons[bgiHot].Foreground, c.hotGlyph);
    EXPECT_EQ(s.Buttons[bgiPressed].Background, c.pressedBack);
    EXPECT_EQ(s.Buttons[bgiPressed].Foreground, c.pressedGlyph);
    EXPECT_EQ(s.Buttons[bgiInactive].Foreground, c.inactiveGlyph);
    EXPECT_EQ(s.Buttons[bgiInactiveHot].Background, c.hotBack);
    // The same pixel again changes nothing.
    EXPECT_FALSE(ApplyPickedColor(c.colour, c.fromScreen, s, last));
  }
}

// Stored colours by value name, as the registry would give them.
std::map<std::wstring, std::uint32_t> g_stored;
bool Stored(const std::wstring&, const std::wstring& value, std::uint32_t& colour) {
  const auto it = g_stored.find(value);
  if (it == g_stored.end()) return false;
  colour = it->second;
  return true;
}

TEST(TitleBarColours, PackagedApplicationColoursOverTheDefaults) {
  const ColorSchemeInputs in = Inputs(csmApplication);
  // Reported: the active background red (bytes A, R, G, B = FF FF 00 00) and the button
  // background the same red; stored: the inactive background.
  ViewTitleBarColours view;
  view.background = 0x0000FFFFu;
  view.buttonBackground = 0x0000FFFFu;
  view.buttonHoverForeground = 0x332211FFu;
  g_stored = {{L"BackgroundColorInactive", 0xFF445566u}, {L"ButtonPressedForegroundColor", 0x00ABCDEFu}};
  TWin10ColorScheme s;
  ApplyViewTitleBarColours(view, L"App_1!App", false, in, &Stored, s);
  EXPECT_EQ(s.TitleBar[1], 0xFF0000FFu);  // R, G, B, A
  EXPECT_EQ(s.TitleBar[0], 0xFF445566u);  // as stored
  // The button background equals the title colour: no fill. Its glyph follows the red.
  EXPECT_EQ(s.Buttons[bgiMain].Background, 0u);
  EXPECT_EQ(s.Buttons[bgiMain].Foreground, 0x00FFFFFFu);
  EXPECT_EQ(s.Buttons[bgiHot].Foreground, 0xFF112233u);
  EXPECT_EQ(s.Buttons[bgiInactiveHot].Foreground, 0xFF112233u);
  EXPECT_EQ(s.Buttons[bgiPressed].Foreground, 0x00EFCDABu);  // red and blue swapped

  // A dark view without a background of its own: a dark title for light glyphs.
  TWin10ColorScheme d;
  g_stored.clear();
  ViewTitleBarColours plain;
  plain.buttonForeground = 0xFFFFFFFFu;
  ApplyViewTitleBarColours(plain, L"App_1!App", true, in, &Stored, d);
  EXPECT_EQ(d.TitleBar[1], 0xFF202020u);
  plain.background = 0x00000000u;  // transparent: still none with alpha
  ApplyViewTitleBarColours(plain, L"App_1!App", true, in, &Stored, d);
  EXPECT_EQ(d.TitleBar[1], 0xFF202020u);
  plain.background = 0x000080FFu;
  ApplyViewTitleBarColours(plain, L"App_1!App", true, in, &Stored, d);
  EXPECT_EQ(d.TitleBar[1], 0xFF000080u);
}

class AppRegistryColours : public ::testing::Test {
 protected:
  static constexpr wchar_t kFamily[] = L"Cadrelle.Test_0123456789abc";
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, Root().c_str()); }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, Root().c_str()); }
  static std::wstring Root() {
    return std::wstring(L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel\\"
                        L"SystemAppData\\") +
           kFamily;
  }
  static void Put(const std::wstring& appId, const wchar_t* value, DWORD type, const void* data, DWORD size) {
    const std::wstring key = Root() + L"\\PersistedTitleBarData\\" + appId;
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), value, type, data, size), ERROR_SUCCESS);
  }
  static bool Read(const std::wstring& appId, const wchar_t* value, std::uint32_t& colour) {
    return ReadAppTitleBarRegistryColor(appId, L"PersistedTitleBarData", value, colour);
  }
};

TEST_F(AppRegistryColours, HexTextNamesAndNumbersAreReadAndNothingElse) {
  const std::wstring id = std::wstring(kFamily) + L"!App";
  const auto text = [](const wchar_t* s) { return static_cast<DWORD>((std::wcslen(s) + 1) * sizeof(wchar_t)); };
  Put(id, L"Hex", REG_SZ, L"#FF112233", text(L"#FF112233"));
  Put(id, L"Name", REG_SZ, L"Red", text(L"Red"));
  // Written without its terminator.
  Put(id, L"Unterminated", REG_SZ, L"#445566", 7 * sizeof(wchar_t));
  const DWORD number = 0x12345678;
  Put(id, L"Number", REG_DWORD, &number, sizeof(number));
  Put(id, L"Binary", REG_BINARY, &number, sizeof(number));
  Put(id, L"BadHex", REG_SZ, L"#zz", text(L"#zz"));
  Put(id, L"Expand", REG_EXPAND_SZ, L"Red", text(L"Red"));
  // 130 characters without a terminator: exactly what the read takes.
  std::wstring full(130, L'F');
  full[0] = L'#';
  Put(id, L"Full", REG_SZ, full.data(), 260);
  std::wstring longer(200, L'A');
  Put(id, L"Longer", REG_SZ, longer.data(), 400);

  std::uint32_t c = 0;
  EXPECT_TRUE(Read(id, L"Hex", c));
  EXPECT_EQ(c, 0xFF112233u);
  EXPECT_TRUE(Read(id, L"Name", c));
  EXPECT_EQ(c, 0xFFFF0000u);
  EXPECT_TRUE(Read(id, L"Unterminated", c));
  EXPECT_EQ(c, 0x445566u);
  EXPECT_TRUE(Read(id, L"Number", c));
  EXPECT_EQ(c, 0x12345678u);
  c = 7;
  for (const wchar_t* refused : {L"Binary", L"BadHex", L"Expand", L"Full", L"Longer", L"Missing"}) {
    SCOPED_TRACE(std::string(refused, refused + std::wcslen(refused)));
    EXPECT_FALSE(Read(id, refused, c));
    EXPECT_EQ(c, 7u);
  }
  // An id without "!" reads nothing, even where a key of that name exists.
  Put(kFamily, L"Hex", REG_SZ, L"#FF112233", text(L"#FF112233"));
  EXPECT_FALSE(Read(kFamily, L"Hex", c));
  // The splash colour: red and blue swapped.
  const std::wstring splashKey = Root() + L"\\SplashScreen\\" + id;
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, splashKey.c_str(), L"BackgroundColor", REG_SZ, L"#00112233",
                              text(L"#00112233")),
            ERROR_SUCCESS);
  EXPECT_EQ(GetAppSplashBackgroundColor(id), 0x00332211u);
}

}  // namespace
}  // namespace cadrelle::hook

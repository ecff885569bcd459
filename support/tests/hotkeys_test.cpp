#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>

#include "support/keys/hotkey_markers.h"
#include "support/keys/hotkeys.h"
#include "support/keys/key_names.h"
#include "support/keys/shortcut_text.h"

namespace cadrelle {
namespace {

TEST(HotKeys, TextToHotKey) {
  struct Case {
    const char* text;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"ctrl+ALT+65", kHotKeyCtrl | kHotKeyAlt | 65},
      {"Ctrl+Alt+65", kHotKeyCtrl | kHotKeyAlt | 65},
      {"Alt+Ctrl+65", kHotKeyCtrl | kHotKeyAlt | 65},
      {"Win+Shift+112", kHotKeyWin | kHotKeyShift | 112},
      {"65Ctrl+", kHotKeyCtrl | 65},  // a name is taken out wherever it stands
      {"19", 19},
      {"70000", 70000 & 0xFFFF},      // low 16 bits of the number
      {"Ctrl+A", kHotKeyInvalid},     // the key part is no number: no modifiers either
      {"Ctrl+", kHotKeyInvalid},
      {"", kHotKeyInvalid},
      {"Ctrl+Ctrl+65", kHotKeyInvalid},  // only the first occurrence goes
      {"Off+65", kHotKeyInvalid},
      {"Ctrl+99999999999", kHotKeyInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToHotKey(std::string_view(c.text)), c.value) << c.text;
  EXPECT_EQ(TextToHotKey(std::wstring_view(L"shift+win+9")), kHotKeyWin | kHotKeyShift | 9);
  EXPECT_EQ(TextToHotKey(std::wstring_view(L"Ctrl+\x0661")), kHotKeyInvalid);
}

// Values the hot-key box once stored with its modifiers in the key are repaired; every other
// text stays as it is.
TEST(HotKeys, RepairedHotKeyText) {
  struct Case {
    const char* stored;
    const char* repaired;  // null: kept as it is
  };
  const Case cases[] = {
      {"Ctrl+16504", "Ctrl+120"},                  // Ctrl+F9: 0x4078
      {"16504", "Ctrl+120"},                       // the box's Ctrl alone
      {"Win+16504", "Win+Ctrl+120"},               // joined to the text's own
      {"Win+Ctrl+16504", "Win+Ctrl+120"},          // already there
      {"Ctrl+24696", "Ctrl+Shift+120"},            // Shift and Ctrl: 0x6078
      {"Alt+41072", "Shift+Alt+112"},              // Alt and Shift above F1: 0xA070
      {"Win+57409", "Win+Ctrl+Shift+Alt+65"},      // all three: 0xE041
      {"ctrl+16504", "Ctrl+120"},                  // the code form in another case
      {"Ctrl+120", nullptr},                       // a key
      {"Win+190", nullptr},
      {"0", nullptr},
      {"", nullptr},
      {"Ctrl+", nullptr},
      {"Ctrl+A", nullptr},
      {"Ctrl+4216", nullptr},                      // 0x1078: not a modifier of the box
      {"Ctrl+16384", nullptr},                     // 0x4000: no key below the modifiers
      {"Ctrl+82040", nullptr},                     // 0x14078: more than a value holds
      {"Ctrl+016504", nullptr},                    // not as the code form writes it
      {"Alt+Ctrl+16504", nullptr},                 // nor this
      {"Ctrl+-16504", nullptr},
      {" Ctrl+16504", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> repaired = RepairedHotKeyText(c.stored);
    if (c.repaired) {
      EXPECT_EQ(repaired.value_or("(kept)"), c.repaired) << c.stored;
    } else {
      EXPECT_FALSE(repaired) << c.stored << " became " << *repaired;
    }
  }
}

TEST(HotKeys, TextForms) {
  EXPECT_EQ(HotKeyToCodeText(TextToHotKey(std::string_view("Alt+Ctrl+65"))), "Ctrl+Alt+65");
  EXPECT_EQ(HotKeyToCodeText(kHotKeyWin | kHotKeyCtrl | kHotKeyShift | kHotKeyAlt | 0xFFFF),
            "Win+Ctrl+Shift+Alt+65535");
  EXPECT_EQ(HotKeyToCodeText(kHotKeyOff | 7), "7");
  EXPECT_EQ(HotKeyToText(kHotKeyCtrl | kHotKeyAlt | 'A'), L"Ctrl+Alt+A");
  EXPECT_EQ(HotKeyToText(kHotKeyShift | VK_PAUSE), L"Shift+Pause");
  EXPECT_EQ(HotKeyToText(kHotKeyWin | VK_F12), L"Win+F12");
  // What the options' hot keys showed as numbers ("Win+190", "Win+67", "Ctrl+Alt+109").
  EXPECT_EQ(HotKeyToText(kHotKeyWin | VK_OEM_PERIOD), L"Win+.");
  EXPECT_EQ(HotKeyToText(kHotKeyWin | 'C'), L"Win+C");
  EXPECT_EQ(HotKeyToText(kHotKeyCtrl | kHotKeyAlt | VK_SUBTRACT), L"Ctrl+Alt+Num -");
  // Keys by Windows' names, the numeric pad's apart from the digits and the navigation keys.
  struct Case {
    unsigned key;
    const wchar_t* name;
  };
  const Case cases[] = {{VK_PAUSE, L"Pause"},       {VK_BACK, L"Backspace"},     {VK_RETURN, L"Enter"},
                        {VK_ESCAPE, L"Esc"},        {VK_SPACE, L"Space"},        {VK_NEXT, L"Page Down"},
                        {VK_PRIOR, L"Page Up"},     {VK_DOWN, L"Down"},          {VK_DELETE, L"Delete"},
                        {VK_INSERT, L"Insert"},     {'7', L"7"},                 {'Q', L"Q"},
                        {VK_NUMPAD3, L"Num 3"},     {VK_DECIMAL, L"Num Del"},    {VK_DIVIDE, L"Num /"},
                        {VK_MULTIPLY, L"Num *"},    {VK_ADD, L"Num +"},          {VK_F1, L"F1"},
                        {VK_F24, L"F24"},           {VK_RCONTROL, L"Right Ctrl"}, {VK_LWIN, L"Left Windows"},
                        {VK_CLEAR, L"Clear"},       {VK_NUMLOCK, L"Num Lock"},   {VK_SNAPSHOT, L"Prnt Scrn"},
                        {VK_VOLUME_UP, L"Volume Up"}, {VK_MEDIA_PLAY_PAUSE, L"Play/Pause Media"},
                        {VK_OEM_COMMA, L","},       {0x1000 | 'B', L"B"},        {0, L""},
                        {VK_LBUTTON, L""}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyName(c.key), c.name) << c.key;
}

// Every name reads back as a key of that name; the menus' short names of older texts still read.
TEST(KeyNames, NamesReadBack) {
  int named = 0;
  for (unsigned key = 1; key <= 0xFF; ++key) {
    const std::wstring name = KeyName(key);
    if (name.empty()) continue;
    ++named;
    const unsigned read = KeyOfName(name);
    EXPECT_EQ(KeyName(read), name) << key << " " << std::string(name.begin(), name.end());
  }
  EXPECT_GT(named, 100);
  EXPECT_EQ(KeyOfName(L"num -"), static_cast<unsigned>(VK_SUBTRACT));
  EXPECT_EQ(KeyOfName(L"Num 3"), static_cast<unsigned>(VK_NUMPAD3));
  EXPECT_EQ(KeyOfName(L"3"), static_cast<unsigned>('3'));
  struct Case {
    const wchar_t* name;
    unsigned key;
  };
  const Case cases[] = {{L"BkSp", VK_BACK},      {L"PgUp", VK_PRIOR},  {L"pgdn", VK_NEXT}, {L"Del", VK_DELETE},
                        {L"Ins", VK_INSERT},     {L"VolUp", VK_VOLUME_UP}, {L"Pause", VK_PAUSE},
                        {L"", 0},                {L"NoSuchKey", 0},    {L"Ctrl+A", 0},     {L"Num", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(KeyOfName(c.name), c.key) << std::string(c.name, c.name + std::wcslen(c.name));
}

// A program's language names the keys it gives texts for; an empty text or a code past the
// keys names nothing, and new texts replace the earlier ones whole.
TEST(KeyNames, TheLanguagesTextsComeFirst) {
  SetKeyNameTexts({{VK_SUBTRACT, L"Moins"}, {VK_PRIOR, L""}, {0x16D, L"Numpad minus"}, {'A', L"Ah"}});
  EXPECT_EQ(HotKeyToText(kHotKeyCtrl | VK_SUBTRACT), L"Ctrl+Moins");
  EXPECT_EQ(KeyName(VK_PRIOR), L"Page Up");
  EXPECT_EQ(KeyName('A'), L"Ah");
  EXPECT_EQ(KeyOfName(L"moins"), static_cast<unsigned>(VK_SUBTRACT));
  EXPECT_EQ(KeyOfName(L"Num -"), 0u) << "the language's name replaces Windows' one";
  SetKeyNameTexts({{'A', L"Ah"}});
  EXPECT_EQ(KeyName(VK_SUBTRACT), L"Num -");
  SetKeyNameTexts({});
  EXPECT_EQ(KeyName('A'), L"A");
}

TEST(ShortCuts, TextAndBack) {
  EXPECT_EQ(ShortCutToText(0x4053), L"Ctrl+S");
  EXPECT_EQ(ShortCutToText(0x0070), L"F1");
  EXPECT_EQ(ShortCutToText(0x2070), L"Shift+F1");
  EXPECT_EQ(ShortCutToText(0x6074), L"Ctrl+Shift+F5");
  EXPECT_EQ(ShortCutToText(0xF041), L"Win+Ctrl+Shift+Alt+A");
  // A key without a scan code has no text, and then no prefixes either.
  EXPECT_EQ(ShortCutToText(0x4000 | VK_LBUTTON), L"");
  // Keys by Windows' names, as hot keys show them; the menus' short names of older texts read back.
  EXPECT_EQ(ShortCutToText(0x106E), L"Win+Num Del");
  EXPECT_EQ(ShortCutToText(0x4000 | VK_BACK), L"Ctrl+Backspace");
  EXPECT_EQ(ShortCutToText(0x8000 | VK_SUBTRACT), L"Alt+Num -");
  EXPECT_EQ(TextToShortCut(L"Ctrl+Del"), 0x4000 | VK_DELETE);
  EXPECT_EQ(TextToShortCut(L"Ctrl+Delete"), 0x4000 | VK_DELETE);
  EXPECT_EQ(TextToShortCut(L"Alt+Num -"), 0x8000 | VK_SUBTRACT);

  EXPECT_EQ(TextToShortCut(L"ctrl+shift+f5"), 0x6074);
  EXPECT_EQ(TextToShortCut(L"^A"), 0x4041);
  EXPECT_EQ(TextToShortCut(L"Win+Ctrl+X"), 0x5058);
  EXPECT_EQ(TextToShortCut(L"Alt+pgup"), 0x8021);
  EXPECT_EQ(TextToShortCut(L"Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut(L"Ctrl+NoSuchKey"), 0);
  for (std::uint16_t code : {0x0008, 0x2041, 0x4070, 0x807A, 0x1030})
    EXPECT_EQ(TextToShortCut(ShortCutToText(code)), code) << code;
}

// The thread's keyboard state decides; set it directly.
class HeldKeys {
 public:
  explicit HeldKeys(std::initializer_list<int> keys) {
    ::GetKeyboardState(saved_);
    BYTE state[256] = {};
    for (int k : keys) state[k] = 0x80;
    ::SetKeyboardState(state);
  }
  ~HeldKeys() { ::SetKeyboardState(saved_); }

 private:
  BYTE saved_[256] = {};
};

TEST(HotKeys, ModifierKeysMatch) {
  const std::uint32_t ctrlShift = kHotKeyCtrl | kHotKeyShift | 'K';
  {
    HeldKeys held{VK_LCONTROL};
    EXPECT_FALSE(ModifierKeysMatch(ctrlShift, false));
  }
  {
    HeldKeys held{VK_RCONTROL, VK_LSHIFT};
    EXPECT_TRUE(ModifierKeysMatch(ctrlShift, false));
  }
  {
    HeldKeys held{VK_RCONTROL, VK_LSHIFT, VK_LMENU};
    EXPECT_FALSE(ModifierKeysMatch(ctrlShift, false));
  }
  {
    HeldKeys held{VK_RWIN};
    EXPECT_TRUE(ModifierKeysMatch(kHotKeyWin | 'K', false));
  }
  {
    HeldKeys held{};
    EXPECT_FALSE(ModifierKeysMatch('K', false));
    EXPECT_TRUE(ModifierKeysMatch('K', true));
    EXPECT_TRUE(ModifierKeysMatch(kHotKeyOff | 'K', false));  // bit 20 counts as "some bit"
  }
  {
    HeldKeys held{VK_LCONTROL};
    EXPECT_FALSE(ModifierKeysMatch('K', true));
  }
}


TEST(HotkeyMarkers, CharAndStrip) {
  const HotkeyLocale western{false, 1252};
  struct Case {
    const wchar_t* caption;
    const wchar_t* hotkey;
    const wchar_t* stripped;
  };
  const Case cases[] = {
      {L"&File", L"F", L"File"},
      {L"Op&en", L"e", L"Open"},
      {L"&Save &As", L"A", L"Save As"},  // the last marker wins
      {L"Fish && Chips", L"", L"Fish & Chips"},
      {L"Tools&&", L"", L"Tools&"},        // a literal at the end
      {L"Tools&", L"", L"Tools"},          // a marker as the last character marks nothing
      {L"&&&Go", L"G", L"&Go"},            // doubled, then a marker
      {L"&&Go", L"", L"&Go"},
      {L"&A&&", L"A", L"A&"},
      {L"", L"", L""},
      {L"&\xD83D\xDE00 smile", L"\xD83D\xDE00", L"\xD83D\xDE00 smile"},  // a pair is one character
      {L"Open (&O)", L"O", L"Open (O)"},   // only a Far-East locale drops the suffix
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetHotkeyChar(c.caption), c.hotkey) << c.caption;
    EXPECT_EQ(StripHotkeyPrefix(c.caption, western), c.stripped) << c.caption;
  }
}

TEST(HotkeyMarkers, IsHotkeyChar) {
  struct Case {
    wchar_t ch;
    const wchar_t* caption;
    bool is;
  };
  const Case cases[] = {{L'f', L"&File", true},   {L'F', L"&file", true},   {L'e', L"&File", false},
                        {L'1', L"Item &1", true}, {L'&', L"A&&B", false},   {L'x', L"&&x", false},
                        {L'\xE4', L"&\xC4", false},  // only A to Z ignore case
                        {L'\xC4', L"&\xC4", true},  {L'\xD83D', L"&\xD83D\xDE00", false}};
  for (const Case& c : cases) EXPECT_EQ(IsHotkeyChar(c.ch, c.caption), c.is) << int(c.ch) << " " << c.caption;
}

TEST(HotkeyMarkers, FarEastLocale) {
  const HotkeyLocale japanese{true, 932};
  const HotkeyLocale western{false, 1252};
  const std::wstring open = L"\x958B\x304F";  // a caption of two Japanese characters
  EXPECT_EQ(StripHotkeyPrefix(open + L"(&O)", japanese), open);
  EXPECT_EQ(StripHotkeyPrefix(open + L"(&O)...", japanese), open + L"...");
  EXPECT_EQ(StripHotkeyPrefix(open + L"(&O)", western), open + L"(O)");
  EXPECT_EQ(StripHotkeyPrefix(L"(&O", japanese), L"(O");       // no closing parenthesis
  EXPECT_EQ(StripHotkeyPrefix(L"&O)", japanese), L"O)");       // nothing before the marker
  EXPECT_EQ(StripHotkeyPrefix(L"x(&&)", japanese), L"x");      // the suffix form goes whole
  EXPECT_EQ(GetHotkeyChar(open + L"(&O)"), L"O");
  // A marker right after a Japanese character is still a marker.
  const std::wstring file = L"\x30D5\x30A1\x30A4\x30EB";
  EXPECT_EQ(GetHotkeyChar(file + L"&F"), L"F");
  EXPECT_EQ(StripHotkeyPrefix(file + L"&F", japanese), file + L"F");

  EXPECT_TRUE(HasDoubleByteChar(open, japanese));
  EXPECT_FALSE(HasDoubleByteChar(L"Open...", japanese));
  EXPECT_FALSE(HasDoubleByteChar(L"\xFF71", japanese));  // half-width katakana: one byte
  EXPECT_FALSE(HasDoubleByteChar(open, western));       // not in that code page at all
}

}  // namespace
}  // namespace cadrelle

#include "support/keys/key_names.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "support/win/critical_section.h"

namespace cadrelle {
namespace {

struct NamedKey {
  unsigned key;
  const wchar_t* name;
};

// Windows' own names (a US layout's); every key here types no character.
constexpr NamedKey kNamedKeys[] = {
    {VK_CANCEL, L"Break"},
    {VK_BACK, L"Backspace"},
    {VK_TAB, L"Tab"},
    {VK_CLEAR, L"Clear"},  // the layout says "Num 5", which is VK_NUMPAD5's name
    {VK_RETURN, L"Enter"},
    {VK_SHIFT, L"Shift"},
    {VK_CONTROL, L"Ctrl"},
    {VK_MENU, L"Alt"},
    {VK_PAUSE, L"Pause"},
    {VK_CAPITAL, L"Caps Lock"},
    {VK_ESCAPE, L"Esc"},
    {VK_SPACE, L"Space"},
    {VK_PRIOR, L"Page Up"},
    {VK_NEXT, L"Page Down"},
    {VK_END, L"End"},
    {VK_HOME, L"Home"},
    {VK_LEFT, L"Left"},
    {VK_UP, L"Up"},
    {VK_RIGHT, L"Right"},
    {VK_DOWN, L"Down"},
    {VK_SNAPSHOT, L"Prnt Scrn"},
    {VK_INSERT, L"Insert"},
    {VK_DELETE, L"Delete"},
    {VK_HELP, L"Help"},
    {VK_LWIN, L"Left Windows"},
    {VK_RWIN, L"Right Windows"},
    {VK_APPS, L"Application"},
    {VK_SLEEP, L"Sleep"},
    {VK_NUMPAD0, L"Num 0"},
    {VK_NUMPAD1, L"Num 1"},
    {VK_NUMPAD2, L"Num 2"},
    {VK_NUMPAD3, L"Num 3"},
    {VK_NUMPAD4, L"Num 4"},
    {VK_NUMPAD5, L"Num 5"},
    {VK_NUMPAD6, L"Num 6"},
    {VK_NUMPAD7, L"Num 7"},
    {VK_NUMPAD8, L"Num 8"},
    {VK_NUMPAD9, L"Num 9"},
    {VK_MULTIPLY, L"Num *"},
    {VK_ADD, L"Num +"},
    {VK_SUBTRACT, L"Num -"},
    {VK_DECIMAL, L"Num Del"},
    {VK_DIVIDE, L"Num /"},
    {VK_F1, L"F1"},
    {VK_F2, L"F2"},
    {VK_F3, L"F3"},
    {VK_F4, L"F4"},
    {VK_F5, L"F5"},
    {VK_F6, L"F6"},
    {VK_F7, L"F7"},
    {VK_F8, L"F8"},
    {VK_F9, L"F9"},
    {VK_F10, L"F10"},
    {VK_F11, L"F11"},
    {VK_F12, L"F12"},
    {VK_F13, L"F13"},
    {VK_F14, L"F14"},
    {VK_F15, L"F15"},
    {VK_F16, L"F16"},
    {VK_F17, L"F17"},
    {VK_F18, L"F18"},
    {VK_F19, L"F19"},
    {VK_F20, L"F20"},
    {VK_F21, L"F21"},
    {VK_F22, L"F22"},
    {VK_F23, L"F23"},
    {VK_F24, L"F24"},
    {VK_NUMLOCK, L"Num Lock"},
    {VK_SCROLL, L"Scroll Lock"},
    {VK_LSHIFT, L"Shift"},
    {VK_RSHIFT, L"Right Shift"},
    {VK_LCONTROL, L"Ctrl"},
    {VK_RCONTROL, L"Right Ctrl"},
    {VK_LMENU, L"Alt"},
    {VK_RMENU, L"Right Alt"},
    // A US layout has no names for these; a hot key may still use them.
    {VK_BROWSER_BACK, L"Browser Back"},
    {VK_BROWSER_FORWARD, L"Browser Forward"},
    {VK_BROWSER_REFRESH, L"Browser Refresh"},
    {VK_BROWSER_STOP, L"Browser Stop"},
    {VK_BROWSER_SEARCH, L"Browser Search"},
    {VK_BROWSER_FAVORITES, L"Browser Favorites"},
    {VK_BROWSER_HOME, L"Browser Home"},
    {VK_VOLUME_MUTE, L"Volume Mute"},
    {VK_VOLUME_DOWN, L"Volume Down"},
    {VK_VOLUME_UP, L"Volume Up"},
    {VK_MEDIA_NEXT_TRACK, L"Next Track"},
    {VK_MEDIA_PREV_TRACK, L"Previous Track"},
    {VK_MEDIA_STOP, L"Stop Media"},
    {VK_MEDIA_PLAY_PAUSE, L"Play/Pause Media"},
    {VK_LAUNCH_MAIL, L"Start Mail"},
    {VK_LAUNCH_MEDIA_SELECT, L"Select Media"},
    {VK_LAUNCH_APP1, L"Start Application 1"},
    {VK_LAUNCH_APP2, L"Start Application 2"},
};

const wchar_t* TableName(unsigned key) noexcept {
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key) return named.name;
  return nullptr;
}

// The language's texts, set on a program's main thread and read wherever a name is shown.
class KeyNameTexts {
 public:
  void Set(std::vector<std::pair<unsigned, std::wstring>> texts) {
    std::array<std::wstring, 256> fresh;
    for (auto& [key, text] : texts)
      if (key < fresh.size()) fresh[key] = std::move(text);
    win::CriticalSectionLock lock(section_);
    texts_ = std::move(fresh);
  }
  std::wstring Get(unsigned key) {
    win::CriticalSectionLock lock(section_);
    return texts_[key & 0xFF];
  }

 private:
  win::CriticalSection section_;
  std::array<std::wstring, 256> texts_;
};

KeyNameTexts& LanguageTexts() {
  static KeyNameTexts texts;
  return texts;
}

std::wstring LayoutName(unsigned key, bool extended) {
  const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  if (scan == 0) return {};
  LONG param = static_cast<LONG>(scan << 16);
  if (extended) param |= 1L << 24;
  wchar_t name[256] = {};
  const int n = ::GetKeyNameTextW(param, name, 256);
  return n > 0 ? std::wstring(name, static_cast<std::size_t>(n)) : std::wstring();
}

bool SameTextNoCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size() || a.size() > 0x7FFFFFFF) return false;
  return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

bool IsExtendedKey(unsigned key) noexcept {
  switch (key & 0xFF) {
    case VK_CANCEL: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP:
    case VK_RIGHT: case VK_DOWN: case VK_SNAPSHOT: case VK_INSERT: case VK_DELETE: case VK_LWIN: case VK_RWIN:
    case VK_APPS: case VK_DIVIDE: case VK_NUMLOCK: case VK_RCONTROL: case VK_RMENU:
      return true;
    default:
      return (key & 0xFF) >= VK_BROWSER_BACK && (key & 0xFF) <= VK_LAUNCH_APP2;
  }
}

std::wstring KeyName(unsigned key) {
  key &= 0xFF;
  if (key == 0) return {};
  std::wstring text = LanguageTexts().Get(key);
  if (!text.empty()) return text;
  if (const wchar_t* name = TableName(key)) return name;
  return LayoutName(key, IsExtendedKey(key));
}

unsigned KeyOfName(std::wstring_view name) {
  if (name.empty()) return 0;
  for (unsigned key = 1; key <= 0xFF; ++key)
    if (SameTextNoCase(KeyName(key), name)) return key;
  // The short names the menus gave before, which documents and users' files still hold.
  static constexpr NamedKey kShortNames[] = {{VK_BACK, L"BkSp"},          {VK_PRIOR, L"PgUp"},
                                             {VK_NEXT, L"PgDn"},          {VK_INSERT, L"Ins"},
                                             {VK_DELETE, L"Del"},         {VK_VOLUME_MUTE, L"VolMute"},
                                             {VK_VOLUME_DOWN, L"VolDown"}, {VK_VOLUME_UP, L"VolUp"}};
  for (const NamedKey& named : kShortNames)
    if (SameTextNoCase(named.name, name)) return named.key;
  return 0;
}

void SetKeyNameTexts(std::vector<std::pair<unsigned, std::wstring>> texts) { LanguageTexts().Set(std::move(texts)); }

}  // namespace cadrelle

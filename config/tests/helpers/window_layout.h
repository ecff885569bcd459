#pragma once
// How a window of the configuration program lies on the screen, for tests in any process: its
// shown child windows of a class with their texts and places, whether places overlap or lie
// inside others, and the OK, Cancel and Apply row at the bottom right with its captions drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/tests/helpers/screen_pixels.h"
#include "support/text/encoding.h"

namespace cadrelle::testing::layout {

// The windows as they show: each window's child windows of a class, with their texts and
// places on the screen.
struct Shown {
  HWND window;
  std::wstring text;
  RECT place;
};

struct ChildSearch {
  const wchar_t* className;
  std::vector<Shown> found;
};

inline BOOL CALLBACK CollectChild(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  wchar_t name[64] = {};
  ::GetClassNameW(child, name, 64);
  if (::lstrcmpiW(name, search->className) != 0 || !::IsWindowVisible(child)) return TRUE;
  wchar_t text[256] = {};
  ::GetWindowTextW(child, text, 256);
  RECT place{};
  ::GetWindowRect(child, &place);
  search->found.push_back({child, text, place});
  return TRUE;
}

inline std::vector<Shown> ChildrenOf(HWND form, const wchar_t* className) {
  ChildSearch search{className, {}};
  ::EnumChildWindows(form, &CollectChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline const Shown* WithText(const std::vector<Shown>& shown, const std::wstring& text) {
  for (const Shown& s : shown)
    if (s.text == text) return &s;
  return nullptr;
}
// The answer points into the list: a list that goes at once would leave it dangling.
inline const Shown* WithText(std::vector<Shown>&& shown, const std::wstring& text) = delete;

inline bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

inline bool Overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return ::IntersectRect(&both, &a, &b) != FALSE;
}

// Pixels of another colour than the button face inside a button's frame: its caption is
// drawn (in the text colour, or greyed while the button is disabled).
inline int CaptionPixels(RECT area) {
  ::InflateRect(&area, -4, -4);
  const DWORD face = ::GetSysColor(COLOR_BTNFACE);
  const DWORD faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  int drawn = 0;
  for (DWORD p : CaptureScreen(area))
    if (p != faceRgb) ++drawn;
  return drawn;
}

// The buttons (OK, Cancel and Apply unless given; a chooser has OK and Cancel) in one row, in
// that order, at the bottom right of the window's client area, apart and inside it, each with
// its caption drawn.
inline void ExpectButtonRow(HWND form, std::initializer_list<const wchar_t*> texts = {L"OK", L"Cancel", L"Apply"}) {
  RECT client{};
  ::GetClientRect(form, &client);
  ::MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const std::vector<Shown> buttons = ChildrenOf(form, L"Button");
  std::string shown;
  for (const Shown& b : buttons) shown += " \"" + WideToAnsi(b.text) + "\"";
  std::vector<const Shown*> row;
  for (const wchar_t* text : texts) {
    row.push_back(WithText(buttons, text));
    ASSERT_TRUE(row.back()) << WideToAnsi(text) << " missing; buttons:" << shown;
  }
  for (std::size_t i = 1; i < row.size(); ++i) {
    EXPECT_EQ(row[i - 1]->place.top, row[i]->place.top) << WideToAnsi(row[i]->text);
    EXPECT_LT(row[i - 1]->place.right, row[i]->place.left) << WideToAnsi(row[i]->text);
  }
  for (const Shown* button : row) {
    EXPECT_TRUE(Inside(button->place, client)) << WideToAnsi(button->text);
    EXPECT_GT(CaptionPixels(button->place), 20) << WideToAnsi(button->text) << " shows no caption";
  }
  // At the bottom right: nearer the right and bottom edges than the last button's own size.
  const RECT& last = row.back()->place;
  EXPECT_LT(client.right - last.right, last.right - last.left);
  EXPECT_LT(client.bottom - last.bottom, last.bottom - last.top);
}

}  // namespace cadrelle::testing::layout

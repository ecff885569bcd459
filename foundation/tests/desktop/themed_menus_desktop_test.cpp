// The themed popup menus: sizes by the DPI of the popup point's monitor, the contrast rule and
// a themed popup on screen, in the tests' virtual desktop (the whole program runs there).
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/integration/themed_menus.h"
#include "support/graphics/image_list.h"
#include "support/menus/popup_menu.h"
#include "support/tests/graphics_test_support.h"
#include "support/tests/menu_test_support.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {
namespace {

using namespace test;

// Two monitors of the virtual desktop in the eyes of the menus: 96 DPI left of x = 400, 144
// DPI right of it, on a 96-DPI screen.
UINT SplitMonitorDpi(POINT point) { return point.x < 400 ? 96 : 144; }
UINT ScreenDpi96() { return 96; }

class ThemedMenus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseThemedMenus(); }
  static TThemedPopupList& List() { return *static_cast<TThemedPopupList*>(PopupList()); }
};

// The rectangles of the popup's entries, read while it is open, relative to its window; and a
// picture of the window.
struct OpenMenu {
  std::vector<RECT> rects;
  std::unique_ptr<TBitmap> shot;
};

OpenMenu ShowAndRead(PopupOwner& owner, TPopupMenu& popup, int x, int y, std::vector<WORD> keys = {}) {
  OpenMenu open;
  std::size_t step = 0;
  owner.Show(
      popup,
      [&](HWND menuWindow, int) {
        if (step < keys.size()) {
          SendKeys({keys[step++]});
          return;
        }
        if (!open.shot) {
          RECT window{};
          ::GetWindowRect(menuWindow, &window);
          open.shot = FilledBitmap(window.right - window.left, window.bottom - window.top, kBlack);
          win::WindowDc dc(menuWindow, true);
          ::BitBlt(open.shot->Canvas().Handle(), 0, 0, open.shot->Width(), open.shot->Height(), dc.get(), 0, 0,
                   SRCCOPY);
          for (int i = 0; i < ::GetMenuItemCount(popup.Handle()); ++i) {
            RECT r{};
            ::GetMenuItemRect(nullptr, popup.Handle(), static_cast<UINT>(i), &r);
            ::OffsetRect(&r, -window.left, -window.top);
            open.rects.push_back(r);
          }
        }
        SendKeys({VK_ESCAPE});
      },
      x, y);
  return open;
}

TEST_F(ThemedMenus, ASeparatorMeasuresByTheDpiOfThePopupPointsMonitor) {
  ScopedMenuDpiSource dpi(&SplitMonitorDpi, &ScreenDpi96);
  PopupOwner owner;
  ASSERT_TRUE(owner.Foreground());
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  auto images = TCustomImageList::CreateSize(16, 16);
  popup->SetImages(images.get());  // owner-drawn
  NewItem(*popup->Items(), L"Above");
  NewItem(*popup->Items(), L"-");
  NewItem(*popup->Items(), L"Below");

  struct Case {
    POINT at;
    int separator;
  };
  // 5 + 2 + 4 at 96 DPI; at 144 DPI each term scaled and rounded: 8 (7.5 to even) + 3 + 6.
  for (const Case c : {Case{{100, 100}, 11}, Case{{500, 100}, 17}}) {
    SCOPED_TRACE(c.at.x);
    const OpenMenu open = ShowAndRead(owner, *popup, c.at.x, c.at.y);
    EXPECT_FALSE(owner.guardFired);
    ASSERT_EQ(open.rects.size(), 3u);
    EXPECT_EQ(open.rects[1].bottom - open.rects[1].top, c.separator);
  }
}

TEST_F(ThemedMenus, TheMenuFontFollowsTheFontScale) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
  ScopedMenuDpiSource dpi(&SplitMonitorDpi, &ScreenDpi96);
  const MenuDpiScale scale = MenuDpiScaleAt(POINT{500, 10});
  EXPECT_EQ(scale.fontScale, 1.5);
  EXPECT_EQ(scale.scale, 1.5);
  auto bitmap = FilledBitmap(10, 10, kWhite);
  for (double fontScale : {1.5, 1.0, 1.5}) {
    SelectScaledMenuFont(bitmap->Canvas(), fontScale);
    EXPECT_EQ(bitmap->Canvas().Font().Height(), std::lrint(metrics.lfMenuFont.lfHeight * fontScale));
    EXPECT_EQ(bitmap->Canvas().Font().Name(), std::wstring(metrics.lfMenuFont.lfFaceName));
  }
  int width = 0, height = 0;
  ScaleMenuItemSize(width, height, 1.5);
  EXPECT_EQ(height, std::lrint(metrics.iMenuHeight * 1.5));
}

TEST_F(ThemedMenus, LightTextOnALightBackgroundIsDrawnInTheInvertedBackground) {
  EXPECT_EQ(ColorDistance(RGB(0, 0, 0), RGB(3, 4, 0)), 5);
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem* item = NewItem(*popup->Items(), L"MMMMMMMMMM");
  ThemedMenuColors colours = SystemThemedMenuColors(false);
  colours.background = RGB(255, 255, 255);
  colours.gutter = RGB(255, 255, 255);
  colours.selection = RGB(0, 0, 128);
  colours.selectedText = RGB(255, 255, 255);
  struct Case {
    COLORREF text;
    COLORREF drawn;
  };
  // Distance 26 is below a tenth of 416 (the light grey from black); 361 is not. Text is
  // smoothed: its pixels are counted by their distance from the white ground and their hue.
  for (const Case c : {Case{RGB(240, 240, 240), RGB(0, 0, 0)}, Case{RGB(0, 0, 255), RGB(0, 0, 255)}}) {
    colours.text = c.text;
    auto bitmap = FilledBitmap(200, 22, kRed);
    ThemedDrawMenuItem(*item, bitmap->Canvas(), RECT{0, 0, 200, 22}, false, MenuDpiScale{}, nullptr, colours);
    int dark = 0, blue = 0;
    for (int y = 0; y < 22; ++y)
      for (int x = 16; x < 200; ++x) {
        const COLORREF p = PixelOf(*bitmap, x, y);
        const bool inked = ColorDistance(p, RGB(255, 255, 255)) > 100;
        dark += inked && GetBValue(p) < 128;
        blue += inked && GetBValue(p) > GetRValue(p) + 60;
      }
    if (c.drawn == RGB(0, 0, 0)) {
      EXPECT_GT(dark, 20);
    } else {
      EXPECT_GT(blue, 20);
      EXPECT_EQ(dark, 0);
    }
  }
}

TEST_F(ThemedMenus, DrawItemForAnUnknownIdDrawsNothing) {
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  auto images = TCustomImageList::CreateSize(16, 16);
  popup->SetImages(images.get());
  const UINT known = NewItem(*popup->Items(), L"Known")->Command();
  PopupOwner owner;
  auto bitmap = FilledBitmap(100, 20, kRed);
  for (const UINT id : {known + 500, known}) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = id;
    draw.hDC = bitmap->Canvas().Handle();
    draw.rcItem = RECT{0, 0, 100, 20};
    MenuMessage message{WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), 0};
    List().ProcessMessage(owner.Handle(), message);
    int red = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 100; ++x) red += PixelOf(*bitmap, x, y) == kRed;
    if (id == known) {
      EXPECT_EQ(message.Result, TRUE);
      EXPECT_EQ(red, 0);
    } else {
      EXPECT_EQ(message.Result, 0);
      EXPECT_EQ(red, 2000);
    }
  }
}

TEST_F(ThemedMenus, AThemedPopupOnScreen) {
  PopupOwner owner;
  ASSERT_TRUE(owner.Foreground());
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  auto images = TCustomImageList::CreateSize(16, 16);
  images->Add(FilledBitmap(16, 16, kGreen).get(), nullptr);
  popup->SetImages(images.get());
  TMenuItem* first = NewItem(*popup->Items(), L"With image");
  first->SetImageIndex(0);
  NewItem(*popup->Items(), L"-");
  NewItem(*popup->Items(), L"Selected");
  NewItem(*popup->Items(), L"Disabled")->SetEnabled(false);

  // Down twice: the third entry is selected when the picture is taken.
  const OpenMenu open = ShowAndRead(owner, *popup, 100, 100, {VK_DOWN, VK_DOWN});
  EXPECT_FALSE(owner.guardFired);
  ASSERT_TRUE(open.shot);
  ASSERT_EQ(open.rects.size(), 4u);
  const ThemedMenuColors colours = SystemThemedMenuColors(List().Theme() != nullptr);
  auto at = [&](int x, int y) { return PixelOf(*open.shot, x, y); };
  auto count = [&](const RECT& r, int fromX, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left + fromX; x < r.right; ++x) n += at(x, y) == colour;
    return n;
  };

  // The image sits in the gutter; the text column has the window colour and the text the
  // menu text colour.
  const RECT image = open.rects[0];
  EXPECT_EQ(at(image.left + 2 + 8, (image.top + image.bottom) / 2), kGreen);
  EXPECT_GT(count(image, 22, colours.background), 50);
  EXPECT_GT(count(image, 22, colours.text), 10);
  if (!List().Theme()) {
    EXPECT_EQ(at(image.left + 1, image.top + 1), colours.gutter);
  }

  // The separator: one line in the shadow colour at its middle, from 7 pixels into the text.
  const RECT line = open.rects[1];
  const int middle = line.top + (line.bottom - line.top) / 2;
  EXPECT_EQ(at(line.left + 22 + 8, middle), colours.separator);
  EXPECT_EQ(at(line.left + 22 + 8, middle - 2), colours.background);

  // The selected entry is filled with the selection colour over the gutter too, outlined in
  // the selected text's colour.
  const RECT selected = open.rects[2];
  EXPECT_EQ(at(selected.left + 5, (selected.top + selected.bottom) / 2), colours.selection);
  EXPECT_EQ(at(selected.left, (selected.top + selected.bottom) / 2), colours.selectedText);
  EXPECT_GT(count(selected, 22, colours.selectedText), 10);

  // Disabled text is grey.
  EXPECT_GT(count(open.rects[3], 22, colours.disabledText), 10);
  EXPECT_EQ(count(open.rects[3], 22, colours.text), 0);
}

}  // namespace
}  // namespace cadrelle

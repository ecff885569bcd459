// Popup menus shown in the tests' virtual desktop (the whole program runs there), driven with
// SendInput and checked on a screenshot of the menu window.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/graphics/image_list.h"
#include "support/menus/popup_menu.h"
#include "support/tests/graphics_test_support.h"
#include "support/tests/menu_test_support.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {
namespace {

using namespace test;

TEST(PopupMenus, TheSelectedItemIsHighlightedWhenTheMenuOpens) {
  PopupOwner owner;
  ASSERT_TRUE(owner.Foreground());
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  for (const wchar_t* caption : {L"One", L"Two", L"Three", L"Four"}) NewItem(*popup->Items(), caption);
  popup->Items()->Items(2)->SetSelected(true);
  std::vector<bool> highlighted;
  owner.Show(*popup, [&](HWND, int idle) {
    if (idle != 1) return;
    for (int i = 0; i < 4; ++i)
      highlighted.push_back((::GetMenuState(popup->Handle(), static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) != 0);
    SendKeys({VK_ESCAPE});
  });
  EXPECT_FALSE(owner.guardFired);
  EXPECT_EQ(highlighted, (std::vector<bool>{false, false, true, false}));
}

TEST(PopupMenus, TypedLettersActOnTheOpenMenu) {
  PopupOwner owner;
  ASSERT_TRUE(owner.Foreground());
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  // Owner-drawn entries have no text the system could search: it asks with WM_MENUCHAR.
  popup->SetOwnerDraw(true);
  popup->SetAutoHotkeys(TMenuAutoFlag::maManual);
  std::vector<std::wstring> clicks;
  for (const wchar_t* caption : {L"&Save", L"&Send", L"&Open", L"&Print", L"&Pause"})
    NewItem(*popup->Items(), caption)->SetOnClick([&clicks](TComponent& sender) {
      clicks.push_back(static_cast<TMenuItem&>(sender).Caption());
    });
  popup->Items()->Items(3)->SetEnabled(false);

  struct Case {
    std::vector<WORD> keys;  // one key per idle of the open menu
    std::vector<std::wstring> clicked;
    LRESULT lastResult;
  };
  const Case cases[] = {
      {{'O'}, {L"&Open"}, MAKELRESULT(2, MNC_EXECUTE)},
      {{'S'}, {}, MAKELRESULT(0, MNC_SELECT)},
      {{VK_DOWN, 'S'}, {}, MAKELRESULT(1, MNC_SELECT)},
      {{'P'}, {}, MAKELRESULT(0, MNC_CLOSE)},
  };
  for (const Case& c : cases) {
    clicks.clear();
    owner.menuCharResults.clear();
    std::size_t step = 0;
    owner.Show(*popup, [&](HWND, int) {
      // Each key once the menu has handled the one before; then the menu is closed.
      SendKeys({step < c.keys.size() ? c.keys[step] : static_cast<WORD>(VK_ESCAPE)});
      ++step;
    });
    EXPECT_FALSE(owner.guardFired);
    EXPECT_EQ(clicks, c.clicked) << "keys " << c.keys.size() << " last " << char(c.keys.back());
    ASSERT_FALSE(owner.menuCharResults.empty());
    EXPECT_EQ(owner.menuCharResults.back(), c.lastResult) << char(c.keys.back());
  }
}

TEST(PopupMenus, OwnerDrawnItemsOnScreen) {
  PopupOwner owner;
  ASSERT_TRUE(owner.Foreground());
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  auto images = TCustomImageList::CreateSize(16, 16);
  images->Add(FilledBitmap(16, 16, kRed).get(), nullptr);
  popup->SetImages(images.get());
  TMenuItem* checked = NewItem(*popup->Items(), L"Checked");
  checked->SetImageIndex(0);
  checked->SetChecked(true);
  NewItem(*popup->Items(), L"-");
  NewItem(*popup->Items(), L"Disabled")->SetEnabled(false);
  NewItem(*popup->Items(), L"Plain");

  std::unique_ptr<TBitmap> shot;
  std::vector<RECT> rects;
  owner.Show(*popup, [&](HWND menuWindow, int idle) {
    if (idle == 1) {
      RECT window{};
      ::GetWindowRect(menuWindow, &window);
      shot = FilledBitmap(window.right - window.left, window.bottom - window.top, kBlack);
      win::WindowDc dc(menuWindow, true);
      ::BitBlt(shot->Canvas().Handle(), 0, 0, shot->Width(), shot->Height(), dc.get(), 0, 0, SRCCOPY);
      for (int i = 0; i < 4; ++i) {
        RECT r{};
        ::GetMenuItemRect(nullptr, popup->Handle(), static_cast<UINT>(i), &r);
        ::OffsetRect(&r, -window.left, -window.top);
        rects.push_back(r);
      }
    }
    SendKeys({VK_ESCAPE});
  });
  EXPECT_FALSE(owner.guardFired);
  ASSERT_TRUE(shot);
  ASSERT_EQ(rects.size(), 4u);
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  const COLORREF highlight = ColorToRGB(clBtnHighlight);
  const COLORREF face = ColorToRGB(clBtnFace);
  const COLORREF menuText = ColorToRGB(clMenuText);
  auto at = [&](int x, int y) { return PixelOf(*shot, x, y); };

  // The separator: 7 pixels high, an etched line 4 pixels down.
  const RECT line = rects[1];
  EXPECT_EQ(line.bottom - line.top, 7);
  const int lineX = (line.left + line.right) / 2;
  EXPECT_EQ(at(lineX, line.top + 4), shadow);
  EXPECT_EQ(at(lineX, line.top + 5), highlight);
  EXPECT_EQ(at(lineX, line.top + 2), ColorToRGB(clMenu));

  // The checked image: a sunken frame (shadow left and top, highlight right and bottom) on a
  // dithered ground around the image.
  const RECT item = rects[0];
  const int top = item.top + (item.bottom - item.top - 16) / 2 - 1;
  const RECT frame{item.left, top, item.left + 19, top + 19};
  EXPECT_EQ(at(frame.left, frame.top + 9), shadow);
  EXPECT_EQ(at(frame.left + 9, frame.top), shadow);
  EXPECT_EQ(at(frame.right - 1, frame.top + 9), highlight);
  EXPECT_EQ(at(frame.left + 9, frame.bottom - 1), highlight);
  EXPECT_EQ(at(frame.left + 10, frame.top + 10), kRed);
  const COLORREF dither1 = at(frame.left + 1, frame.top + 6);
  const COLORREF dither2 = at(frame.left + 1, frame.top + 7);
  EXPECT_TRUE((dither1 == face && dither2 == highlight) || (dither1 == highlight && dither2 == face))
      << std::hex << dither1 << " " << dither2;

  // Disabled text is embossed: shadow-coloured strokes (their highlight copy one pixel right
  // and down lies on a ground of the same colour in the default scheme, see below); no pixel
  // has the text colour.
  auto countIn = [&](const RECT& r, COLORREF color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left + 20; x < r.right; ++x) n += at(x, y) == color;
    return n;
  };
  EXPECT_GT(countIn(rects[2], shadow), 10);
  EXPECT_EQ(countIn(rects[2], menuText), 0);
  EXPECT_GT(countIn(rects[3], menuText), 10) << "an enabled item's text has the text colour";
}

}  // namespace
}  // namespace cadrelle

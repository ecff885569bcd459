// Popup menus: the routing of the menu messages by the popup list and the sizes and text of
// owner-drawn items. Menus shown on screen: desktop/popup_menu_desktop_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/graphics/image_list.h"
#include "support/menus/menu_metrics.h"
#include "support/menus/popup_list.h"
#include "support/menus/popup_menu.h"
#include "support/tests/graphics_test_support.h"
#include "support/tests/menu_test_support.h"
#include "support/tests/pixel_test_support.h"
#include "support/win/scoped_dc.h"

namespace cadrelle {
namespace {

using namespace test;

// A hidden window whose procedure hands every message to the popup list.
class ListWindow {
 public:
  ListWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ListWindow::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CadrelleMenuTestListWindow";
    ::RegisterClassW(&wc);
    window_.reset(::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                    nullptr));
  }
  HWND get() const { return window_.get(); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE || !PopupList()) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    MenuMessage message{msg, wParam, lParam, 0};
    PopupList()->ProcessMessage(hwnd, message);
    return message.Result;
  }
  win::Window window_;
};

TEST(PopupList, RoutesTheMenuMessagesOfItsThreadsPopups) {
  ListWindow window;
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  popup->SetWindowHandle(window.get());
  int clicks = 0;
  TMenuItem* run = NewItem(*popup->Items(), L"Run");
  run->SetOnClick([&](TComponent&) { ++clicks; });

  ::SendMessageW(window.get(), WM_COMMAND, run->Command(), 0);
  EXPECT_EQ(clicks, 1);
  // A control's notification names the control: it is no menu command, whatever its id.
  ::SendMessageW(window.get(), WM_COMMAND, MAKEWPARAM(run->Command(), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window.get()));
  EXPECT_EQ(clicks, 1);
  MenuMessage unknown{WM_COMMAND, 999, 0, 0};
  EXPECT_FALSE(PopupList()->DispatchMenuMessage(window.get(), unknown)) << "unknown ids go to the default procedure";
  // What no popup takes reaches the default window procedure.
  ::SendMessageA(window.get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("routed"));
  char text[16] = {};
  ::GetWindowTextA(window.get(), text, 16);
  EXPECT_STREQ(text, "routed");

  // A control's owner-drawn item passes untouched, even when its number is a command id.
  Surface surface(40, 20, 0x00123456);
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_LISTBOX;
  draw.itemID = run->Command();
  draw.hDC = surface.dc();
  draw.rcItem = RECT{0, 0, 40, 20};
  MenuMessage control{WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), 0};
  EXPECT_FALSE(PopupList()->DispatchMenuMessage(window.get(), control));
  EXPECT_EQ(surface.At(20, 10) & 0xFFFFFF, 0x123456u);
  draw.CtlType = ODT_MENU;
  MenuMessage item{WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), 0};
  EXPECT_TRUE(PopupList()->DispatchMenuMessage(window.get(), item));
  EXPECT_NE(surface.At(20, 10) & 0xFFFFFF, 0x123456u) << "a menu item is drawn";

  // A popup of another thread hears nothing of this thread's windows.
  ComponentPtr<TPopupMenu> foreign;
  int foreignClicks = 0;
  std::thread([&] {
    foreign = MakeComponent<TPopupMenu>(nullptr);
    NewItem(*foreign->Items(), L"Foreign")->SetOnClick([&](TComponent&) { ++foreignClicks; });
  }).join();
  ::SendMessageW(window.get(), WM_COMMAND, foreign->Items()->Items(0)->Command(), 0);
  EXPECT_EQ(foreignClicks, 0);
  foreign.reset();

  // A failing click does not break the window's message processing.
  run->SetOnClick([](TComponent&) { throw std::runtime_error("click failed"); });
  MenuMessage failing{WM_COMMAND, run->Command(), 0, 0};
  EXPECT_TRUE(PopupList()->DispatchMenuMessage(window.get(), failing));
  const int before = PopupList()->Count();
  popup.reset();
  EXPECT_EQ(PopupList()->Count(), before - 1);
}

TEST(PopupList, MeasuresOwnerDrawnItemsAtTheirScales) {
  ListWindow window;
  NONCLIENTMETRICSW metrics;
  ASSERT_TRUE(ReadNonClientMetrics(metrics));
  struct Scales {
    double font, spacing;
  };
  for (const Scales scales : {Scales{1.0, 1.0}, Scales{1.5, 2.0}}) {
    auto popup = MakeComponent<TPopupMenu>(nullptr, scales.font, scales.spacing);
    popup->SetWindowHandle(window.get());
    auto images = TCustomImageList::CreateSize(16, 16);
    images->Add(FilledBitmap(16, 16, kRed).get(), nullptr);
    popup->SetImages(images.get());
    TMenuItem* line = NewItem(*popup->Items(), L"-");
    TMenuItem* text = NewItem(*popup->Items(), L"Text");
    text->SetImageIndex(0);
    TMenuItem* image = NewItem(*popup->Items(), L"");
    image->SetImageIndex(0);
    auto measure = [&](TMenuItem* item) {
      MEASUREITEMSTRUCT size{};
      size.CtlType = ODT_MENU;
      size.itemID = item->Command();
      ::SendMessageW(window.get(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&size));
      return size;
    };
    auto s = [&](double v) { return static_cast<UINT>(std::lround(v * scales.spacing)); };
    // The text as the popup's menu font measures it.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.Canvas().Font() = popup->MenuFont();
    RECT textRect{};
    ::DrawTextW(scratch.Canvas().Handle(), L"Text", 4, &textRect,
                DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE | DT_NOCLIP | DT_CALCRECT);

    EXPECT_EQ(measure(line).itemHeight, s(5) + s(2)) << "separator at spacing " << scales.spacing;
    const UINT menuHeight = static_cast<UINT>(std::lround(metrics.iMenuHeight * scales.font));
    EXPECT_EQ(measure(text).itemHeight, std::max(menuHeight, 16u) + s(2));
    EXPECT_EQ(measure(text).itemWidth, 16 + s(15) + static_cast<UINT>(textRect.right - textRect.left) + s(7));
    EXPECT_EQ(measure(image).itemHeight, s(4) + 16 + s(2));
    EXPECT_EQ(static_cast<int>(measure(image).itemWidth),
              16 + static_cast<int>(s(5)) - ::GetSystemMetrics(SM_CXMENUCHECK));
  }
}

TEST(PopupList, DisabledTextIsDrawnTwice) {
  // On a ground of neither colour, so both passes show (menus of the default scheme have the
  // highlight colour as their ground).
  auto popup = MakeComponent<TPopupMenu>(nullptr);
  TMenuItem* item = NewItem(*popup->Items(), L"Gone");
  const COLORREF shadow = ColorToRGB(clBtnShadow);
  const COLORREF highlight = ColorToRGB(clBtnHighlight);
  struct Case {
    bool enabled, selected;
    bool twice;
  };
  for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
    item->SetEnabled(c.enabled);
    Surface surface(60, 24, 0x00404040);
    TCanvas canvas;
    canvas.SetHandle(surface.dc());
    canvas.Font() = popup->MenuFont();
    canvas.Font().SetColor(clMenuText);
    RECT rect{2, 2, 58, 22};
    item->DoDrawText(canvas, L"Gone", rect, c.selected, DT_LEFT | DT_SINGLELINE);
    canvas.SetHandle(nullptr);
    int shadows = 0, highlights = 0, pairs = 0;
    for (int y = 0; y + 1 < 24; ++y)
      for (int x = 0; x + 1 < 60; ++x) {
        const COLORREF p = surface.At(x, y) & 0xFFFFFF;
        const COLORREF rgb = RGB(GetBValue(p), GetGValue(p), GetRValue(p));  // the surface is BGRA
        shadows += rgb == shadow;
        highlights += rgb == highlight;
        const COLORREF q = surface.At(x + 1, y + 1) & 0xFFFFFF;
        pairs += rgb == shadow && RGB(GetBValue(q), GetGValue(q), GetRValue(q)) == highlight;
      }
    EXPECT_EQ(highlights > 10, c.twice) << "enabled " << c.enabled << " selected " << c.selected;
    EXPECT_EQ(pairs > 3, c.twice) << "the highlight copy lies one pixel right and down";
    EXPECT_EQ(shadows > 10, !c.enabled);
  }
}

}  // namespace
}  // namespace cadrelle

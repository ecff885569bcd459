// What the kinds draw, on the screen's pixels: labels stand left of their edits with their
// whole text showing, and no two controls overlap, at 96 and at 144 pixels per inch; the
// icon control shows its icon.
#include <gtest/gtest.h>

#include <vector>

#include "support/tests/helpers/bmp_file.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "foundation/icons/icon_descriptions.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/text_label.h"

namespace cadrelle::controltest {
namespace {

using KindsPixels = KindsTest;

// The columns in which the label's row shows dark (text) pixels, on the screen.
struct TextColumns {
  int first = -1, last = -1;
};

TextColumns DarkColumns(const std::vector<DWORD>& pixels, int width, const RECT& band) {
  TextColumns found;
  for (int y = band.top; y < band.bottom; ++y)
    for (int x = band.left; x < band.right; ++x) {
      const DWORD p = pixels[static_cast<std::size_t>(y) * width + x];
      if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) {
        if (found.first < 0 || x < found.first) found.first = x;
        if (x > found.last) found.last = x;
      }
    }
  return found;
}

TEST_F(KindsPixels, LabelsStandLeftOfTheirEditsAndNothingOverlaps) {
  RefPtr<TStandInWindow> window = MakeWindow("test_uiwindow{Left=20\\Top=20\\Width=420\\Height=260}");
  struct Row {
    RefPtr<TUIControl> label, edit;
  };
  std::vector<Row> rows;
  const char* captions[] = {"Name:", "Window class:", "Path:"};
  for (int i = 0; i < 3; ++i) {
    const std::string top = std::to_string(12 + 32 * i);
    rows.push_back({AddControl(window.get(), "label{Left=10\\Top=" + std::to_string(15 + 32 * i) +
                                                 "\\AutoSize=-1\\Caption=" + captions[i] + "}",
                               "l" + std::to_string(i)),
                    AddControl(window.get(), "edit{Left=110\\Top=" + top + "\\Width=200\\AutoSize=-1}", "e" + std::to_string(i))});
  }
  AddControl(window.get(), "checkbox{Left=110\\Top=110\\Caption=Only this window}", "check");
  AddControl(window.get(), "combobox{Left=110\\Top=140\\ValuesMapping=a=Tray;b=Edge}", "combo");
  AddControl(window.get(), "commandbutton{Left=110\\Top=180}", "ok");
  AttachRoot(window.get());
  window->Realize();
  const HWND form = window->GetForm()->HandleIfExists();
  ASSERT_TRUE(Foreground(form));

  for (int ppi : {96, 144}) {
    SCOPED_TRACE("ppi " + std::to_string(ppi));
    if (ppi != 96) {
      RECT suggested;
      ::GetWindowRect(form, &suggested);
      ::SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&suggested));
      ASSERT_EQ(window->GetForm()->FormPixelsPerInch(), ppi);
    }
    // The labels take their text's size at this density.
    for (const Row& row : rows) {
      const SIZE text = dynamic_cast<widgets::Label&>(*row.label->GetControl()).MeasureCaption(0);
      EXPECT_EQ(row.label->GetControl()->Width(), text.cx) << row.label->GetName();
      EXPECT_EQ(row.label->GetControl()->Height(), text.cy) << row.label->GetName();
    }
    RECT client{};
    ::GetClientRect(form, &client);
    ::MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const auto pixels = testing::SettledScreen(client);
    ASSERT_TRUE(pixels);
    const int width = client.right - client.left;

    // Every windowed control's rectangle, and every label's, apart from all others.
    std::vector<RECT> taken;
    for (const RefPtr<TUIControl>& control : {rows[0].label, rows[0].edit, rows[1].label, rows[1].edit, rows[2].label,
                                              rows[2].edit, window->FindControl("check").Query<TUIControl>(),
                                              window->FindControl("combo").Query<TUIControl>(),
                                              window->FindControl("ok").Query<TUIControl>()})
      taken.push_back(control->GetControl()->BoundsRect());
    for (std::size_t a = 0; a < taken.size(); ++a)
      for (std::size_t b = a + 1; b < taken.size(); ++b) {
        RECT both;
        EXPECT_FALSE(::IntersectRect(&both, &taken[a], &taken[b])) << "controls " << a << " and " << b << " overlap";
      }

    for (const Row& row : rows) {
      const RECT label = row.label->GetControl()->BoundsRect();
      const RECT edit = row.edit->GetControl()->BoundsRect();
      // The label's band, from the form's left edge up to the edit.
      const RECT band{0, label.top, edit.left, label.bottom};
      const TextColumns text = DarkColumns(*pixels, width, band);
      const std::wstring caption = row.label->GetCaption();
      ASSERT_GE(text.first, 0) << "no text of " << row.label->GetName();
      EXPECT_LT(text.last, edit.left) << row.label->GetName();
      // The whole text shows: its last column is near the label's measured right edge (a
      // colon's dot ends some pixels before its advance).
      EXPECT_GE(text.last, label.right - ::MulDiv(6, ppi, 96)) << row.label->GetName();
      // Label and edit share the row.
      EXPECT_LT(label.top, edit.bottom);
      EXPECT_GT(label.bottom, edit.top);
    }
  }
  DetachRoot(window.get());
}

// An inline icon description of one colour.
std::string InlineIcon(std::uint32_t rgb) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const std::string& file : {testing::SolidBmpFile(16, 16, rgb), testing::SolidBmpFile(16, 16, 0)})
    for (unsigned char c : file) {
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
  return "\\icon={\\type=inline\\value=" + hex + "}";
}

bool IconAlive(HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return false;
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return true;
}

TEST_F(KindsPixels, IconControlsShowACopyOfTheirIconAndDestroyOnlyThat) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<TUIControl> icon = AddControl(window.get(), "icon{Left=10\\Top=10\\Width=32\\Height=32}", "icon");
  RefPtr<TUIControl> search = AddControl(window.get(), "incrementalsearchedit{Left=10\\Top=60\\Width=150}", "search");
  AttachRoot(window.get());
  window->Realize();
  ASSERT_TRUE(Foreground(window->GetForm()->HandleIfExists()));
  const std::string red = InlineIcon(0xFF0000), blue = InlineIcon(0x0000FF);
  icon->SetParam("IconValue", Value::Wide(std::wstring(red.begin(), red.end())));
  search->SetParam("IconValue", Value::Wide(std::wstring(red.begin(), red.end())));
  const HICON cached = LoadNamedIcon(red, "", true);
  ASSERT_TRUE(cached);
  auto& image = dynamic_cast<widgets::ImageBox&>(*icon->GetControl());
  auto& edit = dynamic_cast<widgets::EditBox&>(*search->GetControl());
  const HICON copy = image.Icon(), editCopy = edit.Icon();
  ASSERT_TRUE(copy && editCopy);
  EXPECT_NE(copy, cached);
  EXPECT_NE(editCopy, cached);

  // The icon shows, stretched over the control.
  RECT area = icon->GetControl()->BoundsRect();
  ::MapWindowPoints(window->GetForm()->HandleIfExists(), nullptr, reinterpret_cast<POINT*>(&area), 2);
  const auto pixels = testing::SettledScreen(area);
  ASSERT_TRUE(pixels);
  EXPECT_EQ((*pixels)[pixels->size() / 2 + 16], 0xFF0000u);

  // Replaced: the old copy is gone, the cache's icon stays.
  icon->SetParam("IconValue", Value::Wide(std::wstring(blue.begin(), blue.end())));
  search->SetParam("IconValue", Value::Wide(std::wstring(blue.begin(), blue.end())));
  EXPECT_FALSE(IconAlive(copy));
  EXPECT_FALSE(IconAlive(editCopy));
  EXPECT_TRUE(IconAlive(cached));
  const HICON second = image.Icon(), secondEdit = edit.Icon();
  DetachRoot(window.get());
  EXPECT_FALSE(IconAlive(second)) << "the control's copy outlived it";
  EXPECT_FALSE(IconAlive(secondEdit)) << "the edit's copy outlived it";
  EXPECT_TRUE(IconAlive(LoadNamedIcon(blue, "", true)));
  EXPECT_TRUE(IconAlive(cached));
}

TEST_F(KindsPixels, AStoredTextNoPropertyTakesIsRefusedAndTheDefaultTaken) {
  RefPtr<TStandInWindow> window = MakeWindow();
  // Stored texts no property knows: the controls are built with their defaults.
  RefPtr<TUIControl> edit = AddControl(window.get(), "edit{Left=10\\Top=10\\Alignment=taMiddle}", "edit");
  RefPtr<TUIControl> bevel = AddControl(window.get(), "bevel{Left=10\\Top=40\\Width=50\\Height=20\\Shape=bsCircle}", "bevel");
  RefPtr<TUIControl> memo = AddControl(window.get(), "memo{Left=10\\Top=70\\ScrollBars=ssDiagonal}", "memo");
  AttachRoot(window.get());
  window->Realize();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(dynamic_cast<widgets::EditBox&>(*edit->GetControl()).Alignment(), widgets::TextAlign::Left);
  EXPECT_EQ(dynamic_cast<widgets::EditBox&>(*memo->GetControl()).GetScrollBars(), widgets::ScrollBars::None);
  // Changed once the control stands: refused before it is stored.
  struct Case {
    TUIControl* control;
    const char* param;
    const wchar_t* good;
    const wchar_t* bad;
  } cases[] = {{edit.get(), "Alignment", L"taCenter", L"taWide"},
               {bevel.get(), "Shape", L"bsFrame", L"bsStar"},
               {memo.get(), "ScrollBars", L"ssBoth", L"ssSome"}};
  for (const Case& c : cases) {
    c.control->SetParam(c.param, Value::Wide(c.good));
    EXPECT_THROW(c.control->SetParam(c.param, Value::Wide(c.bad)), widgets::EPropertyError) << c.param;
    EXPECT_EQ(Text(c.control, c.param), c.good) << c.param;
  }
  EXPECT_EQ(dynamic_cast<widgets::EditBox&>(*edit->GetControl()).Alignment(), widgets::TextAlign::Center);
  DetachRoot(window.get());
}

}  // namespace
}  // namespace cadrelle::controltest

// What the kinds draw, on the screen's pixels: labels stand left of their edits with their
// whole text showing, and no two controls overlap, at 96 and at 144 pixels per inch; the
// icon control shows its icon.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "support/tests/helpers/bmp_file.h"
#include "support/tests/helpers/child_process.h"
#include "support/tests/helpers/virtual_desktop.h"
#include "support/tests/helpers/screen_pixels.h"
#include "ui/controls/tests/inline_icon.h"
#include "ui/controls/tests/kinds_fixture.h"
#include "ui/controls/tests/kinds_input.h"
#include "ui/controls/tests/kinds_layout.h"
#include "foundation/icons/icon_descriptions.h"
#include "ui/widgets/decorations.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/property_text.h"
#include "ui/widgets/text_label.h"
#include "ui/widgets/text_metrics.h"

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

// Screen rectangles of a laid-out form: each label with its edit, and every control.
struct Layout {
  std::vector<std::pair<RECT, RECT>> rows;
  std::vector<RECT> all;
};

// On the screen's pixels: every label's whole text shows left of its edit, in the edit's row,
// and no two controls overlap.
void ExpectLabelsBesideTheirEdits(const std::vector<DWORD>& pixels, const RECT& area, const Layout& layout, int ppi) {
  const int width = area.right - area.left;
  for (std::size_t a = 0; a < layout.all.size(); ++a)
    for (std::size_t b = a + 1; b < layout.all.size(); ++b) {
      RECT both;
      EXPECT_FALSE(::IntersectRect(&both, &layout.all[a], &layout.all[b])) << "controls " << a << " and " << b << " overlap";
    }
  int index = 0;
  for (const auto& [label, edit] : layout.rows) {
    SCOPED_TRACE("row " + std::to_string(index++));
    // The label's band, from the form's left edge up to the edit, in the capture's pixels.
    const RECT band{0, label.top - area.top, edit.left - area.left, label.bottom - area.top};
    const TextColumns text = DarkColumns(pixels, width, band);
    ASSERT_GE(text.first, 0) << "no text";
    EXPECT_LT(text.last, edit.left - area.left);
    // The whole text shows: its last column is near the label's measured right edge (a
    // colon's dot ends some pixels before its advance).
    EXPECT_GE(text.last, label.right - area.left - ::MulDiv(6, ppi, 96));
    EXPECT_LT(label.top, edit.bottom);
    EXPECT_GT(label.bottom, edit.top);
  }
}

TEST_F(KindsPixels, LabelsStandLeftOfTheirEditsAfterADpiChange) {
  LabelledForm form = BuildLabelledForm();
  const HWND window = form.window->GetForm()->HandleIfExists();
  ASSERT_TRUE(Foreground(window));
  for (int ppi : {96, 144}) {
    SCOPED_TRACE("ppi " + std::to_string(ppi));
    if (ppi != 96) {
      RECT suggested;
      ::GetWindowRect(window, &suggested);
      ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&suggested));
      ASSERT_EQ(form.window->GetForm()->FormPixelsPerInch(), ppi);
    }
    // The labels take their text's size at this density.
    Layout layout;
    for (const LabelledForm::Row& row : form.rows) {
      const SIZE text = dynamic_cast<widgets::Label&>(*row.label->GetControl()).MeasureCaption(0);
      EXPECT_EQ(row.label->GetControl()->Width(), text.cx) << row.label->GetName();
      EXPECT_EQ(row.label->GetControl()->Height(), text.cy) << row.label->GetName();
      layout.rows.emplace_back(form.ScreenRect(*row.label), form.ScreenRect(*row.edit));
    }
    for (TUIControl* control : form.All()) layout.all.push_back(form.ScreenRect(*control));
    RECT client{};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const auto pixels = testing::SettledScreen(client);
    ASSERT_TRUE(pixels);
    ExpectLabelsBesideTheirEdits(*pixels, client, layout, ppi);
  }
  DetachRoot(form.window.get());
}

RECT ReadRect(std::istringstream& in) {
  RECT r{};
  in >> r.left >> r.top >> r.right >> r.bottom;
  return r;
}

TEST_F(KindsPixels, LabelsStandLeftOfTheirEditsAtTheSystemsDpi) {
  for (int ppi : {96, 144}) {
    SCOPED_TRACE("LogPixels " + std::to_string(ppi));
    ScopedLogPixels dpi(static_cast<DWORD>(ppi));
    testing::ChildProcess helper;
    ASSERT_TRUE(helper.Start(testing::ProgramFolder() + L"kinds_layout_helper.exe", L"", testing::kTestDesktopName));
    const auto shown = helper.WaitFor("ppi ", 30000);
    ASSERT_TRUE(shown) << helper.Transcript();
    if (*shown != "ppi " + std::to_string(ppi)) GTEST_SKIP() << "Wine did not take the configured DPI: " << *shown;
    std::istringstream formLine(helper.WaitFor("form ").value_or("form"));
    std::string word;
    formLine >> word;
    const RECT client = ReadRect(formLine);
    Layout layout;
    for (int i = 0; i < 3; ++i) {
      std::istringstream row(helper.WaitFor("row ").value_or("row"));
      row >> word;
      const RECT label = ReadRect(row), edit = ReadRect(row);
      // The label takes its text's size in the system font at that density.
      const SIZE text = widgets::MeasureText(widgets::DefaultFontDescription(), ppi, kLabelCaptions[i], DT_EXPANDTABS);
      EXPECT_EQ(label.right - label.left, text.cx) << "row " << i;
      EXPECT_EQ(label.bottom - label.top, text.cy) << "row " << i;
      layout.rows.emplace_back(label, edit);
      layout.all.push_back(label);
      layout.all.push_back(edit);
    }
    for (int i = 0; i < 3; ++i) {
      std::istringstream other(helper.WaitFor("other ").value_or("other"));
      other >> word;
      layout.all.push_back(ReadRect(other));
    }
    ASSERT_TRUE(helper.WaitFor("ready")) << helper.Transcript();
    // The definition's places are scaled by the density: the first edit stands at 110.
    EXPECT_EQ(layout.rows[0].second.left - client.left, ::MulDiv(110, ppi, 96));
    const auto pixels = testing::SettledScreen(client);
    ASSERT_TRUE(pixels);
    ExpectLabelsBesideTheirEdits(*pixels, client, layout, ppi);
    helper.Send("quit");
    helper.WaitExit();
  }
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

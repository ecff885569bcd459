// The colour and font commands over Wine's own dialogs, driven as the user would: values typed
// into the dialog and OK pressed as it activates; what lands in the target's params.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <string>

#include "support/tests/helpers/dialog_answerer.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/choose_commands.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/widgets/property_text.h"

namespace cadrelle::controltest {
namespace {

// The colour dialog's red, green and blue fields.
constexpr int kRedEdit = 706, kGreenEdit = 707, kBlueEdit = 708;

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

int CALLBACK TakeTrueTypeFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM found) {
  if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == L'@') return 1;
  *reinterpret_cast<std::wstring*>(found) = font->lfFaceName;
  return 0;
}

// A scalable face the prefix has (the fonts of a prefix differ between machines).
std::wstring SomeTrueTypeFace() {
  std::wstring face;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  const HDC screen = ::GetDC(nullptr);
  ::EnumFontFamiliesExW(screen, &query, TakeTrueTypeFace, reinterpret_cast<LPARAM>(&face), 0);
  ::ReleaseDC(nullptr, screen);
  return face;
}

using ChooseCommands = ControlTest;

TEST_F(ChooseCommands, ColourStartsWithNoColourAndLandsInTheOutputParam) {
  RefPtr<TStandInWindow> window = MakeWindow();
  RefPtr<IUICommand> select = AddCommandNode(window.get(),
                                             "uiselectcolorcommand{ParamName=Color\\OutputParamName=Chosen"
                                             "\\Options=[cdFullOpen]}",
                                             "Select")
                                  .Query<IUICommand>();
  ASSERT_TRUE(select);
  window->AddParam("Chosen", Value(-1), 0);
  AttachRoot(window.get());
  window->Realize();
  std::wstring initialRed;
  {
    cadrelle::testing::DialogAnswerer answerer([&](HWND dialog) {
      initialRed = ItemText(dialog, kRedEdit);
      ::SetDlgItemTextW(dialog, kRedEdit, L"10");
      ::SetDlgItemTextW(dialog, kGreenEdit, L"20");
      ::SetDlgItemTextW(dialog, kBlueEdit, L"30");
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    select->Execute();
    EXPECT_EQ(answerer.answered, 1);
  }
  EXPECT_EQ(initialRed, L"255") << "no colour shows as white";
  EXPECT_EQ(ParamInt(window.get(), "Chosen", -1), static_cast<int32_t>(RGB(10, 20, 30)));
  EXPECT_EQ(select->GetHandled(), -1);

  // Cancelled: nothing changes.
  window->SetParam("Chosen", Value(5));
  {
    cadrelle::testing::DialogAnswerer answerer([](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    select->Execute();
  }
  EXPECT_EQ(ParamInt(window.get(), "Chosen", -1), 5);
  DetachRoot(window.get());
}

TEST_F(ChooseCommands, FontStartsAtTheTargetsFontAndWritesNameAndPoints) {
  RefPtr<TStandInWindow> window = MakeWindow();
  const std::wstring face = SomeTrueTypeFace();
  ASSERT_FALSE(face.empty());
  window->AddParam("FontName", Value(face), 0);
  window->AddParam("FontSize", Value(12), 0);
  RefPtr<IUICommand> select =
      AddCommandNode(window.get(), "uiselectfontcommand{Options=[fdForceFontExist]}", "Select").Query<IUICommand>();
  ASSERT_TRUE(select);
  AttachRoot(window.get());
  window->Realize();
  std::wstring initialName, initialSize;
  {
    cadrelle::testing::DialogAnswerer answerer([&](HWND dialog) {
      initialName = ItemText(dialog, cmb1);
      initialSize = ItemText(dialog, cmb3);
      // The user picks 14 in the size list.
      const HWND sizes = ::GetDlgItem(dialog, cmb3);
      const LRESULT item = ::SendMessageW(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"14"));
      ::SendMessageW(sizes, CB_SETCURSEL, item, 0);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb3, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes));
      ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    select->Execute();
    EXPECT_EQ(answerer.answered, 1);
  }
  EXPECT_EQ(initialName, face);
  EXPECT_EQ(initialSize, L"12");
  EXPECT_EQ(ParamWide(window.get(), "FontName", L""), face);
  EXPECT_EQ(ParamInt(window.get(), "FontSize", 0), 14);
  DetachRoot(window.get());
}

TEST(ChooseDialogOptions, NamesBecomeTheDialogsFlags) {
  EXPECT_EQ(ColorDialogOptionsFromText(L"[]"), 0u);
  EXPECT_EQ(ColorDialogOptionsFromText(L"[cdFullOpen,cdAnyColor]"), static_cast<DWORD>(CC_FULLOPEN | CC_ANYCOLOR));
  EXPECT_EQ(FontDialogOptionsFromText(L"fdForceFontExist"), static_cast<DWORD>(CF_FORCEFONTEXIST));
  EXPECT_EQ(FontDialogOptionsFromText(L"[fdEffects,fdApplyButton,fdTrueTypeOnly]"),
            static_cast<DWORD>(CF_EFFECTS | CF_APPLY | CF_TTONLY));
  EXPECT_THROW(ColorDialogOptionsFromText(L"[fdEffects]"), widgets::EPropertyError);
}

}  // namespace
}  // namespace cadrelle::controltest

// The change-icon command with the user's choice in the icon picker given by the test (Wine's
// picker fails before it shows): where it opens, the chosen icon as a small and a "big"
// description with their storage, a cancel changing nothing; and the icons its "IconFileName"
// gives the bound element, the first change after a binding skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/icons/icon_descriptions.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/change_icon_command.h"
#include "ui/controls/tests/control_fixture.h"

namespace cadrelle::controltest {
namespace {

// Stands for the user at the icon picker: notes where it opened and for which window, then
// chooses the icon at the index (or cancels for -1).
struct IconPickerDriver {
  explicit IconPickerDriver(int choose) {
    SetIconPicker([this, choose](HWND owner, std::wstring& file, int& index) {
      ++shown;
      openedFor = owner;
      openedAt = file;
      openedIndex = index;
      if (choose < 0) return false;
      index = choose;
      return true;
    });
  }
  ~IconPickerDriver() { SetIconPicker(nullptr); }
  IconPickerDriver(const IconPickerDriver&) = delete;
  IconPickerDriver& operator=(const IconPickerDriver&) = delete;
  int shown = 0;
  HWND openedFor = nullptr;
  std::wstring openedAt;
  int openedIndex = -3;
};

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

std::wstring Shell32() {
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\shell32.dll";
}

class ChangeIconCommand : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    window_ = MakeWindow();
    window_->AddParam("IconValue", Value(std::string()), 0);
    command_ = AddCommandNode(window_.get(), "uichangeiconcommand", "ChangeIcon").Query<IUICommand>();
    ASSERT_TRUE(command_);
    AttachRoot(window_.get());
    window_->Realize();
  }
  void TearDown() override {
    if (window_->IsAttached()) DetachRoot(window_.get());
    ControlTest::TearDown();
  }
  std::string Icons() { return ParamText(window_.get(), "IconValue", "?"); }

  RefPtr<TStandInWindow> window_;
  RefPtr<IUICommand> command_;
};

// The chosen icon as the small one and the "big" one, each with the file and the index it
// came from; the next picker opens there; a cancel changes nothing.
TEST_F(ChangeIconCommand, TheChosenIconBecomesASmallAndABigDescriptionWithItsStorage) {
  {
    IconPickerDriver driver(3);
    command_->Execute();
    ASSERT_EQ(driver.shown, 1);
    EXPECT_EQ(driver.openedFor, window_->GetForm()->Handle());
    EXPECT_TRUE(EndsWithNoCase(driver.openedAt, L"shell32.dll")) << WideToUtf8(driver.openedAt);
    EXPECT_EQ(driver.openedIndex, 0);
  }
  const std::string chosen = Icons();
  std::string file;
  int index = -1;
  ASSERT_TRUE(GetIconStorage(chosen, file, index)) << chosen.substr(0, 80);
  EXPECT_TRUE(EndsWithNoCase(AnsiToWide(file), L"shell32.dll")) << file;
  EXPECT_EQ(index, 3);
  EXPECT_EQ(IconWidth(LoadNamedIcon(chosen, "", false)), ::GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(IconWidth(LoadNamedIcon(chosen, "big", false)), ::GetSystemMetrics(SM_CXICON));

  {
    IconPickerDriver driver(-1);
    command_->Execute();
    EXPECT_TRUE(EndsWithNoCase(driver.openedAt, L"shell32.dll")) << WideToUtf8(driver.openedAt);
    EXPECT_EQ(driver.openedIndex, 3);
  }
  EXPECT_EQ(Icons(), chosen);

  // The shell's own picker, which fails under Wine before it shows: nothing changes.
  command_->Execute();
  EXPECT_EQ(Icons(), chosen);
  EXPECT_TRUE(errors.empty());

  // A storage naming a file that is gone: the picker opens at the system's icons again.
  window_->SetParam("IconValue", Value("\\icon={\\type=icoresource\\value=X}\\storage={\\name={C:\\gone\\x.dll}\\index=7}"));
  {
    IconPickerDriver driver(-1);
    command_->Execute();
    EXPECT_TRUE(EndsWithNoCase(driver.openedAt, L"shell32.dll")) << WideToUtf8(driver.openedAt);
    EXPECT_EQ(driver.openedIndex, 0);
  }
}

// "IconFileName": the first change after a binding is the reader's first reading; later ones
// give the file's icons at index 0, or the element's icons with their storage cleared.
TEST_F(ChangeIconCommand, IconFileNameGivesTheFilesIconsAfterTheFirstChange) {
  const std::string own = "\\icon={\\type=icoresource\\value=A}\\storage={\\name={a.dll}\\index=2}"
                          "\\icon={\\name=big\\type=icoresource\\value=B}";
  window_->SetParam("IconValue", Value(own));
  command_->SetParam("IconFileName", Value(Shell32()));
  EXPECT_EQ(Icons(), own);
  command_->SetParam("IconFileName", Value(std::wstring(L"C:\\nothing\\here.dll")));
  EXPECT_EQ(Icons(), "\\icon={\\type=icoresource\\value=A}\\storage={\\name={}\\index=0}"
                     "\\icon={\\name=big\\type=icoresource\\value=B}\\storage={\\name={}\\index=0}");
  command_->SetParam("IconFileName", Value(Shell32()));
  std::string file;
  int index = -1;
  ASSERT_TRUE(GetIconStorage(Icons(), file, index));
  EXPECT_EQ(_wcsicmp(AnsiToWide(file).c_str(), Shell32().c_str()), 0) << file;
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(SelectNamedIcon(Icons(), "big", false).has_value());

  // Bound anew: one change skipped again.
  DetachRoot(window_.get());
  AttachRoot(window_.get());
  const std::string before = Icons();
  command_->SetParam("IconFileName", Value(std::wstring()));
  EXPECT_EQ(Icons(), before);
  command_->SetParam("IconFileName", Value(std::wstring(L"C:\\nothing\\here.dll")));
  EXPECT_NE(Icons(), before);
}

}  // namespace
}  // namespace cadrelle::controltest

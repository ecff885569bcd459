// The select-file command over Wine's own open dialog, driven as the user would: the file name
// typed into the dialog and OK pressed; what lands in the target's params and how often the
// follow-up command runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "support/tests/helpers/dialog_answerer.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/select_file_command.h"
#include "ui/controls/tests/control_fixture.h"
#include "ui/widgets/property_text.h"

namespace cadrelle::controltest {
namespace {

// The values a param of the element changes to, in order.
class ChangeRecorder : public RefCounted<IUIElementSession> {
 public:
  ChangeRecorder(IBOMObject* element, std::string name) : element_(element), name_(std::move(name)) {}
  void SessionParamChanged(std::string_view name, const Value&) override {
    if (name == name_) values.push_back(ParamWide(element_, name_, L"?"));
  }
  std::vector<std::wstring> values;

 private:
  IBOMObject* element_;
  std::string name_;
};

class SelectFileCommand : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle_select_file_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    cadrelle::testing::RemoveFolderTree(folder_);
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) {
      const HANDLE file = ::CreateFileW((folder_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ::CloseHandle(file);
    }
  }
  void TearDown() override {
    cadrelle::testing::RemoveFolderTree(folder_);
    ControlTest::TearDown();
  }
  std::wstring folder_;
};

// Types the file-name text into the open dialog and presses OK; a second dialog (an error
// box) is cancelled, so that a test never waits on a dialog nobody answers.
struct FileDialogDriver {
  explicit FileDialogDriver(std::wstring typed)
      : answerer([this, typed](HWND dialog) {
          if (answerer.answered == 1) {
            wchar_t name[MAX_PATH] = {};
            ::GetDlgItemTextW(dialog, cmb13, name, MAX_PATH);
            initialName = name;
            if (!typed.empty()) {
              ::SetDlgItemTextW(dialog, cmb13, typed.c_str());
              ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
              return;
            }
          }
          ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }) {}
  std::wstring initialName;
  cadrelle::testing::DialogAnswerer answerer;
};

TEST_F(SelectFileCommand, EveryChosenFileReachesTheOutputParamAndRunsTheFollowUp) {
  RefPtr<TStandInWindow> window = MakeWindow();
  window->AddParam("Source", Value(folder_ + L"c.txt"), 0);
  window->AddParam("File", Value(std::wstring()), 0);
  RefPtr<IUICommand> select = AddCommandNode(window.get(),
                                             "uiselectfilecommand{ParamName=Source\\OutputParamName=File"
                                             "\\Options=[ofAllowMultiSelect,ofFileMustExist]\\Command=commands/Add}",
                                             "Select")
                                  .Query<IUICommand>();
  ASSERT_TRUE(select);
  RefPtr<TProbeCommand> add = AddCommandNode(select.get(), "test_probecommand", "Add").Query<TProbeCommand>();
  ASSERT_TRUE(add);
  AttachRoot(window.get());
  window->Realize();
  auto changes = MakeRef<ChangeRecorder>(window.get(), "File");
  window->AddSession(changes.get());

  {
    FileDialogDriver driver(L"\"a.txt\" \"b.txt\" \"c.txt\"");
    select->Execute();
    EXPECT_EQ(driver.answerer.answered, 1) << "the dialog reported an error";
    EXPECT_EQ(driver.initialName, L"c.txt");
  }
  EXPECT_EQ(select->GetHandled(), -1);
  // The initial value first, so that choosing the file the param holds is still a change.
  const std::vector<std::wstring> expected = {folder_ + L"c.txt", folder_ + L"a.txt", folder_ + L"b.txt",
                                              folder_ + L"c.txt"};
  EXPECT_EQ(changes->values, expected);
  EXPECT_EQ(add->runs, 3);

  // A cancelled dialog changes nothing and runs nothing.
  {
    FileDialogDriver driver(L"");
    select->Execute();
  }
  EXPECT_EQ(changes->values.size(), 4u);
  EXPECT_EQ(add->runs, 3);
  window->RemoveSession(changes.get());
  DetachRoot(window.get());
}

TEST_F(SelectFileCommand, AFolderInTheParamOpensTheDialogThereWithNoName) {
  const std::wstring sub = folder_ + L"sub\\";
  ASSERT_TRUE(::CreateDirectoryW(sub.c_str(), nullptr));
  RefPtr<TStandInWindow> window = MakeWindow();
  window->AddParam("Source", Value(folder_ + L"a.txt"), 0);
  RefPtr<IUICommand> select =
      AddCommandNode(window.get(), "uiselectfilecommand{ParamName=Source}", "Select").Query<IUICommand>();
  AttachRoot(window.get());
  window->Realize();
  // The dialog's last folder is the outer one now.
  {
    FileDialogDriver driver(L"a.txt");
    select->Execute();
  }
  ASSERT_EQ(ParamWide(window.get(), "Source", L""), folder_ + L"a.txt");
  window->SetParam("Source", Value(sub));
  {
    FileDialogDriver driver(L"b.txt");
    select->Execute();
    EXPECT_EQ(driver.initialName, L"");
  }
  // The name typed without a folder is taken in the folder the dialog opened in.
  EXPECT_EQ(ParamWide(window.get(), "Source", L""), sub + L"b.txt");
  DetachRoot(window.get());
}

TEST(FileDialogOptions, NamesBecomeTheDialogsFlags) {
  struct Case {
    const wchar_t* text;
    DWORD flags;
  } cases[] = {
      {L"[]", 0},
      {L"[ofAllowMultiSelect]", OFN_ALLOWMULTISELECT},
      {L"ofOverwritePrompt,ofPathMustExist,ofEnableSizing,ofNoChangeDir,ofHideReadOnly",
       OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_HIDEREADONLY},
      {L"[ofForceShowHidden,ofReadOnly]", OFN_FORCESHOWHIDDEN | OFN_READONLY},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogOptionsFromText(c.text), c.flags) << WideToUtf8(c.text);
  EXPECT_THROW(FileDialogOptionsFromText(L"[ofNoSuchOption]"), widgets::EPropertyError);
}

}  // namespace
}  // namespace cadrelle::controltest

// The system's dialogs run owned by the window given to the wrapper; a multi-selection comes
// back whole, and one the buffer cannot hold is reported instead of cut.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "support/tests/helpers/folder_tree.h"
#include "ui/widgets/dialogs/choose_dialogs.h"
#include "ui/widgets/dialogs/file_dialogs.h"
#include "ui/widgets/modal/resource_based_dialog.h"
#include "ui/widgets/tests/widget_test_support.h"

namespace cadrelle::widgets {
namespace {

// Watches (from another thread, while the dialog's own loop runs) for the dialog the owner
// window gets, notes its owner and runs the script on it.
class DialogWatcher {
 public:
  DialogWatcher(HWND owner, std::function<void(HWND dialog)> script)
      : thread_([this, owner, thread = ::GetCurrentThreadId(), desktop = ::GetThreadDesktop(::GetCurrentThreadId()),
                 script = std::move(script)] {
          ::SetThreadDesktop(desktop);  // the test's virtual desktop, where the dialog shows
          const ULONGLONG deadline = ::GetTickCount64() + 20000;
          HWND dialog = nullptr;
          while (!dialog && ::GetTickCount64() < deadline) {
            dialog = ShownDialogOf(thread);
            if (!dialog) ::Sleep(20);  // polled: the dialog is made inside the call under test
          }
          if (!dialog) return;
          dialogOwner = ::GetWindow(dialog, GW_OWNER);
          ownerDisabled = !::IsWindowEnabled(owner);
          script(dialog);
        }) {}
  ~DialogWatcher() { thread_.join(); }
  std::atomic<HWND> dialogOwner{nullptr};
  std::atomic<bool> ownerDisabled{false};

 private:
  // The shown dialog window of the thread (shown once it is whole).
  static HWND ShownDialogOf(DWORD thread) {
    HWND found = nullptr;
    ::EnumThreadWindows(thread, TakeShownDialog, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  static BOOL CALLBACK TakeShownDialog(HWND window, LPARAM data) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
  }

  std::thread thread_;
};

void Cancel(HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }

// Types the text into the file dialog's name field and presses OK.
void ChooseName(HWND dialog, const std::wstring& text) {
  for (int id : {0x480 /* edt1 */, 0x47c /* cmb13 */})
    if (HWND field = ::GetDlgItem(dialog, id)) ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

class Dialogs : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    owner.SetBounds(30, 30, 400, 300);
    owner.Show();
    ASSERT_TRUE(Foreground(owner.HandleIfExists()));
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder = std::filesystem::path(temp) / L"cadrelle_widget_dialogs";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const wchar_t* name : {L"first.txt", L"second.txt"}) std::ofstream(folder / name) << "x";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    WidgetTest::TearDown();
  }
  Form owner;
  std::filesystem::path folder;
};

// Runs the dialog call while a watcher scripts the dialog; the window that owned it.
HWND RunDialog(HWND owner, const std::function<void(HWND)>& script, const std::function<void()>& call,
               bool* ownerDisabled = nullptr) {
  DialogWatcher watcher(owner, script);
  call();
  if (ownerDisabled) *ownerDisabled = watcher.ownerDisabled;
  return watcher.dialogOwner;
}

TEST_F(Dialogs, EachDialogBelongsToTheGivenWindow) {
  HWND window = owner.HandleIfExists();
  bool result = true, disabled = false;
  EXPECT_EQ(RunDialog(window, Cancel, [&] { result = TColorDialogEx(window).Execute(); }, &disabled), window);
  EXPECT_FALSE(result);
  EXPECT_TRUE(disabled) << "the colour dialog did not disable its owner";
  result = true;
  EXPECT_EQ(RunDialog(window, Cancel, [&] { result = TFontDialogEx(window).Execute(); }), window);
  EXPECT_FALSE(result);
  result = true;
  EXPECT_EQ(RunDialog(window, Cancel, [&] { result = TOpenDialogEx(window).Execute(); }), window);
  EXPECT_FALSE(result);
  result = true;
  EXPECT_EQ(RunDialog(window, Cancel, [&] { result = TSaveDialogEx(window).Execute(); }), window);
  EXPECT_FALSE(result);
  EXPECT_TRUE(::IsWindowEnabled(window));
}

TEST_F(Dialogs, MultiSelectionComesBackWhole) {
  HWND window = owner.HandleIfExists();
  TOpenDialogEx dialog(window);
  dialog.initialDir = folder.wstring();
  dialog.options |= OFN_ALLOWMULTISELECT;
  bool chosen = false;
  RunDialog(window, [](HWND d) { ChooseName(d, L"\"first.txt\" \"second.txt\""); }, [&] { chosen = dialog.Execute(); });
  ASSERT_TRUE(chosen);
  ASSERT_EQ(dialog.Files().size(), 2u);
  EXPECT_TRUE(std::filesystem::equivalent(dialog.Files()[0], folder / L"first.txt"));
  EXPECT_TRUE(std::filesystem::equivalent(dialog.Files()[1], folder / L"second.txt"));
  EXPECT_EQ(dialog.fileName, dialog.Files()[0]);
}

TEST_F(Dialogs, ChoiceLargerThanTheBufferIsReportedNotCut) {
  HWND window = owner.HandleIfExists();
  TSaveDialogEx dialog(window);
  dialog.initialDir = folder.wstring();
  dialog.bufferChars = 16;
  const std::wstring longName = L"a-name-far-longer-than-sixteen-characters.txt";
  std::string error;
  RunDialog(window, [&](HWND d) { ChooseName(d, longName); }, [&] {
    try {
      dialog.Execute();
    } catch (const EDialogError& e) {
      error = e.what();
    }
  });
  EXPECT_NE(error.find("the buffer holds 16"), std::string::npos) << error;
  EXPECT_TRUE(dialog.Files().empty());
  EXPECT_TRUE(dialog.fileName.empty()) << "a cut name was taken";
}

TEST(ResourceDialogs, FoundByClassNameInAnyCase) {
  struct Probe : TUIResourceBasedDialog {
    void ShowDialog(HWND, IBOMObject*) override { shown = true; }
    bool shown = false;
  };
  ClearResourceDialogClasses();
  RegisterResourceDialogClass(L"TProbeDialog", [] { return std::make_unique<Probe>(); });
  EXPECT_THROW(RegisterResourceDialogClass(L"tprobedialog", [] { return std::make_unique<Probe>(); }), std::logic_error);
  auto dialog = CreateResourceDialog(L"TPROBEDIALOG");
  ASSERT_TRUE(dialog);
  dialog->ShowDialog(nullptr, nullptr);
  EXPECT_TRUE(static_cast<Probe*>(dialog.get())->shown);
  EXPECT_FALSE(CreateResourceDialog(L"TOther"));
  ClearResourceDialogClasses();
}

}  // namespace
}  // namespace cadrelle::widgets

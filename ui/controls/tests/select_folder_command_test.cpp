// Which stored item lists the select-folder command takes as the folder to open at, and the
// command with the user's choice in a browser given by the test (Wine's cannot be driven to a
// folder): the chosen path in the target's param before the follow-up runs, the next browser
// opening there, a cancel changing nothing.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/objects/class_registry.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/text/encoding.h"
#include "ui/controls/commands/select_folder_command.h"
#include "ui/controls/tests/control_fixture.h"

namespace cadrelle::controltest {
namespace {

TEST(StoredFolderLists, OnlyListsWhoseItemsStayInsideTheBytesAreTaken) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string bytes;
    bool taken;
  } cases[] = {
      {"one item and the terminator", "\x06\x00" "\x04\x00" "ab" "\x00\x00"s, true},
      {"the terminator alone", "\x02\x00" "\x00\x00"s, true},
      {"an item longer than the bytes", "\x06\x00" "\x40\x00" "ab" "\x00\x00"s, false},
      {"no terminator", "\x04\x00" "\x04\x00" "ab"s, false},
      {"an item size below its own field", "\x06\x00" "\x01\x00" "\x00\x00\x00\x00"s, false},
      {"a total size past the bytes", "\x20\x00" "\x00\x00"s, false},
      {"too short", "\x02"s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWellFormedIDListStream(c.bytes), c.taken) << c.what;
}

// Stands for the user at the folder browser: notes what it was opened with, then chooses the
// folder (or cancels for an empty one).
struct FolderBrowserDriver {
  explicit FolderBrowserDriver(std::wstring choose) {
    SetFolderBrowser([this, choose](BROWSEINFOW& browse) -> ITEMIDLIST* {
      ++shown;
      openedFor = browse.hwndOwner;
      title = browse.lpszTitle ? browse.lpszTitle : L"";
      wchar_t start[MAX_PATH] = {};
      if (browse.lpfn && browse.lParam)
        ::SHGetPathFromIDListW(reinterpret_cast<const ITEMIDLIST*>(browse.lParam), start);
      openedAt = start;
      return choose.empty() ? nullptr : ::ILCreateFromPathW(choose.c_str());
    });
  }
  ~FolderBrowserDriver() { SetFolderBrowser(nullptr); }
  FolderBrowserDriver(const FolderBrowserDriver&) = delete;
  FolderBrowserDriver& operator=(const FolderBrowserDriver&) = delete;
  int shown = 0;
  HWND openedFor = nullptr;
  std::wstring title, openedAt;
};

// A follow-up command that notes what the target's param held each time it ran.
class TFolderFollowUp : public TUICommand {
 public:
  void Execute() override { seen.push_back(target ? ParamWide(target, "Folder", L"?") : L"no target"); }
  IBOMObject* target = nullptr;
  std::vector<std::wstring> seen;
};

class SelectFolderCommand : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    if (!FindObjectClass("test_folderfollowup")) RegisterObjectClass(ClassRef<TFolderFollowUp>, "test_folderfollowup");
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle_select_folder_" + std::to_wstring(::GetCurrentProcessId());
    cadrelle::testing::RemoveFolderTree(folder_ + L"\\");
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    ::CreateDirectoryW((folder_ + L"\\chosen").c_str(), nullptr);
  }
  void TearDown() override {
    cadrelle::testing::RemoveFolderTree(folder_ + L"\\");
    ControlTest::TearDown();
  }
  std::wstring folder_;
};

TEST_F(SelectFolderCommand, TheChosenFolderLandsInTheParamBeforeTheFollowUpAndACancelChangesNothing) {
  RefPtr<TStandInWindow> window = MakeWindow();
  window->AddParam("Folder", Value(std::wstring(L"C:\\before")), 0);
  RefPtr<IUICommand> select =
      AddCommandNode(window.get(), "uiselectfoldercommand{ParamName=Folder\\Title=Pick one\\Command=commands/Next}",
                     "Select")
          .Query<IUICommand>();
  ASSERT_TRUE(select);
  RefPtr<TFolderFollowUp> next =
      AddCommandNode(select.get(), "test_folderfollowup", "Next").Query<TFolderFollowUp>();
  ASSERT_TRUE(next);
  next->target = window.get();
  AttachRoot(window.get());
  window->Realize();
  const std::wstring chosen = folder_ + L"\\chosen";

  {
    FolderBrowserDriver driver(chosen);
    select->Execute();
    ASSERT_EQ(driver.shown, 1);
    EXPECT_EQ(driver.openedFor, window->GetForm()->Handle());
    EXPECT_EQ(driver.title, L"Pick one");
    EXPECT_EQ(driver.openedAt, L"") << "no folder stored yet";
  }
  EXPECT_EQ(ParamWide(window.get(), "Folder", L"?"), chosen);
  EXPECT_EQ(next->seen, std::vector<std::wstring>{chosen});
  const std::string stored = ParamText(select.get(), "LastUsedDir", "");
  EXPECT_FALSE(stored.empty());

  // The next browser opens at the stored folder; a cancel there changes nothing.
  {
    FolderBrowserDriver driver(L"");
    select->Execute();
    ASSERT_EQ(driver.shown, 1);
    EXPECT_EQ(_wcsicmp(driver.openedAt.c_str(), chosen.c_str()), 0) << WideToUtf8(driver.openedAt);
  }
  EXPECT_EQ(ParamWide(window.get(), "Folder", L"?"), chosen);
  EXPECT_EQ(next->seen.size(), 1u);
  EXPECT_EQ(ParamText(select.get(), "LastUsedDir", ""), stored);
  EXPECT_TRUE(errors.empty());
  DetachRoot(window.get());
}

}  // namespace
}  // namespace cadrelle::controltest

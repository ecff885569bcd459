// Saving the rules from the configuration program: the rules file is written into the
// configuration folder and a running center (the real messenger server in a stand-in center
// process) is told to reload with command 2.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/rules/rule_root.h"
#include "model/tests/rule_tree_support.h"

#if defined(CADRELLE_MODEL_CONFIG)
#include "foundation/messages/declarations.h"
#include "foundation/storage/storage_path.h"
#include "foundation/messenger/config_messenger_client.h"
#include "support/tests/helpers/child_process.h"
#endif

namespace cadrelle {
namespace {

#if defined(CADRELLE_MODEL_CONFIG)

using testing::ChildProcess;

class RuleRootSave : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle_rules_save_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    ::DeleteFileW(RulesFile().c_str());
    previousFolder_ = ConfigFolder();
    SetConfigFolder(folder_);
    app_ = testing::LoadDocument(R"(<App><BL ownstorage="\file=WindowRules.ini"/></App>)");
    app_.Query<IBOMObjectSlave>()->Attach(nullptr);
    root_ = app_->FindByPath("BL").Query<TDorvelWindows>();
    ASSERT_TRUE(root_);
  }
  void TearDown() override {
    ConfigMessengerClient::ReleaseCurrent();
    ::DeleteFileW(RulesFile().c_str());
    ::RemoveDirectoryW(folder_.c_str());
    SetConfigFolder(previousFolder_);
  }

  std::wstring RulesFile() const { return folder_ + L"WindowRules.ini"; }
  // Files in the configuration folder: the save leaves no temporary file behind.
  int FileCount() const {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder_ + L"*").c_str(), &data);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return count;
  }
  std::string ReadRulesFile() const { return ReadStoragePathAsString(RulesFile()); }
  // Runs "SaveSettings" on the root; extra is a descriptor of command params.
  RefPtr<IUICommand> Save(std::string_view extra = {}) {
    root_->FindByPath("DefaultWindowRule")->SetParam("description", Value("saved " + std::to_string(++saves_)));
    std::string type = "bomuicommand";
    if (!extra.empty()) type += "{" + std::string(extra) + "}";
    return ExecuteNamedCommand(root_.get(), nullptr, "SaveSettings", type);
  }

  testing::TemplateScope templates_;
  std::wstring folder_, previousFolder_;
  RefPtr<IBOMObject> app_;
  RefPtr<TDorvelWindows> root_;
  int saves_ = 0;
};

TEST_F(RuleRootSave, WritesTheRulesFileAndTellsARunningCenter) {
  // No center: the file is written and nothing is sent.
  RefPtr<IUICommand> command = Save();
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetHandled(), -1);
  EXPECT_FALSE(command->HasParam("reload_flags"));
  EXPECT_NE(ReadRulesFile().find("saved 1"), std::string::npos);
  EXPECT_EQ(ReadRulesFile().rfind("<BL", 0), 0u) << ReadRulesFile();
  EXPECT_EQ(FileCount(), 1);
  EXPECT_FALSE(root_->IsModified());
  RefPtr<IUICommand> update = CreateBOMObject("bomuicommand", "SaveSettings").Query<IUICommand>();
  root_->UpdateCommand(update.get(), root_.get());
  EXPECT_EQ(update->GetHandled(), -1);
  EXPECT_FALSE(update->GetEnabled());  // nothing left to save

  auto host = std::make_unique<ChildProcess>();
  ASSERT_TRUE(host->Start(testing::ProgramFolder() + L"messenger_test_host.exe"));
  ASSERT_TRUE(host->WaitFor("ready ").has_value());
  ASSERT_TRUE(host->Ask("accept", "accepting").has_value());
  auto client = ConfigMessengerClient::Create();

  // Apply saves without telling the center and learns from reload_flags that it saved.
  command = Save("\\no_center_notify=-1");
  EXPECT_EQ(command->GetHandled(), -1);
  EXPECT_TRUE(command->HasParam("reload_flags"));
  EXPECT_NE(ReadRulesFile().find("saved 2"), std::string::npos);

  command = Save();
  EXPECT_EQ(command->GetHandled(), -1);
  EXPECT_NE(ReadRulesFile().find("saved 3"), std::string::npos);
  const auto line = host->WaitFor("notify Default 2");
  ASSERT_TRUE(line.has_value()) << host->Transcript();
  EXPECT_EQ(*line, "notify Default 2 - " + std::to_string(::GetCurrentProcessId()) + " 1 own");
  EXPECT_EQ(host->Count("notify Default"), 1) << host->Transcript();

  // Other commands go to the rules list; nothing is saved for them.
  command = ExecuteNamedCommand(root_.get(), nullptr, "SomethingElse");
  EXPECT_EQ(command->GetHandled(), 0);
  client.reset();

  // What was saved loads back, and the default exclusions keep their built-in mark.
  testing::MessageBoxRecorder boxes;
  RefPtr<IBOMObject> again = testing::LoadDocument(R"(<App><BL ownstorage="\file=WindowRules.ini"/></App>)");
  again.Query<IBOMObjectSlave>()->Attach(nullptr);
  EXPECT_EQ(testing::Text(*again->FindByPath("BL/DefaultWindowRule"), "description"), "saved 3");
  RefPtr<IBOMObject> conditions = again->FindByPath("BL/DefaultWindowRule/conditions");
  ASSERT_TRUE(conditions);
  EXPECT_TRUE(conditions->IsAttached()) << ReadRulesFile();
  EXPECT_EQ(conditions->GetContent()->Count(), 15);
  EXPECT_TRUE(boxes.Texts().empty());
}

#endif

}  // namespace
}  // namespace cadrelle

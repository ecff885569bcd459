// The demo's configuration folder: the demo's rules go only where no rule document is, so the
// rules a user made in an earlier `make run` survive every later one.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/tests/helpers/folder_tree.h"
#include "support/text/encoding.h"
#include "tools/demo/demo_setup.h"

namespace cadrelle {
namespace {

std::string FileText(const std::wstring& file) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::wstring& file, const std::string& text) {
  std::ofstream(std::filesystem::path(file), std::ios::binary) << text;
}

TEST(DemoSetup, TheDemosRulesGoOnlyIntoAFolderWithoutRulesAndTheUsersStay) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring root = std::wstring(temp) + L"cadrelle_demo_setup_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  testing::RemoveFolderTree(root);
  ::CreateDirectoryW(root.c_str(), nullptr);
  const std::wstring demoRules = root + L"demo.ini", config = root + L"config", rules = config + L"\\WindowRules.ini";
  WriteText(demoRules, "<BL>demo</BL>");

  std::wstring error;
  bool kept = true;
  ASSERT_TRUE(demo::LayOutConfigFolder(demoRules, config, error, &kept)) << WideToUtf8(error);
  EXPECT_FALSE(kept);
  EXPECT_EQ(FileText(rules), "<BL>demo</BL>") << "the folder did not get the demo's rules";

  // The user's rules of that run, then the next run.
  WriteText(rules, "<BL>mine</BL>");
  ASSERT_TRUE(demo::LayOutConfigFolder(demoRules, config, error, &kept)) << WideToUtf8(error);
  EXPECT_TRUE(kept);
  EXPECT_EQ(FileText(rules), "<BL>mine</BL>") << "the user's rules were overwritten";

  // Starting from the demo again, as README says: the file deleted.
  ::DeleteFileW(rules.c_str());
  ASSERT_TRUE(demo::LayOutConfigFolder(demoRules, config, error, &kept)) << WideToUtf8(error);
  EXPECT_FALSE(kept);
  EXPECT_EQ(FileText(rules), "<BL>demo</BL>");

  // A demo document that is not there is an error, not an empty configuration.
  ::DeleteFileW(rules.c_str());
  error.clear();
  EXPECT_FALSE(demo::LayOutConfigFolder(root + L"missing.ini", config, error, &kept));
  EXPECT_NE(error.find(L"missing.ini"), std::wstring::npos) << WideToUtf8(error);
  testing::RemoveFolderTree(root);
}

}  // namespace
}  // namespace cadrelle

#include "foundation/base/shell_routines.h"

#include <gtest/gtest.h>

#include "foundation/base/paths.h"
#include "foundation/base/process_routines.h"
#include "foundation/tests/test_support.h"
#include "support/text/crc32.h"

namespace cadrelle {
namespace {

TEST(ShellRoutines, FoldersAndEnvironment) {
  const std::wstring temp = GetTempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), L'\\');
  EXPECT_TRUE(FolderExists(temp));
  EXPECT_TRUE(FolderExists(temp.substr(0, temp.size() - 1)));
  test::ScratchFolder folder;
  const std::wstring file = folder.path() + L"file.txt";
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  EXPECT_FALSE(FolderExists(file));  // a file is no folder
  EXPECT_FALSE(FolderExists(folder.path() + L"missing"));
  EXPECT_FALSE(FolderExists(L""));

  SetEnvironmentVariableW(L"CADRELLE_TEST_VAR", L"value");
  EXPECT_EQ(ExpandEnvStr(L"a%CADRELLE_TEST_VAR%b"), L"avalueb");
  EXPECT_EQ(ExpandEnvStr(L"%CADRELLE_NO_SUCH_VAR%"), L"%CADRELLE_NO_SUCH_VAR%");
  EXPECT_EQ(ExpandEnvStr(L""), L"");
}

TEST(ShellRoutines, ItemListRoundTripsThroughHex) {
  PIDLIST_ABSOLUTE list = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_WINDOWS, &list), S_OK);
  const std::string hex = IDListToHex(list);
  ASSERT_FALSE(hex.empty());
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  PIDLIST_ABSOLUTE back = HexToIDList(hex);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(ILIsEqual(list, back));
  CoTaskMemFree(back);
  CoTaskMemFree(list);
  EXPECT_EQ(IDListToHex(nullptr), "");
  EXPECT_EQ(HexToIDList("zz"), nullptr);
}

TEST(ShellRoutines, Crc32OfFileCoversEveryBlock) {
  test::ScratchFolder folder;
  const std::wstring path = folder.path() + L"data.bin";
  std::string bytes(4096 * 2 + 17, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
  {
    win::UniqueHandle<win::FileHandleTraits> f(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  EXPECT_EQ(Crc32OfFile(path), Crc32Update(0, bytes));
  EXPECT_EQ(Crc32OfFile(folder.path() + L"missing.bin"), 0u);
}

}  // namespace
}  // namespace cadrelle

#include "foundation/base/registry_routines.h"

#include <gtest/gtest.h>

#include "foundation/tests/test_support.h"

namespace cadrelle {
namespace {

TEST(RegistryRoutines, MissingKeysAndValuesLeaveTheOutputUnchanged) {
  test::ScratchKey key;
  bool flag = true;
  std::wstring text = L"kept";
  EXPECT_FALSE(RegistryReadBool(HKEY_CURRENT_USER, key.path(), L"Flag", flag));
  EXPECT_FALSE(RegistryReadString(HKEY_CURRENT_USER, key.path(), L"Text", text));
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, key.path(), L"Other", L"x"));
  EXPECT_FALSE(RegistryReadBool(HKEY_CURRENT_USER, key.path(), L"Flag", flag));
  EXPECT_FALSE(RegistryReadBool(HKEY_CURRENT_USER, key.path(), L"Other", flag));  // wrong type
  EXPECT_TRUE(flag);
  EXPECT_EQ(text, L"kept");
  EXPECT_FALSE(RegistryDeleteValue(HKEY_CURRENT_USER, key.path(), L"Flag"));
}

TEST(RegistryRoutines, WritesCreateTheKeyAndReadBack) {
  test::ScratchKey key;
  const std::wstring sub = key.path() + L"\\a\\b";
  ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, sub, L"On", true));
  ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, sub, L"Off", false));
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, sub, L"Text", L"C:\\x;y"));
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, sub, L"Empty", L""));
  bool on = false, off = true;
  std::wstring text, empty = L"x";
  EXPECT_TRUE(RegistryReadBool(HKEY_CURRENT_USER, sub, L"On", on));
  EXPECT_TRUE(RegistryReadBool(HKEY_CURRENT_USER, sub, L"Off", off));
  EXPECT_TRUE(RegistryReadString(HKEY_CURRENT_USER, sub, L"Text", text));
  EXPECT_TRUE(RegistryReadString(HKEY_CURRENT_USER, sub, L"Empty", empty));
  EXPECT_TRUE(on);
  EXPECT_FALSE(off);
  EXPECT_EQ(text, L"C:\\x;y");
  EXPECT_EQ(empty, L"");
  EXPECT_TRUE(RegistryDeleteValue(HKEY_CURRENT_USER, sub, L"On"));
  EXPECT_FALSE(RegistryReadBool(HKEY_CURRENT_USER, sub, L"On", on));
}

TEST(RegistryRoutines, UnterminatedStoredTextReadsWhole) {
  test::ScratchKey key;
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, key.path(), L"Probe", L""));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.path().c_str(), 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
  const wchar_t raw[] = {L'a', L'b', L'c'};
  RegSetValueExW(k, L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof(raw));
  RegCloseKey(k);
  std::wstring text;
  EXPECT_TRUE(RegistryReadString(HKEY_CURRENT_USER, key.path(), L"Raw", text));
  EXPECT_EQ(text, L"abc");
}

}  // namespace
}  // namespace cadrelle

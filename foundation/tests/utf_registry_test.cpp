// The registry accessor against the real registry of the test prefix, each test in a fresh
// key below HKCU\SOFTWARE\Tarnwell\Cadrelle\Tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/registry/utf_registry.h"
#include "foundation/tests/test_support.h"

namespace cadrelle {
namespace {

using test::ScratchKey;

std::wstring ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ERegistryException& e) {
    return e.Message();
  }
  return L"(no error)";
}

TEST(UTFRegistry, PathsAndCurrentKey) {
  ScratchKey scratch;
  TUTFRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.OpenKey(scratch.path(), false));  // not there yet
  ASSERT_TRUE(reg.OpenKey(scratch.path(), true));
  EXPECT_EQ(reg.CurrentPath(), scratch.path());
  // Relative to the open key, then absolute again.
  ASSERT_TRUE(reg.OpenKey(L"A\\B", true));
  EXPECT_EQ(reg.CurrentPath(), scratch.path() + L"\\A\\B");
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path() + L"\\A", false));
  EXPECT_EQ(reg.CurrentPath(), scratch.path() + L"\\A");
  // An empty name with canCreate opens the current key itself, creating nothing.
  ASSERT_TRUE(reg.OpenKey(L"", true));
  EXPECT_EQ(reg.CurrentPath(), scratch.path() + L"\\A");
  EXPECT_EQ(reg.GetKeyNames(), std::vector<std::wstring>{L"B"});

  EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_ALL_ACCESS));
  EXPECT_FALSE(reg.OpenKeyReadOnly(L"missing"));
  EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_ALL_ACCESS));
  ASSERT_TRUE(reg.OpenKeyReadOnly(L"B"));
  EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_READ));
  EXPECT_THROW(reg.WriteInteger(L"x", 1), ERegistryException);  // read-only handle

  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_TRUE(reg.CurrentPath().empty());
}

TEST(UTFRegistry, TypedValuesRoundTripAndWrongTypesRaise) {
  ScratchKey scratch;
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKey(scratch.path(), true));
  reg.WriteString(L"s", L"text");
  reg.WriteInteger(L"i", -7);
  reg.WriteBool(L"b", true);
  reg.WriteFloat(L"f", 2.5);
  reg.WriteDateTime(L"d", 45000.25);
  reg.WriteCurrency(L"c", 123456789);
  const unsigned char bytes[] = {1, 2, 3};
  reg.WriteBinaryData(L"bin", bytes, sizeof(bytes));

  EXPECT_EQ(reg.ReadString(L"s"), L"text");
  EXPECT_EQ(reg.ReadInteger(L"i"), -7);
  EXPECT_EQ(reg.ReadInteger(L"b"), 1);
  EXPECT_TRUE(reg.ReadBool(L"b"));
  EXPECT_EQ(reg.ReadFloat(L"f"), 2.5);
  EXPECT_EQ(reg.ReadDateTime(L"d"), 45000.25);
  EXPECT_EQ(reg.ReadCurrency(L"c"), 123456789);
  unsigned char back[8] = {};
  EXPECT_EQ(reg.ReadBinaryData(L"bin", back, sizeof(back)), 3);
  EXPECT_EQ(back[2], 3);
  EXPECT_EQ(reg.ReadBinaryData(L"missing", back, sizeof(back)), 0);

  EXPECT_EQ(reg.GetDataSize(L"s"), 10);  // terminator included
  EXPECT_EQ(reg.GetDataType(L"s"), TRegDataType::rdString);
  EXPECT_EQ(reg.GetDataType(L"i"), TRegDataType::rdInteger);
  EXPECT_EQ(reg.GetDataType(L"f"), TRegDataType::rdBinary);
  EXPECT_EQ(reg.GetDataSize(L"missing"), -1);
  EXPECT_EQ(reg.GetDataType(L"missing"), TRegDataType::rdUnknown);
  EXPECT_FALSE(reg.ValueExists(L"missing"));
  EXPECT_EQ(reg.ReadString(L"missing"), L"");

  // Expand strings read unexpanded; empty strings read empty.
  const wchar_t expand[] = L"%TEMP%\\x";
  ASSERT_EQ(RegSetValueExW(reg.CurrentKey(), L"e", 0, REG_EXPAND_SZ,
                           reinterpret_cast<const BYTE*>(expand), sizeof(expand)),
            ERROR_SUCCESS);
  EXPECT_EQ(reg.ReadString(L"e"), L"%TEMP%\\x");

  EXPECT_EQ(ErrorOf([&] { reg.ReadString(L"i"); }), L"Invalid data type for 'i'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger(L"bin"); }), L"Invalid data type for 'bin'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadBinaryData(L"bin", back, 2); }),
            L"Invalid data type for 'bin'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadFloat(L"bin"); }), L"Invalid data type for 'bin'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadFloat(L"i"); }), L"Invalid data type for 'i'");
  EXPECT_EQ(ErrorOf([&] { reg.ReadInteger(L"missing"); }), L"Failed to get data for 'missing'");

  EXPECT_TRUE(reg.DeleteValue(L"s"));
  EXPECT_FALSE(reg.ValueExists(L"s"));
  EXPECT_FALSE(reg.DeleteValue(L"s"));
}

TEST(UTFRegistry, NamesOutsideTheCodePageRoundTrip) {
  ScratchKey scratch;
  const std::wstring keyName = L"\x041A\x043B\x044E\x0447 \x65E5\x672C";
  const std::wstring valueName = L"\x0398\x03AD\x03BC\x03B1 \xD83D\xDE00";
  const std::wstring text = L"\x05E9\x05DC\x05D5\x05DD \x4E16\x754C";
  {
    TUTFRegistry reg;
    ASSERT_TRUE(reg.OpenKey(scratch.path() + L"\\" + keyName, true));
    reg.WriteString(valueName, text);
  }
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(scratch.path()));
  EXPECT_EQ(reg.GetKeyNames(), std::vector<std::wstring>{keyName});
  ASSERT_TRUE(reg.OpenKeyReadOnly(keyName));
  EXPECT_EQ(reg.GetValueNames(), std::vector<std::wstring>{valueName});
  EXPECT_EQ(reg.ReadString(valueName), text);
}

TEST(UTFRegistry, DeleteKeyRemovesTheSubtree) {
  ScratchKey scratch;
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKey(scratch.path() + L"\\T\\a\\deep", true));
  reg.WriteInteger(L"v", 1);
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path() + L"\\T\\b", true));
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path(), false));
  EXPECT_TRUE(reg.KeyExists(L"T\\a\\deep"));
  EXPECT_TRUE(reg.DeleteKey(L"T"));
  EXPECT_FALSE(reg.KeyExists(L"T"));
  EXPECT_EQ(reg.CurrentPath(), scratch.path());  // the current key is kept
  EXPECT_FALSE(reg.DeleteKey(L"T"));
}

TEST(UTFRegistry, MoveKeyCopiesValuesAndSubkeys) {
  ScratchKey scratch;
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKey(scratch.path() + L"\\Old\\Sub", true));
  reg.WriteString(L"inner", L"x");
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path() + L"\\Old", false));
  reg.WriteString(L"", L"default");
  reg.WriteInteger(L"a", 1);
  reg.WriteString(L"empty", L"");
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path() + L"\\New", true));
  reg.WriteInteger(L"a", 9);
  reg.WriteInteger(L"extra", 5);
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path(), false));

  reg.MoveKey(L"Old", L"New", false, false);  // target exists: nothing
  ASSERT_TRUE(reg.OpenKey(L"New", false));
  EXPECT_EQ(reg.ReadInteger(L"a"), 9);
  EXPECT_FALSE(reg.ValueExists(L""));
  EXPECT_TRUE(reg.GetKeyNames().empty());

  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path(), false));
  reg.MoveKey(L"Old", L"New", true, true);
  EXPECT_FALSE(reg.KeyExists(L"Old"));
  ASSERT_TRUE(reg.OpenKey(L"New", false));
  EXPECT_EQ(reg.ReadInteger(L"a"), 1);
  EXPECT_EQ(reg.ReadInteger(L"extra"), 5);
  EXPECT_EQ(reg.ReadString(L""), L"default");
  EXPECT_TRUE(reg.ValueExists(L"empty"));  // two bytes: the terminator
  ASSERT_TRUE(reg.OpenKey(L"Sub", false));
  EXPECT_EQ(reg.ReadString(L"inner"), L"x");

  // A missing source changes nothing.
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path(), false));
  reg.MoveKey(L"Missing", L"Other", false, true);
  EXPECT_FALSE(reg.KeyExists(L"Other"));
}

// Names that address the base key itself, or a target inside its source, would delete a whole
// root or copy without end: they are refused before anything is touched.
TEST(UTFRegistry, GuardsKeepTheBaseKeyAndRefuseMovesIntoTheSource) {
  ScratchKey scratch;
  HKEY rootHandle = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, scratch.path().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &rootHandle, nullptr),
            ERROR_SUCCESS);
  TUTFRegistry reg;
  reg.SetRootKey(rootHandle);
  reg.SetCloseRootKey(true);
  ASSERT_TRUE(reg.OpenKey(L"Cur\\Child", true));
  ASSERT_TRUE(reg.OpenKey(L"\\Cur", false));
  reg.WriteInteger(L"v", 1);

  for (const wchar_t* name : {L"", L"\\", L"\\\\"}) {
    EXPECT_FALSE(reg.DeleteKey(name)) << name;
    EXPECT_TRUE(reg.KeyExists(L"\\Cur\\Child")) << name;
    reg.MoveKey(name, L"\\Elsewhere", true, true);
    reg.MoveKey(L"\\Cur", name, true, true);
    EXPECT_FALSE(reg.KeyExists(L"\\Elsewhere")) << name;
    EXPECT_TRUE(reg.KeyExists(L"\\Cur\\Child")) << name;
  }

  struct Case {
    const wchar_t* from;
    const wchar_t* to;
  };
  const Case intoSource[] = {
      {L"\\Cur", L"\\Cur\\Child\\Copy"}, {L"\\Cur", L"\\cur\\NEW"},  // the registry ignores case
      {L"\\Cur", L"Copy"},                                           // relative to the current key
      {L"\\Cur", L"\\Cur"},                                          // onto itself: delete would lose it
      {L"Child", L"\\Cur\\\\Child\\X"},
  };
  for (const Case& c : intoSource) {
    reg.MoveKey(c.from, c.to, true, true);
    EXPECT_TRUE(reg.KeyExists(L"\\Cur\\Child")) << c.from << L" -> " << c.to;
    EXPECT_FALSE(reg.KeyExists(L"\\Cur\\Child\\Copy")) << c.to;
    EXPECT_FALSE(reg.KeyExists(L"\\Cur\\NEW")) << c.to;
    EXPECT_FALSE(reg.KeyExists(L"Copy")) << c.to;
  }
  EXPECT_EQ(reg.CurrentPath(), L"Cur");
  EXPECT_EQ(reg.ReadInteger(L"v"), 1);

  // A sibling whose name starts like the source is not inside it.
  reg.MoveKey(L"\\Cur", L"\\Cur2", false, false);
  EXPECT_TRUE(reg.KeyExists(L"\\Cur2\\Child"));
}

TEST(UTFRegistry, NamesArrivingAsUtf8AreChecked) {
  EXPECT_EQ(RegistryNameFromUtf8("Key \xD0\x9A\xE6\x97\xA5"), L"Key \x041A\x65E5");
  EXPECT_EQ(RegistryNameFromUtf8(""), L"");
  ScratchKey scratch;
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKey(scratch.path() + L"\\Keep", true));
  ASSERT_TRUE(reg.OpenKey(L"\\" + scratch.path(), false));
  for (const std::string& bad : {std::string("Ke\xFFy"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
                                std::string("Keep\0x", 6), std::string("\xE6\x97")}) {
    EXPECT_EQ(ErrorOf([&] { reg.DeleteKey(RegistryNameFromUtf8(bad)); }), L"Invalid registry name");
    EXPECT_TRUE(reg.KeyExists(L"Keep"));
  }
}

TEST(UTFRegistry, RootKeySelection) {
  TUTFRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(L"SOFTWARE"));
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), nullptr);  // a new root closes the current key
  EXPECT_TRUE(reg.OpenKeyReadOnly(L"SOFTWARE\\Microsoft"));
}

}  // namespace
}  // namespace cadrelle

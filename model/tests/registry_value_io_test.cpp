// Options kept as registry values, against the real registry of the test prefix.
#include <gtest/gtest.h>

#include <string>

#include "foundation/registry/utf_registry.h"
#include "model/options/registry_value_io.h"
#include "model/tests/options_test_support.h"
#include "support/text/encoding.h"

namespace cadrelle {
namespace {

using optionstest::FileExists;
using optionstest::ReadFileBytes;
using optionstest::ScratchFolder;
using optionstest::ScratchKey;

struct Place {
  ScratchKey key;
  ScratchFolder folder;
  RegistryOptionPlace Of(const std::wstring& name) const {
    return RegistryOptionPlace{HKEY_CURRENT_USER, key.path(), name, folder.path()};
  }
  // The scratch key, open for direct looks at the stored data.
  TUTFRegistry& Open() {
    reg.OpenKey(key.path(), true);
    return reg;
  }
  TUTFRegistry reg;
};

TEST(RegistryValueIO, EveryTypeRoundTrips) {
  struct Case {
    const char* type;
    Value written;
    Value expected;
  };
  const Case cases[] = {
      {"Bool", Value(true), Value(true)},
      {"bool", Value("0"), Value(false)},
      {"Integer", Value(-123456), Value(-123456)},
      {"INTEGER", Value("42"), Value(42)},
      {"Float", Value(2.75), Value(2.75)},
      {"String", Value(L"\x65E5\x672C text"), Value(std::wstring(L"\x65E5\x672C text"))},
      {"String", Value(""), Value(std::wstring())},
      {"DateTime", Value::Date(45000.5), Value::Date(45000.5)},
      {"Time", Value::Date(0.25), Value::Date(0.25)},
      {"Currency", Value::CurrencyScaled(123456), Value::CurrencyScaled(123456)},
      {"Currency", Value(1.23456), Value::CurrencyScaled(12346)},  // whole ten-thousandths
  };
  Place place;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto type = RegistryOptionTypeFromText(c.type);
    ASSERT_TRUE(WriteRegistryOption(type, place.Of(L"v"), c.written));
    const auto back = ReadRegistryOption(type, place.Of(L"v"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.expected);
  }
  // The stored forms are those other readers of these values expect.
  auto& reg = place.Open();
  WriteRegistryOption(RegistryOptionType::Bool, place.Of(L"b"), Value(-5));
  EXPECT_EQ(reg.GetDataType(L"b"), TRegDataType::rdInteger);
  EXPECT_EQ(reg.ReadInteger(L"b"), 1);
  WriteRegistryOption(RegistryOptionType::Float, place.Of(L"f"), Value(1.5));
  EXPECT_EQ(reg.GetDataType(L"f"), TRegDataType::rdBinary);
  EXPECT_EQ(reg.GetDataSize(L"f"), 8);
}

TEST(RegistryValueIO, NothingIsReadOrWrittenWithoutUsableData) {
  Place place;
  auto& reg = place.Open();
  reg.WriteString(L"boolAsText", L"1");
  const float single = 1.5f;
  reg.WriteBinaryData(L"float4", &single, sizeof(single));
  const unsigned char sixteen[16] = {};
  reg.WriteBinaryData(L"currency16", sixteen, sizeof(sixteen));
  reg.WriteInteger(L"textAsNumber", 7);
  reg.WriteInteger(L"i", 3);

  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::Bool, place.Of(L"boolAsText")));
  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::Float, place.Of(L"float4")));
  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::Currency, place.Of(L"currency16")));
  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::String, place.Of(L"textAsNumber")));
  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::Integer, place.Of(L"missing")));
  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::Unknown, place.Of(L"i")));
  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::None, place.Of(L"i")));
  auto elsewhere = place.Of(L"i");
  elsewhere.key += L"\\Missing";
  EXPECT_FALSE(ReadRegistryOption(RegistryOptionType::Integer, elsewhere));

  EXPECT_FALSE(WriteRegistryOption(RegistryOptionType::Integer, place.Of(L"i"), Value()));
  EXPECT_FALSE(WriteRegistryOption(RegistryOptionType::Unknown, place.Of(L"i"), Value(5)));
  EXPECT_FALSE(WriteRegistryOption(RegistryOptionType::None, place.Of(L"i"), Value(5)));
  EXPECT_FALSE(WriteRegistryOption(RegistryOptionType::Integer, place.Of(L"i"), Value("x")));
  EXPECT_EQ(reg.ReadInteger(L"i"), 3);
}

TEST(RegistryValueIO, TypeAndRootTexts) {
  EXPECT_EQ(RegistryOptionTypeFromText(""), RegistryOptionType::None);
  EXPECT_EQ(RegistryOptionTypeFromText("datetime"), RegistryOptionType::DateTime);
  EXPECT_EQ(RegistryOptionTypeFromText("Double"), RegistryOptionType::Unknown);
  EXPECT_EQ(RegistryRootFromText("hkey_local_machine"), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(RegistryRootFromText("HKLM"), HKEY_CURRENT_USER);
  EXPECT_EQ(RegistryRootFromText("HKEY_USERS"), HKEY_CURRENT_USER);
  EXPECT_EQ(RegistryRootFromText(""), HKEY_CURRENT_USER);
}

TEST(RegistryValueIO, LongTextsMoveToARedirectionFile) {
  Place place;
  auto& reg = place.Open();
  const auto type = RegistryOptionType::String;
  const std::wstring file = place.folder.path() + L"RegistryRedirection\\Long.ini";

  const std::wstring limit(2048, L'a');
  ASSERT_TRUE(WriteRegistryOption(type, place.Of(L"Long"), Value(limit)));
  EXPECT_EQ(reg.ReadString(L"Long"), limit);
  EXPECT_FALSE(FileExists(file));

  // Line breaks inside a long text survive the trip through the file.
  std::wstring longText(2000, L'b');
  longText += L"\r\nsecond line\r\n\r\nlast \x00E9";
  longText += std::wstring(100, L'c');
  ASSERT_TRUE(WriteRegistryOption(type, place.Of(L"Long"), Value(longText)));
  EXPECT_EQ(reg.ReadString(L"Long"), L"@RegistryRedirection\\Long.ini");
  ASSERT_TRUE(FileExists(file));
  const std::string bytes = ReadFileBytes(file);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(ReadRegistryOption(type, place.Of(L"Long")), Value(longText));

  const std::wstring justOver(2049, L'd');
  ASSERT_TRUE(WriteRegistryOption(type, place.Of(L"Long"), Value(justOver)));
  EXPECT_EQ(ReadRegistryOption(type, place.Of(L"Long")), Value(justOver));

  // A short text takes the value back into the registry and removes the file.
  ASSERT_TRUE(WriteRegistryOption(type, place.Of(L"Long"), Value(L"short")));
  EXPECT_EQ(reg.ReadString(L"Long"), L"short");
  EXPECT_FALSE(FileExists(file));
}

TEST(RegistryValueIO, AtReferencesReadTheirFile) {
  Place place;
  auto& reg = place.Open();
  optionstest::WriteFileBytes(place.folder.path() + L"note.txt", "from the file\r\n");
  reg.WriteString(L"ref", L"@note.txt");
  reg.WriteString(L"dangling", L"@nowhere.txt");
  EXPECT_EQ(ReadRegistryOption(RegistryOptionType::String, place.Of(L"ref")),
            Value(std::wstring(L"from the file")));
  EXPECT_EQ(ReadRegistryOption(RegistryOptionType::String, place.Of(L"dangling")),
            Value(std::wstring(L"@nowhere.txt")));
}

TEST(RegistryValueIO, ReferencesAndFileNamesStayInsideTheConfigurationFolder) {
  Place place;
  auto& reg = place.Open();
  // A file beside the configuration folder that a reference tries to reach.
  optionstest::WriteFileBytes(place.folder.path() + L"..\\outside-options.txt", "secret\r\n");
  optionstest::WriteFileBytes(place.folder.path() + L"inside.txt", "fine\r\n");
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"@..\\outside-options.txt", L"@..\\outside-options.txt"},
      {L"@sub\\..\\..\\outside-options.txt", L"@sub\\..\\..\\outside-options.txt"},
      {L"@C:\\Windows\\win.ini", L"@C:\\Windows\\win.ini"},
      {L"@\\Windows\\win.ini", L"@\\Windows\\win.ini"},
      {L"@inside.txt", L"fine"},
  };
  for (const auto& [stored, read] : cases) {
    reg.WriteString(L"ref", stored);
    EXPECT_EQ(ReadRegistryOption(RegistryOptionType::String, place.Of(L"ref")),
              Value(std::wstring(read)))
        << WideToAnsi(stored);
  }
  ::DeleteFileW((place.folder.path() + L"..\\outside-options.txt").c_str());

  // An item name that is no plain file name cannot redirect; the registry keeps its value.
  reg.WriteString(L"..\\evil", L"before");
  EXPECT_FALSE(WriteRegistryOption(RegistryOptionType::String, place.Of(L"..\\evil"),
                                   Value(std::wstring(3000, L'x'))));
  EXPECT_EQ(reg.ReadString(L"..\\evil"), L"before");
  // Without a configuration folder there is nowhere to redirect to.
  auto nowhere = place.Of(L"v");
  nowhere.configFolder.clear();
  EXPECT_FALSE(WriteRegistryOption(RegistryOptionType::String, nowhere,
                                   Value(std::wstring(3000, L'x'))));
}

TEST(RegistryValueIO, FailedRedirectionKeepsThePreviousValue) {
  Place place;
  auto& reg = place.Open();
  reg.WriteString(L"v", L"before");
  // The redirection folder is made one level deep only: below a missing folder it fails.
  auto unreachable = place.Of(L"v");
  unreachable.configFolder += L"missing\\";
  EXPECT_FALSE(WriteRegistryOption(RegistryOptionType::String, unreachable,
                                   Value(std::wstring(3000, L'x'))));
  EXPECT_EQ(reg.ReadString(L"v"), L"before");
}

}  // namespace
}  // namespace cadrelle

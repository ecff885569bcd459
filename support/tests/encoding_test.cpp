#include "support/text/encoding.h"

#include <gtest/gtest.h>

namespace cadrelle {
namespace {

TEST(Encoding, RoundTrips) {
  const std::wstring text = L"Caption \u00e9\u00fc \u4e2d";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(AnsiToWide(WideToAnsi(L"plain ascii")), L"plain ascii");
  EXPECT_EQ(WideToUtf8(L""), "");
}

TEST(Encoding, Utf8Validation) {
  struct Case { const char* bytes; bool valid; };
  const Case cases[] = {
      {"abc", true},           {"\xC3\xA9", true},       {"\xE4\xB8\xAD", true},
      {"\xC3", false},         {"\xC0\x80", false},      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false}, {"\xFF", false},      {"a\xE4\xB8", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace cadrelle

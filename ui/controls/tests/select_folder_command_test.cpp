// Which stored item lists the select-folder command takes as the folder to open at.
#include <gtest/gtest.h>

#include <string>

#include "ui/controls/commands/select_folder_command.h"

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

}  // namespace
}  // namespace cadrelle::controltest

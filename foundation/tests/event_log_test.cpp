#include "foundation/log/event_log.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <sstream>

#include "foundation/base/registry_routines.h"
#include "foundation/base/shell_routines.h"
#include "foundation/messages/declarations.h"
#include "foundation/tests/test_support.h"

namespace cadrelle {
namespace {

using test::Handle;

// Restores the process-wide texts the event log reads.
class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder_ = ConfigFolder();
    savedProgram_ = CurrentProgram();
  }
  void TearDown() override {
    SetConfigFolder(savedFolder_);
    SetCurrentProgram(savedProgram_);
  }
  std::wstring savedFolder_;
  ProgramKind savedProgram_ = ProgramKind::Config;
};

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// "yyyy-mm-dd hh:mm:ss.zzz;" with the locale's time separator.
bool HasTimeStamp(const std::string& line) {
  if (line.size() < 24) return false;
  const std::string digits = "0123456789";
  const int positions[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22};
  for (int p : positions) {
    if (digits.find(line[p]) == std::string::npos) return false;
  }
  return line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[19] == '.' && line[23] == ';';
}

TEST_F(EventLogTest, FormatsTheLine) {
  SYSTEMTIME t{};
  t.wYear = 2026; t.wMonth = 1; t.wDay = 2; t.wHour = 13; t.wMinute = 4; t.wSecond = 5;
  t.wMilliseconds = 6;
  EXPECT_EQ(FormatEventLogLine("ControlCenter;TCCApp;Started", &t),
            "2026-01-02 13:04:05.006;kzr;8.15.1;ControlCenter;TCCApp;Started");
  EXPECT_EQ(FormatEventLogLine("a;b;\"c\"", nullptr), "kzr;8.15.1;a;b;\"c\"");
  EXPECT_EQ(FormatEventLogLine("", nullptr), "kzr;8.15.1;");
}

TEST_F(EventLogTest, ChoosesTheFileAtEveryCall) {
  SetConfigFolder(L"");
  EXPECT_EQ(EventLogFilePath(), GetTempFolder() + L"Cadrelle_init_errors.log");
  SetConfigFolder(L"C:\\cfg\\");
  SetCurrentProgram(ProgramKind::Config);
  EXPECT_EQ(EventLogFilePath(), L"C:\\cfg\\ConfigEvents.log");
  SetCurrentProgram(ProgramKind::Center);
  EXPECT_EQ(EventLogFilePath(), L"C:\\cfg\\CenterEvents.log");
}

TEST_F(EventLogTest, CreatesThenAppendsWithoutTruncating) {
  test::ScratchFolder folder;
  SetConfigFolder(folder.path());
  SetCurrentProgram(ProgramKind::Center);
  const std::wstring path = folder.path() + L"CenterEvents.log";
  AppendInitErrorLog("ControlCenter;TCCApp;Started");
  AppendInitErrorLogItems({"ControlCenter", "TCCApp", "Failed", "a;b", "-"});
  AppendInitErrorLog(L"plain", false);
  const auto lines = Lines(test::ReadFileBytes(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(HasTimeStamp(lines[0])) << lines[0];
  EXPECT_EQ(lines[0].substr(24), "kzr;8.15.1;ControlCenter;TCCApp;Started");
  EXPECT_TRUE(HasTimeStamp(lines[1])) << lines[1];
  EXPECT_EQ(lines[1].substr(24), "kzr;8.15.1;ControlCenter;TCCApp;Failed;a;b;-");
  EXPECT_EQ(lines[2], "kzr;8.15.1;plain");
}

TEST_F(EventLogTest, MissingFolderIsSwallowed) {
  SetConfigFolder(L"C:\\no\\such\\folder\\anywhere\\");
  AppendInitErrorLog("lost");  // must neither throw nor crash
  EXPECT_FALSE(FolderExists(L"C:\\no\\such\\folder\\anywhere"));
}

TEST_F(EventLogTest, TakesTheLockOfTheFileItWrites) {
  // The first line of the process goes to the init-error file; later lines go to the
  // program's log, and must wait for the lock of that log, whatever case its holder used.
  SetConfigFolder(L"");
  AppendInitErrorLog("EventLogTest;InitErrorFile");
  test::ScratchFolder folder;
  SetConfigFolder(folder.path());
  SetCurrentProgram(ProgramKind::Config);
  const std::wstring ready = test::UniqueName(L"cadrelle-ready");
  const std::wstring release = test::UniqueName(L"cadrelle-release");
  Handle readyEvent = test::NewEvent(ready);
  Handle releaseEvent = test::NewEvent(release);
  Handle helper = test::StartHelper(L"hold " + test::Quote(L"X:\\elsewhere\\configevents.LOG") +
                                    L" " + ready + L" " + release);
  ASSERT_TRUE(helper);
  ASSERT_EQ(WaitForSingleObject(readyEvent.get(), 20000), WAIT_OBJECT_0);

  auto writer = std::async(std::launch::async, [] { AppendInitErrorLog("EventLogTest;Locked"); });
  EXPECT_EQ(writer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  EXPECT_EQ(test::ReadFileBytes(folder.path() + L"ConfigEvents.log"), "");
  SetEvent(releaseEvent.get());
  ASSERT_EQ(writer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const auto lines = Lines(test::ReadFileBytes(folder.path() + L"ConfigEvents.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("EventLogTest;Locked"), std::string::npos);
  WaitForSingleObject(helper.get(), 20000);
}

TEST_F(EventLogTest, TwoProcessesAppendingLoseAndTearNoLine) {
  test::ScratchFolder folder;
  const std::wstring go = test::UniqueName(L"cadrelle-go");
  Handle goEvent = test::NewEvent(go);
  const int count = 300;
  // No trailing backslash inside quotes: it would escape the closing quote.
  const std::wstring where = test::Quote(folder.path().substr(0, folder.path().size() - 1));
  Handle first = test::StartHelper(L"log " + where + L" center A " + std::to_wstring(count) + L" " + go);
  Handle second = test::StartHelper(L"log " + where + L" center B " + std::to_wstring(count) + L" " + go);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  SetEvent(goEvent.get());
  ASSERT_EQ(WaitForSingleObject(first.get(), 120000), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(second.get(), 120000), WAIT_OBJECT_0);
  EXPECT_EQ(test::ExitCodeOf(first.get()), 0u);
  EXPECT_EQ(test::ExitCodeOf(second.get()), 0u);

  const auto lines = Lines(test::ReadFileBytes(folder.path() + L"CenterEvents.log"));
  ASSERT_EQ(lines.size(), 2u * count);
  std::map<std::string, std::set<int>> seen;
  for (const auto& line : lines) {
    ASSERT_TRUE(HasTimeStamp(line)) << line;
    std::istringstream fields(line.substr(24));
    std::string abbreviation, version, component, tag, index, rest;
    std::getline(fields, abbreviation, ';');
    std::getline(fields, version, ';');
    std::getline(fields, component, ';');
    std::getline(fields, tag, ';');
    std::getline(fields, index, ';');
    ASSERT_FALSE(std::getline(fields, rest)) << line;
    ASSERT_EQ(abbreviation + ";" + version + ";" + component, "kzr;8.15.1;Test") << line;
    seen[tag].insert(std::stoi(index));
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen["A"].size(), static_cast<std::size_t>(count));
  EXPECT_EQ(seen["B"].size(), static_cast<std::size_t>(count));
}

TEST(EventLoggerSwitch, OnlyAStoredFalseTurnsItOff) {
  test::ScratchKey key;
  const std::wstring loggerKey = key.path() + L"\\" + kEventLoggerKey;
  EXPECT_TRUE(IsEventLoggerEnabled(HKEY_CURRENT_USER, key.path()));  // key missing
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, loggerKey, L"Enabled", L"0"));
  EXPECT_TRUE(IsEventLoggerEnabled(HKEY_CURRENT_USER, key.path()));  // wrong type
  ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, loggerKey, L"Enabled", false));
  EXPECT_FALSE(IsEventLoggerEnabled(HKEY_CURRENT_USER, key.path()));
  ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, loggerKey, L"Enabled", true));
  EXPECT_TRUE(IsEventLoggerEnabled(HKEY_CURRENT_USER, key.path()));
  ASSERT_TRUE(RegistryDeleteValue(HKEY_CURRENT_USER, loggerKey, L"Enabled"));
  EXPECT_TRUE(IsEventLoggerEnabled(HKEY_CURRENT_USER, key.path()));  // value missing
}

}  // namespace
}  // namespace cadrelle

// The event logger plug-in under the stand-in application: client lines in the log, the plan
// of timer 22, the upload to an HTTP server the test starts on 127.0.0.1 (what is packed,
// what is deleted, the option and the log lines it leaves), the uninstall report and the
// reliability report's text.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "center/core/reliability_report.h"
#include "center/core/uninstall_report.h"
#include "center/plugins/event_log_upload.h"
#include "foundation/base/text_routines.h"
#include "center/plugins/event_logger_plugin.h"
#include "center/tests/plugin_test_app.h"
#include "foundation/base/registry_routines.h"
#include "foundation/base/shell_routines.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/net/wininet_binding.h"
#include "support/os/product_names.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/tests/helpers/http_test_server.h"
#include "support/tests/helpers/pump.h"

namespace cadrelle::center {
namespace {

using testing::HttpReply;
using testing::HttpRequest;
using testing::HttpTestServer;
using testing::TPluginTestApp;

constexpr double kDay = 86400000.0;

std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(file);
  return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// The entry names of a zip archive, from its central directory.
std::vector<std::string> ZipEntryNames(const std::string& zip) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = zip.find(std::string("PK\x01\x02", 4), at)) != std::string::npos && at + 46 <= zip.size()) {
    std::uint16_t length = 0;
    std::memcpy(&length, zip.data() + at + 28, 2);
    names.push_back(zip.substr(at + 46, length));
    at += 46 + length;
  }
  return names;
}

// The file of a multipart form body: the bytes between the part's header and the closing
// boundary.
std::string FormFile(const std::string& body) {
  const std::size_t start = body.find("\r\n\r\n");
  const std::size_t end = body.rfind("\r\n--");
  if (start == std::string::npos || end == std::string::npos || end < start) return {};
  return body.substr(start + 4, end - start - 4);
}

// A scratch configuration folder of the test's own, and the registry values the tests write,
// removed before and after.
class EventLoggerTest : public ::testing::Test {
 protected:
  static constexpr wchar_t kKey[] = L"SOFTWARE\\Tarnwell\\Cadrelle\\Command Center\\Plugins\\EventLogger";

  void SetUp() override {
    savedProgram_ = CurrentProgram();
    SetCurrentProgram(ProgramKind::Center);  // lines go to "CenterEvents.log"
    savedFolder_ = ConfigFolder();
    folder_ = GetTempFolder() + L"cadrelle_event_logger_test\\";
    testing::RemoveFolderTree(folder_);
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    SetConfigFolder(folder_);
    ClearRegistry();
  }
  void TearDown() override {
    if (app_) app_->DetachTree();
    app_.reset();
    ClearRegistry();
    SetConfigFolder(savedFolder_);
    SetCurrentProgram(savedProgram_);
    testing::RemoveFolderTree(folder_);
  }
  static void ClearRegistry() {
    for (const wchar_t* name : {L"Enabled", L"UploadEnabled", L"UploadHost", L"UploadPort"}) {
      RegistryDeleteValue(HKEY_CURRENT_USER, kKey, name);
    }
    RegistryDeleteValue(HKEY_CURRENT_USER, kRegistryRoot, L"InstallationTimeStamp");
  }

  static std::string Document(bool enabled, bool upload, const std::string& host, unsigned short port) {
    return std::string(R"(<App>
  <Options type="object">
    <Registry type="object"><PluginsOptions type="object">
      <EventLogger type="object">
        <Enabled type="object" ParamValue=")") +
           (enabled ? "-1" : "0") + R"("/>
        <LastSendDateTime type="object" ParamValue="0"/>
        <UploadEnabled type="object" ParamValue=")" + (upload ? "-1" : "0") + R"("/>
        <UploadHost type="object" ParamValue=")" + host + R"("/>
        <UploadPort type="object" ParamValue=")" + std::to_string(port) + R"("/>
      </EventLogger>
    </PluginsOptions></Registry>
  </Options>
  <plugins><content><plugin name="EventLogger" type="EventLoggerPlugin"/></content></plugins>
</App>)";
  }

  RefPtr<TEventLoggerPlugin> Attach(const std::string& xml, const EventLoggerDelays& delays = {},
                                    double lastSend = 0) {
    if (app_) app_->DetachTree();
    app_ = TPluginTestApp::Load(xml);
    app_->SetRunning(true);
    SetOption("LastSendDateTime", Value::Date(lastSend));
    RefPtr<TEventLoggerPlugin> plugin = app_->FindByPath("plugins/EventLogger").Query<TEventLoggerPlugin>();
    if (plugin) plugin->SetDelays(delays);
    if (!app_->AttachTree()) return nullptr;
    return plugin;
  }

  void SetOption(const char* name, const Value& value) {
    app_->FindByPath(std::string("/Options/Registry/PluginsOptions/EventLogger/") + name)->SetParam("ParamValue", value);
  }
  double LastSend() {
    return app_->FindByPath("/Options/Registry/PluginsOptions/EventLogger/LastSendDateTime")
        ->GetParamDef("ParamValue", Value())
        .ToDate();
  }

  std::wstring CenterLog() const { return folder_ + kCenterEventsLogName; }
  std::wstring ConfigLog() const { return folder_ + kConfigEventsLogName; }

  // Drives timer 22 by hand until an upload has run its course.
  // An upload starts only while the system reports a connection: once, in a shuffled run, every
  // upload case of the suite found none to start (and not again with the same order).
  static std::string Connection() {
    DWORD flags = 0;
    const BOOL connected = net::DynInternetGetConnectedState(&flags, 0);
    char text[64];
    std::snprintf(text, sizeof text, "connected state %d, flags 0x%lx", connected, static_cast<unsigned long>(flags));
    return text;
  }
  static bool RunUpload(TEventLoggerPlugin& plugin) {
    plugin.CheckUpload();
    if (!plugin.UploadRunning()) return false;
    return testing::PumpUntil([&] { return !plugin.UploadRunning(); }, 60000);
  }

  ProgramKind savedProgram_ = ProgramKind::Center;
  std::wstring savedFolder_;
  std::wstring folder_;
  RefPtr<TPluginTestApp> app_;
};

TEST_F(EventLoggerTest, ClientLinesReachTheLogAsOneBoundedLineOnlyWhileLoggingIsOn) {
  RefPtr<TEventLoggerPlugin> plugin = Attach(Document(true, false, "", 0));
  ASSERT_TRUE(plugin);
  std::string result;
  EXPECT_EQ(plugin->Notify(kClientLogLineCode, "00000A1C;00000B2D;Extender;Attached\r\nForged;line\t{x}", result, {}),
            kNotifyHandled);
  EXPECT_EQ(plugin->Notify(kClientLogLineCode, std::string(10000, 'z'), result, {}), kNotifyHandled);
  EXPECT_EQ(plugin->Notify(99, "other", result, {}), kNotifyHandled);
  std::vector<std::string> lines = Lines(ReadFileBytes(CenterLog()));
  ASSERT_EQ(lines.size(), 2u);
  const std::string prefix = ";kzr;8.15.1;";
  ASSERT_NE(lines[0].find(prefix), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].substr(lines[0].find(prefix) + prefix.size()),
            "00000A1C;00000B2D;Extender;Attached  Forged;line {x}");
  EXPECT_EQ(lines[1].substr(lines[1].find(prefix) + prefix.size()), std::string(kMaxClientLogLine, 'z'));

  // "Enabled" off (the registry value the option mirrors): nothing is written.
  ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, kKey, L"Enabled", false));
  EXPECT_EQ(plugin->Notify(kClientLogLineCode, "00000A1C;00000B2D;Late", result, {}), kNotifyHandled);
  EXPECT_EQ(Lines(ReadFileBytes(CenterLog())).size(), 2u);
}

TEST_F(EventLoggerTest, TheFirstCheckIsPlannedOnlyWhileUploadingIsSwitchedOnWithAHost) {
  struct Case {
    bool enabled, upload;
    const char* host;
    UINT planned;
  };
  for (const Case& c : {Case{true, true, "127.0.0.1", 5000}, Case{true, false, "127.0.0.1", 0},
                        Case{true, true, "", 0}, Case{false, true, "127.0.0.1", 0}}) {
    SCOPED_TRACE(std::string(c.enabled ? "on " : "off ") + (c.upload ? "upload " : "no-upload ") + c.host);
    RefPtr<TEventLoggerPlugin> plugin = Attach(Document(c.enabled, c.upload, c.host, 80));
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->PlannedInterval(), c.planned);
  }
  // Switching off kills the timer; on again plans the first check anew.
  RefPtr<TEventLoggerPlugin> plugin = Attach(Document(true, true, "127.0.0.1", 80));
  SetOption("UploadEnabled", Value(false));
  plugin->AfterConfigReload(false);
  EXPECT_EQ(plugin->PlannedInterval(), 0u);
  SetOption("UploadEnabled", Value(true));
  plugin->AfterConfigReload(false);
  EXPECT_EQ(plugin->PlannedInterval(), 5000u);

  // Never sent: the first period counts from the first check, armed a day at a time.
  plugin->CheckUpload();
  EXPECT_NEAR(LastSend(), TEventLoggerPlugin::Now(), 0.001);
  EXPECT_EQ(plugin->PlannedInterval(), 86400000u);
}

TEST_F(EventLoggerTest, AnUploadSendsTheTwoLogsAndTheSystemInformationAndDeletesWhatWasSent) {
  HttpTestServer server([](const HttpRequest&) { return HttpReply{200, "OK", "stored"}; });
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kRegistryRoot, L"InstallationTimeStamp", L"2026-12-01 10:00"));
  EventLoggerDelays delays;
  delays.firstCheck = 50;
  delays.maxTimerStep = 0x7FFFFFFF;
  const double overdue = TEventLoggerPlugin::Now() - 31;
  RefPtr<TEventLoggerPlugin> plugin = Attach(Document(true, true, server.Host(), server.Port()), delays, overdue);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->PlannedInterval(), 50u);

  // Exactly 1000 bytes are not sent: the first check plans the next, the second finds
  // nothing to send and waits an hour.
  WriteFileBytes(CenterLog(), std::string(998, 'c') + "\r\n");
  plugin->CheckUpload();
  EXPECT_EQ(plugin->PlannedInterval(), 50u);
  plugin->CheckUpload();
  EXPECT_FALSE(plugin->UploadRunning());
  EXPECT_EQ(plugin->PlannedInterval(), 3600000u);
  EXPECT_EQ(server.RequestCount(), 0u);

  // One byte more is.
  WriteFileBytes(CenterLog(), std::string(999, 'c') + "\r\n");
  WriteFileBytes(ConfigLog(), "config line\r\n");
  WriteFileBytes(folder_ + L"WindowRules.ini", "<rules/>");
  ASSERT_TRUE(RunUpload(*plugin)) << Connection();
  ASSERT_EQ(server.RequestCount(), 1u);
  const HttpRequest request = server.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/upload_eventlog_data.php?its=2026-12-01%2010%3A00");
  EXPECT_EQ(request.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  const std::string zip = FormFile(request.body);
  EXPECT_EQ(zip.rfind("PK\x03\x04", 0), 0u);
  EXPECT_EQ(ZipEntryNames(zip), (std::vector<std::string>{"CenterEvents.log", "ConfigEvents.log", "systeminfo.log"}));

  // The sent logs are gone; the center's log holds the success line only.
  EXPECT_FALSE(FileExists(ConfigLog()));
  const std::vector<std::string> lines = Lines(ReadFileBytes(CenterLog()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(";ControlCenter;TEventLoggerPlugin;SendDataSucceeded;200 OK"), std::string::npos) << lines[0];
  EXPECT_NEAR(LastSend(), TEventLoggerPlugin::Now(), 0.001);
  // 30 days, more than a timer holds: armed for the longest step.
  EXPECT_EQ(plugin->PlannedInterval(), 0x7FFFFFFFu);
}

TEST_F(EventLoggerTest, AFailedUploadKeepsTheLogsButAnOversizedOneAndRetriesInADay) {
  HttpTestServer server([](const HttpRequest&) { return HttpReply{500, "Internal Server Error", "no"}; });
  ASSERT_TRUE(server.Listening());
  EventLoggerDelays delays;
  delays.firstCheck = 50;
  delays.maxTimerStep = 0x7FFFFFFF;
  RefPtr<TEventLoggerPlugin> plugin =
      Attach(Document(true, true, server.Host(), server.Port()), delays, TEventLoggerPlugin::Now() - 40);
  ASSERT_TRUE(plugin);
  const std::string centerLog = std::string(2000, 'c') + "\r\n";
  WriteFileBytes(CenterLog(), centerLog);
  const std::uint64_t big = 60ull * 1000 * 1000;
  WriteFileBytes(ConfigLog(), std::string(static_cast<std::size_t>(big), 'g'));
  plugin->CheckUpload();  // the first check only plans
  ASSERT_TRUE(RunUpload(*plugin)) << Connection();
  EXPECT_EQ(server.RequestCount(), 1u);

  EXPECT_FALSE(FileExists(ConfigLog()));
  const std::string after = ReadFileBytes(CenterLog());
  ASSERT_EQ(after.rfind(centerLog, 0), 0u) << "the center's log is kept";
  const std::vector<std::string> lines = Lines(after.substr(centerLog.size()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(";ControlCenter;TEventLoggerPlugin;LogFileCleared;ConfigEvents.log;60000000"),
            std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(";ControlCenter;TEventLoggerPlugin;SendDataFailed;HttpQueryInfo;"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find(";500 Internal Server Error"), std::string::npos) << lines[1];
  EXPECT_NEAR(LastSend(), TEventLoggerPlugin::Now() - 29, 0.001);
  EXPECT_EQ(plugin->PlannedInterval(), 86400000u);
  // The next check finds one day left.
  plugin->CheckUpload();
  EXPECT_NEAR(plugin->PlannedInterval(), kDay, 5000.0);
}

TEST_F(EventLoggerTest, ALineWrittenWhileTheServerStallsIsWrittenAtOnceAndSurvives) {
  HttpTestServer server([](const HttpRequest&) {
    HttpReply reply;
    reply.holdUntilReleased = true;
    return reply;
  });
  ASSERT_TRUE(server.Listening());
  EventLoggerDelays delays;
  delays.firstCheck = 50;
  RefPtr<TEventLoggerPlugin> plugin =
      Attach(Document(true, true, server.Host(), server.Port()), delays, TEventLoggerPlugin::Now() - 31);
  ASSERT_TRUE(plugin);
  WriteFileBytes(CenterLog(), std::string(1500, 'o') + "\r\n");
  plugin->CheckUpload();
  plugin->CheckUpload();
  ASSERT_TRUE(plugin->UploadRunning()) << Connection();
  ASSERT_TRUE(server.WaitForRequests(1));
  // The upload is waiting for the server: a client's line goes in now.
  std::string result;
  plugin->Notify(kClientLogLineCode, "00000001;00000002;DuringUpload", result, {});
  EXPECT_NE(ReadFileBytes(CenterLog()).find("DuringUpload"), std::string::npos);
  server.Release();
  ASSERT_TRUE(testing::PumpUntil([&] { return !plugin->UploadRunning(); }, 60000));
  const std::vector<std::string> lines = Lines(ReadFileBytes(CenterLog()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(";00000001;00000002;DuringUpload"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("SendDataSucceeded"), std::string::npos) << lines[1];
}

TEST_F(EventLoggerTest, TheUninstallReportGoesOutOnlyWhileUploadingIsOn) {
  TPluginTestApp::RegisterClasses();  // registers the upload routine with the plug-in classes
  ASSERT_TRUE(HasEventLogUploadRoutine());
  HttpTestServer server([](const HttpRequest&) { return HttpReply{200, "OK", "ok"}; });
  ASSERT_TRUE(server.Listening());
  WriteFileBytes(CenterLog(), "center line\r\n");
  ASSERT_TRUE(RegistryWriteString(HKEY_CURRENT_USER, kKey, L"UploadHost", L"127.0.0.1"));
  const HKEY root = HKEY_CURRENT_USER;
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(root, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
  const DWORD port = server.Port();
  ::RegSetValueExW(key, L"UploadPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof(port));
  ::RegCloseKey(key);

  // Uploading not switched on: nothing is sent.
  EXPECT_FALSE(SendUninstallReport());
  EXPECT_EQ(server.RequestCount(), 0u);

  ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, kKey, L"UploadEnabled", true));
  EXPECT_TRUE(SendUninstallReport()) << Connection();
  ASSERT_EQ(server.RequestCount(), 1u);
  const HttpRequest request = server.Requests()[0];
  EXPECT_EQ(request.target, "/upload_eventlog_data.php?its=&uninstall=1");
  EXPECT_EQ(ZipEntryNames(FormFile(request.body)),
            (std::vector<std::string>{"CenterEvents.log", "ReliabilityReport.log", "systeminfo.log"}));
  // The report uploads without deleting anything.
  EXPECT_EQ(ReadFileBytes(CenterLog()), "center line\r\n");

  // What Wine's management instrumentation gives, as the real report writes it.
  const std::string report = ReadFileBytes(folder_ + kReliabilityReportName);
  std::printf("ReliabilityReport.log under this system:\n%s\n", report.c_str());
  EXPECT_EQ(report.rfind("OS version: ", 0), 0u);

  // Event logging off: nothing either.
  ASSERT_TRUE(RegistryWriteBool(HKEY_CURRENT_USER, kKey, L"Enabled", false));
  EXPECT_FALSE(SendUninstallReport());
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(ReliabilityReport, RecordsAreWrittenOneLinePerDayAndWithCleanedStrings) {
  ReliabilityData data;
  data.connected = true;
  data.metrics = {{"20261201000000.000000-000", 5.25}, {"20261201120000.000000-000", 9.0},
                  {"20261202000000.000000-000", 5.35}, {"20261203000000.000000-000", 1.0}};
  data.records = {{"20261201101112.000000-000", "Application Error", 1000, {"a;b", "tab\there", "line\r\nbreak"}},
                  {"20261202101112.000000-000", "MsiInstaller", 11707, {}}};
  const std::string text = FormatReliabilityReport("10.0.19045, station (x64)", data);
  EXPECT_EQ(text,
            "OS version: 10.0.19045, station (x64)\r\n"
            "Indexes:\r\n"
            "2026-12-01\t52\r\n"
            "2026-12-02\t54\r\n"
            "2026-12-03\t10\r\n"
            "Log records:\r\n"
            "20261201101112\tApplication Error\t1000\ta_b;tab_here;line__break;\r\n"
            "20261202101112\tMsiInstaller\t11707\t\r\n");
  data.connected = false;
  EXPECT_EQ(FormatReliabilityReport("x", data), "OS version: x\r\n");
  EXPECT_EQ(ReliabilityStartDate().size(), 8u);
}

TEST(EventLogUpload, QueryValuesAreEscapedAndClientLinesBounded) {
  EXPECT_EQ(EscapeQueryValue("2026-12-01 10:00&x=1/ä"), "2026-12-01%2010%3A00%26x%3D1%2F%C3%A4");
  EXPECT_EQ(SanitizeClientLogLine("a\rb\nc\td"), "a b c d");
}

}  // namespace
}  // namespace cadrelle::center

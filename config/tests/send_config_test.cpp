// Sending the configuration: the prepared mail and "mailto:" link, the test mail client's
// Simple MAPI library (foundation's mail probe, registered as the default mail client), and
// the way without a mail program: the error box answered and the save dialog driven as a user
// would, the "mailto:" link caught by the test.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "config/sending/send_config.h"
#include "foundation/base/version_names.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "foundation/tests/test_support.h"
#include "foundation/tests/zip_entries.h"
#include "support/tests/helpers/folder_tree.h"
#include "support/text/encoding.h"

namespace cadrelle::config {
namespace {

std::wstring BinFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring full(path, n);
  return full.substr(0, full.find_last_of(L'\\') + 1);
}

std::vector<std::string> ZipNames(const std::wstring& path) { return test::Names(test::ReadZip(path)); }

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY opened = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(opened);
}

// A configuration folder of the test's own, the process's for the test.
class SendConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"cadrelle-send-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    WriteFile(folder_ + L"options.ini", "<options/>");
    WriteFile(folder_ + L"Notes.txt", "from the folder");
    saved_ = ConfigFolder();
    SetConfigFolder(folder_);
  }
  void TearDown() override {
    SetConfigFolder(saved_);
    testing::RemoveFolderTree(folder_);
  }

  // The ports of a test: the mail goes through `send` and the archive's entry names are kept.
  SendConfigPorts Ports(std::function<int(const MapiMessage&)> send) {
    SendConfigPorts ports;
    ports.sendMail = [this, send](const MapiMessage& message) {
      sent_.push_back(message);
      entries_ = ZipNames(AnsiToWide(message.AttachmentPath));
      return send(message);
    };
    ports.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT flags) {
      boxes_.push_back(text);
      boxFlags_.push_back(flags);
      return IDNO;
    };
    ports.openLink = [this](const std::wstring& link) { links_.push_back(link); };
    return ports;
  }

  std::wstring folder_, saved_;
  std::vector<MapiMessage> sent_;
  std::vector<std::string> entries_;
  std::vector<std::wstring> boxes_, links_;
  std::vector<UINT> boxFlags_;
};

TEST(SendConfigTexts, ThePreparedMailAndTheLinkEscapeEveryText) {
  TSendConfigParams params;
  params.recipientAddress = L"help@example.test";
  params.archiveSuffix = L"-42";
  params.bodyText = L"Steps: none";
  PreparedMail mail = PrepareMail(params, "Microsoft Windows 10", "10.0.19045");
  EXPECT_EQ(mail.subject, "Configuration Files");
  EXPECT_EQ(mail.body,
            "OS Name: Microsoft Windows 10\r\n\r\nOS Version: 10.0.19045\r\n\r\nTarnwell Program Name: Cadrelle\r\n\r\n"
            "Tarnwell Program Version: 8.15.1\r\n\r\nConflicting Program Name: \r\n\r\nConflicting Program Version: "
            "\r\n\r\nActions Required to Reproduce the Problem: \r\nSteps: none");
  EXPECT_EQ(mail.attachmentName, "Configuration Files-42.zip");
  params.recipientAddress.clear();
  mail = PrepareMail(params, "x", "y");
  EXPECT_EQ(mail.subject, "");
  EXPECT_EQ(mail.body, "");
  EXPECT_EQ(mail.attachmentName, "Configuration Files-42.zip");

  // Nothing a text holds becomes a header or another recipient of the link.
  EXPECT_EQ(BuildMailtoLink(L"a@b.test?cc=evil@c.test", "S&cc=x", "one\r\nBcc: evil@c.test 100%"),
            L"mailto:a@b.test%3Fcc%3Devil@c.test?Subject=S%26cc%3Dx&Body=one%0D%0ABcc%3A%20evil%40c.test%20100%25");

  EXPECT_TRUE(MakeSendConfigParams(nullptr, L"", L"SUPPORT@tarnwell.com")->includeMonitorReport);
  EXPECT_FALSE(MakeSendConfigParams(nullptr, L"", L"help@example.test")->includeMonitorReport);
}

TEST_F(SendConfig, TheTestMailClientGetsOneMessageAndACancelShowsNothing) {
  const std::wstring client = L"CadrelleMailProbe" + std::to_wstring(::GetCurrentProcessId());
  SetString(L"SOFTWARE\\Clients\\Mail", nullptr, client);
  SetString(L"SOFTWARE\\Clients\\Mail\\" + client, L"DLLPath", BinFolder() + L"mail_probe.dll");
  LoadMapiLibrary();
  ::RegDeleteKeyW(HKEY_CURRENT_USER, (L"SOFTWARE\\Clients\\Mail\\" + client).c_str());
  const HMODULE probe = ::GetModuleHandleW(L"mail_probe.dll");
  ASSERT_NE(probe, nullptr);
  const auto lastMessage = reinterpret_cast<const char*(WINAPI*)()>(::GetProcAddress(probe, "ProbeLastMessage"));
  const auto setResult = reinterpret_cast<void(WINAPI*)(ULONG)>(::GetProcAddress(probe, "ProbeSetResult"));
  ASSERT_TRUE(lastMessage && setResult);

  TSendConfigParams params;
  params.recipientName = L"Help";
  params.recipientAddress = L"help@example.test";
  params.extraFiles = {L"Notes.txt", L"", folder_ + L"options.ini"};
  SendConfiguration(params, Ports(SendMapiMail));
  ASSERT_EQ(sent_.size(), 1u);
  const std::string message = lastMessage();
  std::string osName, osVersion;
  GetWindowsVersionNames(osName, osVersion);
  EXPECT_NE(message.find(";subject=Configuration Files;body=OS Name: " + osName + "\r\n"), std::string::npos) << message;
  EXPECT_NE(message.find(";to=1,Help,SMTP:help@example.test"), std::string::npos) << message;
  EXPECT_NE(message.find(",Configuration Files.zip"), std::string::npos) << message;
  EXPECT_EQ(message.find("from="), std::string::npos) << message;
  // The folder's Notes.txt and options.ini by their names, systeminfo.log, the dump last.
  EXPECT_EQ(entries_, (std::vector<std::string>{"Notes.txt", "options.ini", "systeminfo.log", "regdump.bxml"}));
  EXPECT_FALSE(::GetFileAttributesW(AnsiToWide(sent_[0].AttachmentPath).c_str()) != INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(boxes_.empty());

  // The user cancels the compose window: nothing more is shown.
  setResult(1);
  SendConfiguration(params, Ports(SendMapiMail));
  EXPECT_EQ(sent_.size(), 2u);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(links_.empty());

  // The mail program fails: the offer, topmost with Yes and No; answered No, nothing more.
  setResult(2);
  SendConfiguration(params, Ports(SendMapiMail));
  ASSERT_EQ(boxFlags_.size(), 1u);
  EXPECT_EQ(boxFlags_[0], static_cast<UINT>(MB_YESNO | MB_TOPMOST | MB_ICONERROR));
  EXPECT_TRUE(links_.empty());

  // Without a recipient: no systeminfo.log, no subject, no body; the mail program asks.
  setResult(0);
  SendConfiguration(TSendConfigParams{}, Ports(SendMapiMail));
  ASSERT_EQ(sent_.size(), 4u);
  EXPECT_EQ(sent_[3].Subject, "");
  EXPECT_EQ(sent_[3].Body, "");
  EXPECT_FALSE(Contains(entries_, "systeminfo.log"));
  EXPECT_TRUE(Contains(entries_, "options.ini"));
  EXPECT_EQ(std::string(lastMessage()).find("SMTP:"), std::string::npos) << lastMessage();
}

// Every way a sending ends without its mail leaves a line in the event log that says why: the
// log is the only trace of a sending that shows nothing.
TEST_F(SendConfig, AFailedSendingSaysWhyInTheEventLog) {
  struct Case {
    const char* what;
    std::wstring extraFile;  // a file the backup must store
    std::function<int(const MapiMessage&)> send;
    std::string line;  // the log line's end
  };
  const Case cases[] = {
      {"an extra file that is not there", folder_ + L"missing.txt", [](const MapiMessage&) { return 0; },
       ";Config;SendConfiguration;BackupFailed;"},
      {"the mail program fails", L"", [](const MapiMessage&) { return 2; },
       ";Config;SendConfiguration;MailFailed;2 General MAPI failure\r\n"},
      {"the mail port raises", L"",
       [](const MapiMessage&) -> int { throw std::runtime_error("mail port broke"); },
       ";Config;SendConfiguration;Error;mail port broke\r\n"},
  };
  const std::wstring log = EventLogFilePath();
  ASSERT_EQ(log.substr(0, folder_.size()), folder_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileW(log.c_str());
    TSendConfigParams params;
    params.recipientAddress = L"help@example.test";
    if (!c.extraFile.empty()) params.extraFiles = {c.extraFile};
    SendConfiguration(params, Ports(c.send));
    const std::string written = test::ReadFileBytes(log);
    const std::size_t at = written.find(c.line);
    ASSERT_NE(at, std::string::npos) << written;
    // A backup's error names the file it could not store.
    if (!c.extraFile.empty()) {
      EXPECT_NE(written.find("missing.txt", at), std::string::npos) << written;
    }
  }
  // The first case never reached the mail program.
  EXPECT_EQ(sent_.size(), 2u);
}

// Waits for a top-level dialog of that caption; null when none came.
HWND WaitForDialog(const wchar_t* caption) {
  for (const ULONGLONG deadline = ::GetTickCount64() + 30000; ::GetTickCount64() < deadline; ::Sleep(50)) {
    if (const HWND dialog = ::FindWindowW(L"#32770", caption); dialog && ::IsWindowVisible(dialog)) return dialog;
  }
  return nullptr;
}

TEST_F(SendConfig, WithoutAMailProgramTheUserSavesTheArchiveAndGetsAMailtoLink) {
  struct Case {
    int result;
    const wchar_t* says;
  };
  for (const Case& c : {Case{-1, L"%appname% failed to detect your default e-mail program."},
                        Case{2, L"The following error occurred when sending the files:\r\n\tGeneral MAPI failure"}}) {
    SCOPED_TRACE(c.result);
    TSendConfigParams params;
    params.recipientAddress = L"help@example.test";
    params.bodyText = L"a&b";
    SendConfigPorts ports = Ports([&](const MapiMessage&) { return c.result; });
    ports.messageBox = SendConfigPorts{}.messageBox;  // the real box, answered below
    const std::wstring target = folder_ + L"saved.zip";
    std::thread sending([&] { SendConfiguration(params, ports); });

    const HWND box = WaitForDialog(L"Configuration files sending error");
    ASSERT_NE(box, nullptr);
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
    EXPECT_EQ(std::wstring(text), std::wstring(c.says) +
                                      L"\r\n\r\nWould you like to save the configuration file and send it manually?");
    ::PostMessageW(box, WM_COMMAND, IDYES, 0);

    // The save dialog as a user fills it: the proposed name replaced by a path, then Save.
    const HWND save = WaitForDialog(L"Save As");
    ASSERT_NE(save, nullptr);
    wchar_t proposed[MAX_PATH] = {};
    const int fileControl = ::GetDlgItem(save, cmb13) ? cmb13 : edt1;
    ::GetDlgItemTextW(save, fileControl, proposed, MAX_PATH);
    EXPECT_EQ(std::wstring(proposed), L"Configuration Files.zip");
    ::SetDlgItemTextW(save, fileControl, target.c_str());
    ::PostMessageW(save, WM_COMMAND, IDOK, 0);
    sending.join();

    EXPECT_EQ(ZipNames(target), (std::vector<std::string>{"options.ini", "systeminfo.log", "regdump.bxml"}));
    ASSERT_EQ(links_.size(), 1u);
    EXPECT_EQ(links_[0].rfind(L"mailto:help@example.test?Subject=Configuration%20Files&Body=OS%20Name%3A%20", 0), 0u)
        << WideToUtf8(links_[0]);
    EXPECT_TRUE(links_[0].ends_with(L"%0D%0Aa%26b")) << WideToUtf8(links_[0]);
    links_.clear();
    ::DeleteFileW(target.c_str());
    // The failed mail program's line went to the folder's event log, which the next case's
    // archive would carry.
    ::DeleteFileW(EventLogFilePath().c_str());
  }
}

}  // namespace
}  // namespace cadrelle::config

// The optional system parts the programs reach: the default mail client's MAPI library, the
// help viewer and the files of a visual style, each through a stand-in of its own.
#include <gtest/gtest.h>

#include <string>

#include "foundation/integration/html_help.h"
#include "foundation/integration/mapi_mail.h"
#include "foundation/integration/msstyles.h"
#include "foundation/tests/test_support.h"
#include "support/text/encoding.h"
#include "support/win/unique_handle.h"

namespace cadrelle {
namespace {

std::wstring BinFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

void SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY opened = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  win::RegKey owner(opened);
  ASSERT_EQ(::RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

TEST(MapiMail, TheRegisteredClientGetsTheMessage) {
  const std::wstring client = L"CadrelleMailProbe" + std::to_wstring(::GetCurrentProcessId());
  const std::wstring clientKey = L"SOFTWARE\\Clients\\Mail\\" + client;
  SetString(L"SOFTWARE\\Clients\\Mail", nullptr, client);
  SetString(clientKey, L"DLLPath", BinFolder() + L"mail_probe.dll");
  EXPECT_EQ(RegisteredMailLibraryPath(), BinFolder() + L"mail_probe.dll");

  MapiMessage message;
  message.RecipientAddress = "support@example.org";
  message.SenderName = "Someone";
  message.SenderAddress = "someone@example.org";
  message.Subject = "Configuration";
  message.AttachmentPath = "C:\\cfg.zip";
  message.AttachmentName = "cfg.zip";
  message.ShowDialog = true;
  const int result = SendMapiMail(message);  // an attachment without a body is a message
  ::RegDeleteKeyW(HKEY_CURRENT_USER, clientKey.c_str());
  ::RegDeleteValueW(HKEY_CURRENT_USER, nullptr);
  HKEY mailKey = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Clients\\Mail", 0, KEY_SET_VALUE, &mailKey) == ERROR_SUCCESS) {
    ::RegDeleteValueW(mailKey, nullptr);
    ::RegCloseKey(mailKey);
  }
  ASSERT_EQ(result, 0);
  const HMODULE probe = ::GetModuleHandleW(L"mail_probe.dll");
  ASSERT_NE(probe, nullptr) << "the registered library was not the one loaded";
  using LastFn = const char*(WINAPI*)();
  using ResultFn = void(WINAPI*)(ULONG);
  const auto last = reinterpret_cast<LastFn>(::GetProcAddress(probe, "ProbeLastMessage"));
  const auto setResult = reinterpret_cast<ResultFn>(::GetProcAddress(probe, "ProbeSetResult"));
  ASSERT_TRUE(last && setResult);
  EXPECT_EQ(std::string(last()),
            "session=0;parent=0;flags=9;reserved=0;subject=Configuration;body=;"
            "to=1,support@example.org,SMTP:support@example.org;from=0,Someone,SMTP:someone@example.org;"
            "file=-1,C:\\cfg.zip,cfg.zip");

  // A failure of the client comes back as its code.
  setResult(14);
  message.ShowDialog = false;
  message.Body = "text";
  message.AttachmentPath.clear();
  EXPECT_EQ(SendMapiMail(message), 14);
  EXPECT_NE(std::string(last()).find("flags=1;"), std::string::npos);

  // Neither body nor attachment: refused before anything is sent.
  message.Body.clear();
  try {
    SendMapiMail(message);
    ADD_FAILURE() << "an empty message was sent";
  } catch (const tMailFileException& error) {
    EXPECT_STREQ(error.what(),
                 "Unable to send email message.\n\nReason: Tried to send an empty message (no content or attachment).");
  }
}

TEST(MapiMail, ErrorTexts) {
  EXPECT_EQ(MapiErrorText(2), "General MAPI failure");
  EXPECT_EQ(MapiErrorText(18), "Text too large.");
  EXPECT_EQ(MapiErrorText(26), "Not supported");
  EXPECT_EQ(MapiErrorText(-1), "MAPI handler not installed");
  EXPECT_EQ(MapiErrorText(1), "Unknown Error Code: 1");
  EXPECT_EQ(MapiErrorText(7), "Unknown Error Code: 7");
  EXPECT_EQ(MapiErrorText(-2), "Unknown Error Code: 4294967294");
}

std::wstring g_helpSeen;
HWND RecordHelp(HWND, const std::wstring& file, const std::wstring& topic) {
  g_helpSeen = file + L"|" + topic;
  return nullptr;
}

TEST(HtmlHelp, TheLanguagesFileElseEnglishAtTheTopic) {
  test::ScratchFolder folder;
  const std::wstring programFolder = folder.path();
  win::FileHandle(::CreateFileW((programFolder + L"de.chm").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr));
  EXPECT_EQ(HelpFileForLanguage(programFolder, L"de"), programFolder + L"de.chm");
  EXPECT_EQ(HelpFileForLanguage(programFolder, L"fr"), programFolder + L"en.chm");
  EXPECT_EQ(HelpFileForLanguage(programFolder, L""), programFolder + L"en.chm");
  EXPECT_EQ(HelpFileForLanguage(programFolder, L"..\\de"), programFolder + L"en.chm");

  ScopedHtmlHelpViewer viewer(&RecordHelp);
  ShowHtmlHelp(nullptr, L"C:\\x\\en.chm", L"howto/uninstall.htm");
  EXPECT_EQ(g_helpSeen, L"C:\\x\\en.chm|howto/uninstall.htm");
}

TEST(VisualStyleFiles, TheMinimizeButtonOfTheSchemesFileSection) {
  const std::wstring style = BinFolder() + L"style_probe.dll";
  struct Case {
    const wchar_t* color;
    const wchar_t* size;
    int width;  // 0: no bitmap
  } cases[] = {
      {L"NormalColor", L"NormalSize", 13},
      {L"homestead", L"normalsize", 17},  // names compare without case, lists split at ";"
      {L"Metallic", L"LargeFonts", 13},   // no section lists both: the first entry
      {L"Olive", L"NormalSize", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.color));
    win::Bitmap bitmap(LoadStyleFileMinButtonBitmap(style, c.color, c.size));
    ASSERT_TRUE(bitmap);
    BITMAP info{};
    ASSERT_TRUE(::GetObjectW(bitmap.get(), sizeof(info), &info));
    EXPECT_EQ(info.bmWidth, c.width);
  }
  // A file lacking the style's resources gives none, and so does a missing one.
  EXPECT_EQ(LoadStyleFileMinButtonBitmap(BinFolder() + L"mail_probe.dll", L"NormalColor", L"NormalSize"), nullptr);
  EXPECT_EQ(LoadStyleFileMinButtonBitmap(BinFolder() + L"no_such_style.msstyles", L"NormalColor", L"NormalSize"),
            nullptr);
}

}  // namespace
}  // namespace cadrelle

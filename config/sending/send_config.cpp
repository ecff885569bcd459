#include "config/sending/send_config.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "foundation/backup/configuration_backup.h"
#include "foundation/backup/system_info_log.h"
#include "foundation/backup/temp_file_name.h"
#include "foundation/base/text_routines.h"
#include "foundation/base/version_names.h"
#include "foundation/languages/multi_languages.h"
#include "foundation/log/event_log.h"
#include "foundation/messages/declarations.h"
#include "support/os/product_names.h"
#include "support/text/encoding.h"

namespace cadrelle::config {
namespace {

constexpr char kDefaultSubject[] = "Configuration Files";
constexpr char kProgramName[] = "Cadrelle";
// The mailed archive's temporary file; the backup's own temporary files take the product's.
constexpr wchar_t kArchivePrefix[] = L"cfg";

constexpr char kBodyFormat[] =
    "OS Name: %s\r\n\r\nOS Version: %s\r\n\r\nTarnwell Program Name: %s\r\n\r\nTarnwell Program Version: "
    "%s\r\n\r\nConflicting Program Name: \r\n\r\nConflicting Program Version: \r\n\r\nActions Required to "
    "Reproduce the Problem: \r\n";

// Whatever ends a sending before or instead of the mail: the user sees no mail (or the offer
// to save), and the log says why.
void LogFailure(std::string_view event, std::string_view detail) {
  AppendInitErrorLogItems({"Config", "SendConfiguration", event, detail});
}

bool HasRecipient(const TSendConfigParams& params) {
  return !params.recipientName.empty() || !params.recipientAddress.empty();
}

std::vector<std::wstring> ExtraFiles(const TSendConfigParams& params) {
  std::vector<std::wstring> files;
  for (const std::wstring& name : params.extraFiles) {
    if (name.empty()) continue;
    files.push_back(name.find(L":\\") == std::wstring::npos ? ConfigFolder() + name : name);
  }
  return files;
}

// The shell's copy without questions (the save dialog asked about overwriting).
bool CopyArchive(const std::wstring& from, const std::wstring& to) {
  std::wstring source = from + L'\0';
  std::wstring target = to + L'\0';
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_COPY;
  operation.pFrom = source.c_str();
  operation.pTo = target.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_SILENT;
  return ::SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

void OfferSavingInstead(const TSendConfigParams& params, const SendConfigPorts& ports, int result,
                        const std::wstring& archive, const PreparedMail& mail) {
  std::wstring text;
  UINT icon = MB_ICONQUESTION;
  if (result == -1) {
    text = GetLanguageString(L"SCC_EmailerNotFoundText", L"%appname% failed to detect your default e-mail program.");
  } else {
    text = GetLanguageString(L"SCC_ErrorText", L"The following error occurred when sending the files:") +
           L"\r\n\t" + AnsiToWide(MapiErrorText(result));
    icon = MB_ICONERROR;
  }
  text += L"\r\n\r\n" + GetLanguageString(L"SCC_ErrorTextPrompt",
                                          L"Would you like to save the configuration file and send it manually?");
  const std::wstring caption = GetLanguageString(L"SCC_ErrorTitle", L"Configuration files sending error");
  if (ports.messageBox(params.ownerWindow, text, caption, MB_YESNO | MB_TOPMOST | icon) != IDYES) return;
  const std::wstring proposed = AnsiToWide(mail.attachmentName);
  const std::wstring target = ports.chooseArchiveFile ? ports.chooseArchiveFile(params.ownerWindow, proposed)
                                                      : ChooseArchiveFile(params.ownerWindow, proposed);
  if (target.empty() || !CopyArchive(archive, target)) return;
  const std::wstring link = BuildMailtoLink(params.recipientAddress, mail.subject, mail.body);
  if (ports.openLink) {
    ports.openLink(link);
  } else {
    ::ShellExecuteW(params.ownerWindow, L"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

// The thread owns its record from its start.
DWORD WINAPI SendConfigThread(LPVOID argument) {
  const std::unique_ptr<TSendConfigParams> owned(static_cast<TSendConfigParams*>(argument));
  SendConfiguration(*owned);
  return 0;
}

}  // namespace

std::unique_ptr<TSendConfigParams> MakeSendConfigParams(HWND owner, const std::wstring& name,
                                                        const std::wstring& address) {
  auto params = std::make_unique<TSendConfigParams>();
  params->ownerWindow = owner;
  params->recipientName = name;
  params->recipientAddress = address;
  params->includeMonitorReport =
      ::CompareStringOrdinal(address.c_str(), -1, kSupportMailAddress, -1, TRUE) == CSTR_EQUAL;
  return params;
}

PreparedMail PrepareMail(const TSendConfigParams& params, const std::string& osName, const std::string& osVersion) {
  PreparedMail mail;
  mail.attachmentName = "Configuration Files" + WideToAnsi(params.archiveSuffix) + ".zip";
  if (!HasRecipient(params)) return mail;
  mail.subject = params.subject.empty() ? std::string(kDefaultSubject) : WideToAnsi(params.subject);
  const std::string version = WideToAnsi(kProductVersionText);
  const int length = std::snprintf(nullptr, 0, kBodyFormat, osName.c_str(), osVersion.c_str(), kProgramName,
                                   version.c_str());
  mail.body.resize(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
  std::snprintf(mail.body.data(), mail.body.size(), kBodyFormat, osName.c_str(), osVersion.c_str(), kProgramName,
                version.c_str());
  mail.body.resize(mail.body.size() - 1);
  mail.body += WideToAnsi(params.bodyText);
  return mail;
}

std::wstring BuildMailtoLink(const std::wstring& address, const std::string& subject, const std::string& body) {
  const std::string link = "mailto:" + EscapeQueryValue(WideToUtf8(address), "@") +
                           "?Subject=" + EscapeQueryValue(WideToUtf8(AnsiToWide(subject))) +
                           "&Body=" + EscapeQueryValue(WideToUtf8(AnsiToWide(body)));
  return AnsiToWide(link);
}

void SendConfiguration(const TSendConfigParams& params, const SendConfigPorts& ports) {
  std::wstring archive;
  try {
    std::vector<std::wstring> extras = ExtraFiles(params);
    std::string osName, osVersion;
    if (HasRecipient(params)) {
      GetWindowsVersionNames(osName, osVersion);
      if (std::wstring info = WriteProgramInfoLog(osName, osVersion); !info.empty()) extras.push_back(std::move(info));
    }
    archive = CreateTempFileName(kArchivePrefix);
    if (archive.empty()) {
      LogFailure("NoTemporaryFile", "");
      return;
    }
    std::wstring error;
    if (!BackupConfiguration(kProductAbbreviation, archive, error, true, extras, params.includeMonitorReport)) {
      LogFailure("BackupFailed", WideToAnsi(error));
    } else {
      const PreparedMail mail = PrepareMail(params, osName, osVersion);
      MapiMessage message;
      message.RecipientName = WideToAnsi(params.recipientName);
      message.RecipientAddress = WideToAnsi(params.recipientAddress);
      message.Subject = mail.subject;
      message.Body = mail.body;
      message.AttachmentPath = WideToAnsi(archive);
      message.AttachmentName = mail.attachmentName;
      message.ShowDialog = true;
      const int result = ports.sendMail(message);
      // 0: sent, 1: the user cancelled the compose window.
      if (result != 0 && result != 1) {
        LogFailure("MailFailed", std::to_string(result) + " " + MapiErrorText(result));
        OfferSavingInstead(params, ports, result, archive, mail);
      }
    }
  } catch (const std::exception& failure) {
    // A sending that fails shows nothing more: the user sees no mail and can try again.
    LogFailure("Error", failure.what());
  } catch (...) {
    LogFailure("Error", "unknown");
  }
  if (!archive.empty()) ::DeleteFileW(archive.c_str());
}

bool StartSendConfigThread(std::unique_ptr<TSendConfigParams> params) {
  HANDLE handle = ::CreateThread(nullptr, 0, SendConfigThread, params.get(), 0, nullptr);
  if (!handle) return false;
  params.release();
  // Nobody waits for the sending.
  ::CloseHandle(handle);
  return true;
}

}  // namespace cadrelle::config

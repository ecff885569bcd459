#pragma once
// Sending the configuration for a support case: a thread writes "systeminfo.log", makes a
// backup archive with it and hands the archive to the user's mail program (Simple MAPI, its
// compose window open). When no mail program takes it, the user may save the archive and gets
// a prepared mail through a "mailto:" link instead.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/integration/mapi_mail.h"

namespace cadrelle::config {

// The maker's support address: a sending to it also carries the multi-monitor report.
inline constexpr wchar_t kSupportMailAddress[] = L"support@tarnwell.com";

// What the send-configuration command hands to the thread (which owns it from then on).
struct TSendConfigParams {
  HWND ownerWindow = nullptr;  // owns the message box and the save dialog
  std::wstring recipientName;
  std::wstring recipientAddress;
  std::wstring subject;  // empty: "Configuration Files"
  // Names without ":\" are taken from the configuration folder.
  std::vector<std::wstring> extraFiles;
  std::wstring bodyText;       // after the prepared body
  std::wstring archiveSuffix;  // in the attachment's name
  bool includeMonitorReport = false;
};

// The outside world of a sending; tests replace what Wine cannot do unattended (the default
// mail handler opened for a "mailto:" link).
struct SendConfigPorts {
  std::function<int(const MapiMessage&)> sendMail = SendMapiMail;
  std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags)> messageBox =
      [](HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
        return ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
      };
  // The file the user chose for the archive; empty when cancelled.
  std::function<std::wstring(HWND owner, const std::wstring& proposedName)> chooseArchiveFile;
  std::function<void(const std::wstring& link)> openLink;
};

// The command's record: the recipient, nothing else, and the monitor report for the support
// address (compared without regard to case).
std::unique_ptr<TSendConfigParams> MakeSendConfigParams(HWND owner, const std::wstring& name,
                                                        const std::wstring& address);

// The prepared mail: subject, body and the attachment's name.
struct PreparedMail {
  std::string subject, body, attachmentName;
};
PreparedMail PrepareMail(const TSendConfigParams& params, const std::string& osName, const std::string& osVersion);

// "mailto:" + address + "?Subject=" + subject + "&Body=" + body, each text percent-escaped
// whole (UTF-8), so that no text can add a header or a recipient.
std::wstring BuildMailtoLink(const std::wstring& address, const std::string& subject, const std::string& body);

// The save dialog of the archive: ZIP archives and all files, the proposed name, resizable,
// the folder must exist, overwriting asks first. Empty when cancelled.
std::wstring ChooseArchiveFile(HWND owner, const std::wstring& proposedName);

// The thread's work, on the calling thread; every error ends it with a line in the event log
// (a failed mail program also with the offer to save the archive). Leaves "systeminfo.log"
// (and "monitors.log") in the temporary folder, deletes the temporary archive.
void SendConfiguration(const TSendConfigParams& params, const SendConfigPorts& ports = {});
// Starts a thread that runs SendConfiguration with the default ports and frees the record.
// False when no thread could start (the record is freed then too).
bool StartSendConfigThread(std::unique_ptr<TSendConfigParams> params);

}  // namespace cadrelle::config

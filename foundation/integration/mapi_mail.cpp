#include "foundation/integration/mapi_mail.h"

#include <mapi.h>

#include <mutex>
#include <vector>

#include "foundation/base/registry_routines.h"
#include "foundation/base/shell_routines.h"

namespace cadrelle {

namespace {

constexpr wchar_t kMailClientsKey[] = L"SOFTWARE\\Clients\\Mail";

struct MailLibrary {
  std::once_flag loaded;
  HMODULE module = nullptr;
  LPMAPISENDMAIL send = nullptr;
};

MailLibrary& Library() {
  static MailLibrary library;
  return library;
}

std::wstring ReadDefault(const std::wstring& key, const wchar_t* value) {
  std::wstring text;
  if (!RegistryReadString(HKEY_CURRENT_USER, key, value, text) || text.empty()) {
    text.clear();
    RegistryReadString(HKEY_LOCAL_MACHINE, key, value, text);
  }
  return text;
}

bool IsAbsolutePath(const std::wstring& path) {
  return (path.size() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
         (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\');
}

std::wstring SystemFolderFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(folder, length) + L"\\" + name;
}

}  // namespace

std::wstring RegisteredMailLibraryPath() {
  const std::wstring client = ReadDefault(kMailClientsKey, L"");
  if (client.empty()) return {};
  std::wstring path = ReadDefault(std::wstring(kMailClientsKey) + L"\\" + client, L"DLLPath");
  if (path.find(L'%') != std::wstring::npos) path = ExpandEnvStr(path);
  if (path.size() > MAX_PATH) return {};
  return path;
}

void LoadMapiLibrary() {
  MailLibrary& library = Library();
  std::call_once(library.loaded, [&library] {
    const std::wstring path = RegisteredMailLibraryPath();
    if (IsAbsolutePath(path)) library.module = ::LoadLibraryW(path.c_str());
    if (!library.module) {
      const std::wstring system = SystemFolderFile(L"mapi32.dll");
      if (!system.empty()) library.module = ::LoadLibraryW(system.c_str());
    }
    if (library.module)
      library.send = reinterpret_cast<LPMAPISENDMAIL>(::GetProcAddress(library.module, "MAPISendMail"));
  });
}

int SendMapiMail(const MapiMessage& message) {
  if (message.Body.empty() && message.AttachmentPath.empty())
    throw tMailFileException(
        "Unable to send email message.\n\nReason: Tried to send an empty message (no content or attachment).");
  LoadMapiLibrary();
  const LPMAPISENDMAIL send = Library().send;
  if (!send) return -1;

  std::string recipientAddress = "SMTP:" + message.RecipientAddress;
  std::string senderAddress = "SMTP:" + message.SenderAddress;
  MapiRecipDesc recipient{};
  recipient.ulRecipClass = MAPI_TO;
  recipient.lpszName = const_cast<char*>(message.RecipientName.empty() ? message.RecipientAddress.c_str()
                                                                       : message.RecipientName.c_str());
  recipient.lpszAddress = recipientAddress.data();
  MapiRecipDesc sender{};
  sender.ulRecipClass = MAPI_ORIG;
  sender.lpszName =
      const_cast<char*>(message.SenderName.empty() ? message.SenderAddress.c_str() : message.SenderName.c_str());
  sender.lpszAddress = senderAddress.data();
  MapiFileDesc attachment{};
  attachment.nPosition = static_cast<ULONG>(-1);
  attachment.lpszPathName = const_cast<char*>(message.AttachmentPath.c_str());
  attachment.lpszFileName = const_cast<char*>(message.AttachmentName.c_str());

  ::MapiMessage mail{};
  mail.lpszSubject = const_cast<char*>(message.Subject.c_str());
  mail.lpszNoteText = const_cast<char*>(message.Body.c_str());
  if (!message.RecipientAddress.empty()) {
    mail.nRecipCount = 1;
    mail.lpRecips = &recipient;
  }
  if (!message.SenderAddress.empty()) mail.lpOriginator = &sender;
  if (!message.AttachmentPath.empty()) {
    mail.nFileCount = 1;
    mail.lpFiles = &attachment;
  }
  const FLAGS flags = message.ShowDialog ? MAPI_LOGON_UI | MAPI_DIALOG : MAPI_LOGON_UI;
  return static_cast<int>(send(0, 0, &mail, flags, 0));
}

std::string MapiErrorText(int code) {
  static const char* const kTexts[] = {nullptr,
                                       nullptr,
                                       "General MAPI failure",
                                       "Logon failure",
                                       "Disk full",
                                       "Insufficient memory",
                                       "Access denied",
                                       nullptr,
                                       "Too many sessions",
                                       "Too many files open",
                                       "Too many recipients",
                                       "Attachment not found",
                                       "Failed to open attachment",
                                       "Failed to write attachment",
                                       "Unknown recipient",
                                       "Invalid recipient type",
                                       "No messages",
                                       "Invalid message",
                                       "Text too large.",
                                       "Invalid session",
                                       "Type not supported",
                                       "Ambiguous recipient",
                                       "Message in use",
                                       "Network failure",
                                       "Invalid edit fields",
                                       "Invalid recipients",
                                       "Not supported"};
  if (code == -1) return "MAPI handler not installed";
  if (code >= 0 && code < static_cast<int>(std::size(kTexts)) && kTexts[code]) return kTexts[code];
  return "Unknown Error Code: " + std::to_string(static_cast<unsigned>(code));
}

}  // namespace cadrelle

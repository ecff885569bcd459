#pragma once
// Mail through the default mail client's Simple MAPI library.
#include <windows.h>

#include <stdexcept>
#include <string>

namespace cadrelle {

class tMailFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MapiMessage {
  std::string RecipientName, RecipientAddress;
  std::string SenderName, SenderAddress;
  std::string Subject, Body;
  std::string AttachmentPath, AttachmentName;
  bool ShowDialog = false;
};

// The registered default mail client's library by its full path: "DLLPath" of
// "SOFTWARE\Clients\Mail\<default>" (per user first), environment variables expanded. A path
// that is not absolute is not loaded (it would be searched for); then, or when the load fails,
// "mapi32.dll" of the system folder. Empty when there is no such registration.
std::wstring RegisteredMailLibraryPath();

// Loads the mail library once per process; later calls do nothing.
void LoadMapiLibrary();

// The MAPISendMail result; -1 when there is no mail library or function. Raises
// tMailFileException before anything is sent when the message has neither body nor
// attachment.
int SendMapiMail(const MapiMessage& message);

std::string MapiErrorText(int code);

}  // namespace cadrelle

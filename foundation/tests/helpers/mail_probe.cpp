// A mail client's Simple MAPI library for the mail tests: it keeps the last message it was
// given (as one text) and answers with the result the test chose.
#include <windows.h>
#include <mapi.h>

#include <string>

namespace {

std::string g_last;
ULONG g_result = SUCCESS_SUCCESS;

std::string Text(const char* text) { return text ? text : "(null)"; }

}  // namespace

extern "C" {

ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message,
                                                FLAGS flags, ULONG reserved) {
  std::string text = "session=" + std::to_string(session) + ";parent=" + std::to_string(uiParam) +
                     ";flags=" + std::to_string(flags) + ";reserved=" + std::to_string(reserved);
  text += ";subject=" + Text(message->lpszSubject) + ";body=" + Text(message->lpszNoteText);
  for (ULONG i = 0; i < message->nRecipCount; ++i)
    text += ";to=" + std::to_string(message->lpRecips[i].ulRecipClass) + "," + Text(message->lpRecips[i].lpszName) +
            "," + Text(message->lpRecips[i].lpszAddress);
  if (message->lpOriginator)
    text += ";from=" + std::to_string(message->lpOriginator->ulRecipClass) + "," +
            Text(message->lpOriginator->lpszName) + "," + Text(message->lpOriginator->lpszAddress);
  for (ULONG i = 0; i < message->nFileCount; ++i)
    text += ";file=" + std::to_string(static_cast<LONG>(message->lpFiles[i].nPosition)) + "," +
            Text(message->lpFiles[i].lpszPathName) + "," + Text(message->lpFiles[i].lpszFileName);
  g_last = text;
  return g_result;
}

const char* WINAPI ProbeLastMessage() { return g_last.c_str(); }
void WINAPI ProbeSetResult(ULONG result) { g_result = result; }

}

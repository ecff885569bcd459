#pragma once
// The messenger's wire format, shared by the hook library's client, the configuration
// program's client and the center's server. Every frame travels as the data of a
// WM_COPYDATA message and is a packed value list; every reader here is bounded by the
// received length and answers "unreadable" instead of raising.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cadrelle::messenger {

enum class ServerInstance : int { kMain = 0, kShell = 1 };
inline constexpr int kServerInstanceCount = 2;

// dwData of the WM_COPYDATA frames.
inline constexpr ULONG_PTR kCopyDataRequest = 1;  // client to server; also the reply code
inline constexpr ULONG_PTR kCopyDataCommand = 2;  // server to client

// Posted (or sent) by a client to its own window to deliver a queued request;
// wParam = request id, lParam = the copy-data code.
inline constexpr UINT kDeliverMessage = 0x8001;

// wParam values of the Handshake message (low word for the server-to-client notices, whose
// high word carries the server instance).
inline constexpr WPARAM kHandshakeHello = 0;
inline constexpr WPARAM kHandshakeGoodbye = 1;
inline constexpr WPARAM kHandshakeQuit = 2;
inline constexpr WPARAM kHandshakeStopWaiting = 3;  // thread message to an old client thread
inline constexpr WPARAM kHandshakeRegister = 4;
inline constexpr WPARAM kHandshakeProcessHandle = 5;

// Answers to kHandshakeRegister. A client treats every answer but kRegistered as refused.
inline constexpr LRESULT kRegistered = 1;
inline constexpr LRESULT kRegisterNoClient = 3;
inline constexpr LRESULT kRegisterRefused = 4;

// Answer of the server's WM_COPYDATA while it does not accept requests.
inline constexpr LRESULT kRequestNotAccepted = 4;

// The id the server puts into its commands, and the id of a request that has none (a second
// start's command). The server answers every request that names a window, also one with this
// id; it only runs its duplicate test on other ids.
inline constexpr std::int32_t kNoRequestId = -1;

// Single-instance section names (the section holds the owner's process id first), used to
// tell a center process from any other process that made a window of the server class.
inline constexpr wchar_t kCenterInstanceName[] = L"{AA0469E7-8E27-445A-BEDC-82B1197B1352}";
inline constexpr wchar_t kConfigInstanceName[] = L"{23C1F9AB-55FA-4A29-8FF6-D54544D420B5}";

// Window classes.
inline constexpr wchar_t kServerWindowClass[] = L"kzr_MessengerServerWindow";
inline constexpr wchar_t kShellServerWindowClass[] = L"kzr_MessengerShellServerWindow";
const wchar_t* ServerWindowClass(ServerInstance instance) noexcept;

// The registered Handshake message (0 when registration failed) and the atom of the window
// property through which a window asks to be addressed as another process.
UINT HandshakeMessage() noexcept;
ATOM WindowProcessAtom() noexcept;

// Time limits of the sends. Every send to another process is bounded and aborts on a hung
// receiver, so that no thread of the system waits for another process indefinitely.
inline constexpr UINT kHandshakeTimeoutMs = 1000;
inline constexpr UINT kDeliveryTimeoutMs = 1000;
inline constexpr UINT kRetryPauseMs = 50;
inline constexpr UINT kServerSendTimeoutMs = 5000;

struct RequestFrame {
  bool idRead = false;    // the first field could be read
  bool complete = false;  // all five fields could be read
  std::int32_t id = 0;
  std::string receiver;   // ANSI
  std::int32_t code = 0;
  std::string data;
  std::uint32_t senderProcessId = 0;
};

struct ReplyFrame {
  std::int32_t id = 0;
  std::string result;
};

struct CommandFrame {
  std::int32_t id = 0;
  std::uint32_t receiverWindow = 0;  // low 32 bits of the handle (PackedHandle); HandleFromPacked widens it
  std::string receiver;              // ANSI
  std::int32_t code = 0;
  std::string data;
};

// A request without its id: receiver, code, data, sender process id.
std::string PackRequestBody(std::string_view receiver, std::int32_t code, std::string_view data,
                            std::uint32_t senderProcessId);
// The id field followed by a body made by PackRequestBody.
std::string PackRequest(std::int32_t id, std::string_view body);
std::string PackReply(std::int32_t id, std::string_view result);
std::string PackCommand(std::uint32_t receiverWindow, std::string_view receiver,
                        std::int32_t code, std::string_view data);

RequestFrame ReadRequest(std::string_view bytes);
std::optional<ReplyFrame> ReadReply(std::string_view bytes);
std::optional<CommandFrame> ReadCommand(std::string_view bytes);
// The first field as a 32-bit integer.
std::optional<std::int32_t> ReadFirstId(std::string_view bytes);

// The data of a received WM_COPYDATA as bytes; empty when the structure is missing.
std::string CopyDataBytes(LPARAM lParam);

// How the sending thread waits (SendMessageTimeout's flags). A blocking send takes nothing
// meanwhile; an answering one takes what is sent to its own thread's windows, which a request's
// sender needs: the server asks it, while it waits, whether the frame is its own
// (sender_proof.h). Both give up on a receiver that is hung.
inline constexpr UINT kSendBlocking = SMTO_BLOCK | SMTO_ABORTIFHUNG;
inline constexpr UINT kSendAnswering = SMTO_NORMAL | SMTO_ABORTIFHUNG;
// A blocking send that is made once and must not be lost: it waits its time-out for a receiver
// that did not ask for its messages in the last 5 s too. Wine counts such a thread as hung from
// the moment a message wakes it until it asks for its messages, so a send that gives up on a
// hung receiver and comes beside another one to a thread that sat idle for 5 s fails at once
// (docs/messenger.md, "Sends that must not be given up").
inline constexpr UINT kSendPatient = SMTO_BLOCK;

// Sends WM_COPYDATA, waiting as the flags say. True when the receiver answered; its answer
// goes to *answer when given.
bool SendCopyData(HWND target, WPARAM wParam, ULONG_PTR code, std::string_view data,
                  UINT timeoutMs, LRESULT* answer = nullptr, UINT flags = kSendBlocking) noexcept;

// The window's process id, or the id a window-process property on it names; 0 when the
// window is gone.
DWORD AddressedProcessOf(HWND window) noexcept;

// Process id of the owner of a single-instance section ("Local\" + name); 0 when the section
// does not exist or cannot be read.
DWORD SingleInstanceOwner(const wchar_t* instanceName) noexcept;

// True when the window is of the instance's server class and, for the main instance, belongs
// to the process that owns the center's single-instance section.
bool IsTrustedServerWindow(HWND window, ServerInstance instance) noexcept;

// The first trusted server window of the instance among the message-only windows; null when
// there is none.
HWND FindServerWindow(ServerInstance instance) noexcept;

// Lets WM_COPYDATA and the Handshake message through the window's message filter (Windows 7
// and later; the process-wide filter on Vista). Bound at run time.
void AllowMessengerMessages(HWND window) noexcept;

}  // namespace cadrelle::messenger

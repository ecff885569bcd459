#pragma once
// A receiver of messenger requests inside the center, registered with the server under a
// receiver name (the empty name is the default receiver).
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/objects/ref_ptr.h"

namespace cadrelle::center {

// Conventional results of Notify. The server distinguishes only kDeferred from the rest.
inline constexpr int kNotifyNothing = 0;
inline constexpr int kNotifyHandled = 1;
inline constexpr int kNotifyDeferred = 2;  // handled now, ProcessDeferred wanted
inline constexpr int kNotifyNotHandled = 3;
inline constexpr int kNotifyFailure = 4;
// The receiver refused the request (a sender it does not trust for it): nothing changed, and
// the server logs the refusal once per sender and kind.
inline constexpr int kNotifyRefused = 5;

// Who sent a request, as far as the server could establish it.
struct RequestContext {
  // The process id the request names. For a receiver whose rules ask for a verified sender or
  // one of the system's programs, verified means that the server proved the sender: the
  // request's window (or the process's registered one) confirmed that it sends this very frame.
  // For a receiver without such rules, verified only means that the named reply window belongs
  // to this process. Otherwise the id is only what the sender claims.
  DWORD senderProcessId = 0;
  HWND senderWindow = nullptr;  // the window that named or proved the sender
  bool verified = false;
  // The sender is verified and runs one of the system's own programs.
  bool ownProgram = false;
  // Set only for the center's own broadcasts to its subscribers (CenterBroadcastContext),
  // never for a message: a request can name the center's own window and process id, so
  // verified and ownProgram alone never prove that the center itself is calling.
  bool fromCenter = false;

  // True when the window belongs to the sender (or asks to be addressed as the sender's
  // process). Receivers that act on a window named in the data refuse the request otherwise.
  bool SenderOwnsWindow(HWND window) const noexcept;
  // True when the sender is verified and the system gives it the window (a window that only
  // asks to be addressed as the sender's process does not count): what a hook library may
  // report or ask for about a window.
  bool VerifiedSenderOwnsWindow(HWND window) const noexcept;
  // The same answer in one look at the window, which also tells whether it still exists
  // (*exists; a window that is gone belongs to nobody).
  bool VerifiedSenderOwnsWindow(HWND window, bool* exists) const noexcept;
};

class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // Runs on the server thread while the sender is blocked: must not wait for the sender and
  // must not do lengthy work. result goes back to the sender when it asked for a reply.
  virtual int Notify(std::int32_t code, const std::string& data, std::string& result,
                     const RequestContext& context) = 0;
  // Runs on a worker thread after the sender was released and its reply delivered.
  virtual void ProcessDeferred(std::int32_t code, const std::string& data) {}
};

// A receiver that is an object of the center's object tree (the application, the plug-ins):
// the same two calls on a counted interface. It serves as a receiver of the server through
// RegisterMessageHandler (center_server.h) and as a subscriber to the application's
// broadcasts, which come with a context of the center itself.
class ICCMessageHandler : public virtual IUnknownLike {
 public:
  static constexpr std::string_view kIID = "{0B3F2E3C-5A0E-4C5F-8E2B-6C3D1F4A9E27}";
  virtual int Notify(std::int32_t code, const std::string& data, std::string& result,
                     const RequestContext& context) = 0;
  virtual void ProcessDeferred(std::int32_t code, const std::string& data) = 0;
};

// The context of a broadcast of the center to its own subscribers.
RequestContext CenterBroadcastContext() noexcept;

}  // namespace cadrelle::center

#pragma once
// The center's one messenger server: created when the application object attaches, destroyed
// when it detaches. Receivers of the object tree (the application, the plug-ins) register
// their ICCMessageHandler under a receiver name; the server holds them while registered.
#include <memory>
#include <string_view>

#include "center/messenger/messenger_server.h"

namespace cadrelle::center {

// Creates and starts the process-wide server (not accepting yet); true when it runs, also
// when it ran already.
bool CreateMessengerServer();
// Stops the server, finishes its queued work and drops it with every registration.
void DestroyMessengerServer();
// The server while it exists; callers keep it alive while they use it.
std::shared_ptr<MessengerServer> CurrentMessengerServer();

// The access rule of a receiver of the hook libraries: every code only from a verified sender.
HandlerAccess VerifiedSendersOnly();

// Registers the handler with the current server under the name (nothing without a server).
void RegisterMessageHandler(std::string_view name, RefPtr<ICCMessageHandler> handler,
                            HandlerAccess access = {});
// Removes every registration of the handler.
void UnregisterMessageHandler(const ICCMessageHandler* handler);

}  // namespace cadrelle::center

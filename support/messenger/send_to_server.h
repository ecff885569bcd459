#pragma once
// One request to a running center from a process that has no messenger client of its own
// (a second start of the center carrying out a command-line verb). No reply is awaited.
#include <cstdint>
#include <string_view>

#include "support/messenger/wire_format.h"

namespace cadrelle::messenger {

// Finds the instance's server window and sends it the request frame [-1, name, code, data,
// own process id]. A short-lived window of this process travels as the sender, so that the
// center can tell the request comes from this process. False when no server window exists
// or it did not take the request.
bool SendToMessengerServer(ServerInstance instance, std::string_view name, std::string_view data,
                           std::int32_t code);

}  // namespace cadrelle::messenger

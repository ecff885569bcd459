#pragma once
// What the center asks of the configuration program. The center hands a request's code to the
// running program with its single-instance wake-up (with kBringToFrontFlag when the program is
// to come forward) and keeps the code with its data until the program fetches them (center
// command kCenterCommandFetchContext); the program carries the request out. Both sides read
// the codes from here.
#include <cstdint>

#include "foundation/app/single_instance.h"

namespace cadrelle {

inline constexpr std::int32_t kConfigRequestNewRule = 1;     // data: the window's record
inline constexpr std::int32_t kConfigRequestEditRule = 2;    // data: the window's record
inline constexpr std::int32_t kConfigRequestEnd = 3;         // the program ends
inline constexpr std::int32_t kConfigRequestExclusion = 4;   // data: the window's record
inline constexpr std::int32_t kConfigRequestMainWindow = 5;  // params: the main window and its UI context

// The request of a code, without the bring-to-front flag.
constexpr std::int32_t ConfigRequestOf(std::int32_t code) noexcept { return code & ~kBringToFrontFlag; }

}  // namespace cadrelle

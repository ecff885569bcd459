#pragma once
// A read-only view of the window registry for tests of the whole system: a program that asks
// for it (the center started with its test switch, the plug-in test host) answers the
// receiver "WindowRegistry" with the params of a window's registry item, to any process of the
// session (a test program need not lie in the center's folder; what it reads, rule names and
// captions of windows, any program of the session can read from the windows themselves). A
// normal run of the center has no such receiver at all.
//
// Request: code 1, data = the window handle as a packed 32-bit integer (PackValues of the
// handle's low 32 bits). Reply: a packed list of int32 1 and then name, value, name, value...
// for a registered window; int32 0 alone for a window the registry does not know.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadrelle::center {

class IWindowParamsItem;

inline constexpr char kWindowRegistryQueryReceiver[] = "WindowRegistry";
inline constexpr std::int32_t kQueryWindowParams = 1;

using WindowParams = std::vector<std::pair<std::string, std::string>>;

// Process-wide: the window registry registers the receiver when it attaches while this is on.
void EnableWindowRegistryQueries(bool enabled) noexcept;
bool WindowRegistryQueriesEnabled() noexcept;

std::string PackWindowParamsReply(const std::optional<WindowParams>& params);
// nullopt inside: the window is not registered; nullopt outside: the reply is malformed.
std::optional<std::optional<WindowParams>> UnpackWindowParamsReply(std::string_view reply);

}  // namespace cadrelle::center

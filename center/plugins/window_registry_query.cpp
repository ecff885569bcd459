#include "center/plugins/window_registry_query.h"

#include <atomic>

#include "support/text/packed_values.h"

namespace cadrelle::center {
namespace {
std::atomic<bool> g_enabled{false};
}  // namespace

void EnableWindowRegistryQueries(bool enabled) noexcept { g_enabled = enabled; }

bool WindowRegistryQueriesEnabled() noexcept { return g_enabled.load(); }

std::string PackWindowParamsReply(const std::optional<WindowParams>& params) {
  std::string reply = PackInteger(params ? 1 : 0);
  if (params)
    for (const auto& [name, value] : *params) {
      AppendPackedValue(reply, name);
      AppendPackedValue(reply, value);
    }
  return reply;
}

std::optional<std::optional<WindowParams>> UnpackWindowParamsReply(std::string_view reply) {
  std::size_t position = 0;
  std::int32_t found = 0;
  if (!UnpackInteger(reply, position, found)) return std::nullopt;
  if (found == 0) return std::optional<WindowParams>();
  WindowParams params;
  while (position < reply.size()) {
    std::string name, value;
    if (!UnpackAnsiString(reply, position, name) || !UnpackAnsiString(reply, position, value)) return std::nullopt;
    params.emplace_back(std::move(name), std::move(value));
  }
  return std::optional<WindowParams>(std::move(params));
}

}  // namespace cadrelle::center

#pragma once
// The id of the rules the center publishes now, read from its service mapping; 0 while it
// publishes none. Each publication takes the next id, so a case sees the center reload (and
// that it did not reload in between).
#include <cstdint>

#include "hookengine/rules/mapping_wrapper.h"

namespace cadrelle::demotest {

inline std::uint32_t PublishedRulesId() {
  return hook::ReadServiceMapping().value_or(ServiceMappingValues{}).rulesId;
}

}  // namespace cadrelle::demotest

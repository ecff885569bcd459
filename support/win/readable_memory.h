#pragma once
// How much of a view of another process's section can be read: what the system reports as
// committed from the address to the end of its region. Readers of shared sections clamp the
// sizes that the section's own contents claim to this.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace cadrelle::win {

inline std::size_t ReadableBytes(const void* address) noexcept {
  MEMORY_BASIC_INFORMATION info{};
  if (!address || !::VirtualQuery(address, &info, sizeof(info)) || info.State != MEM_COMMIT ||
      (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0)
    return 0;
  const auto start = reinterpret_cast<std::uintptr_t>(address);
  const auto base = reinterpret_cast<std::uintptr_t>(info.BaseAddress);
  return info.RegionSize - static_cast<std::size_t>(start - base);
}

}  // namespace cadrelle::win

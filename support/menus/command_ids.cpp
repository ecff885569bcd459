#include "support/menus/command_ids.h"

#include <windows.h>

#include <array>
#include <bit>

namespace cadrelle {
namespace {

// One bit per id, set when taken. Constant-initialised: no start-up step, nothing to free at
// unload, and items destroyed late still find it.
constinit std::array<std::uint64_t, 65536 / 64> g_taken{};
// Menus are built on the threads that show them, and a hooked process has many such threads.
constinit SRWLOCK g_lock = SRWLOCK_INIT;

class PoolLock {
 public:
  PoolLock() noexcept { ::AcquireSRWLockExclusive(&g_lock); }
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;
  ~PoolLock() { ::ReleaseSRWLockExclusive(&g_lock); }
};

}  // namespace

std::uint16_t NewMenuCommandId() noexcept {
  PoolLock lock;
  for (std::size_t word = kFirstMenuCommandId / 64; word < g_taken.size(); ++word) {
    std::uint64_t free = ~g_taken[word];
    if (word == kFirstMenuCommandId / 64) free &= ~std::uint64_t{0} << (kFirstMenuCommandId % 64);
    if (free == 0) continue;
    const int bit = std::countr_zero(free);
    g_taken[word] |= std::uint64_t{1} << bit;
    return static_cast<std::uint16_t>(word * 64 + static_cast<std::size_t>(bit));
  }
  return 0;
}

void ReleaseMenuCommandId(std::uint16_t id) noexcept {
  if (id < kFirstMenuCommandId) return;
  PoolLock lock;
  g_taken[id / 64] &= ~(std::uint64_t{1} << (id % 64));
}

bool MenuCommandIdInUse(std::uint16_t id) noexcept {
  if (id < kFirstMenuCommandId) return false;
  PoolLock lock;
  return (g_taken[id / 64] >> (id % 64)) & 1;
}

}  // namespace cadrelle

#include "support/menus/menu_item_stack.h"

#include <windows.h>

#include <array>
#include <cstddef>

namespace cadrelle {
namespace {

// Fixed storage: nothing to make at start or free at unload, and items freed late still find it.
constexpr std::size_t kMaxNesting = 32;
constinit std::array<TMenuItem**, kMaxNesting> g_variables{};
constinit std::size_t g_count = 0;
constinit SRWLOCK g_lock = SRWLOCK_INIT;

class StackLock {
 public:
  StackLock() noexcept { ::AcquireSRWLockExclusive(&g_lock); }
  StackLock(const StackLock&) = delete;
  StackLock& operator=(const StackLock&) = delete;
  ~StackLock() { ::ReleaseSRWLockExclusive(&g_lock); }
};

}  // namespace

bool PushMenuItemVariable(TMenuItem** variable) noexcept {
  StackLock lock;
  if (g_count == kMaxNesting) return false;
  g_variables[g_count++] = variable;
  return true;
}

void PopMenuItemVariable(TMenuItem** variable) noexcept {
  StackLock lock;
  for (std::size_t i = g_count; i-- > 0;) {
    if (g_variables[i] != variable) continue;
    for (std::size_t j = i + 1; j < g_count; ++j) g_variables[j - 1] = g_variables[j];
    g_variables[--g_count] = nullptr;
    return;
  }
}

void ClearMenuItemVariables(const TMenuItem* item) noexcept {
  StackLock lock;
  for (std::size_t i = 0; i < g_count; ++i)
    if (*g_variables[i] == item) *g_variables[i] = nullptr;
}

}  // namespace cadrelle

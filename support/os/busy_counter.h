#pragma once
// Count of library code in progress in this process (hook procedures, thunk calls, library
// threads, cross-thread requests). The hook library points it at the cell in its per-process
// storage so that every copy of the library loaded into one process shares one count; until
// then a module-local cell serves.
#include <cstdint>

namespace cadrelle {

void AttachBusyCounter(volatile std::intptr_t* cell) noexcept;
volatile std::intptr_t* BusyCounterCell() noexcept;
std::intptr_t IncrementBusyCounter() noexcept;
std::intptr_t DecrementBusyCounter() noexcept;
std::intptr_t GetBusyCount() noexcept;

// Increments on construction and decrements on every way out.
class BusyScope {
 public:
  BusyScope() noexcept { IncrementBusyCounter(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { DecrementBusyCounter(); }
};

}  // namespace cadrelle

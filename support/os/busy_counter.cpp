#include "support/os/busy_counter.h"

#include <windows.h>

namespace cadrelle {
namespace {

volatile std::intptr_t g_localCell = 0;
volatile std::intptr_t* g_cell = &g_localCell;

}  // namespace

void AttachBusyCounter(volatile std::intptr_t* cell) noexcept { g_cell = cell ? cell : &g_localCell; }

volatile std::intptr_t* BusyCounterCell() noexcept { return g_cell; }

std::intptr_t IncrementBusyCounter() noexcept {
#if CADRELLE_BITS == 64
  return ::InterlockedIncrement64(reinterpret_cast<volatile LONG64*>(g_cell));
#else
  return ::InterlockedIncrement(reinterpret_cast<volatile LONG*>(g_cell));
#endif
}

std::intptr_t DecrementBusyCounter() noexcept {
#if CADRELLE_BITS == 64
  return ::InterlockedDecrement64(reinterpret_cast<volatile LONG64*>(g_cell));
#else
  return ::InterlockedDecrement(reinterpret_cast<volatile LONG*>(g_cell));
#endif
}

std::intptr_t GetBusyCount() noexcept { return *g_cell; }

}  // namespace cadrelle

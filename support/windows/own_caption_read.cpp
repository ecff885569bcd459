#include "support/windows/own_caption_read.h"

#include <atomic>

namespace cadrelle {
namespace {

// A fixed table rather than thread-local storage: the hook library is loaded into and unloaded
// from foreign processes, where MinGW's emulated TLS allocates per thread and a TLS index
// would be lost at every unload. A place belongs to the thread whose id it holds; only that
// thread writes its window, and only that thread asks whether it is marked.
constexpr int kPlaces = 16;

struct Place {
  std::atomic<DWORD> thread{0};
  std::atomic<HWND> window{nullptr};
};

Place g_places[kPlaces];

}  // namespace

OwnCaptionRead::OwnCaptionRead(HWND window) noexcept {
  const DWORD self = ::GetCurrentThreadId();
  for (int i = 0; i < kPlaces; ++i) {
    DWORD free = 0;
    if (g_places[i].thread.compare_exchange_strong(free, self, std::memory_order_acquire)) {
      g_places[i].window.store(window, std::memory_order_relaxed);
      place_ = i;
      return;
    }
  }
}

OwnCaptionRead::~OwnCaptionRead() {
  if (place_ < 0) return;
  g_places[place_].window.store(nullptr, std::memory_order_relaxed);
  g_places[place_].thread.store(0, std::memory_order_release);
}

bool OwnCaptionRead::Underway(HWND window) noexcept {
  if (!window) return false;
  const DWORD self = ::GetCurrentThreadId();
  for (const Place& place : g_places)
    if (place.thread.load(std::memory_order_relaxed) == self && place.window.load(std::memory_order_relaxed) == window)
      return true;
  return false;
}

}  // namespace cadrelle

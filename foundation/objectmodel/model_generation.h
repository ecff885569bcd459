#pragma once
// A count that moves on every change to any node's params or lists (a param added, stored or
// deleted, an item added, deleted, moved, renamed or the list sorted or cleared). A view
// compiled from part of a tree (the rule list's search index) remembers the count it was
// built at and is stale once the count moved: no change can slip past it, whichever path it
// took (notifications are not raised for children, before attach or for quiet stores).
#include <atomic>
#include <cstdint>

namespace cadrelle {

namespace detail {
inline std::atomic<std::uint64_t> g_objectModelGeneration{1};
}  // namespace detail

inline std::uint64_t ObjectModelGeneration() noexcept {
  return detail::g_objectModelGeneration.load(std::memory_order_acquire);
}

inline void NoteObjectModelChange() noexcept {
  detail::g_objectModelGeneration.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace cadrelle

#pragma once
// Asking an object for another of its interfaces (RefPtr::Query) is a dynamic_cast. Across the
// virtual bases of the object model's classes the runtime walks the class hierarchy, and
// MinGW's runtime compares type_info objects by strcmp of their names at every step: about a
// third of the time the center spends compiling its rules went there (docs/rules-at-scale.md).
//
// The answer is a function of the source pointer's vtable pointer and the target type: the
// vtable pointer fixes the complete class and which of its subobjects the pointer designates,
// and with them where the target subobject lies, if anywhere. So each pair of source and
// target types remembers the pointer adjustment for the first few vtables it meets, and a
// later cast from an object of the same class is one load and an addition. A slot is filled
// once and never changed (a vtable stands for one class for the life of the module that holds
// it), so readers need no lock: the adjustment is written before the slot's key is published.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace cadrelle {

namespace detail {

struct InterfaceCastSlot {
  std::atomic<std::uintptr_t> vtable{0};  // 0: free, 1: being filled, else the key
  std::ptrdiff_t offset = 0;
};

inline constexpr std::size_t kInterfaceCastSlots = 32;
inline constexpr std::uintptr_t kSlotBeingFilled = 1;
inline constexpr std::ptrdiff_t kNotImplemented = PTRDIFF_MIN;

// Classes a source type has beyond the usual few: a source type names its own number of
// slots (static constexpr std::size_t kInterfaceCastSlots) when casts from it meet more
// classes than that (the object model's node interface: every model class of a program).
template <class T, class = void>
struct InterfaceCastSlotCount {
  static constexpr std::size_t value = kInterfaceCastSlots;
};
template <class T>
struct InterfaceCastSlotCount<T, std::void_t<decltype(T::kInterfaceCastSlots)>> {
  static constexpr std::size_t value = T::kInterfaceCastSlots;
};

template <class U, class T>
struct InterfaceCastCache {
  static constexpr std::size_t kSlots = InterfaceCastSlotCount<T>::value;
  static inline InterfaceCastSlot slots[kSlots];
};

}  // namespace detail

// dynamic_cast<U*>(p), remembered per vtable.
template <class U, class T>
U* InterfaceCast(T* p) noexcept {
  if constexpr (std::is_convertible_v<T*, U*>) {
    return p;
  } else {
    static_assert(std::is_polymorphic_v<T>);
    if (!p) return nullptr;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t vtable = *reinterpret_cast<const std::uintptr_t*>(address);
    using Cache = detail::InterfaceCastCache<std::remove_cv_t<U>, std::remove_cv_t<T>>;
    auto& slots = Cache::slots;
    const std::size_t first = static_cast<std::size_t>(vtable >> 4);
    for (std::size_t k = 0; k < Cache::kSlots; ++k) {
      detail::InterfaceCastSlot& slot = slots[(first + k) % Cache::kSlots];
      const std::uintptr_t key = slot.vtable.load(std::memory_order_acquire);
      if (key == vtable) {
        if (slot.offset == detail::kNotImplemented) return nullptr;
        return reinterpret_cast<U*>(address + static_cast<std::uintptr_t>(slot.offset));
      }
      if (key != 0) continue;
      U* result = dynamic_cast<U*>(p);
      const std::ptrdiff_t offset =
          result ? static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(result) - address)
                 : detail::kNotImplemented;
      std::uintptr_t expected = 0;
      if (slot.vtable.compare_exchange_strong(expected, detail::kSlotBeingFilled,
                                              std::memory_order_acquire)) {
        slot.offset = offset;
        slot.vtable.store(vtable, std::memory_order_release);
      }
      return result;
    }
    return dynamic_cast<U*>(p);  // more classes than slots: the plain way
  }
}

}  // namespace cadrelle

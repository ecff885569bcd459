#pragma once
// The machine code of window-procedure thunks and the layout of a thunk page.
//
// A page (4096 bytes, readable, writable, executable, owned by the process) holds: the link to
// the previously allocated page at +0; the dispatcher (64-bit: at +8; 32-bit: a "pop ecx" at +4
// and the dispatcher from +5); a table of two-bit slot states right below the first slot; and
// the thunk slots. A slot holds a thunk in one of two forms:
// - call form (free or bound): calls the page's dispatcher, followed by the method's code and
//   object (in a free thunk the code field links the next free thunk);
// - forwarder form: passes the window procedure call on to CallWindowProcW/A(target, ...). The
//   64-bit form loads the target and CallWindowProc and jumps to the page's forwarding tail
//   (right after the dispatcher), which calls CallWindowProc from a frame of its own.
// The layout is shared with every other copy of the hook library in the process: never change.
// (A page is adopted only when its dispatcher and tail match this copy's byte for byte.)
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "support/windows/window_method.h"

namespace cadrelle::hook::thunks {

inline constexpr std::size_t kPageSize = 4096;
#if CADRELLE_BITS == 64
inline constexpr std::size_t kDispatcherOffset = 8;
inline constexpr std::size_t kFirstSlot = 198;
inline constexpr std::size_t kSlotSize = 37;
inline constexpr std::size_t kSlotLimit = 4059;
inline constexpr std::size_t kFieldsOffset = 12;  // method code, then object
inline constexpr std::size_t kForwardTailOffset = kDispatcherOffset + 118;
#else
inline constexpr std::size_t kPopOffset = 4;
inline constexpr std::size_t kDispatcherOffset = 5;
inline constexpr std::size_t kFirstSlot = 194;
inline constexpr std::size_t kSlotSize = 14;
inline constexpr std::size_t kSlotLimit = 4082;
inline constexpr std::size_t kFieldsOffset = 5;
#endif
inline constexpr std::size_t kSlotsPerPage = (kSlotLimit - kFirstSlot + kSlotSize - 1) / kSlotSize;
inline constexpr std::size_t kStateTableSize = (kSlotsPerPage * 2 + 7) / 8;
inline constexpr std::size_t kStateTableOffset = kFirstSlot - kStateTableSize;
#if CADRELLE_BITS == 64
static_assert(kSlotsPerPage == 105);
#else
static_assert(kSlotsPerPage == 278);
#endif

// Slot states, two bits each in the page's state table. Retired thunks stay forwarders for
// good: something outside the window's current chain may still call them.
enum class ThunkState : std::uint8_t { Free = 0, Bound = 1, Forwarding = 2, Retired = 3 };

// The dispatcher with the busy counter and IsBadReadPtr patched in (and, 64-bit, the forwarding
// tail after it), as copied into each page.
struct DispatcherImage {
  std::uint8_t bytes[kStateTableOffset - kDispatcherOffset];
  std::size_t size = 0;
};
DispatcherImage BuildDispatcher(volatile std::intptr_t* busyCounter, void* isBadReadPtr);

std::uint8_t* SlotAddress(std::uint8_t* page, std::size_t index);
// The slot index of an address inside a page, or -1 when it is not the start of a slot.
std::ptrdiff_t SlotIndexOf(const std::uint8_t* page, const void* address);

ThunkState SlotState(const std::uint8_t* page, std::size_t index);
void SetSlotState(std::uint8_t* page, std::size_t index, ThunkState state);

// Writes the call form; code and object go to the method fields.
void WriteCallForm(std::uint8_t* thunk, std::uint8_t* page, void* code, void* object);
void WriteForwarderForm(std::uint8_t* thunk, void* target, void* callWindowProc);
bool IsCallForm(const std::uint8_t* thunk, const std::uint8_t* page);
bool IsForwarderForm(const std::uint8_t* thunk);
// The procedure a forwarder passes calls on to.
void* ForwarderTarget(const std::uint8_t* thunk);
void* MethodCodeField(const std::uint8_t* thunk);
void SetMethodCodeField(std::uint8_t* thunk, void* value);

}  // namespace cadrelle::hook::thunks

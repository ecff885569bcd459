#pragma once
// The pool of window-procedure thunks: executable memory owned by the process that turns a
// window method into a window procedure. A thunk is free, bound (calls its method), forwarding
// (passes calls on to another window procedure after its hook ended) or retired (a forwarder
// kept for good). Every operation checks the thunk's state, so freeing twice, or handing a
// foreign or stale address to the pool, does nothing.
//
// Pages are never freed. The hook library hands its pool to the next copy of itself loaded
// into the same process through the per-process storage; programs simply use it.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "hookengine/subclass/thunk_code.h"
#include "support/windows/window_method.h"
#include "support/win/critical_section.h"

namespace cadrelle::hook {

using thunks::ThunkState;

class ThunkPool {
 public:
  ThunkPool() = default;
  ThunkPool(const ThunkPool&) = delete;
  ThunkPool& operator=(const ThunkPool&) = delete;

  // A bound thunk calling the method; nullptr when no executable memory can be had.
  void* Make(WindowMethod method);
  // Returns a bound or forwarding thunk to the pool; false (and nothing done) for anything else.
  bool Free(void* thunk);
  // Turns a bound or forwarding thunk into a forwarder to target (CallWindowProcW or A).
  bool MakeForwarder(void* thunk, void* target, bool unicode);
  // Turns a forwarding thunk back into a bound one; returns the procedure it forwarded to, or
  // nullptr (and nothing done) when the thunk was not forwarding.
  void* Rebind(void* thunk, WindowMethod method);
  // Turns a bound or forwarding thunk into a forwarder that is never reused.
  bool Retire(void* thunk, void* target, bool unicode);
  // Frees a forwarding thunk unless inUse(thunk) says a window still reaches it. The only
  // operation meant for addresses that arrive from outside (window messages).
  bool ReturnIfUnused(void* thunk, bool (*inUse)(void* thunk));

  // The state of a thunk of this pool; nullopt for any other address.
  std::optional<ThunkState> StateOf(const void* thunk) const;
  std::size_t PageCount() const;
  std::size_t FreeCount() const;

  // Takes over the pool that an unloaded copy left in the per-process storage and clears the
  // storage, so that no two copies ever own one page. Pages that do not look like thunk pages
  // of this process are left alone.
  void TakeOver();
  // Writes the pool into the per-process storage for the next copy (merging what other copies
  // left there since) and forgets it.
  void HandOver();

 private:
  struct Slot {
    std::uint8_t* page;
    std::size_t index;
    std::uint8_t* thunk;
  };
  std::optional<Slot> Locate(const void* thunk) const;
  // Writes the forwarder form into a bound or forwarding thunk and gives it the new state.
  bool ToForwarder(void* thunk, void* target, bool unicode, ThunkState newState);
  bool AllocatePage();
  void PushFree(const Slot& slot);
  void RebuildFreeList();
  bool FreeListIsSound(std::uint8_t* head) const;
  void Adopt(std::uint8_t* first, std::uint8_t* freeHead);

  mutable win::CriticalSection lock_;
  std::vector<std::uint8_t*> pages_;  // in link order: newest first
  std::uint8_t* freeHead_ = nullptr;
};

// The pool of this module (the library copy, or the program).
ThunkPool& ProcessThunkPool();

// The pool operations on ProcessThunkPool().
void* MakeObjectInstance(WindowMethod method);
void FreeObjectInstance(void* thunk);
void MakeForwarder(void* thunk, WNDPROC target, bool unicode);
WNDPROC RebindThunk(void* thunk, WindowMethod method);
// ServiceMessage 65: returns the thunk to the pool only when it is a forwarding thunk of the
// pool that no window of this process has as its procedure or names in its thunk property.
// Anything else is ignored: any process can post that message.
bool ReturnThunkIfUnused(void* thunk);
void TakeOverThunkPool();
void HandOverThunkPool();

// The names the 32-bit programs use for the same two operations.
inline void* MakeObjectWndProc(WindowMethod method) { return MakeObjectInstance(method); }
inline void FreeObjectWndProc(void* thunk) { FreeObjectInstance(thunk); }

}  // namespace cadrelle::hook

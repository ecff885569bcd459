#include "hookengine/subclass/thunk_pool.h"

#include <algorithm>
#include <cstring>

#include "hookengine/storage/process_storage.h"
#include "hookengine/subclass/thunk_users.h"
#include "hookengine/subclass/window_procs.h"
#include "support/os/busy_counter.h"

namespace cadrelle::hook {
namespace {

using namespace thunks;
using Lock = win::CriticalSectionLock;

// Bounds the walk of a page chain read from the storage (the mapping's name is guessable).
constexpr std::size_t kMaxPages = 4096;

void* IsBadReadPtrEntry() {
  static void* const entry =
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsBadReadPtr"));
  return entry;
}

DispatcherImage CurrentDispatcher() { return BuildDispatcher(BusyCounterCell(), IsBadReadPtrEntry()); }

std::uint8_t* PageLink(const std::uint8_t* page) {
  std::uint8_t* next;
  std::memcpy(&next, page, sizeof(next));
  return next;
}

void SetPageLink(std::uint8_t* page, std::uint8_t* next) { std::memcpy(page, &next, sizeof(next)); }

void Flush(const void* address, std::size_t size) { ::FlushInstructionCache(::GetCurrentProcess(), address, size); }

// A page made by a copy of this library in this process: our memory, our dispatcher (with this
// process's busy counter), and every slot in the form its state says.
bool LooksLikeThunkPage(std::uint8_t* page, const DispatcherImage& dispatcher) {
  if (reinterpret_cast<std::uintptr_t>(page) % kPageSize != 0) return false;
  if (!IsPrivateCommittedMemory(page, kPageSize, PAGE_EXECUTE_READWRITE)) return false;
  if (dispatcher.size == 0 || std::memcmp(page + kDispatcherOffset, dispatcher.bytes, dispatcher.size) != 0)
    return false;
#if CADRELLE_BITS == 32
  if (page[kPopOffset] != 0x59) return false;
#endif
  for (std::size_t i = 0; i < kSlotsPerPage; ++i) {
    const std::uint8_t* thunk = SlotAddress(page, i);
    switch (SlotState(page, i)) {
      case ThunkState::Free:
      case ThunkState::Bound:
        if (!IsCallForm(thunk, page)) return false;
        break;
      case ThunkState::Forwarding:
      case ThunkState::Retired:
        if (!IsForwarderForm(thunk)) return false;
        break;
    }
  }
  return true;
}

}  // namespace

std::optional<ThunkPool::Slot> ThunkPool::Locate(const void* thunk) const {
  if (!thunk) return std::nullopt;
  const auto* address = static_cast<const std::uint8_t*>(thunk);
  for (std::uint8_t* page : pages_) {
    if (address < page || address >= page + kPageSize) continue;
    const std::ptrdiff_t index = SlotIndexOf(page, address);
    if (index < 0) return std::nullopt;
    return Slot{page, static_cast<std::size_t>(index), SlotAddress(page, static_cast<std::size_t>(index))};
  }
  return std::nullopt;
}

bool ThunkPool::AllocatePage() {
  const DispatcherImage dispatcher = CurrentDispatcher();
  if (dispatcher.size == 0) return false;
  auto* page = static_cast<std::uint8_t*>(
      ::VirtualAlloc(nullptr, kPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  if (!page) return false;
  try {
    pages_.insert(pages_.begin(), page);
  } catch (...) {
    ::VirtualFree(page, 0, MEM_RELEASE);
    return false;
  }
  SetPageLink(page, pages_.size() > 1 ? pages_[1] : nullptr);
#if CADRELLE_BITS == 32
  page[kPopOffset] = 0x59;  // pop ecx: the thunk's return address is its method fields
#endif
  std::memcpy(page + kDispatcherOffset, dispatcher.bytes, dispatcher.size);
  // Pushed in ascending order, so the highest slot is handed out first.
  for (std::size_t i = 0; i < kSlotsPerPage; ++i) PushFree(Slot{page, i, SlotAddress(page, i)});
  Flush(page, kPageSize);
  return true;
}

void ThunkPool::PushFree(const Slot& slot) {
  WriteCallForm(slot.thunk, slot.page, freeHead_, nullptr);
  SetSlotState(slot.page, slot.index, ThunkState::Free);
  freeHead_ = slot.thunk;
}

void ThunkPool::RebuildFreeList() {
  freeHead_ = nullptr;
  for (auto page = pages_.rbegin(); page != pages_.rend(); ++page) {
    for (std::size_t i = 0; i < kSlotsPerPage; ++i)
      if (SlotState(*page, i) == ThunkState::Free) PushFree(Slot{*page, i, SlotAddress(*page, i)});
    Flush(*page, kPageSize);
  }
}

bool ThunkPool::FreeListIsSound(std::uint8_t* head) const {
  std::size_t freeSlots = 0;
  for (std::uint8_t* page : pages_)
    for (std::size_t i = 0; i < kSlotsPerPage; ++i) freeSlots += SlotState(page, i) == ThunkState::Free;
  std::size_t walked = 0;
  for (std::uint8_t* t = head; t; t = static_cast<std::uint8_t*>(MethodCodeField(t))) {
    const auto slot = Locate(t);
    if (!slot || SlotState(slot->page, slot->index) != ThunkState::Free || ++walked > freeSlots) return false;
  }
  return walked == freeSlots;
}

void* ThunkPool::Make(WindowMethod method) {
  Lock lock(lock_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!freeHead_ && !AllocatePage()) return nullptr;
    const auto slot = Locate(freeHead_);
    if (!slot || SlotState(slot->page, slot->index) != ThunkState::Free) {
      RebuildFreeList();  // a damaged list: start again from the slot states
      continue;
    }
    auto* next = static_cast<std::uint8_t*>(MethodCodeField(slot->thunk));
    const auto nextSlot = Locate(next);
    freeHead_ = nextSlot && SlotState(nextSlot->page, nextSlot->index) == ThunkState::Free ? next : nullptr;
    WriteCallForm(slot->thunk, slot->page, reinterpret_cast<void*>(method.code), method.object);
    SetSlotState(slot->page, slot->index, ThunkState::Bound);
    Flush(slot->thunk, kSlotSize);
    if (next && !freeHead_) RebuildFreeList();
    return slot->thunk;
  }
  return nullptr;
}

bool ThunkPool::Free(void* thunk) {
  Lock lock(lock_);
  const auto slot = Locate(thunk);
  if (!slot) return false;
  const ThunkState state = SlotState(slot->page, slot->index);
  if (state != ThunkState::Bound && state != ThunkState::Forwarding) return false;
  PushFree(*slot);
  Flush(slot->thunk, kSlotSize);
  return true;
}

bool ThunkPool::ToForwarder(void* thunk, void* target, bool unicode, ThunkState newState) {
  if (!target) return false;
  Lock lock(lock_);
  const auto slot = Locate(thunk);
  if (!slot) return false;
  const ThunkState state = SlotState(slot->page, slot->index);
  if (state != ThunkState::Bound && state != ThunkState::Forwarding) return false;
  WriteForwarderForm(slot->thunk, target, CallWindowProcEntry(unicode));
  SetSlotState(slot->page, slot->index, newState);
  Flush(slot->thunk, kSlotSize);
  return true;
}

bool ThunkPool::MakeForwarder(void* thunk, void* target, bool unicode) {
  return ToForwarder(thunk, target, unicode, ThunkState::Forwarding);
}

void* ThunkPool::Rebind(void* thunk, WindowMethod method) {
  Lock lock(lock_);
  const auto slot = Locate(thunk);
  if (!slot || SlotState(slot->page, slot->index) != ThunkState::Forwarding) return nullptr;
  void* target = ForwarderTarget(slot->thunk);
  WriteCallForm(slot->thunk, slot->page, reinterpret_cast<void*>(method.code), method.object);
  SetSlotState(slot->page, slot->index, ThunkState::Bound);
  Flush(slot->thunk, kSlotSize);
  return target;
}

bool ThunkPool::Retire(void* thunk, void* target, bool unicode) {
  return ToForwarder(thunk, target, unicode, ThunkState::Retired);
}

bool ThunkPool::ReturnIfUnused(void* thunk, bool (*inUse)(void* thunk)) {
  if (StateOf(thunk) != ThunkState::Forwarding) return false;
  // Windows are searched outside the lock; the state is checked again under it.
  if (inUse && inUse(thunk)) return false;
  Lock lock(lock_);
  const auto slot = Locate(thunk);
  if (!slot || SlotState(slot->page, slot->index) != ThunkState::Forwarding) return false;
  PushFree(*slot);
  Flush(slot->thunk, kSlotSize);
  return true;
}

std::optional<ThunkState> ThunkPool::StateOf(const void* thunk) const {
  Lock lock(lock_);
  const auto slot = Locate(thunk);
  if (!slot) return std::nullopt;
  return SlotState(slot->page, slot->index);
}

std::size_t ThunkPool::PageCount() const {
  Lock lock(lock_);
  return pages_.size();
}

std::size_t ThunkPool::FreeCount() const {
  Lock lock(lock_);
  std::size_t count = 0;
  for (std::uint8_t* page : pages_)
    for (std::size_t i = 0; i < kSlotsPerPage; ++i) count += SlotState(page, i) == ThunkState::Free;
  return count;
}

void ThunkPool::Adopt(std::uint8_t* first, std::uint8_t* freeHead) {
  const DispatcherImage dispatcher = CurrentDispatcher();
  std::vector<std::uint8_t*> chain;
  for (std::uint8_t* page = first; page && chain.size() < kMaxPages; page = PageLink(page)) {
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end() ||
        std::find(chain.begin(), chain.end(), page) != chain.end() || !LooksLikeThunkPage(page, dispatcher))
      break;
    chain.push_back(page);
  }
  if (chain.empty()) return;
  const bool hadPages = !pages_.empty();
  SetPageLink(chain.back(), nullptr);
  if (hadPages) SetPageLink(pages_.back(), chain.front());
  pages_.insert(pages_.end(), chain.begin(), chain.end());
  if (!hadPages && FreeListIsSound(freeHead))
    freeHead_ = freeHead;
  else
    RebuildFreeList();
}

void ThunkPool::TakeOver() {
  void* pages = nullptr;
  void* freeHead = nullptr;
  ReadThunkPoolState(pages, freeHead);
  if (!pages) return;
  WriteThunkPoolState(nullptr, nullptr);
  Lock lock(lock_);
  try {
    Adopt(static_cast<std::uint8_t*>(pages), static_cast<std::uint8_t*>(freeHead));
  } catch (...) {
    // Out of memory: the pages stay where they are and this copy starts a pool of its own.
  }
}

void ThunkPool::HandOver() {
  Lock lock(lock_);
  if (pages_.empty()) return;
  void* others = nullptr;
  void* othersFree = nullptr;
  ReadThunkPoolState(others, othersFree);
  try {
    if (others) Adopt(static_cast<std::uint8_t*>(others), static_cast<std::uint8_t*>(othersFree));
  } catch (...) {
  }
  WriteThunkPoolState(pages_.front(), freeHead_);
  pages_.clear();
  freeHead_ = nullptr;
}

ThunkPool& ProcessThunkPool() {
  static ThunkPool pool;
  return pool;
}

void* MakeObjectInstance(WindowMethod method) { return ProcessThunkPool().Make(method); }

void FreeObjectInstance(void* thunk) { ProcessThunkPool().Free(thunk); }

void MakeForwarder(void* thunk, WNDPROC target, bool unicode) {
  ProcessThunkPool().MakeForwarder(thunk, reinterpret_cast<void*>(target), unicode);
}

WNDPROC RebindThunk(void* thunk, WindowMethod method) {
  return reinterpret_cast<WNDPROC>(ProcessThunkPool().Rebind(thunk, method));
}

bool ReturnThunkIfUnused(void* thunk) { return ProcessThunkPool().ReturnIfUnused(thunk, &IsThunkInUse); }

void TakeOverThunkPool() { ProcessThunkPool().TakeOver(); }

void HandOverThunkPool() { ProcessThunkPool().HandOver(); }

}  // namespace cadrelle::hook

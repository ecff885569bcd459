// The thunk pool: the two thunk forms, slot states, the free list, and the hand-over of the
// pool between copies of the library through the per-process storage.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "hookengine/storage/process_storage.h"
#include "hookengine/subclass/thunk_pool.h"
#include "support/os/busy_counter.h"

namespace cadrelle::hook {
namespace {

struct Recorder {
  HWND window = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::intptr_t busyInside = 0;
  int calls = 0;
  bool throwAfterSetting = false;

  void Handle(HWND w, WindowMessage& m) {
    ++calls;
    window = w;
    msg = m.Msg;
    wParam = m.WParam;
    lParam = m.LParam;
    busyInside = GetBusyCount();
    m.Result = 4321;
    if (throwAfterSetting) throw std::runtime_error("handler failed");
  }
};

#if CADRELLE_BITS == 64
// A caller that gives a window procedure exactly its four arguments, as a program calling its
// saved previous procedure does: the stack slot above the registers' home area belongs to the
// caller's frame (it holds a guard value here), and a callee that writes it there damages the
// caller. The code is written out so no compiler decides what that slot holds.
struct GuardedCallRecord {
  void* proc;
  HWND window;
  std::uint64_t msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
  std::uint64_t slotAfter;
};
constexpr std::uint64_t kCallerGuard = 0x5AFEC0DE5AFEC0DEull;

using GuardedCaller = void (*)(GuardedCallRecord*);
GuardedCaller MakeGuardedCaller() {
  static constexpr std::uint8_t kCode[] = {
      0x53,                          // push rbx
      0x48, 0x83, 0xEC, 0x30,        // sub rsp, 30h      ; home area, the slot above, alignment
      0x48, 0x89, 0xCB,              // mov rbx, rcx      ; record
      0x48, 0xB8, 0xDE, 0xC0, 0xFE, 0x5A, 0xDE, 0xC0, 0xFE, 0x5A,  // mov rax, guard
      0x48, 0x89, 0x44, 0x24, 0x20,  // mov [rsp+20h], rax
      0x48, 0x8B, 0x4B, 0x08,        // mov rcx, [rbx+8]  ; window
      0x48, 0x8B, 0x53, 0x10,        // mov rdx, [rbx+10h]; msg
      0x4C, 0x8B, 0x43, 0x18,        // mov r8, [rbx+18h] ; wParam
      0x4C, 0x8B, 0x4B, 0x20,        // mov r9, [rbx+20h] ; lParam
      0xFF, 0x13,                    // call [rbx]
      0x48, 0x89, 0x43, 0x28,        // mov [rbx+28h], rax; result
      0x48, 0x8B, 0x44, 0x24, 0x20,  // mov rax, [rsp+20h]
      0x48, 0x89, 0x43, 0x30,        // mov [rbx+30h], rax; the slot after the call
      0x48, 0x83, 0xC4, 0x30,        // add rsp, 30h
      0x5B,                          // pop rbx
      0xC3,                          // ret
  };
  static_assert(offsetof(GuardedCallRecord, result) == 0x28 && offsetof(GuardedCallRecord, slotAfter) == 0x30);
  void* code = ::VirtualAlloc(nullptr, sizeof(kCode), MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
  if (!code) return nullptr;
  std::memcpy(code, kCode, sizeof(kCode));
  ::FlushInstructionCache(::GetCurrentProcess(), code, sizeof(kCode));
  return reinterpret_cast<GuardedCaller>(code);
}
#endif

// Calls a thunk as a window procedure; in the 64-bit build also checks that the call left the
// caller's frame alone.
LRESULT Call(void* thunk, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
#if CADRELLE_BITS == 64
  static const GuardedCaller caller = MakeGuardedCaller();
  if (!caller) {
    ADD_FAILURE() << "no executable memory for the caller";
    return 0;
  }
  GuardedCallRecord record{thunk, w, msg, wp, lp, 0, 0};
  caller(&record);
  EXPECT_EQ(record.slotAfter, kCallerGuard) << "the window procedure wrote into its caller's frame";
  return record.result;
#else
  return reinterpret_cast<WNDPROC>(thunk)(w, msg, wp, lp);
#endif
}

const auto kWindow = reinterpret_cast<HWND>(0x1234);
const WPARAM kWide = static_cast<WPARAM>(~static_cast<WPARAM>(0) - 5);
const LPARAM kLong = static_cast<LPARAM>(-77);

TEST(ThunkPool, BoundThunkCallsItsMethodWithTheMessageAndCountsItselfBusy) {
  ThunkPool pool;
  Recorder r;
  void* thunk = pool.Make(BindWindowMethod<&Recorder::Handle>(&r));
  ASSERT_NE(thunk, nullptr);
  EXPECT_EQ(pool.StateOf(thunk), ThunkState::Bound);
  const std::intptr_t before = GetBusyCount();
  EXPECT_EQ(Call(thunk, kWindow, 0xC123, kWide, kLong), 4321);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.window, kWindow);
  EXPECT_EQ(r.msg, 0xC123u);
  EXPECT_EQ(r.wParam, kWide);
  EXPECT_EQ(r.lParam, kLong);
  EXPECT_EQ(r.busyInside, before + 1);
  EXPECT_EQ(GetBusyCount(), before);
}

TEST(ThunkPool, AThrowingMethodLeavesTheResultItHadSet) {
  ThunkPool pool;
  Recorder r;
  r.throwAfterSetting = true;
  void* thunk = pool.Make(BindWindowMethod<&Recorder::Handle>(&r));
  const std::intptr_t before = GetBusyCount();
  EXPECT_EQ(Call(thunk, kWindow, WM_USER, 0, 0), 4321);
  EXPECT_EQ(GetBusyCount(), before);
}

TEST(ThunkPool, AnUnreadableObjectAnswersOneWithoutTheMethod) {
  ThunkPool pool;
  void* memory = ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  ASSERT_NE(memory, nullptr);
  auto* r = new (memory) Recorder;
  void* thunk = pool.Make(BindWindowMethod<&Recorder::Handle>(r));
  DWORD old = 0;
  ASSERT_TRUE(::VirtualProtect(memory, 4096, PAGE_NOACCESS, &old));
  EXPECT_EQ(Call(thunk, kWindow, WM_USER, 0, 0), 1);
  ASSERT_TRUE(::VirtualProtect(memory, 4096, PAGE_READWRITE, &old));
  EXPECT_EQ(r->calls, 0);
  ::VirtualFree(memory, 0, MEM_RELEASE);
}

LRESULT CALLBACK EchoProcW(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  return static_cast<LRESULT>(reinterpret_cast<std::uintptr_t>(w) ^ msg ^ wp ^ static_cast<std::uintptr_t>(lp));
}

TEST(ThunkPool, ForwarderPassesTheCallOnAndRebindRestoresTheMethod) {
  ThunkPool pool;
  Recorder r;
  void* thunk = pool.Make(BindWindowMethod<&Recorder::Handle>(&r));
  ASSERT_TRUE(pool.MakeForwarder(thunk, reinterpret_cast<void*>(&EchoProcW), true));
  EXPECT_EQ(pool.StateOf(thunk), ThunkState::Forwarding);
  const LRESULT expected = EchoProcW(kWindow, 0xC001, kWide, kLong);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Call(thunk, kWindow, 0xC001, kWide, kLong), expected);
  EXPECT_EQ(r.calls, 0);

  Recorder other;
  EXPECT_EQ(pool.Rebind(thunk, BindWindowMethod<&Recorder::Handle>(&other)), reinterpret_cast<void*>(&EchoProcW));
  EXPECT_EQ(pool.StateOf(thunk), ThunkState::Bound);
  EXPECT_EQ(Call(thunk, kWindow, WM_USER, 1, 2), 4321);
  EXPECT_EQ(other.calls, 1);
  // Only a forwarding thunk can be rebound.
  EXPECT_EQ(pool.Rebind(thunk, BindWindowMethod<&Recorder::Handle>(&r)), nullptr);
  EXPECT_EQ(Call(thunk, kWindow, WM_USER, 1, 2), 4321);
  EXPECT_EQ(other.calls, 2);
}

TEST(ThunkPool, FreeingTwiceNeverHandsOneThunkOutTwice) {
  ThunkPool pool;
  Recorder r;
  const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&r);
  void* a = pool.Make(m);
  void* b = pool.Make(m);
  void* c = pool.Make(m);
  ASSERT_TRUE(pool.MakeForwarder(c, reinterpret_cast<void*>(&EchoProcW), true));
  EXPECT_TRUE(pool.Free(a));
  EXPECT_TRUE(pool.Free(b));
  EXPECT_TRUE(pool.Free(c));  // a forwarder returns in the call form
  EXPECT_FALSE(pool.Free(a));  // a is not the head of the free list: linking it again would loop
  EXPECT_FALSE(pool.Free(c));
  EXPECT_EQ(pool.StateOf(a), ThunkState::Free);
  // Last in, first out; then fresh slots, never a thunk twice.
  std::set<void*> handedOut;
  EXPECT_EQ(pool.Make(m), c);
  EXPECT_EQ(pool.Make(m), b);
  EXPECT_EQ(pool.Make(m), a);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(handedOut.insert(pool.Make(m)).second);
  EXPECT_EQ(handedOut.count(a) + handedOut.count(b) + handedOut.count(c), 0u);
}

TEST(ThunkPool, AddressesThatAreNotThunksOfThePoolAreIgnored) {
  ThunkPool pool;
  ThunkPool otherPool;
  Recorder r;
  const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&r);
  auto* thunk = static_cast<std::uint8_t*>(pool.Make(m));
  void* foreign = otherPool.Make(m);
  std::vector<std::uint8_t> heap(64);
  int local = 0;
  std::uint8_t* page = thunk - (reinterpret_cast<std::uintptr_t>(thunk) % 4096);
  void* const cases[] = {nullptr, thunk + 1, thunk - 1, page, page + 8, page + 4095, heap.data(), &local,
                         foreign, reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(~std::uintptr_t{0} - 64)};
  for (void* address : cases) {
    SCOPED_TRACE(address);
    EXPECT_EQ(pool.StateOf(address), std::nullopt);
    EXPECT_FALSE(pool.Free(address));
    EXPECT_FALSE(pool.MakeForwarder(address, reinterpret_cast<void*>(&EchoProcW), true));
    EXPECT_EQ(pool.Rebind(address, m), nullptr);
    EXPECT_FALSE(pool.ReturnIfUnused(address, nullptr));
  }
  EXPECT_EQ(otherPool.StateOf(foreign), ThunkState::Bound);
  EXPECT_EQ(Call(thunk, kWindow, WM_USER, 0, 0), 4321);
}

TEST(ThunkPool, ReturnIfUnusedTakesOnlyForwardingThunksNoWindowReaches) {
  ThunkPool pool;
  Recorder r;
  void* thunk = pool.Make(BindWindowMethod<&Recorder::Handle>(&r));
  EXPECT_FALSE(pool.ReturnIfUnused(thunk, nullptr));  // bound
  pool.MakeForwarder(thunk, reinterpret_cast<void*>(&EchoProcW), true);
  EXPECT_FALSE(pool.ReturnIfUnused(thunk, [](void*) { return true; }));
  EXPECT_EQ(pool.StateOf(thunk), ThunkState::Forwarding);
  EXPECT_TRUE(pool.ReturnIfUnused(thunk, [](void*) { return false; }));
  EXPECT_EQ(pool.StateOf(thunk), ThunkState::Free);
  EXPECT_FALSE(pool.ReturnIfUnused(thunk, [](void*) { return false; }));  // free already
  void* retired = pool.Make(BindWindowMethod<&Recorder::Handle>(&r));
  ASSERT_TRUE(pool.Retire(retired, reinterpret_cast<void*>(&EchoProcW), true));
  EXPECT_FALSE(pool.ReturnIfUnused(retired, [](void*) { return false; }));
  EXPECT_FALSE(pool.Free(retired));
  EXPECT_EQ(pool.Rebind(retired, BindWindowMethod<&Recorder::Handle>(&r)), nullptr);
  EXPECT_EQ(Call(retired, kWindow, 1, 2, 3), EchoProcW(kWindow, 1, 2, 3));
}

TEST(ThunkPool, APageServesAFixedNumberOfThunksThenASecondPageIsMade) {
  ThunkPool pool;
  Recorder r;
  const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&r);
  std::set<void*> thunks;
  for (std::size_t i = 0; i < thunks::kSlotsPerPage; ++i) thunks.insert(pool.Make(m));
  EXPECT_EQ(thunks.size(), thunks::kSlotsPerPage);
  EXPECT_EQ(pool.PageCount(), 1u);
  EXPECT_EQ(pool.FreeCount(), 0u);
  void* next = pool.Make(m);
  EXPECT_EQ(pool.PageCount(), 2u);
  EXPECT_EQ(thunks.count(next), 0u);
  for (void* t : thunks) ASSERT_EQ(Call(t, kWindow, WM_USER, 0, 0), 4321);
  EXPECT_EQ(r.calls, static_cast<int>(thunks::kSlotsPerPage));
}

TEST(ThunkPool, ThreadsMakingAndFreeingAtOnceNeverShareASlot) {
  ThunkPool pool;
  constexpr int kThreads = 8;
  constexpr int kRounds = 300;
  constexpr int kHeld = 12;  // thunks each thread holds at a time
  std::mutex lock;
  std::set<void*> held;  // every thunk some thread holds right now
  std::atomic<int> sharedSlots{0}, wrongCalls{0}, refusedFrees{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      Recorder own;
      const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&own);
      std::vector<void*> mine;
      for (int round = 0; round < kRounds; ++round) {
        while (mine.size() < kHeld) {
          void* thunk = pool.Make(m);
          {
            std::lock_guard<std::mutex> guard(lock);
            if (!thunk || !held.insert(thunk).second) ++sharedSlots;
          }
          mine.push_back(thunk);
        }
        // Each thunk calls this thread's own method.
        const int before = own.calls;
        for (void* thunk : mine)
          if (thunk) Call(thunk, kWindow, WM_USER, 0, 0);
        if (own.calls != before + kHeld) ++wrongCalls;
        // Free every other one, most recent first, so the free list is pushed and popped
        // from all threads at once.
        for (std::size_t i = mine.size(); i-- > 0;) {
          if (i % 2 == 0) continue;
          {
            std::lock_guard<std::mutex> guard(lock);
            held.erase(mine[i]);
          }
          if (!pool.Free(mine[i])) ++refusedFrees;
          mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      for (void* thunk : mine) {
        {
          std::lock_guard<std::mutex> guard(lock);
          held.erase(thunk);
        }
        if (!pool.Free(thunk)) ++refusedFrees;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(sharedSlots.load(), 0);
  EXPECT_EQ(wrongCalls.load(), 0);
  EXPECT_EQ(refusedFrees.load(), 0);
  // Everything came back: every slot of every page is free, and each is handed out once more.
  EXPECT_EQ(pool.FreeCount(), pool.PageCount() * thunks::kSlotsPerPage);
  Recorder r;
  std::set<void*> again;
  const std::size_t slots = pool.FreeCount();
  for (std::size_t i = 0; i < slots; ++i) again.insert(pool.Make(BindWindowMethod<&Recorder::Handle>(&r)));
  EXPECT_EQ(again.size(), slots);
  EXPECT_EQ(again.count(nullptr), 0u);
  EXPECT_EQ(pool.FreeCount(), 0u);
}

// The storage's two pool fields, as a copy of the library finds them at load.
struct PoolFields {
  void* pages = nullptr;
  void* free = nullptr;
};
PoolFields ReadFields() {
  PoolFields f;
  ReadThunkPoolState(f.pages, f.free);
  return f;
}

class ThunkPoolHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenProcessStorage();
    WriteThunkPoolState(nullptr, nullptr);
  }
  void TearDown() override { WriteThunkPoolState(nullptr, nullptr); }
};

TEST_F(ThunkPoolHandOver, TheNextCopyContinuesThePagesAndTheFreeList) {
  Recorder r;
  const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&r);
  ThunkPool first;
  void* bound = first.Make(m);
  void* forwarding = first.Make(m);
  void* freed = first.Make(m);
  first.MakeForwarder(forwarding, reinterpret_cast<void*>(&EchoProcW), true);
  first.Free(freed);
  first.HandOver();
  EXPECT_EQ(first.PageCount(), 0u);
  EXPECT_EQ(first.StateOf(bound), std::nullopt);
  const PoolFields stored = ReadFields();
  EXPECT_EQ(stored.free, freed);
  ASSERT_NE(stored.pages, nullptr);

  ThunkPool second;
  second.TakeOver();
  EXPECT_EQ(ReadFields().pages, nullptr);  // taken: no third copy can own the same pages
  EXPECT_EQ(second.PageCount(), 1u);
  EXPECT_EQ(second.StateOf(bound), ThunkState::Bound);
  EXPECT_EQ(second.StateOf(forwarding), ThunkState::Forwarding);
  EXPECT_EQ(second.Make(m), freed);  // the old free list, in its order
  EXPECT_EQ(second.Rebind(forwarding, m), reinterpret_cast<void*>(&EchoProcW));
  EXPECT_EQ(Call(bound, kWindow, WM_USER, 0, 0), 4321);
  second.HandOver();
}

TEST_F(ThunkPoolHandOver, ADamagedFreeListIsRebuiltFromTheSlotStates) {
  Recorder r;
  const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&r);
  ThunkPool first;
  std::vector<void*> held;
  for (int i = 0; i < 5; ++i) held.push_back(first.Make(m));
  first.Free(held[1]);
  first.Free(held[3]);
  first.HandOver();
  // The head's link now points at a bound thunk.
  auto* head = static_cast<std::uint8_t*>(ReadFields().free);
  ASSERT_EQ(head, held[3]);
  thunks::SetMethodCodeField(head, held[0]);

  ThunkPool second;
  second.TakeOver();
  std::set<void*> handedOut;
  for (std::size_t i = 0; i < thunks::kSlotsPerPage - 3; ++i) {
    void* t = second.Make(m);
    ASSERT_TRUE(handedOut.insert(t).second);
    ASSERT_TRUE(t != held[0] && t != held[2] && t != held[4]);
  }
  EXPECT_EQ(second.PageCount(), 1u);
  second.HandOver();
}

TEST_F(ThunkPoolHandOver, ForgedStorageFieldsAreNotAdopted) {
  Recorder r;
  const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&r);
  std::vector<std::uint8_t> heap(8192);
  void* data = ::VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
  void* const forged[] = {heap.data(), data, reinterpret_cast<void*>(0x7FFE0000), &r};
  for (void* pages : forged) {
    WriteThunkPoolState(pages, pages);
    ThunkPool pool;
    pool.TakeOver();
    EXPECT_EQ(pool.PageCount(), 0u);
    EXPECT_EQ(pool.StateOf(pages), std::nullopt);
    void* t = pool.Make(m);
    EXPECT_EQ(pool.PageCount(), 1u);
    EXPECT_EQ(Call(t, kWindow, WM_USER, 0, 0), 4321);
  }
  ::VirtualFree(data, 0, MEM_RELEASE);
}

TEST_F(ThunkPoolHandOver, PagesOfTwoCopiesUnloadingInTurnAreMerged) {
  Recorder r;
  const WindowMethod m = BindWindowMethod<&Recorder::Handle>(&r);
  ThunkPool a;
  ThunkPool b;
  void* fromA = a.Make(m);
  void* fromB = b.Make(m);
  a.HandOver();
  b.HandOver();  // finds a's pages in the storage and keeps them
  ThunkPool next;
  next.TakeOver();
  EXPECT_EQ(next.PageCount(), 2u);
  EXPECT_EQ(next.StateOf(fromA), ThunkState::Bound);
  EXPECT_EQ(next.StateOf(fromB), ThunkState::Bound);
  EXPECT_EQ(next.FreeCount(), 2 * thunks::kSlotsPerPage - 2);
  next.HandOver();
}

}  // namespace
}  // namespace cadrelle::hook

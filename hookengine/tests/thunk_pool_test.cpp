// The thunk pool: the two thunk forms, slot states, the free list, and the hand-over of the
// pool between copies of the library through the per-process storage.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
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

// Called as the system's message dispatch calls a window procedure, with room for a fifth
// argument beyond the four registers' home area: the 64-bit forwarder form stores lParam there
// as CallWindowProc's fifth argument (its 37 bytes, shared with every copy of the library, leave
// no room for a frame of its own). A caller without that room loses what it kept there.
// (The 32-bit forms keep to the stack the caller pushed, and a 32-bit callee pops it: there the
// call has exactly the four arguments.)
LRESULT Call(void* thunk, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
#if CADRELLE_BITS == 64
  using DispatchedProc = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM, LPARAM, LPARAM);
  return reinterpret_cast<DispatchedProc>(thunk)(w, msg, wp, lp, 0, 0);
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

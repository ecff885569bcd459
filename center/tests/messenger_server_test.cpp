#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "center/messenger/worker_pool.h"
#include "support/win/unique_handle.h"

namespace cadrelle::center {
namespace {

TEST(WorkerPool, RunsEveryJobWithinItsThreadLimit) {
  std::atomic<int> done{0};
  std::atomic<int> concurrent{0};
  std::atomic<int> peak{0};
  {
    WorkerPool pool(3, 1000);
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(pool.Submit([&] {
        const int now = ++concurrent;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        ::Sleep(2);
        --concurrent;
        ++done;
      }));
    }
    pool.WaitIdle();
    EXPECT_EQ(done.load(), 50);
  }
  EXPECT_LE(peak.load(), 3);
}

// A pool that ran its jobs one after another would pass the limit above: jobs that each wait
// until all of them are inside must all get there. A batch may name a thread limit of its own
// above the pool's (a command to every client): each of its jobs gets a thread.
TEST(WorkerPool, RunsAsManyJobsAtOnceAsItsThreadLimit) {
  struct Case {
    const char* name;
    std::size_t poolThreads;
    int jobs;
    std::size_t batchLimit;
  };
  const Case cases[] = {
      {"the pool's own limit", 3, 3, 0},
      {"a batch's limit above the pool's", 2, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> inside{0};
    win::Handle allInside(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> metTheOthers{0};
    {
      WorkerPool pool(c.poolThreads, 1000);
      for (int i = 0; i < c.jobs; ++i) {
        ASSERT_TRUE(pool.Submit(
            [&] {
              if (++inside == c.jobs) ::SetEvent(allInside.get());
              if (::WaitForSingleObject(allInside.get(), 60000) == WAIT_OBJECT_0) ++metTheOthers;
            },
            c.batchLimit));
      }
      EXPECT_EQ(::WaitForSingleObject(allInside.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0))
          << inside.load() << " of " << c.jobs << " jobs were running at once";
      ::SetEvent(allInside.get());  // lets the jobs of a serial pool end
      pool.WaitIdle();
    }
    EXPECT_EQ(metTheOthers.load(), c.jobs);
  }
}

TEST(WorkerPool, RefusesJobsBeyondItsQueue) {
  WorkerPool pool(1, 2);
  HANDLE gate = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(pool.Submit([gate, started] {
    ::SetEvent(started);
    ::WaitForSingleObject(gate, 5000);
  }));
  // The one worker has taken the first job off the queue and is blocked in it.
  ASSERT_EQ(::WaitForSingleObject(started, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(pool.Submit([] {}));
  EXPECT_TRUE(pool.Submit([] {}));
  EXPECT_FALSE(pool.Submit([] {}));
  ::SetEvent(gate);
  pool.WaitIdle();
  ::CloseHandle(gate);
  ::CloseHandle(started);
}

TEST(WorkerPool, AJobBehindASlowOneGetsAThreadOfItsOwn) {
  WorkerPool pool(2, 10);
  ASSERT_TRUE(pool.Submit([] {}));
  pool.WaitIdle();  // one worker, idle
  HANDLE gate = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE quickDone = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Back to back: the idle worker is woken for the slow job, the quick one must not queue
  // behind it.
  ASSERT_TRUE(pool.Submit([gate] { ::WaitForSingleObject(gate, 10000); }));
  ASSERT_TRUE(pool.Submit([quickDone] { ::SetEvent(quickDone); }));
  EXPECT_EQ(::WaitForSingleObject(quickDone, 5000), WAIT_OBJECT_0);
  ::SetEvent(gate);
  pool.WaitIdle();
  ::CloseHandle(gate);
  ::CloseHandle(quickDone);
}

TEST(WorkerPool, ThreadsLeftWithoutWorkEndAndANewJobStillRuns) {
  WorkerPool pool(4, 100, 50);
  // Four jobs that wait for each other: four threads, each of which the test holds a handle of.
  // (Not a count of the process's threads: threads that earlier cases left to the system, its
  // thread pool's among them, end on their own time, and in a shuffled run two ended meanwhile.)
  std::atomic<int> arrived{0};
  std::mutex lock;
  std::vector<win::Handle> threads;
  std::set<DWORD> ids;
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(pool.Submit([&] {
      {
        std::lock_guard<std::mutex> guard(lock);
        if (ids.insert(::GetCurrentThreadId()).second)
          threads.emplace_back(::OpenThread(SYNCHRONIZE, FALSE, ::GetCurrentThreadId()));
      }
      ++arrived;
      for (int round = 0; round < 1000 && arrived < 4; ++round) ::Sleep(5);
    }));
  pool.WaitIdle();
  EXPECT_EQ(arrived.load(), 4);
  EXPECT_EQ(ids.size(), 4u);
  std::vector<HANDLE> handles;
  for (const win::Handle& thread : threads)
    if (thread.get()) handles.push_back(thread.get());
  ASSERT_EQ(handles.size(), 4u);
  // Only the pool's idle time-out ends them.
  EXPECT_EQ(::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, 10000), WAIT_OBJECT_0);
  std::atomic<bool> ran{false};
  ASSERT_TRUE(pool.Submit([&] { ran = true; }));
  pool.WaitIdle();
  EXPECT_TRUE(ran.load());
}

}  // namespace
}  // namespace cadrelle::center

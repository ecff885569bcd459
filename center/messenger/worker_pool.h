#pragma once
// A small bounded pool of worker threads for the messenger server's replies, commands and
// deferred calls: a flood of requests cannot make the center start unbounded threads.
#include <windows.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace cadrelle::center {

class WorkerPool {
 public:
  WorkerPool(std::size_t maxThreads, std::size_t maxQueued, DWORD idleRetireMs = 3000);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Runs the jobs still queued, then joins the threads.
  ~WorkerPool();

  // Queues a job; false when the queue is full or the pool is stopping (the job is dropped).
  // Threads are started on demand up to the limit, and a thread that found no job for
  // idleRetireMs ends (a burst of requests leaves no threads behind; the next worker that
  // looks for a job joins it). Exceptions of a job are swallowed.
  bool Submit(std::function<void()> job) { return Submit(std::move(job), 0); }
  // The same with a thread limit of its own for this job when that is above the pool's: the
  // jobs of one batch that must all run at once (a command to every client) get a thread each.
  bool Submit(std::function<void()> job, std::size_t threadLimit);

  // Waits until no job is queued or running (for an orderly shutdown and for tests).
  void WaitIdle();

 private:
  void Run();
  // The retired threads' objects, taken out to be joined without the lock.
  std::vector<std::thread> TakeRetired();

  const std::size_t maxThreads_;
  const std::size_t maxQueued_;
  const DWORD idleRetireMs_;
  // Slim locks and condition variables: waking a worker must not cost a round trip through
  // a kernel object, or every reply pays for it.
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;
  CONDITION_VARIABLE idle_ = CONDITION_VARIABLE_INIT;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::vector<std::thread> retired_;  // ended or ending for want of work
  std::size_t waiting_ = 0;
  std::size_t running_ = 0;
  bool stopping_ = false;
};

}  // namespace cadrelle::center

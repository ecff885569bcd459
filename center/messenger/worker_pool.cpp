#include "center/messenger/worker_pool.h"

#include <algorithm>
#include <utility>

namespace cadrelle::center {
namespace {

class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
  ~ExclusiveLock() { ::ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK& lock_;
};

}  // namespace

WorkerPool::WorkerPool(std::size_t maxThreads, std::size_t maxQueued, DWORD idleRetireMs)
    : maxThreads_(maxThreads ? maxThreads : 1), maxQueued_(maxQueued ? maxQueued : 1), idleRetireMs_(idleRetireMs) {}

WorkerPool::~WorkerPool() {
  {
    ExclusiveLock lock(lock_);
    stopping_ = true;
  }
  ::WakeAllConditionVariable(&wake_);
  for (auto& thread : threads_) thread.join();
  for (auto& thread : TakeRetired()) thread.join();
}

std::vector<std::thread> WorkerPool::TakeRetired() {
  std::vector<std::thread> retired;
  ExclusiveLock lock(lock_);
  retired.swap(retired_);
  return retired;
}

bool WorkerPool::Submit(std::function<void()> job, std::size_t threadLimit) {
  {
    ExclusiveLock lock(lock_);
    if (stopping_ || jobs_.size() >= maxQueued_) return false;
    jobs_.push_back(std::move(job));
    // Every idle worker takes one queued job (a woken one still counts as idle until it has
    // its job): a job beyond them gets a thread of its own, so a reply that waits for a slow
    // client never holds up the next one while the pool has room.
    if (jobs_.size() > waiting_ && threads_.size() < std::max(maxThreads_, threadLimit)) {
      try {
        threads_.emplace_back([this] { Run(); });
      } catch (...) {
        // No new thread: the running ones take the job.
        if (threads_.empty()) {
          jobs_.pop_back();
          return false;
        }
      }
    }
  }
  ::WakeConditionVariable(&wake_);
  return true;
}

void WorkerPool::WaitIdle() {
  ExclusiveLock lock(lock_);
  while (!jobs_.empty() || running_ != 0)
    ::SleepConditionVariableSRW(&idle_, &lock_, INFINITE, 0);
}

void WorkerPool::Run() {
  ExclusiveLock lock(lock_);
  for (;;) {
    if (!retired_.empty()) {
      // Threads that ended for want of work are joined here, by a worker: never by the
      // thread that submits (the messenger server's), which a thread's end must not hold up.
      std::vector<std::thread> retired;
      retired.swap(retired_);
      ::ReleaseSRWLockExclusive(&lock_);
      for (auto& thread : retired) thread.join();
      ::AcquireSRWLockExclusive(&lock_);
      continue;
    }
    ++waiting_;
    bool idle = false;
    while (!stopping_ && jobs_.empty() && !idle)
      idle = !::SleepConditionVariableSRW(&wake_, &lock_, idleRetireMs_, 0) && ::GetLastError() == ERROR_TIMEOUT &&
             jobs_.empty();
    --waiting_;
    if (jobs_.empty() && idle && !stopping_) {
      // Nothing to do for a while: the thread ends; its object waits in retired_ for a join.
      const auto self = std::find_if(threads_.begin(), threads_.end(),
                                     [](const std::thread& t) { return t.get_id() == std::this_thread::get_id(); });
      if (self != threads_.end()) {
        retired_.push_back(std::move(*self));
        threads_.erase(self);
      }
      return;
    }
    if (jobs_.empty()) return;  // stopping and nothing left
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    ::ReleaseSRWLockExclusive(&lock_);
    try {
      job();
    } catch (...) {
    }
    job = nullptr;
    ::AcquireSRWLockExclusive(&lock_);
    --running_;
    if (jobs_.empty() && running_ == 0) ::WakeAllConditionVariable(&idle_);
  }
}

}  // namespace cadrelle::center

#include "center/messenger/worker_pool.h"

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

WorkerPool::WorkerPool(std::size_t maxThreads, std::size_t maxQueued)
    : maxThreads_(maxThreads ? maxThreads : 1), maxQueued_(maxQueued ? maxQueued : 1) {}

WorkerPool::~WorkerPool() {
  {
    ExclusiveLock lock(lock_);
    stopping_ = true;
  }
  ::WakeAllConditionVariable(&wake_);
  for (auto& thread : threads_) thread.join();
}

bool WorkerPool::Submit(std::function<void()> job) {
  {
    ExclusiveLock lock(lock_);
    if (stopping_ || jobs_.size() >= maxQueued_) return false;
    jobs_.push_back(std::move(job));
    if (waiting_ == 0 && threads_.size() < maxThreads_) {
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
    ++waiting_;
    while (!stopping_ && jobs_.empty()) ::SleepConditionVariableSRW(&wake_, &lock_, INFINITE, 0);
    --waiting_;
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

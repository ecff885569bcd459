#include "center/messenger/worker_pool.h"

#include <utility>

namespace cadrelle::center {

WorkerPool::WorkerPool(std::size_t maxThreads, std::size_t maxQueued)
    : maxThreads_(maxThreads ? maxThreads : 1), maxQueued_(maxQueued ? maxQueued : 1) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

bool WorkerPool::Submit(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(lock_);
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
  wake_.notify_one();
  return true;
}

void WorkerPool::WaitIdle() {
  std::unique_lock<std::mutex> lock(lock_);
  idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    ++waiting_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --waiting_;
    if (jobs_.empty()) return;  // stopping and nothing left
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    try {
      job();
    } catch (...) {
    }
    job = nullptr;
    lock.lock();
    --running_;
    if (jobs_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace cadrelle::center

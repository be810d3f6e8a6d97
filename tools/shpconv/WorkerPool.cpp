#include "WorkerPool.h"

#include "os/Os.h"

namespace shpconv {

WorkerPool::WorkerPool(std::size_t threads) {
  // Started in a deferred section, the threads begin with the interrupts
  // blocked on POSIX (a new thread inherits the mask) and keep them so.
  os::InterruptsDeferred deferred;
  // A thread that cannot be started (no memory for its stack, no thread
  // left to the process) leaves the work to those that did, or, with none,
  // to the main thread itself.
  try {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  workToDo_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Submit(std::size_t id, std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.reserve(unreturned_ + 1);
    if (!threads_.empty()) queue_.push_back({id, std::move(work)});
    ++unreturned_;
  }
  if (threads_.empty()) {
    work();
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(id);
    return;
  }
  workToDo_.notify_one();
}

std::size_t WorkerPool::WaitForFinished() {
  std::unique_lock<std::mutex> lock(mutex_);
  workDone_.wait(lock, [this] { return !finished_.empty(); });
  const std::size_t id = finished_.front();
  finished_.erase(finished_.begin());
  --unreturned_;
  return id;
}

void WorkerPool::Work() {
  os::KeepInterruptsFromThisThread();
  for (;;) {
    Piece piece;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workToDo_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Work handed out is done before the pool stops.
      if (queue_.empty()) return;
      piece = std::move(queue_.front());
      queue_.pop_front();
    }
    piece.work();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_.push_back(piece.id);
    }
    workDone_.notify_one();
  }
}

}  // namespace shpconv

// Threads that run numbered pieces of work for the main thread, which waits
// for them to finish one by one, in whatever order they finish.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shpconv {

class WorkerPool {
 public:
  // Starts `threads` threads, which take no interrupts (see
  // os::KeepInterruptsFromThisThread): as many as can be started. With none,
  // Submit runs the work itself, on the calling thread.
  explicit WorkerPool(std::size_t threads);
  // Waits for the work handed out to finish.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Hands out `work`, known as `id`. `work` must not throw. May throw
  // std::bad_alloc, and then hands out nothing.
  void Submit(std::size_t id, std::function<void()> work);
  // Waits until a piece of work handed out has finished and returns its id
  // (each id once). Only with work handed out that has not been returned.
  std::size_t WaitForFinished();

 private:
  struct Piece {
    std::size_t id;
    std::function<void()> work;
  };
  void Work();

  std::mutex mutex_;
  std::condition_variable workToDo_;
  std::condition_variable workDone_;
  std::deque<Piece> queue_;
  // Room for every id handed out and not yet returned is made by Submit: a
  // worker that finished never needs memory to say so.
  std::vector<std::size_t> finished_;
  std::size_t unreturned_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace shpconv

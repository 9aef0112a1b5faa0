#include "engine/draw/band_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

namespace {

class Pool {
 public:
  explicit Pool(int32_t helpers) {
    for (int32_t i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { serve(i); });
  }
  ~Pool() {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  void run(int32_t count, int32_t threads, const std::function<void(int32_t)>& work) {
    std::lock_guard turn(turn_);
    const int32_t helpers = std::clamp(std::min(threads, count) - 1, 0, static_cast<int32_t>(threads_.size()));
    {
      std::lock_guard lock(m_);
      work_ = &work;
      count_ = count;
      next_.store(0, std::memory_order_relaxed);
      helpers_ = helpers;
      busy_ = helpers;
      ++generation_;
    }
    if (helpers > 0) wake_.notify_all();
    take(work, count);
    std::unique_lock lock(m_);
    done_.wait(lock, [&] { return busy_ == 0; });
    work_ = nullptr;
    // The work is done everywhere before anything it threw goes on.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  // What a piece throws is kept (the first of them) and stops the rest.
  void take(const std::function<void(int32_t)>& work, int32_t count) {
    try {
      for (int32_t i = next_.fetch_add(1, std::memory_order_relaxed); i < count; i = next_.fetch_add(1, std::memory_order_relaxed)) work(i);
    } catch (...) {
      next_.store(count, std::memory_order_relaxed);
      std::lock_guard lock(m_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  void serve(int32_t index) {
    uint64_t seen = 0;
    for (;;) {
      const std::function<void(int32_t)>* work;
      int32_t count;
      {
        std::unique_lock lock(m_);
        wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && index < helpers_); });
        if (stopping_) return;
        seen = generation_;
        work = work_;
        count = count_;
      }
      take(*work, count);
      {
        std::lock_guard lock(m_);
        if (--busy_ == 0) done_.notify_one();
      }
    }
  }

  std::mutex turn_;  // one caller at a time
  std::mutex m_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(int32_t)>* work_ = nullptr;
  int32_t count_ = 0, helpers_ = 0, busy_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::atomic<int32_t> next_{0};
};

}  // namespace

int32_t everyCore() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

void runBands(int32_t count, int32_t threads, const std::function<void(int32_t)>& work) {
  if (threads <= 0) threads = everyCore();
  if (threads == 1 || count <= 1) {
    for (int32_t i = 0; i < count; ++i) work(i);
    return;
  }
  static Pool pool(everyCore() - 1);
  pool.run(count, threads, work);
}

}  // namespace engine

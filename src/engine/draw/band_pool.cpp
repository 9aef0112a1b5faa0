#include "engine/draw/band_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// How long a thread looks for a change before it sleeps: pictures come one
// after another, and waking a sleeping thread takes longer than a band.
constexpr auto kSpin = std::chrono::microseconds(50);

// Waits until `value` is no longer `old`, and returns what it is then.
template <typename T>
T awaitChange(const std::atomic<T>& value, T old) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (int32_t i = 1;; ++i) {
    if (const T now = value.load(std::memory_order_acquire); now != old) return now;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();  // lets the other thread of the core run
#endif
    if (i % 64 == 0 && std::chrono::steady_clock::now() > until) break;
  }
  for (;;) {
    value.wait(old, std::memory_order_acquire);
    if (const T now = value.load(std::memory_order_acquire); now != old) return now;
  }
}

// One call's pieces. A thread calls `work` only for a piece it has claimed,
// and the call returns only when every piece is done, so a thread that
// still holds the job after that finds nothing left to claim.
struct Job {
  const std::function<void(int32_t)>* work;
  int32_t count, helpers;
  uint32_t generation;  // what wakes a helper for it
  std::atomic<int32_t> next{0}, done{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;  // set once, by the piece that failed first
};

class Pool {
 public:
  explicit Pool(int32_t helpers) : wakes_(static_cast<size_t>(helpers)) {
    for (int32_t i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { serve(i); });
  }
  ~Pool() {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
    }
    for (size_t i = 0; i < wakes_.size(); ++i) wake(i, ++generation_);
    for (auto& t : threads_) t.join();
  }

  void run(int32_t count, int32_t threads, const std::function<void(int32_t)>& work) {
    std::lock_guard turn(turn_);
    const int32_t helpers = std::clamp(std::min(threads, count) - 1, 0, static_cast<int32_t>(threads_.size()));
    auto job = std::make_shared<Job>();
    job->work = &work;
    job->count = count;
    job->helpers = helpers;
    job->generation = ++generation_;
    {
      std::lock_guard lock(m_);
      job_ = job;
    }
    wakeFrom(0, *job);
    take(*job);
    for (int32_t done = job->done.load(std::memory_order_acquire); done != count;) done = awaitChange(job->done, done);
    {
      std::lock_guard lock(m_);
      job_.reset();
    }
    // The work is done everywhere before anything it threw goes on.
    if (job->failure) std::rethrow_exception(job->failure);
  }

 private:
  // What a piece throws is kept (the first of them); the pieces not yet begun are skipped.
  static void take(Job& job) {
    for (int32_t i = job.next.fetch_add(1, std::memory_order_relaxed); i < job.count; i = job.next.fetch_add(1, std::memory_order_relaxed)) {
      if (!job.failed.load(std::memory_order_acquire)) try {
          (*job.work)(i);
        } catch (...) {
          if (!job.failed.exchange(true, std::memory_order_acq_rel)) job.failure = std::current_exception();
        }
      if (job.done.fetch_add(1, std::memory_order_acq_rel) + 1 == job.count) job.done.notify_all();
    }
  }

  // Waking a thread takes a while, so the caller wakes two helpers and each
  // helper two more: the work starts at once and the wakes spread out.
  void wakeFrom(size_t first, const Job& job) {
    for (size_t i = first; i < first + 2 && i < static_cast<size_t>(job.helpers); ++i) wake(i, job.generation);
  }
  void wake(size_t helper, uint32_t generation) {
    wakes_[helper].value.store(generation, std::memory_order_release);
    wakes_[helper].value.notify_one();
  }

  void serve(int32_t index) {
    const auto i = static_cast<size_t>(index);
    uint32_t seen = 0;
    for (;;) {
      seen = awaitChange(wakes_[i].value, seen);
      std::shared_ptr<Job> job;
      {
        std::lock_guard lock(m_);
        if (stopping_) return;
        job = job_;
      }
      if (!job || index >= job->helpers) continue;
      wakeFrom(2 * i + 2, *job);
      take(*job);
    }
  }

  // Each helper's own word to wait on, on its own cache line.
  struct alignas(64) Wake {
    std::atomic<uint32_t> value{0};
  };

  std::mutex turn_;  // one caller at a time
  std::mutex m_;     // guards job_ and stopping_
  std::vector<Wake> wakes_;
  std::vector<std::thread> threads_;
  std::shared_ptr<Job> job_;
  bool stopping_ = false;
  uint32_t generation_ = 0;  // one more for each job, and for stopping; the callers' only
};

}  // namespace

// Asked once: the count is read from the system's files each time.
int32_t everyCore() {
  static const auto cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  return cores;
}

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

#pragma once
// Two benchmarked steps timed in one loop, for a ratio that a busy machine
// moves less than the ratio of two separate benchmarks.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// Times `a` and `b` back to back in each iteration, in turn which goes
// first, so both meet the same machine load; sets the counter `name` to the
// sum of a's times over b's. With `warmEach`, each side also runs once
// untimed right before its timed run, so that neither is timed on caches
// the other has just filled with its own data (for sides with data of their
// own, such as two physics worlds).
template <class A, class B>
void timeInTurn(benchmark::State& state, const char* name, A&& a, B&& b, bool warmEach = false) {
  using Clock = std::chrono::steady_clock;
  Clock::duration first{}, second{};
  bool aFirst = true;
  const auto timed = [&](auto& side) {
    if (warmEach) side();
    const auto start = Clock::now();
    side();
    return Clock::now() - start;
  };
  for (auto _ : state) {
    if (aFirst) {
      first += timed(a);
      second += timed(b);
    } else {
      second += timed(b);
      first += timed(a);
    }
    aFirst = !aFirst;
  }
  if (second.count() > 0)
    state.counters[name] = static_cast<double>(first.count()) / static_cast<double>(second.count());
}

}  // namespace bench

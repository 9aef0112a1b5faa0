// The threads that share out the bands of a picture.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "engine/draw/band_pool.h"

namespace {

// Runs numbered pieces through runBands at several thread counts and checks that none is lost or
// repeated and that an exception reaches the caller. The counters are atomic because pieces may
// run at the same time, and they are read straight after the call, so runBands must not return
// while a piece still runs.
TEST(BandPool, EveryPieceRunsOnceWhateverTheThreads) {
  // The pairs include no threads, no pieces and more threads than pieces.
  for (int32_t threads : {0, 1, 2, 7, 64})
    for (int32_t count : {0, 1, 5, 300}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " pieces");
      std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
      engine::runBands(count, threads, [&](int32_t i) { ++runs[static_cast<size_t>(i)]; });
      for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
    }
}

TEST(BandPool, AThrowingPieceIsThrownOnAfterTheOthersStopAndThePoolStillWorks) {
  for (int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<int> running{0}, after{0};
    EXPECT_THROW(engine::runBands(200, threads,
                                  [&](int32_t i) {
                                    ++running;
                                    if (i == 3) throw std::runtime_error("piece 3");
                                    --running;
                                  }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 1);  // only the thrower never came back; nothing still runs
    // Nothing of the failed run may carry over: all 50 new pieces must run.
    engine::runBands(50, threads, [&](int32_t) { ++after; });
    EXPECT_EQ(after.load(), 50);
  }
}

}  // namespace

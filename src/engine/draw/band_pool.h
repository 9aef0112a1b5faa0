#pragma once
// A few threads kept for the whole run, that share out numbered pieces of
// work (the bands of a picture) and return when every piece is done.
#include <cstdint>
#include <functional>

namespace engine {

// The threads `run` may use when asked for 0: one a core.
int32_t everyCore();

// Calls `work(i)` once for each i from 0 to `count` - 1, on at most
// `threads` threads (the caller's among them; 0 means every core), and
// returns when all calls have returned. Calls from several threads at once
// take turns. When a call throws, the pieces not yet begun are skipped and
// the first exception is thrown on once every thread has stopped.
void runBands(int32_t count, int32_t threads, const std::function<void(int32_t)>& work);

}  // namespace engine

#pragma once
// Three small script types whose every-frame step adds a different constant
// to a shared sink, reached through a pointer so the work cannot be
// optimised away.
#include <array>
#include <cstdint>
#include <string>

#include "host/registry.h"

namespace bench {

class CountingScript : public host::SceneScript {
 public:
  int64_t* sink = nullptr;
};

template <int64_t Step>
class Counter final : public CountingScript {
 public:
  void onFrame() override { *sink += Step; }
};

// Object i of a scene carries kCounterNames[i % 3], which adds kCounterSteps[i % 3].
inline const std::array<std::string, 3> kCounterNames = {"CounterBy1", "CounterBy2", "CounterBy3"};
inline constexpr std::array<int64_t, 3> kCounterSteps = {1, 2, 3};

// The mixed scene: its every-frame step adds 1, its after-frame step 10.
class FrameAndAfter final : public CountingScript {
 public:
  void onFrame() override { *sink += 1; }
  void onAfterFrame() override { *sink += 10; }
};
// Overrides no frame moment at all.
class Idle final : public CountingScript {};

// Object i of the mixed scene carries kMixedNames[i % 3]; kMixedSteps is
// what each adds to the sink per frame.
inline const std::array<std::string, 3> kMixedNames = {"CounterBy1", "FrameAndAfter", "Idle"};
inline constexpr std::array<int64_t, 3> kMixedSteps = {1, 11, 0};

inline void registerCounters(host::ScriptRegistry& registry) {
  registry.add<Counter<kCounterSteps[0]>>(kCounterNames[0]);
  registry.add<Counter<kCounterSteps[1]>>(kCounterNames[1]);
  registry.add<Counter<kCounterSteps[2]>>(kCounterNames[2]);
  registry.add<FrameAndAfter>(kMixedNames[1]);
  registry.add<Idle>(kMixedNames[2]);
}

}  // namespace bench

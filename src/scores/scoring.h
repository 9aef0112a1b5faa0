#pragma once
// The points total, process-wide: 0 at the start of every run, kept across
// scene loads, never loaded from the store.
#include <cstdint>

#include "host/component.h"
#include "host/registry.h"

namespace scores {

// Placed in scenes only to hold the total; it does nothing when run.
class Scoring : public host::SceneScript {
 public:
  // What the run keeps: processValue<Scoring::Values>().
  struct Values {
    int32_t totalScore = 0;
  };

  static void describe(host::ScriptRegistry& r) { r.add<Scoring>("Scoring"); }
};

}  // namespace scores

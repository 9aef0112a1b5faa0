#pragma once
// Slots for generational references. A slot is never freed during a run, so
// a stale Ref can always look at it; freed slots are reused with a new
// generation.
#include <deque>
#include <vector>

#include "host/ref.h"

namespace engine {

class SlotPool {
 public:
  host::Slot* acquire(void* target) {
    host::Slot* s;
    if (!free_.empty()) {
      s = free_.back();
      free_.pop_back();
    } else {
      s = &slots_.emplace_back();
    }
    s->target = target;
    return s;
  }
  // Every Ref to the slot's target compares equal to an empty Ref from now on.
  // Targets hand out their slot read-only; the pool owns it and may write it.
  void release(const host::Slot* slot) {
    auto* s = const_cast<host::Slot*>(slot);
    s->target = nullptr;
    ++s->generation;
    free_.push_back(s);
  }

 private:
  std::deque<host::Slot> slots_;
  std::vector<host::Slot*> free_;
};

}  // namespace engine

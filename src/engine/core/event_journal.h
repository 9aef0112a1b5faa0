#pragma once
// Raises events: runs their bindings and notes every raise in the run's
// journal, which scenario checks read.
#include <optional>
#include <string>
#include <vector>

#include "host/event.h"
#include "host/object.h"
#include "host/services.h"
#include "host/ui.h"

namespace engine {

struct EventRecord {
  host::Ref<host::SceneObject> object;  // the raising component's object
  std::string event;
  std::optional<float> argument;
  int64_t frame = 0;  // the frame count when it was raised
};

class EventJournal final : public host::Events {
 public:
  EventJournal(host::Ui& ui, const host::Time& time) : ui_(ui), time_(time) {}
  void raise(host::Component& owner, const host::Event& event, std::optional<float> argument) override {
    records_.push_back({host::Ref<host::SceneObject>(&owner.object()), event.name, argument, time_.frameCount()});
    if (!event.bindings.empty()) ui_.invoke(event.bindings, argument);
  }
  // Every raise of the run, in order.
  const std::vector<EventRecord>& records() const { return records_; }

 private:
  host::Ui& ui_;
  const host::Time& time_;
  std::vector<EventRecord> records_;
};

}  // namespace engine

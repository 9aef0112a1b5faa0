#pragma once
// An event a component raises: the command bindings scene data lists run in
// order, with the event's float for an event that carries one. The engine
// notes every raise in the run's event journal.
#include <optional>
#include <string>
#include <string_view>

#include "host/command_binding.h"

namespace host {

class Component;

// An event field of a component, with the bindings scene data gives it.
struct Event {
  explicit Event(std::string fieldName) : name(std::move(fieldName)) {}  // named for its field
  std::string name;         // the field that holds it, as the journal names it
  CommandBinding bindings;  // scene data's; `then` holds the later ones
};

// Raises events (Component::raise calls it).
class Events {
 public:
  virtual ~Events() = default;
  // Notes the raise (owner's object, event name, argument), then runs the bindings.
  virtual void raise(Component& owner, const Event& event, std::optional<float> argument) = 0;
};

}  // namespace host

#pragma once
// A script's command that scene data binds to a control or an event.
#include <string>
#include <vector>

#include "host/ref.h"

namespace host {

class Component;

// A command of a script bound in scene data to a control; scene data may
// bind several, which run in order in the same delivery.
struct CommandBinding {
  Ref<Component> target;  // the script whose command runs
  std::string command;  // the command's registered name; empty: no binding
  std::vector<CommandBinding> then;  // further bindings, run after this one
  bool empty() const { return command.empty(); }  // binds nothing
};

}  // namespace host

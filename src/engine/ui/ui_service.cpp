/*
 * Runs the script commands bound to a control, looking each up by name on its target and passing
 * it to the run callback.
 */
#include "engine/ui/ui_service.h"

#include <fmt/format.h>

#include "engine/core/scene_object.h"

namespace engine {

void UiService::invoke(const host::CommandBinding& binding, const std::optional<float>& arg) {
  invokeOne(binding, arg);
  // Only one level is followed: a next binding's own `then` list is not run. A failed binding does
  // not stop the later ones.
  for (const host::CommandBinding& next : binding.then) invokeOne(next, arg);
}

void UiService::invokeOne(const host::CommandBinding& binding, const std::optional<float>& arg) {
  if (!binding.target) {
    log_.error(fmt::format("A control is bound to `{}` of a script that no longer exists", binding.command));
    return;
  }
  ComponentRecord* r = recordOf(*binding.target);
  const host::CommandDescription* command = r ? r->cls->command(binding.command) : nullptr;
  if (!command) {
    log_.error(fmt::format("A control is bound to `{}`, which {} does not have", binding.command,
                           binding.target->className()));
    return;
  }
  host::FieldValue value;
  // With 0.5 from a slider, a Float command gets 0.5 and a command without an argument gets null.
  if (command->argument == host::FieldKind::Float && arg) value = *arg;
  run_(*binding.target, *command, command->argument ? &value : nullptr);
}

}  // namespace engine

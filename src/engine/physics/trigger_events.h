#pragma once
// The engine's trigger-event component: the physics server's trigger
// moments run the bindings through the user interface's command runner.
#include <optional>

#include "host/collider.h"
#include "host/trigger_events.h"
#include "host/ui.h"

namespace engine {

class EngineTriggerEvents final : public host::TriggerEvents {
 public:
  void onTriggerEnter(host::Collider& other) override { run(other, onEnter); }
  void onTriggerExit(host::Collider& other) override { run(other, onExit); }

 private:
  void run(host::Collider& other, const host::CommandBinding& binding) {
    if (binding.empty() || (!tag.empty() && !other.object().hasTag(tag))) return;
    host().ui->invoke(binding, std::nullopt);
  }
};

}  // namespace engine

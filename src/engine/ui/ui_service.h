#pragma once
// The user interface's service: the commands that controls run, and the screen.
#include <functional>
#include <optional>

#include "engine/core/log.h"
#include "host/registry.h"
#include "host/ui.h"

namespace engine {

class UiService final : public host::Ui {
 public:
  // Runs a script's command on its target, as the world does.
  using RunCommand = std::function<void(host::Component&, const host::CommandDescription&, const host::FieldValue*)>;
  UiService(GameLog& log, host::Vec2 screenSize, RunCommand run)
      : log_(log), screenSize_(screenSize), run_(std::move(run)) {}
  void invoke(const host::CommandBinding& binding, const std::optional<float>& arg) override;
  host::Vec2 screenSize() const override { return screenSize_; }

 private:
  void invokeOne(const host::CommandBinding& binding, const std::optional<float>& arg);
  GameLog& log_;
  host::Vec2 screenSize_;
  RunCommand run_;
};

}  // namespace engine

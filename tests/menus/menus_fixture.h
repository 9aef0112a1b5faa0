#pragma once
// A world with the menu scripts registered.
#include <string>
#include <vector>

#include "menus/register.h"
#include "support/world_fixture.h"

namespace menustest {

class MenusFixture : public enginetest::WorldFixture {
 public:
  MenusFixture() { menus::registerMenuScripts(registry); }

  static engine::FrameInput pressed(host::Key key) {
    engine::FrameInput in;
    in.pressed.set(static_cast<size_t>(key));
    return in;
  }
  static engine::FrameInput held(host::Key key) {
    engine::FrameInput in;
    in.held.set(static_cast<size_t>(key));
    return in;
  }
  // Error lines written since the last call to lines().
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (auto& line : lines())
      if (line.rfind("error:", 0) == 0) out.push_back(line);
    return out;
  }

  static nlohmann::json ref(const std::string& path) { return {{"ref", path}}; }
  static nlohmann::json ref(const std::string& path, const std::string& component) {
    return {{"ref", path}, {"component", component}};
  }
};

}  // namespace menustest

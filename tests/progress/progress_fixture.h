#pragma once
// A world with the progress scripts registered and a build list of plain
// scenes, into which a test puts the objects it needs.
#include "progress/register.h"
#include "support/world_fixture.h"

namespace progresstest {

class ProgressFixture : public enginetest::WorldFixture {
 public:
  ProgressFixture() { progress::registerProgressScripts(registry); }

  // `count` scenes named "S0", "S1", ...; scene "Menu" is appended last.
  std::vector<engine::SceneDesc> buildList(int count) {
    std::vector<engine::SceneDesc> scenes;
    for (int i = 0; i < count; ++i) scenes.push_back(scene("S" + std::to_string(i), {object("Floor")}));
    scenes.push_back(scene("Menu", {object("MenuRoot")}));
    return scenes;
  }
  int32_t menuIndex() const { return world->scene().sceneCount() - 1; }

  engine::FrameInput keys(std::initializer_list<host::Key> pressed) {
    engine::FrameInput in;
    for (host::Key k : pressed) in.pressed.set(static_cast<size_t>(k));
    return in;
  }
  int32_t storedInt(const std::string& key) {
    auto it = prefs.values.find(key);
    return it == prefs.values.end() ? -999 : std::get<int32_t>(it->second);
  }
};

}  // namespace progresstest

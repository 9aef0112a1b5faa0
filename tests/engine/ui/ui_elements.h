#pragma once
// User-interface objects for tests: elements placed by their lower-left
// corner in screen pixels, under a canvas.
#include "support/world_fixture.h"

namespace enginetest {

inline engine::ObjectDesc element(WorldFixture& f, std::string name, host::Vec2 at, host::Vec2 size,
                                  std::vector<engine::ComponentDesc> more = {}, std::vector<engine::ObjectDesc> children = {}) {
  more.insert(more.begin(), f.component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                                                          {"anchoredPosition", {at.x, at.y}}, {"sizeDelta", {size.x, size.y}}}));
  return f.object(std::move(name), std::move(more), std::move(children));
}

inline engine::ObjectDesc canvas(WorldFixture& f, std::vector<engine::ObjectDesc> children) {
  return f.object("Canvas", {f.component("Canvas")}, std::move(children));
}

// A binding to a command of the PointerProbe on the object "Probe".
inline nlohmann::json probeCommand(const std::string& command) {
  return {{"target", {{"ref", "Probe"}, {"component", "PointerProbe"}}}, {"command", command}};
}

}  // namespace enginetest

// One engine frame of a level with the character walking, against the same
// level with the character standing still.
//
// The level: a camera, a floor, four walls round it, three crates and the
// character (kit, animator, capsule and body). One physics tick per frame.
// The walking character turns a quarter every 60 frames, so it walks a square
// and meets the crates and walls on the way; the standing one gets no input.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_world.h"
#include "engine/core/engine_components.h"
#include "engine/core/world.h"
#include "host/character.h"
#include "memory_store.h"

namespace {

constexpr float kFixedDelta = 1.0f / 60.0f;

using bench::component;
using bench::object;

class WalkWorld {
 public:
  explicit WalkWorld(bool walk) : walk_(walk) {
    engine::registerEngineComponents(registry_);
    const auto& r = registry_;
    const auto box = [&](const char* name, host::Vec3 at, host::Vec3 size) {
      return object(name, at, {component(r, "BoxCollider", {{"size", {size.x, size.y, size.z}}})});
    };
    auto camera = object("Camera", {0, 7, -16}, {component(r, "Camera")});
    camera.tag = "MainCamera";
    camera.rotation = {22, 0, 0};
    std::vector<engine::ObjectDesc> roots = {
        camera,
        box("Floor", {0, -0.5f, 0}, {20, 1, 20}),
        box("WallLeft", {-6, 1, 0}, {1, 2, 12}),
        box("WallRight", {6, 1, 0}, {1, 2, 12}),
        box("WallBack", {0, 1, 6}, {12, 2, 1}),
        box("WallFront", {0, 1, -6}, {12, 2, 1}),
        box("Crate1", {2, 0.5f, 0}, {1, 1, 1}),
        box("Crate2", {-2, 0.5f, 2}, {1, 1, 1}),
        box("Crate3", {0, 0.5f, -3}, {1, 1, 1}),
        object("Player", {0, 0, 0},
               {component(r, "Animator", {{"controller", "Character"}}),
                component(r, "CapsuleCollider", {{"center", {0, 1, 0}}, {"radius", 0.3}, {"height", 2}}),
                component(r, "RigidBody", {{"mass", 70}}), component(r, "CharacterMotor"), component(r, "CharacterInput")}),
    };
    engine::SceneDesc scene{"Walk", "", roots};
    world_ = bench::startWorld(std::move(scene), registry_, prefs_, log_, kFixedDelta, nlohmann::json::parse(R"({
      "animatorControllers": {"Character": {"states": ["Locomotion"],
        "parameters": {"InputHorizontal": 0, "InputVertical": 0, "InputMagnitude": 0, "IsGrounded": true}}}})"));
    for (int i = 0; i < 30; ++i) world_->frame(kFixedDelta, {});  // settles on the floor
    for (int i = 0; i < 10; ++i) frame();  // up to speed
  }

  void frame() {
    engine::FrameInput in;
    if (walk_) {
      static constexpr float kSquare[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
      const auto* side = kSquare[(frames_ / 60) % 4];
      in.axes = {{"Horizontal", side[0]}, {"Vertical", side[1]}};
    }
    ++frames_;
    world_->frame(kFixedDelta, in);
  }
  float speed() const {
    const auto body = world_->scene().findPath("Player")->component<host::RigidBody>();
    return glm::length(body->velocity());
  }

 private:
  host::ScriptRegistry registry_;
  bench::MemoryStore prefs_;
  engine::GameLog log_;
  std::unique_ptr<engine::World> world_;
  bool walk_;
  int64_t frames_ = 0;
};

void run(benchmark::State& state, bool walk) {
  WalkWorld world(walk);
  float fastest = 0;
  for (auto _ : state) {
    world.frame();
    fastest = std::max(fastest, world.speed());
  }
  if ((fastest > 1.0f) != walk) state.SkipWithError("the character is not walking as expected");
}

void BM_StandingFrame(benchmark::State& state) { run(state, false); }
void BM_WalkingFrame(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_StandingFrame);
BENCHMARK(BM_WalkingFrame);
BENCHMARK_MAIN();

// One engine frame of a character pushing a crate back and forth, against
// the same scene in which the character only looks for something to push.
//
// The scene: a floor, the character (kit, animator, capsule, body and the
// push-and-pull action) and a crate with a push point in front of it. One
// physics tick per frame. In the pushing world the character holds the
// crate and the stick swings between forward and back every 30 frames, so
// both bodies keep moving; in the baseline the push layer is the crate's but
// the button is never pressed.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine_components.h"
#include "engine/core/world.h"
#include "host/character.h"
#include "bench_world.h"
#include "memory_store.h"
#include "player/register.h"

namespace {

constexpr float kFixedDelta = 1.0f / 60.0f;
constexpr int32_t kPushLayer = 9;

using bench::component;
using bench::object;

class PushWorld {
 public:
  explicit PushWorld(bool engage) {
    engine::registerEngineComponents(registry_);
    player::registerPlayerScripts(registry_);
    const auto& r = registry_;
    auto floor = object("Floor", {0, -0.5f, 0}, {component(r, "BoxCollider", {{"size", {40, 1, 40}}})});
    auto character = object(
        "Player", {0, 0, 0},
        {component(r, "Animator", {{"controller", "Character"}}),
         component(r, "CapsuleCollider", {{"center", {0, 1, 0}}, {"radius", 0.3}, {"height", 2}}), component(r, "RigidBody"),
         component(r, "CharacterMotor"), component(r, "CharacterInput"),
         component(r, "vPushActionController",
                   {{"pushpullLayer", 1 << kPushLayer}, {"enterCurve", "Linear"}, {"enterPositionSpeed", 10}})},
        8);
    auto face = object("Front", {0, 0, -0.5f},
                       {component(r, "BoxCollider", {{"size", {1, 1, 0.1}}, {"isTrigger", true}}),
                        component(r, "PushPoint", {{"pushable", {{"ref", "Crate"}, {"component", "PushableObject"}}}})},
                       kPushLayer);
    auto crate = object("Crate", {0, 0.5f, 1.5f},
                        {component(r, "BoxCollider"), component(r, "RigidBody"), component(r, "PushableObject")});
    crate.children.push_back(face);
    engine::SceneDesc scene{"Push", "", {floor, character, crate}};

    world_ = bench::startWorld(std::move(scene), registry_, prefs_, log_, kFixedDelta, nlohmann::json::parse(R"({
      "animatorControllers": {"Character": {"states": ["Locomotion", "StartPushAndPull", "StopPushAndPull", "Falling"],
        "parameters": {"InputHorizontal": 0, "InputVertical": 0, "InputMagnitude": 0, "IsGrounded": true}}},
      "curves": {"Linear": {"keys": [[0, 0], [1, 1]]}}})"));
    frame();
    if (engage) {
      engine::FrameInput press;
      press.pressed.set(static_cast<size_t>(host::Key::E));
      world_->frame(kFixedDelta, press);
      for (int i = 0; i < 10; ++i) frame();
    }
    engaged_ = engage;
  }

  void frame() {
    engine::FrameInput in;
    if (engaged_) in.axes["Vertical"] = (frames_ / 30) % 2 == 0 ? 1.0f : -1.0f;
    ++frames_;
    world_->frame(kFixedDelta, in);
  }
  bool pushing() const {
    const auto* motor = world_->scene().findPath("Player")->component<host::CharacterMotor>().get();
    return motor && !motor->enabled();
  }

 private:
  host::ScriptRegistry registry_;
  bench::MemoryStore prefs_;
  engine::GameLog log_;
  std::unique_ptr<engine::World> world_;
  bool engaged_ = false;
  int64_t frames_ = 0;
};

void run(benchmark::State& state, bool engage) {
  PushWorld world(engage);
  for (auto _ : state) world.frame();
  if (world.pushing() != engage) state.SkipWithError("the character is not in the expected phase");
}

void BM_SearchingFrame(benchmark::State& state) { run(state, false); }
void BM_PushingFrame(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_SearchingFrame);
BENCHMARK(BM_PushingFrame);
BENCHMARK_MAIN();

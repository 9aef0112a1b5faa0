// The engine's physics against Bullet used directly on the same world:
// a ray cast among 100 bodies, and a fixed tick of 1,000 resting bodies.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/engine_components.h"
#include "engine/core/world.h"
#include "host/physics.h"
#include "bench_world.h"
#include "in_turn.h"
#include "memory_store.h"

namespace {
std::atomic<int64_t> gAllocations{0};
}  // namespace

// Counts every allocation of the process, to show that a query makes none.
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFixedDelta = 1.0f / 60.0f;

engine::ComponentDesc component(const host::ScriptRegistry& registry, const char* cls,
                                std::vector<std::pair<const char*, nlohmann::json>> fields) {
  engine::ComponentDesc c;
  c.cls = registry.find(cls);
  for (auto& [name, value] : fields) c.fields.emplace_back(c.cls->field(name), value);
  return c;
}

// A started world on one scene of the given root objects.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(const std::function<std::vector<engine::ObjectDesc>(const host::ScriptRegistry&)>& roots) {
    engine::registerEngineComponents(registry_);
    engine::SceneDesc scene{"Bench", "", roots(registry_)};
    world_ = bench::startWorld(std::move(scene), registry_, prefs_, log_, kFixedDelta);
  }
  engine::World& world() { return *world_; }

 private:
  host::ScriptRegistry registry_;
  engine::GameLog log_;
  bench::MemoryStore prefs_;
  std::unique_ptr<engine::World> world_;
};

// ---------------------------------------------------------------------------
// Ray casts: 100 unit boxes in a 10 x 10 wall at z = 10; each query casts
// along +Z from in front of the next box.
constexpr int kWallSide = 10;

host::Vec3 wallBox(int i) { return {static_cast<float>(i % kWallSide) * 2 - 9, static_cast<float>(i / kWallSide) * 2 - 9, 10}; }

std::vector<engine::ObjectDesc> wall(const host::ScriptRegistry& registry) {
  std::vector<engine::ObjectDesc> roots;
  for (int i = 0; i < kWallSide * kWallSide; ++i) {
    engine::ObjectDesc o;
    o.name = "Box " + std::to_string(i);
    o.position = wallBox(i);
    o.components.push_back(component(registry, "BoxCollider", {}));
    roots.push_back(std::move(o));
  }
  return roots;
}

void BM_EngineRaycast(benchmark::State& state) {
  PhysicsWorld w(wall);
  w.world().frame(kFixedDelta, {});
  host::Physics& physics = *w.world().host().physics;
  host::RaycastHit hit;
  physics.raycast({0, 0, 0}, {0, 0, 1}, 1, -1, hit);  // places the colliders, once
  int i = 0, hits = 0;
  const int64_t before = gAllocations;
  for (auto _ : state) {
    const host::Vec3 from = wallBox(i) - host::Vec3(0, 0, 10);
    hits += physics.raycast(from, {0, 0, 1}, 100, -1, hit);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % (kWallSide * kWallSide);
  }
  state.counters["allocations per query"] = static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
  if (hits != state.iterations()) state.SkipWithError("a ray missed");
}
BENCHMARK(BM_EngineRaycast);

// Baseline: the same boxes in a Bullet collision world of their own.
void BM_BulletRayTest(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  btBoxShape shape(btVector3(0.5f, 0.5f, 0.5f));
  shape.setMargin(0);
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (int i = 0; i < kWallSide * kWallSide; ++i) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    const host::Vec3 p = wallBox(i);
    o->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), btVector3(p.x, p.y, p.z)));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  world.updateAabbs();
  int i = 0, hits = 0;
  const int64_t before = gAllocations;
  for (auto _ : state) {
    const host::Vec3 p = wallBox(i);
    const btVector3 from(p.x, p.y, 0), to(p.x, p.y, 100);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    world.rayTest(from, to, result);
    hits += result.hasHit();
    benchmark::DoNotOptimize(result.m_hitPointWorld);
    i = (i + 1) % (kWallSide * kWallSide);
  }
  state.counters["allocations per query"] = static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
  for (auto& o : objects) world.removeCollisionObject(o.get());
  if (hits != state.iterations()) state.SkipWithError("a ray missed");
}
BENCHMARK(BM_BulletRayTest);

// ---------------------------------------------------------------------------
// A fixed tick of 1,000 unit boxes with bodies, resting in a 32 x 32 grid
// (the last rows short) on one wide fixed floor whose top is at height 0.
constexpr int kResting = 1000;

host::Vec3 restingBox(int i) { return {static_cast<float>(i % 32) * 2 - 31, 0.5f, static_cast<float>(i / 32) * 2 - 31}; }

std::vector<engine::ObjectDesc> floorOfBoxes(const host::ScriptRegistry& registry) {
  std::vector<engine::ObjectDesc> roots;
  engine::ObjectDesc ground;
  ground.name = "Floor";
  ground.position = {0, -0.5f, 0};
  ground.components.push_back(component(registry, "BoxCollider", {{"size", {100, 1, 100}}}));
  roots.push_back(ground);
  for (int i = 0; i < kResting; ++i) {
    engine::ObjectDesc o;
    o.name = "Box " + std::to_string(i);
    o.position = restingBox(i);
    o.components.push_back(component(registry, "BoxCollider", {}));
    o.components.push_back(component(registry, "RigidBody", {}));
    roots.push_back(std::move(o));
  }
  return roots;
}

constexpr int kSettleTicks = 120;

// The engine's world of the resting boxes, settled.
class EngineRestingBoxes {
 public:
  EngineRestingBoxes() : w_(floorOfBoxes) {
    for (int i = 0; i < kSettleTicks; ++i) step();
  }
  void step() { w_.world().frame(kFixedDelta, {}); }
  bool rests() { return std::abs(w_.world().scene().findPath("Box 0")->position().y - 0.5f) <= 0.05f; }

 private:
  PhysicsWorld w_;
};

// The same bodies, set up as the engine sets them up, in a world of
// Bullet's own, settled.
class BulletRestingBoxes {
 public:
  BulletRestingBoxes() {
    world_.setGravity(btVector3(0, -9.81f, 0));
    floor_.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), btVector3(0, -0.5f, 0)));
    world_.addRigidBody(&floor_);
    for (int i = 0; i < kResting; ++i) {
      auto compound = std::make_unique<btCompoundShape>(false, 1);
      compound->addChildShape(btTransform::getIdentity(), &box_);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), btVector3(0, 0, 0));
      auto body = std::make_unique<btRigidBody>(info);
      const host::Vec3 p = restingBox(i);
      body->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), btVector3(p.x, p.y, p.z)));
      body->setActivationState(DISABLE_DEACTIVATION);
      body->setAngularFactor(0);
      world_.addRigidBody(body.get());
      shapes_.push_back(std::move(compound));
      bodies_.push_back(std::move(body));
    }
    for (int i = 0; i < kSettleTicks; ++i) step();
  }
  BulletRestingBoxes(const BulletRestingBoxes&) = delete;
  BulletRestingBoxes& operator=(const BulletRestingBoxes&) = delete;
  ~BulletRestingBoxes() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    world_.removeRigidBody(&floor_);
  }
  void step() { world_.stepSimulation(kFixedDelta, 0, kFixedDelta); }
  bool rests() const { return std::abs(bodies_[0]->getWorldTransform().getOrigin().y() - 0.5f) <= 0.05f; }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  btBoxShape floorShape_{btVector3(50, 0.5f, 50)};
  btRigidBody floor_{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape_)};
  btBoxShape box_{btVector3(0.5f, 0.5f, 0.5f)};
  std::vector<std::unique_ptr<btCompoundShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

void BM_EnginePhysicsStep(benchmark::State& state) {
  EngineRestingBoxes engine;
  for (auto _ : state) engine.step();
  if (!engine.rests()) state.SkipWithError("the boxes did not rest");
}
BENCHMARK(BM_EnginePhysicsStep)->Unit(benchmark::kMicrosecond);

// Baseline: the same bodies stepped by Bullet's own stepSimulation.
void BM_BulletStepSimulation(benchmark::State& state) {
  BulletRestingBoxes bullet;
  for (auto _ : state) bullet.step();
  if (!bullet.rests()) state.SkipWithError("the boxes did not rest");
}
BENCHMARK(BM_BulletStepSimulation)->Unit(benchmark::kMicrosecond);

// Both, timed back to back in each iteration, in turn which goes first;
// each world steps once untimed before its timed step, as each does in its
// own benchmark above, rather than on caches the other world filled.
void BM_PhysicsStepOverBulletStep(benchmark::State& state) {
  EngineRestingBoxes engine;
  BulletRestingBoxes bullet;
  bench::timeInTurn(state, "step_over_bullet", [&] { engine.step(); }, [&] { bullet.step(); }, true);
  if (!engine.rests() || !bullet.rests()) state.SkipWithError("the boxes did not rest");
}
BENCHMARK(BM_PhysicsStepOverBulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Rigid bodies: integration, contacts and their events, casts, the closest
// point of a box, refused values and determinism.
#include <cmath>
#include <optional>
#include <utility>

#include "host/physics.h"
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using nlohmann::json;

// Records the collision events and the height at every physics step.
class Probe : public host::SceneScript {
 public:
  // One callback as it was heard. The contacts are copied, so a test can read them after the step
  // is over.
  struct Event {
    std::string moment, other;
    std::vector<host::ContactPoint> contacts;
  };
  std::vector<Event> events;
  std::vector<host::Vec3> steps;
  // Both switches are registered as fields, so a scene description can set them for each probe.
  bool destroyOnEnter = false;
  bool logEvents = false;
  void onCollisionEnter(host::Collision& c) override {
    // Recorded before the destroy, so the enter is stored and logged even when the object goes
    // away.
    record("enter", c);
    if (destroyOnEnter) scenes().destroy(object());
  }
  void onCollisionStay(host::Collision& c) override { record("stay", c); }
  void onCollisionExit(host::Collision& c) override { record("exit", c); }
  void onPhysicsStep() override { steps.push_back(transform().position()); }
  // Gives texts such as "enter Floor", for comparing a whole sequence at once.
  std::vector<std::string> moments() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.moment + " " + e.other);
    return out;
  }

 private:
  // The other side is named after the object that holds the collider, which may be a child of the
  // one with the body.
  void record(const char* moment, host::Collision& c) {
    events.push_back({moment, c.collider->object().name(), c.contacts});
    if (logEvents) log().info(object().name() + " " + moment + " " + c.collider->object().name());
  }
};

// On a trigger enter: switches off the collider of `victim` and casts a ray.
class Disabler : public host::SceneScript {
 public:
  // When empty, the script only logs and casts its ray.
  host::Ref<host::SceneObject> victim;
  void onTriggerEnter(host::Collider& other) override {
    log().info("enter " + other.object().name());
    // Happens inside the callback, while other events of the same step may still be waiting to be
    // delivered.
    if (victim) victim->component<host::Collider>()->setEnabled(false);
    host::RaycastHit hit;
    physics().raycast({0, 10, 0}, {0, -1, 0}, 20, -1, hit);
  }
};

// Puts its object at `to` in its next physics step.
class Shifter : public host::SceneScript {
 public:
  std::optional<host::Vec3> to;
  void onPhysicsStep() override {
    // The exchange empties `to`, so one request moves the object in one step only.
    if (to) transform().setPosition(*std::exchange(to, std::nullopt));
  }
};

void expectNear(host::Vec3 a, host::Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Builds worlds from short descriptions of bodies and colliders. The scripts are registered in the
// constructor, before a test starts a scene that names them.
class Bodies : public WorldFixture {
 protected:
  Bodies() {
    registry.add<Probe>("Probe").field("destroyOnEnter", &Probe::destroyOnEnter).field("logEvents", &Probe::logEvents);
    registry.add<Disabler>("Disabler").field("victim", &Disabler::victim);
    registry.add<Shifter>("Shifter");
  }
  // The pairs are read when the world is made, so a test has to fill `ignored` before it calls
  // start().
  void configure(engine::WorldOptions& o) override { o.project.ignoredLayerPairs = ignored; }
  std::vector<std::pair<int32_t, int32_t>> ignored;
  engine::ComponentDesc body(json fields = json::object()) { return component("RigidBody", std::move(fields)); }
  engine::ComponentDesc box(json size = {1, 1, 1}, bool trigger = false) {
    return component("BoxCollider", {{"size", size}, {"isTrigger", trigger}});
  }
  engine::ComponentDesc sphere(float radius = 0.5f, bool trigger = false) {
    return component("SphereCollider", {{"radius", radius}, {"isTrigger", trigger}});
  }
  // Places a description before the start. It would hide the fixture's at(path), which finds an
  // object in the running world, so that one is brought back by the using declaration below.
  static engine::ObjectDesc at(engine::ObjectDesc o, host::Vec3 p, int32_t layer = 0) {
    o.position = p;
    o.layer = layer;
    return o;
  }
  // A wide fixed floor whose top is at height 0.
  engine::ObjectDesc floor() { return at(object("Floor", {box({20, 1, 20}), component("Probe")}), {0, -0.5f, 0}); }
  host::RigidBody& rigidBody(std::string_view path) { return *WorldFixture::at(path).component<host::RigidBody>(); }
  host::Physics& physics() { return *world->host().physics; }
  using WorldFixture::at;
};

// One flight without contacts: the starting velocity, with or without gravity.
struct FreeFlight {
  const char* name;
  bool useGravity;
  host::Vec3 velocity;
};

class FreeBodies : public Bodies, public ::testing::WithParamInterface<FreeFlight> {};

// v += g·h, then x += v·h, at every fixed step.
TEST_P(FreeBodies, FollowTheClosedFormAtTheFixedStep) {
  const FreeFlight& c = GetParam();
  start({scene("S", {at(object("Ball", {body({{"useGravity", c.useGravity}, {"velocity", {c.velocity.x, c.velocity.y, c.velocity.z}}}), sphere()}),
                        {0, 100, 0})})});
  const float h = fixedTimestep;
  const host::Vec3 g = c.useGravity ? host::Vec3(0, -9.81f, 0) : host::Vec3(0);
  for (int n = 1; n <= 60; ++n) {
    frames(1);
    const host::Vec3 v = c.velocity + g * (h * n);
    // The velocity is raised before the position, so step k falls g·h²·k and n steps add up to
    // g·h²·n(n+1)/2. With h = 1/60 and n = 60 that is 4.987 units, against 4.905 for continuous
    // motion; the test expects the stepped value.
    const host::Vec3 x = host::Vec3(0, 100, 0) + c.velocity * (h * n) + g * (h * h * n * (n + 1) / 2.0f);
    expectNear(rigidBody("Ball").velocity(), v);
    // Looser than the velocity's tolerance, since rounding adds up at a height near 100.
    expectNear(at("Ball").position(), x, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Flights, FreeBodies,
                         ::testing::Values(FreeFlight{"Falling", true, {0, 0, 0}}, FreeFlight{"Thrown", true, {3, 5, -1}},
                                           FreeFlight{"Weightless", false, {2, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, ABodyWithoutColliderMovesAndAMovedBodyKeepsItsVelocity) {
  start({scene("S", {object("Mover", {body({{"useGravity", false}, {"velocity", {1, 0, 0}}})})})});
  frames(60);
  expectNear(at("Mover").position(), {1, 0, 0}, 1e-3f);
  // Moving the object changes its place but not its velocity: half a second later it is 0.5
  // further along x.
  at("Mover").setPosition({0, 5, 0});
  frames(30);
  expectNear(at("Mover").position(), {0.5f, 5, 0}, 1e-3f);
  expectNear(rigidBody("Mover").velocity(), {1, 0, 0});
}

TEST_F(Bodies, ARestingBodyStaysOnTheFloorAndBothSidesHearOfTheContact) {
  start({scene("S", {floor(), at(object("Ball", {body(), sphere(), component("Probe")}), {0, 2, 0})})});
  frames(120);
  // The ball's radius above the floor's top at 0.
  EXPECT_NEAR(at("Ball").position().y, 0.5f, 0.02f);
  EXPECT_NEAR(rigidBody("Ball").velocity().y, 0.0f, 0.05f);
  const auto& ball = script<Probe>("Ball").events;
  ASSERT_FALSE(ball.empty());
  EXPECT_EQ(ball[0].moment, "enter");
  EXPECT_EQ(ball[1].moment, "stay");  // the first step of a contact stays too
  EXPECT_EQ(ball[0].other, "Floor");
  for (const auto& e : ball) {
    ASSERT_FALSE(e.contacts.empty());
    expectNear(e.contacts[0].normal, {0, 1, 0}, 1e-3f);  // from the floor toward the ball
  }
  // The floor has no body yet hears of the contact too, with the normal turned the other way.
  const auto& floorEvents = script<Probe>("Floor").events;
  ASSERT_FALSE(floorEvents.empty());
  EXPECT_EQ(floorEvents[0].other, "Ball");
  expectNear(floorEvents.back().contacts[0].normal, {0, -1, 0}, 1e-3f);

  at("Ball").setPosition({0, 10, 0});
  // Cleared so that the list holds the next step alone: one exit, and no stay beside it.
  script<Probe>("Ball").events.clear();
  frames(1);
  EXPECT_EQ(script<Probe>("Ball").moments(), std::vector<std::string>{"exit Floor"});
}

// A ball of radius 0.5 resting at x = -3 is moved to `to`, into or past a
// block whose faces are at x = 1 and x = 2; the next step stops it at the
// face on its way, unless the layers are set apart or it landed clear.
TEST_F(Bodies, ABodyMovedIntoABlockIsStoppedAtItsFace) {
  // Each case builds its own world with one block and one ball.
  struct Case {
    const char* name;
    json blockBody;  // null: a collider under no body
    int32_t ballLayer;
    float to, x;  // moved to; after the step
  };
  // At 0.8 the ball reaches to 1.3, inside the block, and is put back to 1 - 0.5 = 0.5. At 1.9 the
  // far face is nearer, but the ball came from the left and still ends at 0.5. At 3.0 its left
  // side is at 2.5, clear of the face at 2, so it stays.
  const Case cases[] = {
      {"a fixed wall", nullptr, 0, 0.8f, 0.5f},
      {"a kinematic block", json{{"isKinematic", true}}, 0, 0.8f, 0.5f},
      {"deep in, past the middle", nullptr, 0, 1.9f, 0.5f},
      {"clear past it", nullptr, 0, 3.0f, 3.0f},
      {"a wall on a layer set apart", nullptr, 8, 0.8f, 0.8f},
  };
  // Set before the worlds start. It matters only to the last case, whose ball is on layer 8 while
  // the block is on layer 0.
  ignored = {{0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<engine::ComponentDesc> block{box({1, 4, 4})};
    if (!c.blockBody.is_null()) block.push_back(body(c.blockBody));
    start({scene("S", {at(object("Block", block), {1.5f, 0, 0}),
                       at(object("Ball", {body({{"useGravity", false}}), sphere()}), {-3, 0, 0}, c.ballLayer)})});
    // One step with the ball at -3 comes first, so the move has a place to start from.
    frames(1);
    at("Ball").setPosition({c.to, 0, 0});
    frames(1);
    expectNear(at("Ball").position(), {c.x, 0, 0}, 0.01f);
    // Neither the jump nor the stop at the face may leave the ball with a velocity.
    expectNear(rigidBody("Ball").velocity(), {0, 0, 0}, 1e-3f);
  }
}

TEST_F(Bodies, ObjectsWithoutAMovingBodyNeverCollide) {
  // The crate's underside is at -0.1, inside the floor, but a kinematic body and a bare collider
  // make no contact pair.
  start({scene("S", {floor(), at(object("Crate", {body({{"isKinematic", true}}), box(), component("Probe")}), {0, 0.4f, 0})})});
  frames(5);
  EXPECT_TRUE(script<Probe>("Crate").events.empty());
  EXPECT_TRUE(script<Probe>("Floor").events.empty());
}

TEST_F(Bodies, AChildColliderWithoutABodyOfItsOwnIsPartOfItsParentsBody) {
  // The foot hangs 1 below the ball's origin and has radius 0.5, so the body rests with its origin
  // at 1.5.
  auto ball = at(object("Ball", {body(), component("Probe")}, {at(object("Foot", {sphere()}), {0, -1, 0})}), {0, 3, 0});
  start({scene("S", {floor(), ball})});
  frames(120);
  EXPECT_NEAR(at("Ball").position().y, 1.5f, 0.02f);
  ASSERT_FALSE(script<Probe>("Ball").events.empty());
  // The parent's script hears the events, while the floor is told the child that was touched.
  EXPECT_EQ(script<Probe>("Floor").events[0].other, "Foot");
}

TEST_F(Bodies, AKinematicBodyFollowsTheParentThatCarriesIt) {
  // The plank's top is 1 + 0.1 = 1.1 above the carrier, so a ball of radius 0.5 rests on it at
  // 1.6.
  auto carrier = object("Carrier", {}, {at(object("Plank", {body({{"isKinematic", true}}), box({2, 0.2f, 2})}), {0, 1, 0})});
  start({scene("S", {carrier, at(object("Ball", {body(), sphere(), component("Probe")}), {5, 2, 0})})});
  frames(1);
  // Only the parent is moved; the plank has to arrive under the ball through it.
  at("Carrier").setPosition({5, 0, 0});
  frames(120);
  EXPECT_NEAR(at("Ball").position().y, 1.6f, 0.02f);  // resting on the plank where it went
  EXPECT_EQ(script<Probe>("Ball").events[0].other, "Plank");
  // The carrier has long stood still, so no velocity may remain from its jump.
  expectNear(rigidBody("Carrier/Plank").velocity(), {0, 0, 0});
}

TEST_F(Bodies, AMovingKinematicBodyCarriesWhatRestsOnIt) {
  // The plank's top is at height 0, so the crate stands on it with its centre at 0.5.
  start({scene("S", {at(object("Plank", {body({{"isKinematic", true}}), box({10, 0.2f, 10})}), {0, -0.1f, 0}),
                     at(object("Crate", {body(), box()}), {0, 0.5f, 0})})});
  frames(30);  // settles
  const float before = at("Crate").position().x;
  for (int i = 0; i < 60; ++i) {
    // One unit in all, spread over 60 frames. The crate starts from rest and friction has to speed
    // it up, hence the demand for only more than half of that.
    at("Plank").translate({1.0f / 60, 0, 0}, host::Space::World);
    frames(1);
  }
  EXPECT_GT(at("Crate").position().x - before, 0.5f);  // friction takes it along at up to 1 unit per second
  EXPECT_NEAR(at("Crate").position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, LayersSetApartPassThroughEachOtherAndRaiseNoTriggers) {
  ignored = {{0, 8}};
  // The zone lies below the floor on the ghost's path. In 60 steps the ghost falls from 2 to about
  // -2.99, through the floor and into the zone.
  auto zone = at(object("Zone", {sphere(0.5f, true), component("Recorder", {{"label", "zone"}})}), {0, -3, 0});
  start({scene("S", {floor(), zone, at(object("Ghost", {body(), sphere(), component("Probe")}), {0, 2, 0}, 8)})});
  frames(60);
  EXPECT_LT(at("Ghost").position().y, -2.0f);
  EXPECT_TRUE(script<Probe>("Ghost").events.empty());
  // Just the zone's start-up messages; a trigger event would have added a line.
  EXPECT_EQ(lines(), (std::vector<std::string>{"info: zone.create", "info: zone.enable", "info: zone.first"}));
}

struct WallMove {
  const char* name;
  bool byScript;  // else between frames, as a scenario's `set` step does
};

// Runs one test with the wall moved in two ways: by a script inside the physics step, or from
// outside between two frames.
class MovedWall : public Bodies, public ::testing::WithParamInterface<WallMove> {
 protected:
  void moveWall(host::Vec3 to) {
    // The script acts on this in its next physics step, so a frame has to follow before the wall
    // has moved.
    if (GetParam().byScript) script<Shifter>("Wall").to = to;
    else at("Wall").setPosition(to);
  }
  // Events about `other` since the last call.
  std::vector<Probe::Event> eventsAbout(std::string_view path, std::string_view other) {
    std::vector<Probe::Event> out;
    // Takes the whole list and leaves it empty, so events about other objects, such as the floor,
    // are dropped along with those returned.
    for (const Probe::Event& e : std::exchange(script<Probe>(path).events, {}))
      if (e.other == other) out.push_back(e);
    return out;
  }
};

// A capsule of radius 0.5 rests at the origin; a fixed wall comes to within
// 0.005 of its side, then goes to 0.02.
TEST_P(MovedWall, TouchesARestingBodyWithinTheContactDistance) {
  auto pill = at(object("Pill", {body(), component("CapsuleCollider", {{"radius", 0.5f}, {"height", 2}}), component("Probe")}),
                 {0, 1, 0});
  auto wall = at(object("Wall", {box({1, 2, 1}), component("Shifter"), component("Probe")}), {5, 1, 0});
  start({scene("S", {floor(), pill, wall})});
  frames(60);
  // The gaps below are a few thousandths wide, so they mean something only if the capsule still
  // stands at x = 0.
  ASSERT_NEAR(at("Pill").position().x, 0.0f, 1e-4f);
  EXPECT_TRUE(eventsAbout("Pill", "Wall").empty());

  // The wall's face comes to 1.005 - 0.5 = 0.505, a gap of 0.005 to the capsule's side. The two do
  // not overlap, yet this counts as a contact.
  moveWall({1.005f, 1, 0});
  frames(1);
  const auto pillHeard = eventsAbout("Pill", "Wall"), wallHeard = eventsAbout("Wall", "Pill");
  ASSERT_EQ(pillHeard.size(), 2u);
  EXPECT_EQ(pillHeard[0].moment, "enter");
  EXPECT_EQ(pillHeard[1].moment, "stay");
  ASSERT_EQ(wallHeard.size(), 2u);
  for (const auto& e : pillHeard) {
    ASSERT_FALSE(e.contacts.empty());
    expectNear(e.contacts[0].normal, {-1, 0, 0}, 1e-3f);  // from the wall toward the capsule
  }
  expectNear(wallHeard[1].contacts.at(0).normal, {1, 0, 0}, 1e-3f);
  frames(1);
  EXPECT_THAT(eventsAbout("Pill", "Wall"), ::testing::SizeIs(1)) << "a stay at every step of the contact";

  // The gap is now 0.02, beyond the contact distance.
  moveWall({1.02f, 1, 0});
  frames(1);
  const auto after = eventsAbout("Pill", "Wall");
  // The exit stands alone: the step that ends a contact adds no stay.
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].moment, "exit");
}

INSTANTIATE_TEST_SUITE_P(Moves, MovedWall, ::testing::Values(WallMove{"BetweenFrames", false}, WallMove{"ByAScript", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One cast and the nearest collider it should report; `distance` is not read when `hit` is null.
struct CastCase {
  const char* name;
  enum Kind { Ray, Sphere, Line } kind;
  host::Vec3 origin;
  int32_t mask;
  const char* hit;  // nullptr: no hit
  float distance;
};

class Casts : public Bodies, public ::testing::WithParamInterface<CastCase> {};

// Along +Z: a box on layer 0 at 5, a box on layer 8 at 10, a trigger sphere on layer 9 at 15.
TEST_P(Casts, ReportTheNearestColliderInTheMask) {
  const CastCase& c = GetParam();
  // The front faces are at z = 4.5, 9.5 and 14.5, from which the expected distances follow.
  start({scene("S", {at(object("Near", {box()}), {0, 0, 5}), at(object("Far", {box()}), {0, 0, 10}, 8),
                     at(object("Zone", {sphere(0.5f, true)}), {0, 0, 15}, 9)})});
  frames(1);
  host::RaycastHit hit;
  // A value no cast can return, to show that a miss leaves the result untouched.
  hit.distance = -1;
  bool any = false;
  switch (c.kind) {
    // The direction has length 3 on purpose: the reported distance must be in world units, 4.5 and
    // not 1.5.
    case CastCase::Ray: any = physics().raycast(c.origin, {0, 0, 3}, 100, c.mask, hit); break;
    case CastCase::Sphere: any = physics().sphereCast(c.origin, 0.5f, {0, 0, 1}, 100, c.mask, hit); break;
    case CastCase::Line: any = physics().lineCast(c.origin, c.origin + host::Vec3(0, 0, 20), c.mask, hit); break;
  }
  if (!c.hit) {
    EXPECT_FALSE(any);
    EXPECT_EQ(hit.distance, -1);  // left as it was
    EXPECT_FALSE(hit.collider);
    return;
  }
  ASSERT_TRUE(any);
  EXPECT_EQ(hit.collider->object().name(), c.hit);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3);
  expectNear(hit.normal, {0, 0, -1}, 1e-3f);
  // A sphere's distance is how far its centre went, so the point it touches lies one radius
  // further and this sum does not give it.
  if (c.kind != CastCase::Sphere) expectNear(hit.point, c.origin + host::Vec3(0, 0, c.distance), 1e-3f);
}

// The mask holds one bit per layer, and -1 sets them all. From z = 5 the ray starts inside the
// near box and skips it, reaching the far one after 9.5 - 5 = 4.5. The sphere travels 0.5 less
// than the ray. At 4.2 it already reaches to 4.7, past the face at 4.5, and mask 1 leaves only
// that box, so nothing is hit. The line from -30 ends at -10, short of everything.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Casts,
    ::testing::Values(CastCase{"RayAll", CastCase::Ray, {0, 0, 0}, -1, "Near", 4.5f},
                      CastCase{"RayLayer8", CastCase::Ray, {0, 0, 0}, 1 << 8, "Far", 9.5f},
                      CastCase{"RayTriggerLayer", CastCase::Ray, {0, 0, 0}, 1 << 9, "Zone", 14.5f},
                      CastCase{"RayNoMask", CastCase::Ray, {0, 0, 0}, 0, nullptr, 0},
                      CastCase{"RayStartingInside", CastCase::Ray, {0, 0, 5}, -1, "Far", 4.5f},
                      CastCase{"RayPastEverything", CastCase::Ray, {0, 0, 16}, -1, nullptr, 0},
                      CastCase{"SphereAll", CastCase::Sphere, {0, 0, 0}, -1, "Near", 4.0f},
                      CastCase{"SphereLayer8", CastCase::Sphere, {0, 0, 0}, 1 << 8, "Far", 9.0f},
                      CastCase{"SphereStartingOverlapping", CastCase::Sphere, {0, 0, 4.2f}, 1, nullptr, 0},
                      CastCase{"LineAll", CastCase::Line, {0, 0, 0}, -1, "Near", 4.5f},
                      CastCase{"LineLayer9", CastCase::Line, {0, 0, 0}, 1 << 9, "Zone", 14.5f},
                      CastCase{"LineTooShort", CastCase::Line, {0, 0, -30}, -1, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, CastsLeaveOutACapsuleTheyStartInside) {
  // The capsule spans y -1 to 1, its caps centred at y ±0.5.
  start({scene("S", {object("Pill", {component("CapsuleCollider", {{"radius", 0.5f}, {"height", 2}})}),
                     at(object("Wall", {box({4, 4, 1})}), {0, 0, 5})})});
  host::RaycastHit hit;
  // The start is 0.3 from the upper cap's centre, within its radius of 0.5.
  ASSERT_TRUE(physics().raycast({0, 0.8f, 0}, {0, 0, 1}, 10, -1, hit));  // inside the upper cap
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  // From 1.2 down to the capsule's top at 1 leaves 0.2; a start outside finds the capsule again.
  ASSERT_TRUE(physics().raycast({0, 1.2f, 0}, {0, -1, 0}, 10, -1, hit));  // just above it
  EXPECT_EQ(hit.collider->object().name(), "Pill");
  EXPECT_NEAR(hit.distance, 0.2f, 1e-3);
  // The sphere reaches to z = -0.4, past the capsule's side at -0.5.
  ASSERT_TRUE(physics().sphereCast({0, 0, -0.7f}, 0.3f, {0, 0, 1}, 10, -1, hit));  // overlaps the capsule's side
  EXPECT_EQ(hit.collider->object().name(), "Wall");
}

TEST_F(Bodies, CastsSeeObjectsMovedSinceTheLastStep) {
  start({scene("S", {at(object("Near", {box()}), {0, 0, 5})})});
  frames(1);
  // No frame follows, so the cast itself has to notice the new place: the face is now at 8 - 0.5 =
  // 7.5.
  at("Near").setPosition({0, 0, 8});
  host::RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, -1, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
  // Switching the object off is noticed just as early, again without a step.
  at("Near").setActive(false);
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100, -1, hit));
}

// Both points are in world space, although the box is turned, scaled and off its object's centre.
struct ClosestCase {
  const char* name;
  host::Vec3 p, expected;
};

class ClosestPoints : public Bodies, public ::testing::WithParamInterface<ClosestCase> {};

// A box of size (2, 4, 6) with centre (0, 1, 0), on an object at (10, 0, 0) turned 90° about Y and scaled 2.
TEST_P(ClosestPoints, LieOnOrInTheBox) {
  // The scale applies to the centre as well as to the size, so the box's middle is at height 2,
  // not 1.
  auto o = at(object("Box", {component("BoxCollider", {{"size", {2, 4, 6}}, {"center", {0, 1, 0}}})}), {10, 0, 0});
  o.rotation = {0, 90, 0};
  o.scale = {2, 2, 2};
  start({scene("S", {o})});
  const host::BoxCollider& box = *at("Box").component<host::BoxCollider>();
  // A point inside comes back unchanged; one outside is brought to the limits on each of the box's
  // own axes.
  expectNear(box.closestPoint(GetParam().p), GetParam().expected, 1e-3f);
}

// In world units the box spans x 4..16 (its local z), y -2..6, z -2..2 (its local x).
INSTANTIATE_TEST_SUITE_P(Points, ClosestPoints,
                         ::testing::Values(ClosestCase{"Inside", {11, 1, 1}, {11, 1, 1}},
                                           ClosestCase{"AboveAFace", {10, 20, 0}, {10, 6, 0}},
                                           ClosestCase{"BeyondACorner", {30, -9, 9}, {16, -2, 2}},
                                           ClosestCase{"BesideTheTurnedSide", {10, 0, -5}, {10, 0, -2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, AnObjectDestroyedInACallbackHearsNothingMore) {
  auto floorObject = floor();
  // Replaces the floor's second component, its probe, so this depends on the order in which
  // floor() lists them.
  floorObject.components[1] = component("Probe", {{"logEvents", true}});
  // Two probes on one object: the first destroys it on the enter, and the second shows whether
  // delivery goes on. They write to the log because their own lists go with the object.
  auto ball = at(object("Ball", {body(), sphere(), component("Probe", {{"destroyOnEnter", true}, {"logEvents", true}}),
                                 component("Probe", {{"logEvents", true}})}),
                 {0, 0.5f, 0});
  start({scene("S", {floorObject, ball})});
  lines();
  world->frame(fixedTimestep, {});
  EXPECT_TRUE(world->scene().findPath("Ball") == nullptr);
  // The first probe heard the enter; nothing reached the second, nor any stay on either side.
  EXPECT_EQ(lines(), (std::vector<std::string>{"info: Floor enter Ball", "info: Ball enter Floor"}));
}

TEST_F(Bodies, AColliderSwitchedOffByAnEarlierCallbackOfTheStepHearsNothing) {
  // No object here has a body; the trigger notices plain colliders that come into its radius of 1.
  auto zone = object("Zone", {sphere(1, true), component("Disabler", {{"victim", {{"ref", "Second"}}}})});
  // Both start 9 away, outside the zone, so the first frame raises no trigger event.
  start({scene("S", {zone, at(object("First", {sphere()}), {9, 0, 0}), at(object("Second", {sphere()}), {-9, 0, 0})})});
  frames(1);
  lines();
  at("First").setPosition({0.5f, 0, 0});
  // Both spheres now overlap the zone and would enter in the same step. The first enter switches
  // the second collider off before its turn.
  at("Second").setPosition({-0.5f, 0, 0});
  frames(1);
  EXPECT_EQ(lines(), std::vector<std::string>{"info: enter First"});
}

TEST_F(Bodies, ValuesThatAreNotNumbersAreRefused) {
  start({scene("S", {at(object("Ball", {body({{"velocity", {1, 0, 0}}}), sphere()}), {0, 5, 0})})});
  lines();
  // Each setter checks its value, logs one error and keeps what was there. No frame runs in
  // between, so the old values can be compared directly.
  rigidBody("Ball").setVelocity({NAN, 0, 0});
  at("Ball").setPosition({0, INFINITY, 0});
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "error: Velocity (nan, 0, 0) of \"Ball\" is not a number; the body keeps its velocity",
                         "error: Position of \"Ball\" is not a number; the object stays where it was"}));
  expectNear(rigidBody("Ball").velocity(), {1, 0, 0});
  expectNear(at("Ball").position(), {0, 5, 0});
}

TEST_F(Bodies, TheStepSequenceDoesNotDependOnHowFrameTimesAreCut) {
  // Plays the same throw in a fresh world with the given frame times and returns a copy of the
  // recorded positions, since the next play replaces the world.
  const auto play = [&](const std::vector<double>& cuts) {
    start({scene("S", {floor(), at(object("Ball", {body({{"velocity", {1, 3, 0}}}), sphere(), component("Probe")}), {0, 3, 0})})});
    for (double dt : cuts) world->frame(dt, {});
    return script<Probe>("Ball").steps;
  };
  std::vector<double> steady(120, 1.0 / 60.0), jittered;
  // From 10 to 40 milliseconds, against a step of about 16.7, so a frame can hold no step or more
  // than one and the remainder must carry over.
  const double pattern[] = {0.010, 0.040, 0.025, 0.017, 0.033, 0.012, 0.038};
  for (double total = 0; total < 2.0; total += pattern[jittered.size() % 7]) jittered.push_back(pattern[jittered.size() % 7]);
  // Playing the steady cuts twice shows first that the simulation repeats itself exactly.
  const std::vector<host::Vec3> a = play(steady), again = play(steady), b = play(jittered);
  EXPECT_EQ(a, again);
  // The cuts may differ by a few steps at the end, so only the common part is compared; this bound
  // makes sure that it is nearly the whole play.
  ASSERT_GE(b.size(), 110u);
  // Exact equality, ended at the first step that differs, as all later ones would follow from it.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "step " << i;
}

}  // namespace
}  // namespace enginetest

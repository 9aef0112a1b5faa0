// The character motor walks its body by the input axes: relative to the main
// camera, at the walk speed, stopped and slid by walls, still thrown by a
// knock-back, and still while there is no input or it is switched off.
#include <cmath>

#include "host/character.h"
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using nlohmann::json;

// A floor whose top is at height 0, a wall along z at x = 2 (its face at
// x = 1.5, from z = -3 to z = 3), a camera looking down at the yard from
// behind, turned by `cameraYaw`, and a character of mass 70 at the origin.
class Walking : public WorldFixture {
 protected:
  static constexpr float kRadius = 0.3f;

  engine::ObjectDesc place(engine::ObjectDesc o, host::Vec3 p, host::Vec3 rotation = {0, 0, 0}) {
    o.position = p;
    o.rotation = rotation;
    return o;
  }
  void startYard(float cameraYaw = 0, json motorFields = json::object()) {
    auto camera = place(object("Camera", {component("Camera")}), {0, 7, -16}, {22, cameraYaw, 0});
    camera.tag = "MainCamera";
    auto floor = place(object("Floor", {component("BoxCollider", {{"size", {40, 1, 40}}})}), {0, -0.5f, 0});
    auto wall = place(object("Wall", {component("BoxCollider", {{"size", {1, 2, 6}}})}), {2, 1, 0});
    auto player = object("Player", {component("CapsuleCollider", {{"center", {0, 1, 0}}, {"radius", kRadius}, {"height", 2}}),
                                    component("RigidBody", {{"mass", 70}}), component("CharacterMotor", motorFields),
                                    component("CharacterInput")});
    std::vector<engine::ObjectDesc> roots{camera, floor, wall, player};
    if (crate) roots.push_back(place(object("Crate", {component("BoxCollider"), component("RigidBody")}), {0, 0.5f, 3}));
    start({scene("Yard", roots)});
    frames(10);  // settles on the floor
  }
  static engine::FrameInput axes(float horizontal, float vertical) {
    engine::FrameInput in;
    in.axes = {{"Horizontal", horizontal}, {"Vertical", vertical}};
    return in;
  }
  host::Vec3 position() { return at("Player").position(); }
  host::RigidBody& body() { return *at("Player").component<host::RigidBody>(); }
  host::CharacterMotor& motor() { return *at("Player").component<host::CharacterMotor>(); }
  bool crate = false;  // a pushable crate of mass 1 at z = 3 in the walk's way
};

TEST_F(Walking, FullInputWalksRelativeToTheCameraAtTheWalkSpeed) {
  struct Case {
    const char* name;
    float cameraYaw, horizontal, vertical;
    host::Vec3 direction;  // on the ground, world axes
  };
  const Case cases[] = {
      {"up walks away from the camera", 0, 0, 1, {0, 0, 1}},
      {"right walks to the camera's right", 0, 1, 0, {1, 0, 0}},
      {"up with the camera turned right", 90, 0, 1, {1, 0, 0}},
      {"down with the camera turned round", 180, 0, -1, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startYard(c.cameraYaw);
    at("Wall").setActive(false);
    frames(30, axes(c.horizontal, c.vertical));  // up to speed and turned
    const host::Vec3 from = position();
    frames(60, axes(c.horizontal, c.vertical));
    const host::Vec3 walked = position() - from;
    EXPECT_NEAR(glm::dot(walked, c.direction), 3.0f, 0.15f) << "one second at the walk speed";
    EXPECT_NEAR(glm::length(walked - c.direction * glm::dot(walked, c.direction)), 0.0f, 0.05f);
    EXPECT_NEAR(glm::dot(at("Player").forward(), c.direction), 1.0f, 1e-3f) << "turned toward its motion";
    EXPECT_NEAR(position().y, 0.0f, 0.05f) << "stands on the floor";
    EXPECT_NEAR(motor().inputMagnitude, 1.0f, 1e-5f);
  }
}

TEST_F(Walking, TheWalkSpeedAndAccelerationAreItsFields) {
  startYard(0, {{"walkSpeed", 1.5f}, {"acceleration", 3}});
  frames(6, axes(0, 1));  // 0.1 s at 3 units per second squared
  EXPECT_NEAR(body().velocity().z, 0.3f, 0.1f);
  frames(60, axes(0, 1));
  EXPECT_NEAR(body().velocity().z, 1.5f, 0.1f);
}

TEST_F(Walking, NoInputAndABodyAtRestMovesNothing) {
  startYard();
  const host::Vec3 from = position();
  const host::Quat turned = at("Player").rotation();
  frames(120);
  EXPECT_NEAR(glm::length(position() - from), 0.0f, 1e-3f);
  EXPECT_EQ(at("Player").rotation(), turned);
}

TEST_F(Walking, ASwitchedOffMotorLeavesTheBodyAlone) {
  startYard();
  motor().setEnabled(false);
  body().setVelocity({1, 0, 0});
  frames(30, axes(0, 1));
  EXPECT_NEAR(position().z, 0.0f, 1e-3f);
  EXPECT_GT(position().x, 0.1f) << "the body goes on by its own velocity";
}

// Walking right and a little up meets the wall's face, slides up along it
// with x held outside, then comes round its end at z = 3 and goes on right.
TEST_F(Walking, AWallStopsItAndItSlidesAlongAndRoundTheCorner) {
  startYard();
  float mostX = -1;
  for (int i = 0; i < 240; ++i) {
    frames(1, axes(1, 0.4f));
    if (position().z < 3 - kRadius) mostX = std::max(mostX, position().x);
  }
  EXPECT_LE(mostX, 1.5f - kRadius + 0.02f) << "never into the wall";
  EXPECT_GT(mostX, 1.5f - kRadius - 0.05f) << "walked up to it";
  EXPECT_GT(position().z, 3.0f) << "slid along the face";
  frames(60, axes(1, 0));
  EXPECT_GT(position().x, 2.6f) << "round the corner";
}

// A crate that push-and-pull moves stays where it is when walked into: its
// speed stays 0, so its push points stay usable.
TEST_F(Walking, ACrateStopsItAndStaysPut) {
  crate = true;
  startYard();
  at("Wall").setActive(false);
  frames(120, axes(0, 1));
  EXPECT_LE(position().z, 2.5f - kRadius + 0.02f);
  EXPECT_GT(position().z, 2.5f - kRadius - 0.05f);
  EXPECT_NEAR(glm::length(at("Crate").position() - host::Vec3(0, 0.5f, 3)), 0.0f, 0.01f);
  frames(1);
  EXPECT_LT(glm::length(at("Crate").component<host::RigidBody>()->velocity()), 0.01f);
}

TEST_F(Walking, AKnockBackStillThrowsAWalkingCharacter) {
  startYard();
  at("Wall").setActive(false);
  frames(60, axes(0, 1));
  const float z = position().z;
  body().setVelocity({0, 4, -10});
  frames(30, axes(0, 1));
  EXPECT_LT(position().z, z - 1.5f) << "thrown back against its walking";
  EXPECT_GT(position().y, 0.2f) << "and up";
  frames(90, axes(0, 1));
  EXPECT_NEAR(body().velocity().z, 3.0f, 0.1f) << "walking again";
}

TEST_F(Walking, WalkingFeedsTheAnimatorAndTheMotorsMovementFields) {
  startYard();
  frames(2, axes(0.6f, 0.8f));
  EXPECT_NEAR(motor().input.x, 0.6f, 1e-5f);
  EXPECT_NEAR(motor().input.z, 0.8f, 1e-5f);
  EXPECT_NEAR(motor().inputMagnitude, 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(motor().moveDirection), 1.0f, 1e-5f);
  frames(2, axes(1, 1));
  EXPECT_NEAR(motor().inputMagnitude, 1.0f, 1e-5f) << "a diagonal is clamped to the unit circle";
  frames(2);
  EXPECT_EQ(motor().inputMagnitude, 0.0f);
}

TEST_F(Walking, AMotorWithoutABodyDoesNothing) {
  auto player = object("Player", {component("CharacterMotor"), component("CharacterInput")});
  start({scene("Yard", {player})});
  frames(30, axes(1, 1));
  EXPECT_EQ(at("Player").position(), host::Vec3(0, 0, 0));
  EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace enginetest

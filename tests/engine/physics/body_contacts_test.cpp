// Contacts of the body world for every pair of shape kinds, against fixed
// colliders and against other bodies: surfaces less than the contact
// distance apart touch, farther ones do not. Bullet picks its routine by the
// pair of kinds and scales its thresholds with size, so both vary, and each
// case runs with the colliders' ids in both orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/body_world.h"

namespace engine {

inline void PrintTo(ColliderShape s, std::ostream* os) {
  *os << (s == ColliderShape::Box ? "Box" : s == ColliderShape::Sphere ? "Sphere" : "Capsule");
}

}  // namespace engine

namespace engine::test {
namespace {

using host::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// A box of side `size`, a sphere of diameter `size` or an upright capsule of
// radius size/4 and height 2·size: each reaches `reach` along X from its centre.
ResolvedShape shapeOf(ColliderShape kind, float size) {
  switch (kind) {
    case ColliderShape::Box: return {kind, Vec3(size / 2), 0, 0};
    case ColliderShape::Sphere: return {kind, Vec3(0), size / 2, 0};
    case ColliderShape::Capsule: return {kind, Vec3(0), size / 4, size * 1.5f};
  }
  return {};
}

float reach(const ResolvedShape& s) { return s.kind == ColliderShape::Box ? s.halfExtents.x : s.radius; }

// Weightless bodies at rest and fixed colliders.
struct Scene {
  std::vector<BodyInput> bodies;
  std::vector<BodyPart> parts;

  void body(uint64_t id, Vec3 at, std::vector<BodyPart> own) {
    BodyInput in;
    in.id = id;
    in.position = at;
    in.rotation = host::Quat(1, 0, 0, 0);
    in.useGravity = false;
    in.firstPart = static_cast<uint32_t>(parts.size());
    in.partCount = static_cast<uint32_t>(own.size());
    parts.insert(parts.end(), own.begin(), own.end());
    bodies.push_back(in);
  }
  void fixed(uint64_t id, Vec3 at, ResolvedShape shape) {
    body(id, at, {part(id, shape)});
    bodies.back().fixed = true;
  }
  static BodyPart part(uint64_t colliderId, ResolvedShape shape, Vec3 offset = Vec3(0)) {
    return {colliderId, shape, offset, host::Quat(1, 0, 0, 0)};
  }
};

const BodyContact* find(std::span<const BodyContact> contacts, uint64_t a, uint64_t b) {
  for (const BodyContact& c : contacts)
    if (c.a == std::min(a, b) && c.b == std::max(a, b)) return &c;
  return nullptr;
}

// The normal as the collider `self` hears of it: from the other toward `self`.
Vec3 normalFor(const BodyContact& c, const BodyContactPoint& p, uint64_t self) { return c.a == self ? p.normal : -p.normal; }

// Receiver kind, other kind, whether the other is a body (else a fixed collider), gap, size.
using GapCase = std::tuple<ColliderShape, ColliderShape, bool, float, float>;

class ContactGap : public testing::TestWithParam<GapCase> {};

TEST_P(ContactGap, TouchesBelowTheContactDistanceWithTheNormalTowardEachSide) {
  const auto [receiverKind, otherKind, otherIsBody, gap, size] = GetParam();
  const ResolvedShape receiver = shapeOf(receiverKind, size), other = shapeOf(otherKind, size);
  const float between = reach(receiver) + reach(other) + gap;
  for (bool receiverFirst : {true, false}) {
    SCOPED_TRACE(receiverFirst ? "receiver's ids first" : "other's ids first");
    // Ids of a body and of its collider differ, as in the world.
    const uint64_t receiverBody = receiverFirst ? 1 : 11, receiverCollider = receiverBody + 1;
    const uint64_t otherBody = receiverFirst ? 11 : 1, otherCollider = otherIsBody ? otherBody + 1 : otherBody;
    Scene s;
    s.body(receiverBody, {0, 0, 0}, {Scene::part(receiverCollider, receiver)});
    if (otherIsBody) s.body(otherBody, {between, 0, 0}, {Scene::part(otherCollider, other)});
    else s.fixed(otherBody, {between, 0, 0}, other);
    BodyWorld world;
    world.tick(s.bodies, s.parts, kStep);

    const BodyContact* contact = find(world.contacts(), receiverCollider, otherCollider);
    if (gap >= kContactDistance) {
      EXPECT_EQ(contact, nullptr);
      continue;
    }
    ASSERT_NE(contact, nullptr);
    ASSERT_FALSE(contact->points.empty());
    for (const BodyContactPoint& p : contact->points) {
      const Vec3 n = normalFor(*contact, p, receiverCollider);
      EXPECT_NEAR(n.x, -1, 1e-3f);
      EXPECT_NEAR(n.y, 0, 1e-3f);
      EXPECT_NEAR(n.z, 0, 1e-3f);
      EXPECT_NEAR(p.point.x, reach(receiver) + gap / 2, 0.01f) << "between the two surfaces";
    }
  }
}

std::string caseName(const testing::TestParamInfo<GapCase>& info) {
  const auto [receiver, other, otherIsBody, gap, size] = info.param;
  const std::string g = gap < 0 ? "Overlap" + std::to_string(static_cast<int>(-gap * 10000 + 0.5f))
                                : "Gap" + std::to_string(static_cast<int>(gap * 10000 + 0.5f));
  return testing::PrintToString(receiver) + "Against" + (otherIsBody ? "Body" : "Fixed") +
         testing::PrintToString(other) + g + (size < 1 ? "Small" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContactGap,
    testing::Combine(testing::Values(ColliderShape::Box, ColliderShape::Sphere, ColliderShape::Capsule),
                     testing::Values(ColliderShape::Box, ColliderShape::Sphere, ColliderShape::Capsule), testing::Bool(),
                     testing::Values(-0.005f, 0.005f, 0.0095f, 0.0105f, 0.02f), testing::Values(1.0f, 0.2f)),
    caseName);

// A body of two boxes side by side whose left box sinks into a wide body
// below it while the right one hovers just above it: each pair of colliders
// is judged on its own.
TEST(BodyContacts, APartInContactHidesNoOtherPartOfTheSameBodies) {
  const ResolvedShape cube = shapeOf(ColliderShape::Box, 1);
  Scene s;
  s.body(1, {0, 0.995f, 0}, {Scene::part(2, cube, {-1, 0, 0}), Scene::part(3, cube, {1, 0.01f, 0})});
  s.body(4, {0, 0, 0}, {Scene::part(5, {ColliderShape::Box, Vec3(4, 0.5f, 4), 0, 0})});
  BodyWorld world;
  world.tick(s.bodies, s.parts, kStep);
  ASSERT_NE(find(world.contacts(), 2, 5), nullptr);
  const BodyContact* hovering = find(world.contacts(), 3, 5);
  ASSERT_NE(hovering, nullptr);
  EXPECT_NEAR(normalFor(*hovering, hovering->points.at(0), 3).y, 1, 1e-3f);
}

}  // namespace
}  // namespace engine::test

// Whether two shapes overlap, for every pair of shape kinds, with rotation and
// scale. Each case runs in both input orders and with either member as the
// trigger, since the collision library picks a different routine per order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collider_builders.h"

namespace engine::test {
namespace {

// One pair of shapes and the expected answer. The first shape has id 1 and the second id 2 in each
// case, and the name must be unique within its suite because it becomes part of the test's name.
struct OverlapCase {
  std::string name;
  ColliderState first;
  ColliderState second;
  bool overlaps;
};

// Shows a failing case by its name; without it googletest would fall back to dumping the struct's
// raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class ShapeOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(ShapeOverlap, ReportsEnterExactlyWhenShapesIntersect) {
  const OverlapCase& c = GetParam();
  // Exactly one of the two is a trigger in each run, so a case runs four times: two trigger
  // choices times two input orders.
  for (bool firstIsTrigger : {true, false}) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(testing::Message() << (firstIsTrigger ? "first" : "second") << " is the trigger"
                                      << (swapped ? ", input swapped" : ""));
      ColliderState x = asTrigger(c.first, firstIsTrigger);
      ColliderState y = asTrigger(c.second, !firstIsTrigger);
      // Swapping comes after the flags are set, so each shape keeps its id and trigger flag and
      // only the input order changes.
      if (swapped) std::swap(x, y);
      // A new world for each run, so no pair remembered from an earlier run can influence which
      // events this first tick reports.
      CollisionQueries world;
      const std::vector<ColliderState> input{x, y};
      // Ids are expected in input order, whichever shape is the trigger: Enter(1, 2) as written,
      // and Enter(2, 1) when swapped.
      const std::vector<TriggerEvent> expected =
          c.overlaps ? std::vector<TriggerEvent>{entered(x.id, y.id)} : std::vector<TriggerEvent>{};
      // Comparing the whole list also fails a run that reports the pair twice or adds an Exit.
      EXPECT_EQ(world.tick(input), expected);
    }
  }
}

// Googletest accepts only letters, digits and underscores here, so case names must not contain
// spaces or dashes.
std::string caseName(const testing::TestParamInfo<OverlapCase>& info) { return info.param.name; }

// Most cases place the first shape here, so the second one's position is also the distance between
// centres.
const Vec3 kOrigin{0, 0, 0};
// Full side lengths, not half extents: a cube at the origin has its faces at -1 and 1, which the
// distances below rely on.
const Vec3 kCube{2, 2, 2};
// Upright capsule with its cap centres at y = -1 and y = 1.
ColliderState tallCapsule(uint64_t id, Vec3 at) { return capsule(id, at, 0.5f, 3); }

INSTANTIATE_TEST_SUITE_P(
    BoxBox, ShapeOverlap,
    testing::Values(OverlapCase{"FacesOverlap", box(1, kOrigin, kCube), box(2, {1.5f, 0, 0}, kCube), true},
                    OverlapCase{"FacesApart", box(1, kOrigin, kCube), box(2, {2.5f, 0, 0}, kCube), false},
                    OverlapCase{"SmallInsideLarge", box(1, kOrigin, {4, 4, 4}), box(2, {0.5f, 0, 0}, Vec3(1)), true},
                    OverlapCase{"SameBox", box(1, kOrigin, kCube), box(2, kOrigin, kCube), true}),
    caseName);

// Against a face the sphere's near side decides: 1.3 - 0.5 = 0.8 is inside the face at 1, 1.7 -
// 0.5 = 1.2 is not. Against the corner (1, 1, 1) the diagonal decides: 0.2 · √3 = 0.35 is below
// the radius 0.5, 0.35 · √3 = 0.61 is above it. The last two cases miss or sink in by only 0.01.
INSTANTIATE_TEST_SUITE_P(
    BoxSphere, ShapeOverlap,
    testing::Values(
        OverlapCase{"FaceOverlaps", box(1, kOrigin, kCube), sphere(2, {1.3f, 0, 0}, 0.5f), true},
        OverlapCase{"FaceApart", box(1, kOrigin, kCube), sphere(2, {1.7f, 0, 0}, 0.5f), false},
        OverlapCase{"CornerOverlaps", box(1, kOrigin, kCube), sphere(2, {1.2f, 1.2f, 1.2f}, 0.5f), true},
        // Bounding boxes overlap but the sphere passes the corner.
        OverlapCase{"CornerMisses", box(1, kOrigin, kCube), sphere(2, {1.35f, 1.35f, 1.35f}, 0.5f), false},
        OverlapCase{"SphereInsideBox", box(1, kOrigin, kCube), sphere(2, {0.2f, 0.1f, 0}, 0.3f), true},
        OverlapCase{"BoxInsideSphere", box(1, kOrigin, Vec3(0.5f)), sphere(2, kOrigin, 3), true},
        // Within the collision library's own contact margin, so it reports a point that must not count.
        OverlapCase{"NearMiss", box(1, kOrigin, kCube), sphere(2, {1.51f, 0, 0}, 0.5f), false},
        OverlapCase{"JustInside", box(1, kOrigin, kCube), sphere(2, {1.49f, 0, 0}, 0.5f), true}),
    caseName);

// Above the box the lower cap centre decides: at height 2.3 it is at 1.3 and the cap reaches down
// to 0.8, below the top face at 1; at 2.7 it stops at 1.2. Near the edge the cap centre is 0.3 ·
// √2 = 0.42 away, within the radius 0.5, or 0.4 · √2 = 0.57, outside it. In the through case both
// caps stick out of the box, so only the straight middle part meets it.
INSTANTIATE_TEST_SUITE_P(
    BoxCapsule, ShapeOverlap,
    testing::Values(OverlapCase{"SideOverlaps", box(1, kOrigin, kCube), tallCapsule(2, {1.3f, 0, 0}), true},
                    OverlapCase{"SideApart", box(1, kOrigin, kCube), tallCapsule(2, {1.7f, 0, 0}), false},
                    OverlapCase{"CapOnTop", box(1, kOrigin, kCube), tallCapsule(2, {0, 2.3f, 0}), true},
                    OverlapCase{"CapAbove", box(1, kOrigin, kCube), tallCapsule(2, {0, 2.7f, 0}), false},
                    OverlapCase{"CapTouchesEdge", box(1, kOrigin, kCube), tallCapsule(2, {1.3f, 2.3f, 0}), true},
                    // The rounded cap clears the box edge although the bounding boxes overlap.
                    OverlapCase{"CapClearsEdge", box(1, kOrigin, kCube), tallCapsule(2, {1.4f, 2.4f, 0}), false},
                    // The cap centre is 0.49 from the box corner along the diagonal: exact corners matter.
                    OverlapCase{"CapJustReachesCorner", box(1, kOrigin, kCube),
                                tallCapsule(2, {1.2829f, 2.2829f, 1.2829f}), true},
                    OverlapCase{"ThroughTheMiddle", box(1, kOrigin, kCube), capsule(2, kOrigin, 0.2f, 6), true},
                    OverlapCase{"NearMiss", box(1, kOrigin, kCube), tallCapsule(2, {1.51f, 0, 0}), false},
                    OverlapCase{"JustInside", box(1, kOrigin, kCube), tallCapsule(2, {1.49f, 0, 0}), true}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    SphereSphere, ShapeOverlap,
    testing::Values(OverlapCase{"Overlap", sphere(1, kOrigin, 1), sphere(2, {1.4f, 0, 0}, 0.5f), true},
                    OverlapCase{"Apart", sphere(1, kOrigin, 1), sphere(2, {1.6f, 0, 0}, 0.5f), false},
                    OverlapCase{"SameCentre", sphere(1, kOrigin, 1), sphere(2, kOrigin, 0.2f), true},
                    OverlapCase{"TouchingCounts", sphere(1, kOrigin, 0.5f), sphere(2, {0, 1, 0}, 0.5f), true},
                    OverlapCase{"NearMiss", sphere(1, kOrigin, 0.5f), sphere(2, {0, 1.01f, 0}, 0.5f), false}),
    caseName);

// The distance runs from the sphere's centre to the segment between the cap centres and is
// compared with 0.5 + 0.5 = 1. At height 0.3 the nearest point is level with the sphere, so only X
// counts: 0.9 or 1.1. Past the cap it is the cap centre (0, 1, 0), which is 0.8 · √2 = 1.13 away.
INSTANTIATE_TEST_SUITE_P(
    SphereCapsule, ShapeOverlap,
    testing::Values(OverlapCase{"CapOverlaps", tallCapsule(1, kOrigin), sphere(2, {0, 1.9f, 0}, 0.5f), true},
                    OverlapCase{"CapApart", tallCapsule(1, kOrigin), sphere(2, {0, 2.1f, 0}, 0.5f), false},
                    OverlapCase{"SideOverlaps", tallCapsule(1, kOrigin), sphere(2, {0.9f, 0.3f, 0}, 0.5f), true},
                    OverlapCase{"SideApart", tallCapsule(1, kOrigin), sphere(2, {1.1f, 0.3f, 0}, 0.5f), false},
                    // Beside the top cap: inside the capsule's bounding box, outside its rounding.
                    OverlapCase{"PastTheCap", tallCapsule(1, kOrigin), sphere(2, {0.8f, 1.8f, 0}, 0.5f), false},
                    OverlapCase{"SphereAtCentre", tallCapsule(1, kOrigin), sphere(2, kOrigin, 0.2f), true},
                    OverlapCase{"NearMiss", tallCapsule(1, kOrigin), sphere(2, {1.01f, 0, 0}, 0.5f), false},
                    OverlapCase{"JustInside", tallCapsule(1, kOrigin), sphere(2, {0.99f, 0, 0}, 0.5f), true}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    CapsuleCapsule, ShapeOverlap,
    testing::Values(
        OverlapCase{"SideBySideOverlap", tallCapsule(1, kOrigin), tallCapsule(2, {0.9f, 0, 0}), true},
        OverlapCase{"SideBySideApart", tallCapsule(1, kOrigin), tallCapsule(2, {1.1f, 0, 0}), false},
        OverlapCase{"CrossedOverlap", tallCapsule(1, kOrigin), turned(tallCapsule(2, {0, 1.9f, 0}), 90, {0, 0, 1}),
                    true},
        OverlapCase{"CrossedApart", tallCapsule(1, kOrigin), turned(tallCapsule(2, {0, 2.1f, 0}), 90, {0, 0, 1}),
                    false},
        OverlapCase{"EndToEndOverlap", tallCapsule(1, kOrigin), tallCapsule(2, {0, 2.9f, 0}), true},
        OverlapCase{"EndToEndApart", tallCapsule(1, kOrigin), tallCapsule(2, {0, 3.1f, 0}), false},
        OverlapCase{"SameCapsule", tallCapsule(1, kOrigin), tallCapsule(2, kOrigin), true}),
    caseName);

// A thin bar lying along X: 4 long, 0.2 thick.
ColliderState bar(uint64_t id) { return box(id, kOrigin, {4, 0.2f, 0.2f}); }

// Most cases come in pairs that keep the positions and change only the turn, so ignoring rotation
// fails one of the two. The bar reaches 2 along its length but 0.1 across it, and the sphere's
// near side is at 1.5 - 0.3 = 1.2. The capsule reaches 2 along its axis and 0.5 across it, against
// a sphere side at 1.8 - 0.5 = 1.3.
INSTANTIATE_TEST_SUITE_P(
    Rotation, ShapeOverlap,
    testing::Values(
        OverlapCase{"LyingBarMissesSphereAbove", bar(1), sphere(2, {0, 1.5f, 0}, 0.3f), false},
        OverlapCase{"StandingBarReachesSphereAbove", turned(bar(1), 90, {0, 0, 1}), sphere(2, {0, 1.5f, 0}, 0.3f),
                    true},
        OverlapCase{"LyingBarReachesSphereBeside", bar(1), sphere(2, {1.5f, 0, 0}, 0.3f), true},
        OverlapCase{"StandingBarMissesSphereBeside", turned(bar(1), 90, {0, 0, 1}), sphere(2, {1.5f, 0, 0}, 0.3f),
                    false},
        OverlapCase{"CubesApartWhenAligned", box(1, kOrigin, kCube), box(2, {2.3f, 0, 0}, kCube), false},
        // Turned 45 degrees, the first cube's edge reaches 1.41 along X.
        OverlapCase{"CornerReachesWhenTurned", turned(box(1, kOrigin, kCube), 45, {0, 1, 0}),
                    box(2, {2.3f, 0, 0}, kCube), true},
        OverlapCase{"CornersOverlapWhenAligned", box(1, kOrigin, kCube), box(2, {1.9f, 0, 1.9f}, kCube), true},
        // Turned 45 degrees, a face points at the other cube's corner and stays 0.27 short of it.
        OverlapCase{"FaceFallsShortWhenTurned", turned(box(1, kOrigin, kCube), 45, {0, 1, 0}),
                    box(2, {1.9f, 0, 1.9f}, kCube), false},
        OverlapCase{"UprightCapsuleMissesAhead", capsule(1, kOrigin, 0.5f, 4), sphere(2, {0, 0, 1.8f}, 0.5f), false},
        OverlapCase{"CapsuleLaidForwardReachesAhead", turned(capsule(1, kOrigin, 0.5f, 4), 90, {1, 0, 0}),
                    sphere(2, {0, 0, 1.8f}, 0.5f), true},
        OverlapCase{"UprightCapsuleReachesAbove", capsule(1, kOrigin, 0.5f, 4), sphere(2, {0, 1.8f, 0}, 0.5f), true},
        OverlapCase{"CapsuleLaidSidewaysMissesAbove", turned(capsule(1, kOrigin, 0.5f, 4), 90, {0, 0, 1}),
                    sphere(2, {0, 1.8f, 0}, 0.5f), false},
        // The centre offset (0, 0, 2) turns with the object to (2, 0, 0).
        OverlapCase{"CentreOffsetTurnsWithObject", turned(offset(sphere(1, kOrigin, 0.5f), {0, 0, 2}), 90, {0, 1, 0}),
                    sphere(2, {2, 0, 0}, 0.5f), true},
        OverlapCase{"CentreOffsetUnturned", offset(sphere(1, kOrigin, 0.5f), {0, 0, 2}), sphere(2, {2, 0, 0}, 0.5f),
                    false}),
    caseName);

// Each sphere sits where only the right scaling rule gives the expected answer. The box stretched
// by 3 reaches 1.5, past the sphere's side at 1.3. The sphere scaled on Y is tested along Z, and
// the capsule scaled on X is also tested along Z, since its radius grows to 1 all round. The
// widened capsule has radius 1.5 and height 2, so its top rises from 1 to 1.5 and passes the
// sphere's underside at 1.3.
INSTANTIATE_TEST_SUITE_P(
    Scale, ShapeOverlap,
    testing::Values(
        OverlapCase{"UnscaledBoxMisses", box(1, kOrigin, Vec3(1)), sphere(2, {1.6f, 0, 0}, 0.3f), false},
        OverlapCase{"BoxStretchedAlongXReaches", scaled(box(1, kOrigin, Vec3(1)), {3, 1, 1}),
                    sphere(2, {1.6f, 0, 0}, 0.3f), true},
        OverlapCase{"NegativeScaleActsLikePositive", scaled(box(1, kOrigin, Vec3(1)), {-3, 1, 1}),
                    sphere(2, {1.6f, 0, 0}, 0.3f), true},
        OverlapCase{"BoxStretchedAlongYStaysNarrow", scaled(box(1, kOrigin, Vec3(1)), {1, 3, 1}),
                    sphere(2, {1.6f, 0, 0}, 0.3f), false},
        // A sphere's radius grows with the largest scale component, in every direction.
        OverlapCase{"SphereGrowsByLargestScale", scaled(sphere(1, kOrigin, 0.5f), {1, 2, 1}),
                    sphere(2, {0, 0, 1.3f}, 0.5f), true},
        OverlapCase{"SphereKeepsRadiusWhenOneAxisShrinks", scaled(sphere(1, kOrigin, 0.5f), {1, 1, 0.5f}),
                    sphere(2, {0.9f, 0, 0}, 0.5f), true},
        OverlapCase{"UnscaledCapsuleMissesAbove", capsule(1, kOrigin, 0.5f, 2), sphere(2, {0, 2.2f, 0}, 0.3f), false},
        OverlapCase{"CapsuleHeightScalesWithY", scaled(capsule(1, kOrigin, 0.5f, 2), {1, 2, 1}),
                    sphere(2, {0, 2.2f, 0}, 0.3f), true},
        OverlapCase{"CapsuleNegativeYScale", scaled(capsule(1, kOrigin, 0.5f, 2), {1, -2, 1}),
                    sphere(2, {0, 2.2f, 0}, 0.3f), true},
        OverlapCase{"CapsuleRadiusIgnoresY", scaled(capsule(1, kOrigin, 0.5f, 4), {1, 3, 1}),
                    sphere(2, {0.9f, 0, 0}, 0.3f), false},
        OverlapCase{"CapsuleRadiusScalesWithX", scaled(capsule(1, kOrigin, 0.5f, 4), {2, 1, 1}),
                    sphere(2, {0, 0, 1.2f}, 0.3f), true},
        // Too short for its caps: a sphere of the capsule's radius.
        OverlapCase{"ShortCapsuleIsSphere", capsule(1, kOrigin, 1, 1), sphere(2, {0, 1.2f, 0}, 0.3f), true},
        OverlapCase{"WidenedCapsuleBecomesSphere", scaled(capsule(1, kOrigin, 0.5f, 2), {3, 1, 3}),
                    sphere(2, {0, 1.6f, 0}, 0.3f), true},
        // The centre offset (1, 0, 0) doubles with the scale to (2, 0, 0).
        OverlapCase{"CentreOffsetScales", scaled(offset(sphere(1, kOrigin, 0.5f), {1, 0, 0}), Vec3(2)),
                    sphere(2, {3.1f, 0, 0}, 0.2f), true}),
    caseName);

}  // namespace
}  // namespace engine::test

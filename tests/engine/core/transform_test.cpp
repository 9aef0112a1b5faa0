// Transforms: world and local values through a hierarchy, re-parenting, axes.
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using Transforms = WorldFixture;

// Checks positions, turns and scales through a parent and child against values worked out by hand,
// then re-parenting and child order. Most tests share P, which is moved, turned and scaled, with C
// one unit along its Z axis, so one small setup exercises all three parts of a transform. Values
// are compared to within 1e-4 because turning by angles leaves rounding errors.
void expectNear(host::Vec3 a, host::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

class TransformsWithParent : public Transforms {
 protected:
  void SetUp() override {
    auto parent = object("P", {}, {object("C")});
    parent.position = {10, 0, 0};
    parent.rotation = {0, 90, 0};
    parent.scale = {2, 2, 2};
    parent.children[0].position = {0, 0, 1};
    // Q has no transform of its own, so under it local and world values are the same.
    start({scene("S", {parent, object("Q")})});
  }
};

TEST_F(TransformsWithParent, WorldValuesComposeDownTheHierarchy) {
  auto& c = at("P/C");
  // Yaw 90 turns the parent's forward (+Z) to +X; scale 2 doubles the offset.
  expectNear(c.position(), {12, 0, 0});
  expectNear(c.forward(), {1, 0, 0});
  expectNear(c.right(), {0, 0, -1});
  expectNear(c.lossyScale(), {2, 2, 2});
  expectNear(c.eulerAngles(), {0, 90, 0});
  expectNear(at("P").transformPoint({0, 0, 1}), {12, 0, 0});
  // The way back undoes each part in reverse: 12 - 10 = 2 along X, turned back to Z, halved to 1.
  expectNear(at("P").inverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // A direction ignores position and scale, so the length stays 1 and is not halved.
  expectNear(at("P").inverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformsWithParent, SettingWorldValuesUnderAParent) {
  auto& c = at("P/C");
  c.setPosition({10, 0, 4});
  // The offset from P is 4 along world Z. P's right points to -Z, so that is -4 along its X axis,
  // halved by the scale to -2.
  expectNear(c.localPosition(), {-2, 0, 0});
  c.setEulerAngles({0, 0, 0});
  // Cancelling the parent's 90 takes -90, which is reported as 270.
  expectNear(c.localEulerAngles(), {0, 270, 0});
}

TEST_F(TransformsWithParent, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  auto& c = at("P/C");
  c.setParent(host::Ref<host::SceneObject>(&at("Q")), true);
  expectNear(c.position(), {12, 0, 0});
  expectNear(c.lossyScale(), {2, 2, 2});
  expectNear(c.eulerAngles(), {0, 90, 0});
  EXPECT_EQ(world->scene().findPath("Q/C"), &c);
  // Under Q the local position had become (12, 0, 0), and false carries those numbers over
  // unchanged.
  c.setParent(host::Ref<host::SceneObject>(&at("P")), false);
  expectNear(c.localPosition(), {12, 0, 0});
  // 12 doubled is 24 along P's right, which is -Z, added to P's own (10, 0, 0).
  expectNear(c.position(), {10, 0, -24});
  // An empty reference makes the object a root, so its path is then just its name.
  c.setParent({}, true);
  EXPECT_EQ(world->scene().findPath("C"), &c);
  expectNear(c.position(), {10, 0, -24});
}

TEST_F(TransformsWithParent, AnObjectCannotBecomeItsOwnDescendant) {
  at("P").setParent(host::Ref<host::SceneObject>(&at("P/C")));
  EXPECT_EQ(at("P").parentObject(), nullptr);
  EXPECT_EQ(at("P").childCount(), 1);
}

TEST_F(Transforms, TranslateInWorldOrOwnAxes) {
  auto o = object("O");
  o.rotation = {0, 90, 0};
  start({scene("S", {o})});
  auto& t = at("O");
  // After the yaw of 90 the object's own Z axis is world X.
  t.translate({0, 0, 1}, host::Space::Self);
  expectNear(t.position(), {1, 0, 0});
  t.translate({0, 0, 1}, host::Space::World);
  expectNear(t.position(), {1, 0, 1});
}

TEST_F(Transforms, ChildrenKeepTheirOrder) {
  start({scene("S", {object("P", {}, {object("A"), object("B"), object("C")})})});
  auto& p = at("P");
  ASSERT_EQ(p.childCount(), 3);
  EXPECT_EQ(p.child(0)->name(), "A");
  EXPECT_EQ(p.child(2)->name(), "C");
  EXPECT_FALSE(p.child(3));
  // As a root, A is found by its bare name on the next line. B and C move up to 0 and 1, so A
  // comes back at 2.
  at("P/A").setParent({});
  at("A").setParent(host::Ref<host::SceneObject>(&p));
  EXPECT_EQ(p.child(2)->name(), "A") << "a new child goes last";
}

}  // namespace
}  // namespace enginetest

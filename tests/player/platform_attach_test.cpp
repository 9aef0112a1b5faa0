// PlatformAttach: the player rides a platform while it stands in its trigger.
#include "player/register.h"
#include "support/world_fixture.h"

namespace playertest {
namespace {

using nlohmann::json;

class PlatformAttachTest : public enginetest::WorldFixture {
 protected:
  PlatformAttachTest() { player::registerPlayerScripts(registry); }

  engine::ObjectDesc platform(const std::string& name, host::Vec3 at) {
    auto o = object(name, {component("BoxCollider", {{"size", {4, 2, 4}}, {"isTrigger", true}}),
                           component("PlatformAttach", {{"Player", {{"ref", "Player"}}}})});
    o.position = at;
    return o;
  }
  static engine::ObjectDesc placed(engine::ObjectDesc o, host::Vec3 at) {
    o.position = at;
    return o;
  }
  engine::ComponentDesc ball() { return component("SphereCollider", {{"radius", 0.5f}}); }

  // Moves an object to `to` and lets one physics step see it.
  void walk(std::string_view path, host::Vec3 to) {
    at(path).setPosition(to);
    frames(1);
  }
  engine::EngineObject* parentOf(std::string_view path) { return at(path).parentObject(); }
};

TEST_F(PlatformAttachTest, ThePlayerRidesWhileInsideAndLeavesWhereItIs) {
  start({scene("S", {platform("Platform", {0, 0, 0}), placed(object("Player", {ball()}), {10, 0, 0})})});
  frames(1);
  walk("Player", {1, 0, 0});
  ASSERT_EQ(parentOf("Platform/Player"), &at("Platform"));
  EXPECT_EQ(at("Platform/Player").position(), host::Vec3(1, 0, 0));  // the world pose is kept
  at("Platform").setPosition({0, 0, 5});
  frames(1);
  EXPECT_NEAR(at("Platform/Player").position().z, 5, 1e-5);  // carried along
  walk("Platform/Player", {20, 0, 5});
  EXPECT_EQ(parentOf("Player"), nullptr);
  EXPECT_NEAR(at("Player").position().x, 20, 1e-5);
  EXPECT_NEAR(at("Player").position().z, 5, 1e-5);
}

TEST_F(PlatformAttachTest, OtherObjectsAndThePlayersOwnChildrenChangeNothing) {
  auto player = placed(object("Player", {}, {object("Hand", {ball()})}), {10, 0, 0});
  start({scene("S", {platform("Platform", {0, 0, 0}), player, placed(object("Crate", {ball()}), {-10, 0, 0})})});
  frames(1);
  walk("Crate", {0, 0, 0});
  EXPECT_EQ(parentOf("Crate"), nullptr);
  walk("Player", {0, 0, 0});  // only the hand's collider enters
  EXPECT_EQ(parentOf("Player"), nullptr);
  EXPECT_EQ(at("Platform").childCount(), 0);
}

TEST_F(PlatformAttachTest, LeavingEitherOfTwoOverlappingPlatformsDetachesThePlayer) {
  start({scene("S", {platform("A", {0, 0, 0}), platform("B", {3, 0, 0}), placed(object("Player", {ball()}), {10, 0, 0})})});
  frames(1);
  walk("Player", {1.5f, 0, 0});  // inside both: A attaches, then B
  ASSERT_EQ(parentOf("B/Player"), &at("B"));
  walk("B/Player", {4, 0, 0});  // leaves A only, while B holds it
  EXPECT_EQ(parentOf("Player"), nullptr);
}

}  // namespace
}  // namespace playertest

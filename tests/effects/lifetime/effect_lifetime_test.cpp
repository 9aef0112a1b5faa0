// Effects that remove or hide themselves once their particles die out, and
// the dissolve material that follows a tracked object.
#include "effects/effects_fixture.h"
#include "host/rendering.h"

namespace effectstest {
namespace {

using ::testing::ElementsAre;

// Runs the AutoDestruct and CamCullDissolve scripts in small worlds and checks what is left after
// a number of frames. The effect tests look the object up again after each frame until it is
// missing or inactive, and compare the game time then. The dissolve tests count the live copies of
// a material, so a copy that outlives its wall shows up, as does a write that reaches the shared
// material.
class EffectLifetime : public EffectsFixture {
 protected:
  // Ten steps make 0.5 s, the spacing of the checks.
  EffectLifetime() { fixedTimestep = 0.05f; }
  // Emission lasts 0.5 s and a particle 0.7 s, so the last one can die at 1.2 s; the next
  // half-second check is at 1.5 s.
  engine::ObjectDesc effect(bool onlyDeactivate) {
    return object("Boom", {component("ParticleSystem", {{"duration", 0.5}, {"lifetime", 0.7}}),
                           component("AutoDestruct", {{"OnlyDeactivate", onlyDeactivate}})});
  }
  // Frames until the effect is gone or inactive; the game time then, or -1.
  double goneAt(double limit) {
    // The limit is absolute game time, not a span from the call. The clock must be running: at
    // time scale 0 the limit is never reached.
    while (world->clock().preciseGameTime() < limit) {
      frames(1);
      engine::EngineObject* o = world->scene().findPath("Boom");
      if (!o || !o->activeSelf()) return world->clock().preciseGameTime();
    }
    return -1;
  }
};

TEST_F(EffectLifetime, AnEffectIsRemovedAtTheFirstCheckAfterItsParticlesDiedOut) {
  start({scene("S", {effect(false)})});
  EXPECT_NEAR(goneAt(5), 1.5, 1e-4) << "checks at 0.5 and 1.0 find it alive; 1.5 does not";
  EXPECT_EQ(world->scene().findPath("Boom"), nullptr);
}

TEST_F(EffectLifetime, AReusableEffectIsOnlyDeactivatedAndChecksAgainWhenActivated) {
  start({scene("S", {effect(true)})});
  EXPECT_NEAR(goneAt(5), 1.5, 1e-4);
  ASSERT_NE(world->scene().findPath("Boom"), nullptr);
  // One second passes while the effect is inactive. Reactivated at about 2.5 s it goes at about
  // 4.0 s, so its timing starts over.
  frames(20);
  at("Boom").setActive(true);
  const double again = world->clock().preciseGameTime();
  EXPECT_NEAR(goneAt(10) - again, 1.5, 1e-4);
}

TEST_F(EffectLifetime, ChildSystemsKeepTheEffectAliveAndTimeScaleZeroHoldsIt) {
  auto boom = effect(false);
  // Smoke lasts 2 + 1 = 3 s, beyond the parent's own 1.2 s. The 100 frames at time scale 0 add
  // nothing to that.
  boom.children.push_back(object("Smoke", {component("ParticleSystem", {{"duration", 2}, {"lifetime", 1}})}));
  start({scene("S", {boom})});
  world->clock().setTimeScale(0);
  frames(100);
  ASSERT_NE(world->scene().findPath("Boom"), nullptr);
  world->clock().setTimeScale(1);
  EXPECT_NEAR(goneAt(10), 3.0, 1e-4);
}

TEST_F(EffectLifetime, AnEffectWithoutParticlesReportsANullReference) {
  start({scene("S", {object("Boom", {component("AutoDestruct")}), object("Other", {recorder("o", true)})})});
  // Twelve frames reach 0.6 s, past the check at 0.5 s but short of one at 1.0 s, hence a single
  // error line.
  frames(12);
  EXPECT_THAT(errors(), ElementsAre("error: a reference to a destroyed or unassigned object was used (AutoDestruct.routine on \"Boom\")"));
  EXPECT_NE(world->scene().findPath("Boom"), nullptr);
}

class Dissolve : public EffectsFixture {
 protected:
  // No tracked position here is made of nines, so a write to the shared material would be noticed.
  Dissolve() { assets = nlohmann::json::parse(R"({"materials": {"Fade": {"vectors": {"_Position": [9, 9, 9, 9]}}}})"); }
};

TEST_F(Dissolve, WritesTheTrackedPositionIntoItsOwnCopyAndDestroysTheCopyWithItself) {
  auto player = object("Player");
  player.position = {1, 2, 3};
  start({scene("S", {player, object("Wall", {component("MeshRenderer", {{"material", "Fade"}}),
                                             component("CamCullDissolve", {{"m_objectToTrack", ref("Player")}})})})});
  auto renderer = at("Wall").component<host::MeshRenderer>();
  host::Ref<host::Material> shared = renderer->sharedMaterial;
  EXPECT_EQ(world->rendering().liveCopiesOf("Fade"), 1) << "made when the script was created";
  frames(1);
  EXPECT_EQ(world->rendering().materialOf(*renderer)->getVector("_Position"), host::Vec4(1, 2, 3, 0));
  at("Player").setPosition({-4, 0, 5});
  frames(1);
  EXPECT_EQ(world->rendering().materialOf(*renderer)->getVector("_Position"), host::Vec4(-4, 0, 5, 0));
  EXPECT_EQ(shared->getVector("_Position"), host::Vec4(9, 9, 9, 9));

  // A frame has to run before the wall and its copy are gone.
  world->scene().destroy(at("Wall"));
  frames(1);
  EXPECT_EQ(world->rendering().liveCopiesOf("Fade"), 0);
  EXPECT_EQ(shared->getVector("_Position"), host::Vec4(9, 9, 9, 9));
}

TEST_F(Dissolve, ASceneLoadLeavesNoCopyBehind) {
  start({scene("S", {object("Player"), object("Wall", {component("MeshRenderer", {{"material", "Fade"}}),
                                                       component("CamCullDissolve", {{"m_objectToTrack", ref("Player")}})})}),
         scene("Empty", {})});
  frames(1);
  // Scene 1 is Empty, by its place in the list given to start(). The load itself has to release
  // the copy, since nothing destroys the wall by hand.
  world->scene().load(1);
  frames(1);
  EXPECT_EQ(world->rendering().liveCopiesOf("Fade"), 0);
}

}  // namespace
}  // namespace effectstest

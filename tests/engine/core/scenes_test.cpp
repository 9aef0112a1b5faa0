// Scene loads: deferred, last request wins, survivors, errors.
#include "support/world_fixture.h"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using Scenes = WorldFixture;

// Drives scene loads by commands to components and checks the resulting scene, objects, log lines
// and notes. threeScenes gives a menu whose Holder on M takes the load commands, and two scenes
// whose recorders log their lifecycle. Each load test starts the world, sends its commands and
// lets a frame run, because a request is only carried out after the frame. The exact log checks
// need the earlier lines taken out first.
std::vector<engine::SceneDesc> threeScenes(WorldFixture& f) {
  return {f.scene("Menu", {f.object("M", {f.component("Holder", {{"label", "menu"}})})}),
          f.scene("One", {f.object("O", {f.recorder("one")})}),
          f.scene("Two", {f.object("T", {f.recorder("two")})})};
}

TEST_F(Scenes, ALoadCompletesAfterTheFrameAndTheRestOfTheStepStillRuns) {
  start(threeScenes(*this));
  frames(1);
  // Takes out the lines from the start and the first frame, so the exact list below holds only
  // what this load causes.
  lines();
  world->frame(static_cast<double>(fixedTimestep), {}, [&] { command("M", "Holder", "LoadIndex", int32_t{1}); });
  // The first line shows that the handler runs on after its request; then the old scene is
  // disabled and destroyed before anything of the new one is created.
  EXPECT_THAT(lines(), ElementsAre("info: menu.after load request", "info: menu.disable", "info: menu.destroy",
                                   "info: one.create", "info: one.enable"));
  EXPECT_EQ(world->scene().activeSceneIndex(), 1);
  EXPECT_EQ(world->scene().activeSceneName(), "One");
  EXPECT_EQ(world->scene().findPath("M"), nullptr);
  EXPECT_THAT(notes, ElementsAre("scene loaded: Menu (index 0)", "scene loaded: One (index 1)"));
}

TEST_F(Scenes, TwoRequestsInOneFrameAreBothRecordedAndTheLaterWins) {
  start(threeScenes(*this));
  lines();
  world->frame(static_cast<double>(fixedTimestep), {}, [&] {
    command("M", "Holder", "LoadName", std::string("Two"));
    command("M", "Holder", "LoadIndex", int32_t{1});
  });
  EXPECT_EQ(world->scene().activeSceneName(), "One");
  // Requests are recorded as scene indexes in the order made: the name "Two" became 2, then came
  // 1.
  EXPECT_THAT(world->scene().loadRequests(), ElementsAre(2, 1));
  // The request that lost is never built, not built and then thrown away.
  EXPECT_THAT(lines(), ::testing::Not(::testing::Contains("info: two.create")));
}

TEST_F(Scenes, UnknownScenesAreErrorLinesAndNothingLoads) {
  start(threeScenes(*this));
  lines();
  // Three scenes have indexes 0 to 2, so 3 is the first one past the end and -1 the first one
  // below.
  command("M", "Holder", "LoadIndex", int32_t{3});
  command("M", "Holder", "LoadIndex", int32_t{-1});
  command("M", "Holder", "LoadName", std::string("Nowhere"));
  frames(1);
  EXPECT_EQ(world->scene().activeSceneIndex(), 0);
  EXPECT_THAT(lines(), ::testing::IsSupersetOf(
                           {"error: Scene with index 3 cannot be loaded: the build's scene list has indexes 0 to 2",
                            "error: Scene \"Nowhere\" cannot be loaded: it is not in the build's scene list"}));
}

TEST_F(Scenes, SurvivorsStayAndEachLoadOfTheirSceneAddsACopy) {
  auto scenes = threeScenes(*this);
  scenes[0].roots.push_back(object("Keep", {component("Holder", {{"label", "keep"}})}, {object("Inner")}));
  start(std::move(scenes));
  command("Keep", "Holder", "Survive");
  command("M", "Holder", "LoadIndex", int32_t{1});
  frames(1);
  ASSERT_NE(world->scene().findPath("Keep/Inner"), nullptr);
  EXPECT_EQ(world->scene().roots().front()->name(), "Keep") << "survivors come first in scene order";
  // M was destroyed with the menu, so the next request has to go through the survivor.
  command("Keep", "Holder", "LoadIndex", int32_t{0});
  frames(1);
  int keeps = 0;
  // Each comparison adds 0 or 1. The surviving Keep counts once and the one built from the
  // reloaded menu once more, giving 2.
  for (auto* r : world->scene().roots()) keeps += r->name() == "Keep";
  EXPECT_EQ(keeps, 2);
  EXPECT_EQ(world->scene().activeSceneName(), "Menu");
}

TEST_F(Scenes, MarkingAChildToSurviveTakesItOutOfItsParentWhereItStands) {
  auto scenes = threeScenes(*this);
  auto parent = object("P", {}, {object("Child", {component("Holder", {{"label", "c"}})})});
  // Child has no offset of its own, so it stands at 10 only through P. Once it is a root, keeping
  // its local values would put it at 0 instead.
  parent.position = {10, 0, 0};
  scenes[0].roots.push_back(parent);
  start(std::move(scenes));
  command("P/Child", "Holder", "Survive");
  command("M", "Holder", "LoadIndex", int32_t{2});
  frames(1);
  ASSERT_NE(world->scene().findPath("Child"), nullptr);
  EXPECT_EQ(world->scene().findPath("Child")->position(), host::Vec3(10, 0, 0));
  EXPECT_EQ(world->scene().findPath("P"), nullptr);
}

TEST_F(Scenes, MainCameraIsTheEnabledCameraTaggedMainCamera) {
  auto plain = object("Plain", {component("Camera")});
  auto main = object("Main", {component("Camera")});
  main.tag = "MainCamera";
  start({scene("S", {plain, main})});
  // Plain comes first in the scene, so picking simply the first enabled camera would fail here.
  EXPECT_EQ(world->scene().mainCamera().get(), at("Main").component<host::Camera>().get());
  // Plain's camera is still enabled, but without the tag it does not step in.
  at("Main").setActive(false);
  EXPECT_FALSE(world->scene().mainCamera());
}

}  // namespace
}  // namespace enginetest
